#include "engine/ui/RectTransform.h"

namespace kn {

void RectTransform::pin(Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    pivot = pivotPoint;
}

void RectTransform::stretch(Vec2 min, Vec2 max, float margin) {
    anchorMin = min;
    anchorMax = max;
    sizeDelta = Vec2(-2 * margin);
    anchoredPosition = Vec2(0);
    pivot = Vec2(0.5f);
}

// span  = parent size × (anchorMax − anchorMin)
// size  = (span + sizeDelta · ppu) × scale
// pivot = parent corner + parent size × anchorMin + span × pivot + anchoredPosition · ppu
// rect  = pivot − size × pivot, size
PixelRect RectTransform::placeIn(const PixelRect& parent, float ppu, Vec2 scale) const {
    Vec2 origin{parent.x, parent.y};
    Vec2 parentSize{parent.width, parent.height};
    Vec2 lo = origin + parentSize * anchorMin;
    Vec2 span = parentSize * (anchorMax - anchorMin);
    Vec2 size = (span + sizeDelta * ppu) * scale;
    Vec2 pivotAt = lo + span * pivot + anchoredPosition * ppu;
    Vec2 corner = pivotAt - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

}  // namespace kn
