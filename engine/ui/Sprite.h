#pragma once
// A picture for an image: a texture, or part of one. Sprites are made in code (icons, shapes,
// swatches), since the game reads no image files.
#include "engine/render/Overlay2D.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <span>

namespace kn {

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    PixelRect uv{0, 0, 1, 1};  // the part of the texture, 0..1, v down
    // Texture pixels at the left, top, right and bottom edges that keep their size when the
    // sprite is stretched (a rounded panel's corners); the middle stretches. Zero: all stretches.
    Vec4 border{0};

    static std::shared_ptr<Sprite> fromPixels(int width, int height, std::span<const std::uint8_t> rgba);
    // White shapes with soft (anti-aliased) edges, to be tinted by the image's colour. The
    // rounded rectangle keeps its corners round at any size.
    static std::shared_ptr<Sprite> circle(int diameter);
    static std::shared_ptr<Sprite> roundedRect(int width, int height, float radius);
    // Width over height, as drawn.
    float aspect() const;
};

}  // namespace kn
