/*
 * Owns the framebuffers a frame passes through, and the GL calls that move pixels between them.
 * Each frame goes prepare, bindScene, resolve, bindPicture, then presentToWindow or readPicture.
 * With no multisampled buffer, bindScene falls back to the picture and resolve does nothing, so
 * callers follow the same steps either way. All of it, the destructor included, needs the GL
 * context current.
 */
#include "engine/render/gl/FrameTarget.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kn::gl {

FrameTarget::~FrameTarget() {
    release(picture_);
    release(multisampled_);
}

FrameTarget::Buffers FrameTarget::make(glm::ivec2 size, int samples) {
    Buffers b;
    glGenFramebuffers(1, &b.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    // With 0 samples this makes ordinary single-sampled storage, so one function serves both
    // buffers.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    glGenRenderbuffers(1, &b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the frame buffer is incomplete");
    return b;
}

void FrameTarget::release(Buffers& b) {
    if (b.framebuffer) glDeleteFramebuffers(1, &b.framebuffer);
    if (b.color) glDeleteRenderbuffers(1, &b.color);
    if (b.depth) glDeleteRenderbuffers(1, &b.depth);
    // Zeroed names make a second release do nothing and tell bindScene and resolve that the buffer
    // is absent.
    b = {};
}

void FrameTarget::prepare(glm::ivec2 size, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison: if 8 samples are asked for and the driver allows 4, samples_
    // holds 4 and later calls still match. Its initial -1 never matches, so the first call builds.
    samples = std::clamp(samples, 0, int(maxSamples));
    if (size == size_ && samples == samples_) return;
    release(picture_);
    release(multisampled_);
    picture_ = make(size, 0);
    if (samples > 0) multisampled_ = make(size, samples);
    size_ = size;
    samples_ = samples;
}

void FrameTarget::bindScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.framebuffer ? multisampled_.framebuffer : picture_.framebuffer);
    glViewport(0, 0, size_.x, size_.y);
}

void FrameTarget::resolve() const {
    if (!multisampled_.framebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_.framebuffer);
    // GL resolves a multisampled colour buffer only between rectangles of equal size, which
    // prepare ensures by giving both buffers the same size.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::bindPicture() const {
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer);
    glViewport(0, 0, size_.x, size_.y);
}

void FrameTarget::presentToWindow(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The sizes may differ here, as the picture is single-sampled; the blit then scales it to fill
    // the window.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::readPicture(std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = std::size_t(size_.x) * 4;
    rgba.resize(row * std::size_t(size_.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom; pictures start at the top.
    std::vector<std::uint8_t> swap(row);
    // Rows swap in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and the
    // middle row stays.
    for (int y = 0; y < size_.y / 2; ++y) {
        std::uint8_t* a = rgba.data() + std::size_t(y) * row;
        std::uint8_t* b = rgba.data() + std::size_t(size_.y - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace kn::gl
