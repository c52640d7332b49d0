#pragma once
// Engine-internal (GL): where a frame is drawn before it reaches the window. The scene goes
// into a multisampled buffer when the quality level asks for it, is resolved into the
// picture, and the 2D overlays are drawn on the picture. Screenshots read the picture, so they
// show exactly what the window shows.
#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <cstdint>
#include <vector>

namespace kn::gl {

class FrameTarget {
public:
    ~FrameTarget();

    // Makes the buffers fit; cheap when nothing changed.
    void prepare(glm::ivec2 size, int samples);
    glm::ivec2 size() const { return size_; }

    void bindScene() const;
    // The scene's pixels into the picture (resolving multisampling).
    void resolve() const;
    void bindPicture() const;
    // The picture into the window's framebuffer.
    void presentToWindow(glm::ivec2 windowSize) const;
    // The picture's pixels, RGBA, rows from the top.
    void readPicture(std::vector<std::uint8_t>& rgba) const;

private:
    struct Buffers {
        GLuint framebuffer = 0, color = 0, depth = 0;
    };
    static Buffers make(glm::ivec2 size, int samples);
    static void release(Buffers& b);

    glm::ivec2 size_{0};
    int samples_ = -1;
    Buffers picture_;
    Buffers multisampled_;  // empty without multisampling: the scene goes into the picture
};

}  // namespace kn::gl
