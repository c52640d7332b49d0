#pragma once
// Geometry rebuilt every frame on the CPU and streamed to the GPU: line ribbons, particle
// quads, overlay quads and wire shapes. Kept apart from GL so that it can be tested headless.
#include "engine/core/Math.h"
#include "engine/render/Overlay2D.h"

#include <span>
#include <vector>

namespace kn {

struct ColorVertex {
    Vec3 position;
    Vec4 color;
};

struct SpriteVertex {
    Vec3 position;
    Vec4 color;
    Vec2 corner;  // -1..1 across the quad
};

struct OverlayVertex {
    Vec2 pixel;
    Vec2 uv;
    Vec4 color;
};

// A polyline as a ribbon of triangles turned to face the eye, its width and colour blended
// from the first point to the last.
struct RibbonStyle {
    float startWidth = 0.05f, endWidth = 0.05f;
    Vec4 startColor{1}, endColor{1};
    bool loop = false;
};
void appendRibbon(std::vector<ColorVertex>& triangles, std::span<const Vec3> points, const RibbonStyle& style, Vec3 eye);

// A square of side size centred on a point, spanned by the camera's right and up.
void appendSprite(std::vector<SpriteVertex>& triangles, Vec3 centre, float size, Vec4 color, Vec3 right, Vec3 up);

// An overlay quad as two triangles, cut to its clip rectangle (texture coordinates cut with
// it); nothing when the clip leaves nothing.
void appendOverlayQuad(std::vector<OverlayVertex>& triangles, const OverlayQuad& quad);

// Wire shapes as line-segment pairs, in world space.
void appendWireBox(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 halfExtents, Vec4 color);
void appendWireCircle(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, Vec3 axisA, Vec3 axisB,
                      float radius, Vec4 color, float fromDegrees = 0, float toDegrees = 360);
void appendWireSphere(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, float radius, Vec4 color);
// A capsule along local axis (0 x, 1 y, 2 z), height end to end.
void appendWireCapsule(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, float radius, float height,
                       int axis, Vec4 color);
// Three axes of a frame: x red, y green, z blue.
void appendAxes(std::vector<ColorVertex>& lines, Vec3 origin, Quat rotation, float length);

}  // namespace kn
