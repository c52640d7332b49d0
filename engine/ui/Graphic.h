#pragma once
// Something of the user interface that is drawn: an image or a label. Its colour multiplies
// the tint of the control it belongs to (hover, press), its animation fade and the alpha of
// the panel groups above it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Overlay2D.h"

namespace kn {

class Graphic : public Component {
public:
    Vec4 color{1};
    // Takes the pointer: hit testing finds the top-most graphic under it that does.
    bool raycastTarget = true;

    // Written by the control that owns this graphic (Button, Toggle, Slider).
    Vec4 tint{1};
    // Written by an Animator's alpha track.
    float fade = 1;

    // The colour it is drawn in under groups of that alpha.
    Vec4 drawColor(float groupAlpha) const;
    // Submits this frame's quads for a rectangle of screen pixels.
    virtual void draw(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, float groupAlpha) = 0;
};

}  // namespace kn
