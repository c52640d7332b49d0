/*
 * Holds pixel bytes and a revision counter; create, the constructor and resize all end in update,
 * which fills the buffer and counts the change.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

namespace kn {

std::shared_ptr<Texture2D> Texture2D::create(int width, int height, std::span<const std::uint8_t> rgba) {
    return std::make_shared<Texture2D>(width, height, rgba);
}

Texture2D::Texture2D(int width, int height, std::span<const std::uint8_t> rgba) { resize(width, height, rgba); }

void Texture2D::update(std::span<const std::uint8_t> rgba) {
    // Clearing first leaves zeros where rgba is too short; bytes beyond the buffer are ignored.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t(0));
    std::copy_n(rgba.begin(), std::min(rgba.size(), pixels_.size()), pixels_.begin());
    ++revision_;
}

void Texture2D::resize(int width, int height, std::span<const std::uint8_t> rgba) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    update(rgba);
}

}  // namespace kn
