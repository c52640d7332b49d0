/*
 * Turns the physics debug view into coloured line vertices, two per line, appended to the caller's
 * list. Each collider's position and rotation become one pose, and the shape's kind picks the wire
 * helper that draws it; planes have their own grid here. Joints follow, already in world space, so
 * they take no pose.
 */
#include "engine/render/PhysicsDebugLines.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kn {

namespace {

// The first match wins, so a trigger that is also static shows yellow, not grey.
Vec4 colorOf(const DebugCollider& c) {
    if (c.isTrigger) return {1, 0.9f, 0.2f, 1};
    if (c.isStatic) return {0.6f, 0.6f, 0.6f, 1};
    if (c.isKinematic) return {0.3f, 0.6f, 1, 1};
    return {0.3f, 1, 0.4f, 1};
}

// An endless plane shown as a square grid around its point.
void appendPlane(std::vector<ColorVertex>& lines, const Mat4& pose, const ColliderGeometry& g, Vec4 color) {
    constexpr float kHalf = 10, kStep = 2;
    Vec3 n = normalizedOrZero(g.normal);
    if (isZero(n)) return;
    // a and b span the plane. Crossing with up fails for a normal near vertical, so from |n.y| =
    // 0.9 the right axis is used.
    Vec3 a = normalizedOrZero(glm::cross(n, std::abs(n.y) < 0.9f ? kUp : kRight));
    Vec3 b = glm::cross(n, a);
    // s takes -10, -8 and so on to 10: eleven lines each way, with the small margin keeping the
    // last against rounding.
    for (float s = -kHalf; s <= kHalf + 1e-3f; s += kStep) {
        for (auto [along, across] : {std::pair{a, b}, std::pair{b, a}}) {
            Vec3 from = g.center + across * s - along * kHalf, to = g.center + across * s + along * kHalf;
            lines.push_back({Vec3(pose * Vec4(from, 1)), color});
            lines.push_back({Vec3(pose * Vec4(to, 1)), color});
        }
    }
}

}  // namespace

void appendPhysicsDebugLines(std::vector<ColorVertex>& lines, const PhysicsDebugView& view) {
    for (const DebugCollider& c : view.colliders) {
        const Mat4 pose = glm::translate(Mat4(1), c.position) * glm::mat4_cast(c.rotation);
        const ColliderGeometry& g = c.geometry;
        const Vec4 color = colorOf(c);
        switch (g.kind) {
        case ColliderGeometry::Kind::Box: appendWireBox(lines, glm::translate(pose, g.center), g.halfExtents, color); break;
        case ColliderGeometry::Kind::Sphere: appendWireSphere(lines, pose, g.center, g.radius, color); break;
        case ColliderGeometry::Kind::Capsule:
            appendWireCapsule(lines, pose, g.center, g.radius, g.height, g.direction, color);
            break;
        case ColliderGeometry::Kind::Plane: appendPlane(lines, pose, g, color); break;
        }
    }
    constexpr float kFrameLength = 0.12f;  // m: visible on a fighter's parts, small beside them
    for (const DebugJoint& j : view.joints) {
        appendAxes(lines, j.bodyAnchor, j.bodyFrame, kFrameLength);
        // Drawn shorter, 0.072 m against 0.12 m, so that both frames can be told apart where they
        // coincide.
        appendAxes(lines, j.connectedAnchor, j.connectedFrame, kFrameLength * 0.6f);
        // Anchors within 5 mm count as together.
        if (glm::length(j.bodyAnchor - j.connectedAnchor) > 0.005f) {
            const Vec4 red{1, 0.1f, 0.1f, 1};
            lines.push_back({j.bodyAnchor, red});
            lines.push_back({j.connectedAnchor, red});
        }
    }
}

}  // namespace kn
