/*
 * Builds the sun's orthographic view and owns the depth texture it is rendered into. prepare must
 * succeed before the map is bound for drawing or sampling, and the radius used for the matrix also
 * sets the texel size the lit pass works with.
 */
#include "engine/render/gl/ShadowMap.h"

#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

namespace kn::gl {

// Moving the view in whole texels keeps shadow edges from shimmering as the camera moves. With
// radius 32 and 1024 texels a texel is 0.0625, so a local x of 1.10 snaps to 1.0625.
Mat4 sunViewProjection(Quat sunRotation, Vec3 focus, float radius, float reach, int mapSize) {
    // Snap the focus to the texel grid in the sun's own axes.
    float texel = 2 * radius / float(mapSize);
    Vec3 local = inverse(sunRotation) * focus;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    Vec3 snapped = sunRotation * local;
    // Starting radius + reach back puts the near plane beyond the sphere on the sun's side. For 30
    // and 60 the eye is 90 from the focus and the far plane, at 120, touches the sphere's far
    // side.
    Vec3 eye = snapped - sunRotation * kForward * (radius + reach);
    Mat4 view = viewMatrixOf(eye, sunRotation);
    Mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + reach);
    return projection * view;
}

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
}

void ShadowMap::prepare(int size) {
    // Storage is rebuilt only when the size changes. size_ is stored last, so a failed attempt is
    // not taken for a finished one.
    if (size == size_) return;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison texture gives 2x2 hardware filtering of each tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a sampler2DShadow lookup return the comparison: 1 where the reference depth is no
    // farther than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map's frame buffer is incomplete");
    size_ = size;
}

void ShadowMap::bindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
}

// Leaves the given unit active for later texture calls.
void ShadowMap::bindTexture(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, depth_);
}

}  // namespace kn::gl
