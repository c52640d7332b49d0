#pragma once
// Where a moving sphere (a ray: radius 0) first touches one collider's shape, worked out
// exactly. The shapes are the ones Bullet collides: a box is rounded by its margin (a smaller
// box grown by a sphere of the margin's radius), a capsule is a segment grown by its radius, a
// plane is two-sided. Bullet's own casts step towards the surface and stop within a millimetre
// of it (a graze that passes a millimetre off counts as a hit), at about twenty thousand
// instructions a sphere cast; a fighter's ground check casts every step, the AI's edge check
// casts a ray.
#include "engine/physics/Collider.h"

#include <LinearMath/btTransform.h>

#include <optional>

class btCollisionShape;

namespace kn::physics {

struct SphereSweepHit {
    float distance;      // how far the sphere's centre travels before it touches; 0: touching at the start
    btVector3 normal;    // unit, out of the shape at the touching point
    btVector3 point;     // the touching point on the shape's surface
};

// A sphere of radius `radius` moving from `from` along the unit `direction` for `length`,
// against `shape` (of kind `kind`) at `pose`.
std::optional<SphereSweepHit> sweepSphere(ColliderGeometry::Kind kind, const btCollisionShape& shape,
                                          const btTransform& pose, const btVector3& from, const btVector3& direction,
                                          float length, float radius);

}  // namespace kn::physics
