#pragma once
// One link of a jointed chain of capsules, as the physics tests and the physics benchmark build
// their chains and fighter-shaped trees: on an object already posed, a capsule along the object's
// x or y axis, its body, and a joint at `anchor` to `parent` (the world without one) with `drive`.
// Call it inside an Engine::BuildScope, so that every field is set before the components start.
#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/RigidBody.h"

namespace kn::test {

struct CapsuleLinkOptions {
    int axis = 1;  // the capsule's: 0 x, 1 y
    float radius = 0.06f;
    float length = 0.3f;
    float mass = 1;
    Vec3 anchor{0};                // in the link's own frame
    RigidBody* parent = nullptr;   // nullptr: the world
    bool linearLocked = true;      // false: the joint leaves linear motion free (a fighter's root)
    JointDrive drive;
};

struct CapsuleLink {
    RigidBody& body;
    D6Joint& joint;
};

inline CapsuleLink addCapsuleLink(Object& o, const CapsuleLinkOptions& link) {
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.radius = link.radius;
    capsule.height = link.length;
    capsule.direction = link.axis;
    auto& body = o.addComponent<RigidBody>();
    body.mass = link.mass;
    auto& joint = o.addComponent<D6Joint>();
    joint.anchor = link.anchor;
    if (link.linearLocked) joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
    joint.connectedBody = link.parent;
    joint.slerpDrive = link.drive;
    return {body, joint};
}

}  // namespace kn::test
