/*
 * Builds sprites from raw pixels or from a computed rounded shape. A circle is a rounded rectangle
 * whose radius is half its side, and both end in fromPixels, which makes the texture.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kn {

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture2D::create(width, height, rgba);
    return sprite;
}

// Coverage of a pixel by a rounded rectangle of half-size half and corner radius r around the
// centre, from the signed distance to its edge: one pixel of soft edge.
std::shared_ptr<Sprite> Sprite::roundedRect(int width, int height, float radius) {
    // Every byte starts at 255, so the loop need only write alpha.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 255);
    float hx = width / 2.0f, hy = height / 2.0f;
    float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Measured from the pixel's centre to the corner circle's centre. In an 8 by 8 shape
            // with radius 2, pixel (0, 0) gives 1.5 both ways, so outside is about 0.12, coverage
            // 0.38 and alpha 97.
            float qx = std::abs(x + 0.5f - hx) - (hx - r);
            float qy = std::abs(y + 0.5f - hy) - (hy - r);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] = std::uint8_t(std::lround(coverage * 255));
        }
    }
    auto sprite = fromPixels(width, height, rgba);
    float keep = std::ceil(r) + 1;
    // The border is set only if some middle remains to stretch; a circle leaves none and so scales
    // as a whole.
    if (2 * keep < float(width) && 2 * keep < float(height)) sprite->border = Vec4(keep);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::circle(int diameter) { return roundedRect(diameter, diameter, diameter / 2.0f); }

float Sprite::aspect() const {
    if (!texture || texture->height() == 0 || uv.height == 0) return 1;
    return (texture->width() * uv.width) / (texture->height() * uv.height);
}

}  // namespace kn
