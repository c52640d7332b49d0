#pragma once
// An RGBA picture for the 2D overlay: text rasterised by the UI, sprites, colour swatches.
// The pixels live here and go to the GPU when the texture is first drawn after a change, so
// textures can be made and updated in headless runs and before the window exists.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kn {

class Texture2D {
public:
    // width × height pixels, 4 bytes each (red, green, blue, alpha; straight alpha), rows from
    // the top. Missing pixels are transparent black.
    static std::shared_ptr<Texture2D> create(int width, int height, std::span<const std::uint8_t> rgba = {});
    Texture2D(int width, int height, std::span<const std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // New pixels of the same size, or a new size with its pixels.
    void update(std::span<const std::uint8_t> rgba);
    void resize(int width, int height, std::span<const std::uint8_t> rgba);

    // Bilinear filtering; off for pixel art and exact 1:1 text.
    bool smooth = true;

    // Grows with every change of the pixels, so that the renderer uploads again.
    std::uint64_t revision() const { return revision_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 1;
};

}  // namespace kn
