#pragma once
// Engine-internal (GL): the sun's depth map, and the view that fits it around the part of the
// scene near the camera.
#include "engine/core/Math.h"

#include <epoxy/gl.h>

namespace kn::gl {

// An orthographic view along the sun's direction covering a sphere of radius around focus,
// with room behind for casters up to reach metres towards the sun. The centre is snapped to
// whole texels so that shadow edges stand still while the camera moves.
Mat4 sunViewProjection(Quat sunRotation, Vec3 focus, float radius, float reach, int mapSize);

class ShadowMap {
public:
    ~ShadowMap();
    // Makes the map size² texels; cheap when it already is.
    void prepare(int size);
    int size() const { return size_; }
    void bindForDrawing() const;
    void bindTexture(int unit) const;

private:
    int size_ = 0;
    GLuint framebuffer_ = 0, depth_ = 0;
};

}  // namespace kn::gl
