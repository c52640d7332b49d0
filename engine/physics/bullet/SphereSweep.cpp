#include "engine/physics/bullet/SphereSweep.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace kn::physics {

namespace {

// Each shape is a core (a point, a segment, a box or a plane) grown by a radius; the sphere
// touches it when its centre comes within the sum of both radii of the core. A ray in the
// shape's own frame: the centre at from + t·direction, 0 <= t <= length.
struct Ray {
    btVector3 from, direction;
    float length;
    btVector3 at(float t) const { return from + direction * t; }
};

using Time = std::optional<float>;

Time earlier(Time a, Time b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

Time toPoint(const Ray& ray, const btVector3& centre, float radius) {
    const btVector3 m = ray.from - centre;
    const float c = m.dot(m) - radius * radius;
    if (c <= 0) return 0.0f;
    const float b = m.dot(ray.direction);
    if (b >= 0) return std::nullopt;  // moving away
    const float discriminant = b * b - c;
    if (discriminant < 0) return std::nullopt;
    const float t = -b - std::sqrt(discriminant);
    if (t > ray.length) return std::nullopt;
    return t;
}

btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float lengthSquared = ab.length2();
    const float s = lengthSquared > 0 ? std::clamp((p - a).dot(ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return a + ab * s;
}

// A capsule: its side, then its two end spheres (which hold the flat ends of the side).
Time toSegment(const Ray& ray, const btVector3& a, const btVector3& b, float radius) {
    if ((ray.from - closestOnSegment(ray.from, a, b)).length2() <= radius * radius) return 0.0f;
    Time side;
    const float height = (b - a).length();
    if (height > 0) {
        const btVector3 axis = (b - a) / height;
        const btVector3 m = ray.from - a;
        const btVector3 across = m - axis * m.dot(axis);
        const btVector3 directionAcross = ray.direction - axis * ray.direction.dot(axis);
        const float qa = directionAcross.dot(directionAcross), qb = across.dot(directionAcross);
        const float qc = across.dot(across) - radius * radius;
        if (qa > 1e-12f && qb < 0 && qc > 0) {
            const float discriminant = qb * qb - qa * qc;
            if (discriminant >= 0) {
                const float t = (-qb - std::sqrt(discriminant)) / qa;
                const float along = (m + ray.direction * t).dot(axis);
                if (t <= ray.length && along >= 0 && along <= height) side = t;
            }
        }
    }
    return earlier(side, earlier(toPoint(ray, a, radius), toPoint(ray, b, radius)));
}

btVector3 clampToBox(const btVector3& p, const btVector3& half) {
    return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
            std::clamp(p.z(), -half.z(), half.z())};
}

// A box grown by a radius (Ericson, Real-Time Collision Detection 5.5.7): the ray against the
// box grown square; where it enters next to an edge or a corner, against the rounded edges there.
Time toBox(const Ray& ray, const btVector3& half, float radius) {
    float first = 0, last = ray.length;
    for (int i = 0; i < 3; ++i) {
        const float reach = half[i] + radius;
        if (std::abs(ray.direction[i]) < 1e-12f) {
            if (std::abs(ray.from[i]) > reach) return std::nullopt;
            continue;
        }
        float t0 = (-reach - ray.from[i]) / ray.direction[i], t1 = (reach - ray.from[i]) / ray.direction[i];
        if (t0 > t1) std::swap(t0, t1);
        first = std::max(first, t0);
        last = std::min(last, t1);
        if (first > last) return std::nullopt;
    }
    const btVector3 entry = ray.at(first);
    btVector3 corner;  // the nearest corner of the box on the sides the entry is beyond
    int beyond = 0;
    for (int i = 0; i < 3; ++i) {
        corner[i] = entry[i] < 0 ? -half[i] : half[i];
        if (std::abs(entry[i]) > half[i]) ++beyond;
    }
    if (beyond <= 1) return first;  // on a face
    Time edges;
    for (int i = 0; i < 3; ++i) {
        if (beyond == 2 && std::abs(entry[i]) > half[i]) continue;  // the one edge along the axis within
        btVector3 other = corner;
        other[i] = -other[i];
        edges = earlier(edges, toSegment(ray, corner, other, radius));
    }
    return edges;
}

// Both sides of the plane n·x = offset.
Time toPlane(const Ray& ray, const btVector3& normal, float offset, float radius) {
    const float height = normal.dot(ray.from) - offset, speed = normal.dot(ray.direction);
    if (std::abs(height) <= radius) return 0.0f;
    if (height * speed >= 0) return std::nullopt;  // moving away or along it
    const float t = (std::abs(height) - radius) / std::abs(speed);
    if (t > ray.length) return std::nullopt;
    return t;
}

btVector3 capsuleEnd(const btCapsuleShape& capsule) {
    btVector3 end(0, 0, 0);
    end[capsule.getUpAxis()] = capsule.getHalfHeight();
    return end;
}

// Each shape as its core and the radius that grows it.
float coreRadius(ColliderGeometry::Kind kind, const btCollisionShape& shape) {
    switch (kind) {
    case ColliderGeometry::Kind::Sphere: return static_cast<const btSphereShape&>(shape).getRadius();
    case ColliderGeometry::Kind::Capsule: return static_cast<const btCapsuleShape&>(shape).getRadius();
    case ColliderGeometry::Kind::Box: return shape.getMargin();
    case ColliderGeometry::Kind::Plane: return 0;
    }
    return 0;
}

Time toCore(ColliderGeometry::Kind kind, const btCollisionShape& shape, const Ray& ray, float radius) {
    switch (kind) {
    case ColliderGeometry::Kind::Sphere: return toPoint(ray, btVector3(0, 0, 0), radius);
    case ColliderGeometry::Kind::Capsule: {
        const btVector3 end = capsuleEnd(static_cast<const btCapsuleShape&>(shape));
        return toSegment(ray, -end, end, radius);
    }
    case ColliderGeometry::Kind::Box:
        return toBox(ray, static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin(), radius);
    case ColliderGeometry::Kind::Plane: {
        auto& plane = static_cast<const btStaticPlaneShape&>(shape);
        return toPlane(ray, plane.getPlaneNormal(), plane.getPlaneConstant(), radius);
    }
    }
    return std::nullopt;
}

btVector3 nearestOnCore(ColliderGeometry::Kind kind, const btCollisionShape& shape, const btVector3& p) {
    switch (kind) {
    case ColliderGeometry::Kind::Sphere: return btVector3(0, 0, 0);
    case ColliderGeometry::Kind::Capsule: {
        const btVector3 end = capsuleEnd(static_cast<const btCapsuleShape&>(shape));
        return closestOnSegment(p, -end, end);
    }
    case ColliderGeometry::Kind::Box:
        return clampToBox(p, static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
    case ColliderGeometry::Kind::Plane: {
        auto& plane = static_cast<const btStaticPlaneShape&>(shape);
        return p - plane.getPlaneNormal() * (plane.getPlaneNormal().dot(p) - plane.getPlaneConstant());
    }
    }
    return p;
}

}  // namespace

std::optional<SphereSweepHit> sweepSphere(ColliderGeometry::Kind kind, const btCollisionShape& shape,
                                          const btTransform& pose, const btVector3& from, const btVector3& direction,
                                          float length, float radius) {
    const Ray ray{pose.invXform(from), pose.getBasis().transpose() * direction, length};
    const float grown = coreRadius(kind, shape);
    const Time t = toCore(kind, shape, ray, radius + grown);
    if (!t) return std::nullopt;
    const btVector3 centre = ray.at(*t), core = nearestOnCore(kind, shape, centre);
    btVector3 out = centre - core;
    out = out.length2() > 1e-12f ? out.normalized() : -ray.direction;
    return SphereSweepHit{*t, pose.getBasis() * out, pose * (core + out * grown)};
}

}  // namespace kn::physics
