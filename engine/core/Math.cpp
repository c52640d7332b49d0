/*
 * Rotation and vector helpers on top of glm, all pure functions with no shared state. Callers pass
 * and receive angles in degrees; radians stay inside. The interpolations clamp t to 0..1, and many
 * functions test isZero first, because normalizing a zero vector would spread NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace kn {

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

// The rightmost factor acts first: the turn about z, then x, then y. eulerAngles undoes this same
// order.
Quat E(float x, float y, float z) {
    return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

Vec3 eulerAngles(Quat q) {
    // Rotation matrix of Ry·Rx·Rz: m[2][1] (row 1, column 2) = -sin x.
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.26 degrees of straight up or down, both atan2 arguments shrink towards zero
    // and y and z can't be told apart.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put all of the turn about the vertical into y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float d = std::fmod(radians * kRadToDeg, 360.0f);
        // fmod keeps the sign, so -30 comes back as 330.
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat inverse(Quat q) { return glm::inverse(q); }

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
    // domain.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

float angleBetween(Vec3 a, Vec3 b) {
    if (isZero(a) || isZero(b)) return 0;
    float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kRadToDeg;
}

// The full angle between the vectors, not its part about axis; axis only picks the sign. From
// (0,0,1) to (1,0,0) about (0,1,0) gives +90.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float angle = angleBetween(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Flipping b's sign keeps its rotation but takes the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

// Length and direction are blended apart: (2,0,0) to (0,4,0) at 0.5 has length 3 and points
// halfway, at 45 degrees.
Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    float length = la + (lb - la) * t;
    if (isZero(a) || isZero(b)) return lerp(a, b, t);
    Vec3 da = a / la, db = b / lb;
    float angle = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
    if (angle < 1e-5f) return glm::normalize(lerp(da, db, t)) * length;
    Vec3 axis = glm::cross(da, db);
    if (isZero(axis)) {  // opposite directions: turn about any axis perpendicular to a
        axis = glm::cross(da, std::abs(da.x) < 0.9f ? kRight : kUp);
    }
    Vec3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * da;
    return dir * length;
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (isZero(forward)) return kIdentity;
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (isZero(x)) {  // forward parallel to up: any right that is perpendicular will do
        x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
    }
    x = glm::normalize(x);
    // Already unit length, and up made perpendicular to forward: forward is kept exactly, up only
    // as near as possible.
    Vec3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    if (isZero(from) || isZero(to)) return kIdentity;
    Vec3 a = glm::normalize(from), b = glm::normalize(to);
    float c = glm::dot(a, b);
    // For opposite vectors the formula below would normalize a quaternion near zero, so a half
    // turn about a perpendicular axis stands in.
    if (c < -0.999999f) {
        Vec3 axis = glm::cross(a, std::abs(a.x) < 0.9f ? kRight : kUp);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // The half-angle quaternion before scaling: at 90 degrees w is 1 and the axis has length 1,
    // normalized to 0.707 each.
    return glm::normalize(Quat(1 + c, axis.x, axis.y, axis.z));
}

Quat rotateTowards(Quat a, Quat b, float maxDegrees) {
    float angle = angleBetween(a, b);
    if (angle < 1e-6f) return b;
    return slerp(a, b, std::min(1.0f, maxDegrees / angle));
}

bool isZero(Vec3 v) { return glm::dot(v, v) < kZeroSquaredLength; }
bool isZero(Vec2 v) { return glm::dot(v, v) < kZeroSquaredLength; }

Vec3 normalizedOrZero(Vec3 v) { return isZero(v) ? Vec3(0) : glm::normalize(v); }

Vec3 clampLength(Vec3 v, float maxLength) {
    float l2 = glm::dot(v, v);
    // Comparing squares saves the root for vectors that need shortening.
    return l2 > maxLength * maxLength ? v * (maxLength / std::sqrt(l2)) : v;
}

Vec2 clampLength(Vec2 v, float maxLength) {
    float l2 = glm::dot(v, v);
    return l2 > maxLength * maxLength ? v * (maxLength / std::sqrt(l2)) : v;
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < kZeroSquaredLength) return v;
    // Dividing by the squared length lets normal have any length.
    return v - normal * (glm::dot(v, normal) / n2);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = glm::length(d);
    // Returning target itself prevents overshoot and a division by zero distance.
    if (l <= maxDelta || l < 1e-9f) return target;
    return current + d / l * maxDelta;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The shortest signed turn from a to b, in [-180, 180): 350 to 10 gives -340, then 20; exactly
// half a turn gives -180.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d >= 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace kn
