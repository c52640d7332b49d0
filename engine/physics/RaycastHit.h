#pragma once
#include "engine/core/Math.h"

namespace kn {

class Collider;
class RigidBody;

// What a ray or sphere cast struck. The pointers stay valid until the end of the frame.
struct RaycastHit {
    Vec3 point{0};   // world point struck, m (for a sphere cast: the point on the surface touched)
    Vec3 normal{0};  // unit surface normal there, pointing back towards the caster
    float distance = 0;  // m from the origin along the direction (for a sphere cast: the centre's travel)
    Collider* collider = nullptr;
    RigidBody* body = nullptr;  // the collider's body; nullptr for a static collider
};

}  // namespace kn
