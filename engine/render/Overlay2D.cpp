/*
 * Gathers a frame's quads: drawRect and drawImage fill in a quad and hand it to drawQuad, which
 * drops those with no area or no opacity.
 */
#include "engine/render/Overlay2D.h"

#include <algorithm>

namespace kn {

PixelRect PixelRect::intersect(const PixelRect& other) const {
    float left = std::max(x, other.x), top = std::max(y, other.y);
    float right = std::min(x + width, other.x + other.width), bottom = std::min(y + height, other.y + other.height);
    // Without the clamp, rectangles apart would get negative sizes: x 0..10 against 15..20 gives
    // 10 - 15 = -5, so width 0.
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

void Overlay2D::drawQuad(const OverlayQuad& quad) {
    if (quad.rect.width <= 0 || quad.rect.height <= 0 || quad.color.a <= 0) return;
    quads_.push_back(quad);
}

void Overlay2D::drawRect(const PixelRect& rect, Vec4 color) {
    OverlayQuad quad;
    quad.rect = rect;
    quad.color = color;
    drawQuad(quad);
}

void Overlay2D::drawImage(const PixelRect& rect, std::shared_ptr<Texture2D> texture, Vec4 tint) {
    OverlayQuad quad;
    quad.rect = rect;
    quad.color = tint;
    quad.texture = std::move(texture);
    drawQuad(quad);
}

}  // namespace kn
