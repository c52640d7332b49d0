#pragma once
// Where a user-interface element sits inside its parent's rectangle.
//
// UI space counts in reference units (pixels of the canvas's reference resolution), x right and
// y down from the top-left corner, like the screen. The anchors are two points of the parent's
// rectangle, (0,0) its top-left corner and (1,1) its bottom-right; the element spans between
// them plus sizeDelta, and its pivot lands anchoredPosition away from the anchors' reference
// point. Anchors that meet give a fixed-size element pinned to that point of the parent; anchors
// apart stretch it with the parent. The object's local scale grows the element about its pivot,
// children and text included.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Overlay2D.h"

namespace kn {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};

    // Pinned to one point of the parent (both anchors there), size in reference units.
    void pin(Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0), Vec2 pivotPoint = Vec2(0.5f));
    // Stretched over the part of the parent between the anchors, inset by margins.
    void stretch(Vec2 min = Vec2(0), Vec2 max = Vec2(1), float margin = 0);

    // The element's screen rectangle inside a parent rectangle of pixels, at pixelsPerUnit
    // pixels per reference unit and the element's own scale.
    PixelRect placeIn(const PixelRect& parent, float pixelsPerUnit, Vec2 scale = Vec2(1)) const;

    // Set by the layout each frame: where the element was drawn and at what scale.
    PixelRect screenRect;
    float pixelsPerUnit = 1;
};

}  // namespace kn
