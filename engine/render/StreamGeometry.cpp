/*
 * Turns points, quads and shapes into plain vertices, appended to vectors the caller owns; nothing
 * here clears a vector or keeps state between calls, so several calls can fill one batch. Ribbons,
 * sprites and overlay quads come out as triangles, six vertices for each piece. Wire shapes come
 * out as pairs of vertices, all written by segment: spheres and capsule caps get there through
 * appendWireCircle.
 */
#include "engine/render/StreamGeometry.h"

#include <cmath>

namespace kn {

void appendRibbon(std::vector<ColorVertex>& triangles, std::span<const Vec3> points, const RibbonStyle& style, Vec3 eye) {
    const std::size_t n = points.size();
    // Fewer than two points have no direction, and n - 1 divides below. A loop has one span more
    // than an open line, from the last point back to the first.
    if (n < 2) return;
    const std::size_t spans = style.loop ? n : n - 1;
    // Each point's sideways offset, from the direction of the line there and the way to the eye.
    std::vector<Vec3> sides(n);
    std::vector<Vec4> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // At the ends of an open line the missing neighbour counts as zero, so the one real span
        // alone sets the direction. In a loop both ends use the closing span.
        Vec3 before = i > 0 ? points[i] - points[i - 1] : (style.loop ? points[0] - points[n - 1] : Vec3(0));
        Vec3 after = i + 1 < n ? points[i + 1] - points[i] : (style.loop ? points[0] - points[n - 1] : Vec3(0));
        // Both directions are normalised before adding, so a long span doesn't outweigh a short
        // one and the joint lies midway between them.
        Vec3 along = normalizedOrZero(normalizedOrZero(before) + normalizedOrZero(after));
        Vec3 side = normalizedOrZero(glm::cross(along, eye - points[i]));
        float t = float(i) / float(n - 1);
        sides[i] = side * (lerp(style.startWidth, style.endWidth, t) * 0.5f);
        colors[i] = glm::mix(style.startColor, style.endColor, t);
    }
    for (std::size_t s = 0; s < spans; ++s) {
        // With 4 points in a loop, the last span has a = 3 and b = 0; an open line stops at a = 2,
        // b = 3.
        std::size_t a = s, b = (s + 1) % n;
        ColorVertex a0{points[a] - sides[a], colors[a]}, a1{points[a] + sides[a], colors[a]};
        ColorVertex b0{points[b] - sides[b], colors[b]}, b1{points[b] + sides[b], colors[b]};
        // Neighbouring spans use the same offsets at their shared point, so the ribbon has no gap
        // at a bend.
        triangles.insert(triangles.end(), {a0, a1, b1, a0, b1, b0});
    }
}

void appendSprite(std::vector<SpriteVertex>& triangles, Vec3 centre, float size, Vec4 color, Vec3 right, Vec3 up) {
    Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    SpriteVertex v00{centre - r - u, color, {-1, -1}}, v10{centre + r - u, color, {1, -1}};
    SpriteVertex v11{centre + r + u, color, {1, 1}}, v01{centre - r + u, color, {-1, 1}};
    triangles.insert(triangles.end(), {v00, v10, v11, v00, v11, v01});
}

void appendOverlayQuad(std::vector<OverlayVertex>& triangles, const OverlayQuad& quad) {
    const PixelRect& r = quad.rect;
    PixelRect shown = quad.clip ? r.intersect(*quad.clip) : r;
    // An unclipped quad of no width or height also ends here, before uvAt would divide by it.
    if (shown.width <= 0 || shown.height <= 0) return;
    // Texture coordinates follow the cut in proportion.
    auto uvAt = [&](float x, float y) {
        // A quad at x 100, 200 wide, with u from 0 to 1 and cut at x 150, starts at u = 50 / 200 =
        // 0.25.
        return Vec2(quad.uv.x + (x - r.x) / r.width * quad.uv.width, quad.uv.y + (y - r.y) / r.height * quad.uv.height);
    };
    float x0 = shown.x, y0 = shown.y, x1 = shown.x + shown.width, y1 = shown.y + shown.height;
    OverlayVertex tl{{x0, y0}, uvAt(x0, y0), quad.color}, tr{{x1, y0}, uvAt(x1, y0), quad.color};
    OverlayVertex br{{x1, y1}, uvAt(x1, y1), quad.color}, bl{{x0, y1}, uvAt(x0, y1), quad.color};
    triangles.insert(triangles.end(), {tl, tr, br, tl, br, bl});
}

namespace {

void segment(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 a, Vec3 b, Vec4 color) {
    lines.push_back({Vec3(pose * Vec4(a, 1)), color});
    lines.push_back({Vec3(pose * Vec4(b, 1)), color});
}

constexpr int kCircleSegments = 24;

}  // namespace

void appendWireBox(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 h, Vec4 color) {
    // The twelve edges: for each axis, the four edges along it.
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes, wrapping round: axis 2 gives u = 0 and v = 1.
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                Vec3 a(0), b(0);
                a[axis] = -h[axis];
                b[axis] = h[axis];
                a[u] = b[u] = su * h[u];
                a[v] = b[v] = sv * h[v];
                segment(lines, pose, a, b, color);
            }
        }
    }
}

void appendWireCircle(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, Vec3 axisA, Vec3 axisB, float radius,
                      Vec4 color, float fromDegrees, float toDegrees) {
    // A full circle takes 24 steps and a half circle 12; a 10 degree arc would round up to 1, so
    // the minimum makes it 2.
    int steps = std::max(2, int(std::ceil(kCircleSegments * std::abs(toDegrees - fromDegrees) / 360.0f)));
    auto at = [&](int i) {
        float angle = (fromDegrees + (toDegrees - fromDegrees) * float(i) / float(steps)) * kDegToRad;
        return centre + (axisA * std::cos(angle) + axisB * std::sin(angle)) * radius;
    };
    for (int i = 0; i < steps; ++i) segment(lines, pose, at(i), at(i + 1), color);
}

void appendWireSphere(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, float radius, Vec4 color) {
    appendWireCircle(lines, pose, centre, kRight, kUp, radius, color);
    appendWireCircle(lines, pose, centre, kUp, kForward, radius, color);
    appendWireCircle(lines, pose, centre, kForward, kRight, radius, color);
}

void appendWireCapsule(std::vector<ColorVertex>& lines, const Mat4& pose, Vec3 centre, float radius, float height, int axis,
                       Vec4 color) {
    const Vec3 axes[3] = {kRight, kUp, kForward};
    Vec3 along = axes[axis], a = axes[(axis + 1) % 3], b = axes[(axis + 2) % 3];
    // Height includes the caps: height 2 and radius 0.5 put the cap centres 0.5 from the middle. A
    // height below twice the radius gives 0, which leaves a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);
    Vec3 top = centre + along * half, bottom = centre - along * half;
    appendWireCircle(lines, pose, top, a, b, radius, color);
    appendWireCircle(lines, pose, bottom, a, b, radius, color);
    for (Vec3 side : {a, b}) {
        // The two half circles of each cap, seen from the side, and the straight edges.
        appendWireCircle(lines, pose, top, side, along, radius, color, 0, 180);
        // The sine is negative from 180 to 360 degrees, so this half bulges against along, away
        // from the top cap.
        appendWireCircle(lines, pose, bottom, side, along, radius, color, 180, 360);
        segment(lines, pose, top + side * radius, bottom + side * radius, color);
        segment(lines, pose, top - side * radius, bottom - side * radius, color);
    }
}

void appendAxes(std::vector<ColorVertex>& lines, Vec3 origin, Quat rotation, float length) {
    // Origin and rotation already place the axes in the world, so segment gets no further pose.
    const Mat4 identity(1);
    segment(lines, identity, origin, origin + rotation * kRight * length, {1, 0.2f, 0.2f, 1});
    segment(lines, identity, origin, origin + rotation * kUp * length, {0.2f, 1, 0.2f, 1});
    segment(lines, identity, origin, origin + rotation * kForward * length, {0.3f, 0.5f, 1, 1});
}

}  // namespace kn
