#pragma once
// What the physics debug view draws, in our own types: every collider's shape and world pose
// and every joint's two frames.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace kn {

class Joint;

struct DebugCollider {
    const Collider* collider = nullptr;
    ColliderGeometry geometry;  // in the object's local space, scale applied
    Vec3 position{0};           // the object's world pose
    Quat rotation = kIdentity;
    bool isTrigger = false;
    bool isStatic = false;      // no body
    bool isKinematic = false;
    int layer = 0;
};

struct DebugJoint {
    const Joint* joint = nullptr;
    Vec3 bodyAnchor{0};  // world; the two anchors coincide while the joint holds
    Quat bodyFrame = kIdentity;
    Vec3 connectedAnchor{0};
    Quat connectedFrame = kIdentity;
};

struct PhysicsDebugView {
    std::vector<DebugCollider> colliders;
    std::vector<DebugJoint> joints;
};

// Counts and time of the last world step.
struct PhysicsStepStats {
    int bodies = 0;      // in the world, kinematic ones included
    int sleepingBodies = 0;  // of those, asleep (left out of the step)
    int joints = 0;      // acting
    int jointsWithRows = 0;  // acting on awake bodies with something to hold (a joint with every axis free and no drive has nothing)
    int treeJoints = 0;      // of those, solved exactly in a tree (none under the iterative joint solve)
    int contactPairs = 0;  // pairs of colliders touching after the step
    float microseconds = 0;  // wall time of the whole stepWorld, reports included
};

}  // namespace kn
