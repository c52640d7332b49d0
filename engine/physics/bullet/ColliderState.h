#pragma once
// A collider's place in the Bullet world. A solid collider on a body is a child of the body's
// compound shape; every other collider (static ones, and triggers, whether on a body or not)
// has a collision object of its own, which a trigger on a body keeps moving with the body.
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/Pose.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kn::physics {

class World;
struct BodyState;

// What a collision object's user index says its user pointer is.
enum CollisionOwner : int { kOwnerBody = 1, kOwnerCollider = 2 };

struct ColliderState {
    explicit ColliderState(Collider& owner) : owner(owner) {}
    ~ColliderState();

    Collider& owner;
    World* world = nullptr;  // while enabled
    std::uint64_t id = 0;    // order of entering the world: reports go out in this order
    bool pending = false;    // waits for World::resolvePending to find its place
    BodyState* body = nullptr;  // the body it moves with, once placed; nullptr when static

    // Built from the geometry, scale and trigger flag below.
    std::unique_ptr<btCollisionShape> shape;
    btTransform shapeOffset;  // the shape's frame in its object's frame (the collider's centre)
    std::unique_ptr<btCollisionObject> object;  // own collision object (static colliders and triggers)
    ColliderGeometry builtFrom;      // the collider's own geometry, unscaled
    ColliderGeometry builtGeometry;  // scaled
    bool builtTrigger = false;
    int builtLayer = 0;
    // The shape's frame in the body's object frame (for colliders on a body's descendants).
    btTransform inBody;
    // The hierarchy that placed it: each object from the collider's up to its body's (or the
    // top of the tree), with the parent it had. A change means the collider must be placed again.
    std::vector<std::pair<const Object*, const Object*>> chain;
    Pose syncedPose;  // own collision object: the object's pose it was last placed at

    bool placed() const { return shape != nullptr; }
    bool isTrigger() const { return builtTrigger; }
    bool isStatic() const { return body == nullptr; }

    // Builds the shape for the collider as it is now; false (with a message) when it cannot
    // be built there (a plane on a body).
    bool build(BodyState* onBody);
    void clear();
    // The hierarchy, geometry, trigger flag or layer changed since it was built.
    bool hierarchyChanged() const;
    bool shapeChanged() const;
    // Moves its own collision object to where its object (or body) is now.
    void syncObject(bool force);
    // Volume (m³) and inertia about the shape's centre per kg, in the collider object's axes.
    float volume() const;
    btMatrix3x3 unitInertia() const;
};

}  // namespace kn::physics
