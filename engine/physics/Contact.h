#pragma once
// A contact report, as a component receives it in onContactBegin and onContactEnd.
#include "engine/core/Math.h"

#include <vector>

namespace kn {

class Collider;
class Object;
class RigidBody;

struct ContactPoint {
    Vec3 point{0};   // world point, m (midway between the two surfaces)
    Vec3 normal{0};  // unit normal pointing from the other collider towards ours
    float separation = 0;  // m between the surfaces; negative while they overlap
};

// Contacts are reported per pair of colliders after the world step, to the components on
// the collider's object and on its body's object. The pointers stay valid until the end of
// the frame.
struct Contact {
    Collider* collider = nullptr;       // ours: the collider of the object being told
    Collider* otherCollider = nullptr;
    Object* otherObject = nullptr;      // the other collider's object
    RigidBody* otherBody = nullptr;     // the other collider's body; nullptr when static
    // Our body's linear velocity minus the other's, both as the step began, m/s (a static
    // side counts as still). A ball falling onto the floor reports (0, -speed, 0).
    Vec3 relativeVelocity{0};
    // The touching points the step found (at its start poses); empty in an end report.
    std::vector<ContactPoint> points;
};

}  // namespace kn
