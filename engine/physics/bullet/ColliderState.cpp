/*
 * Turns one collider into a Bullet shape, and where needed a collision object, and keeps that
 * object where its owner stands. build records the geometry, trigger flag, layer and parent chain
 * it worked from, and hierarchyChanged and shapeChanged compare the live collider with those
 * records. A solid collider on a body gets a shape and its frame in the body, from which
 * BodyState::rebuildShape makes the compound, using volume and unitInertia for the mass. Static
 * colliders and triggers get an object of their own, which syncObject moves.
 */
#include "engine/physics/bullet/Surface.h"
#include "engine/physics/bullet/ColliderState.h"

#include "engine/core/Object.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/World.h"

#include <algorithm>
#include <cstdio>

namespace kn::physics {

namespace {

constexpr float kPi = 3.14159265358979f;

// Bullet rounds a box's edges by its margin; keep that well inside small boxes (fists, feet).
float boxMargin(Vec3 halfExtents) {
    // A fifth of the thinnest half extent, within 1 mm and 4 cm: 0.05 m gives 0.01 m, while 0.5 m
    // would give 0.1 m and is held to 0.04 m.
    float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    return std::clamp(0.2f * smallest, 0.001f, 0.04f);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(g.halfExtents));
        box->setMargin(boxMargin(g.halfExtents));
        return box;
    }
    case ColliderGeometry::Kind::Sphere:
        return std::make_unique<btSphereShape>(g.radius);
    case ColliderGeometry::Kind::Capsule: {
        // Bullet wants the length between the cap centres, while height includes both caps: height
        // 2 and radius 0.5 leave 1. A height below the diameter leaves 0, which is a sphere.
        float cylinder = std::max(g.height - 2 * g.radius, 0.0f);
        if (g.direction == 0) return std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
        if (g.direction == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
        return std::make_unique<btCapsuleShape>(g.radius, cylinder);
    }
    case ColliderGeometry::Kind::Plane:
        // The plane passes through the shape's own origin (constant 0); the collider's centre
        // comes in through shapeOffset.
        return std::make_unique<btStaticPlaneShape>(toBt(glm::normalize(g.normal)), 0);
    }
    return nullptr;
}

}  // namespace

ColliderState::~ColliderState() = default;

// Expects a state fresh or cleared: an object left from an earlier build would keep pointing at
// the shape replaced here.
bool ColliderState::build(BodyState* onBody) {
    const Object& o = owner.object();
    const Pose pose = worldPose(o);
    const ColliderGeometry source = owner.geometry();
    if (onBody && source.kind == ColliderGeometry::Kind::Plane) {
        std::fprintf(stderr, "physics: the plane collider on \"%s\" is ignored: planes are static, and it is on a rigid body\n",
                     o.path().c_str());
        return false;
    }
    builtFrom = source;
    // The scale goes into the dimensions and the centre, because a btTransform here carries only
    // position and rotation.
    builtGeometry = source.scaled(pose.scale);
    builtTrigger = owner.isTrigger;
    builtLayer = o.layer;
    body = onBody;
    shape = makeShape(builtGeometry);
    shape->setUserPointer(this);
    shapeOffset = btTransform(btQuaternion::getIdentity(), toBt(builtGeometry.center));

    chain.clear();
    const Object* top = onBody ? &onBody->owner.object() : nullptr;
    // Stops below the body's object, so a collider on that object itself has an empty chain, and a
    // static one is followed up to the root, whose parent is null.
    for (const Object* x = &o; x && x != top; x = x->parent()) chain.emplace_back(x, x->parent());

    const btTransform shapeInWorld = toBt(pose.position, pose.rotation) * shapeOffset;
    if (onBody) {
        const Pose bodyPose = worldPose(onBody->owner.object());
        // Brings the shape into the body's object frame: with the body at (0, 1, 0) and the shape
        // at (0, 1.5, 0), both unrotated, this gives (0, 0.5, 0).
        inBody = toBt(bodyPose.position, bodyPose.rotation).inverse() * shapeInWorld;
    }
    if (!onBody || builtTrigger) {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setUserPointer(this);
        object->setUserIndex(kOwnerCollider);
        object->setWorldTransform(shapeInWorld);
        object->setCollisionFlags(object->getCollisionFlags() | kSurfaceFlags);
        if (builtTrigger) {
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Bullet skips a pair when neither side is active, so a trigger is kept active to go
            // on meeting sleeping bodies.
            object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            object->setActivationState(ISLAND_SLEEPING);  // static: only bodies wake pairs
        }
    }
    syncedPose = pose;
    return true;
}

void ColliderState::clear() {
    // The object goes first, since it holds a raw pointer to the shape.
    object.reset();
    shape.reset();
    body = nullptr;
    chain.clear();
}

bool ColliderState::hierarchyChanged() const {
    // Reads through the raw pointers in the chain, so the objects in it must still exist.
    for (auto& [o, parent] : chain)
        if (o->parent() != parent) return true;
    return false;
}

bool ColliderState::shapeChanged() const {
    // Compares with builtFrom, as builtGeometry already has the scale in it.
    return owner.isTrigger != builtTrigger || owner.object().layer != builtLayer || owner.geometry() != builtFrom;
}

void ColliderState::syncObject(bool force) {
    if (!object) return;
    if (body) {
        // Undoes the centre-of-mass frame to get the object's frame, in which inBody is given. It
        // reads the body, not the object's transform, so the body's pose must be set first, as
        // teleport does.
        const btTransform bodyFrame = body->body->getCenterOfMassTransform() * body->principalInverse;
        object->setWorldTransform(bodyFrame * inBody);
    } else {
        const Pose pose = worldPose(owner.object());
        // An unmoved static collider returns before waking anything, so that bodies resting on it
        // can stay asleep.
        if (!force && pose == syncedPose) return;
        syncedPose = pose;
        if (world) world->wakeAround(*object);  // what rests on it where it stood
        object->setWorldTransform(toBt(pose.position, pose.rotation) * shapeOffset);
    }
    // Outside the broadphase there are no bounds to renew; the new transform is kept all the same.
    if (!world || !object->getBroadphaseHandle()) return;
    world->dynamics().updateSingleAabb(object.get());
    if (!body) world->wakeAround(*object);  // and what it meets where it goes
}

float ColliderState::volume() const {
    const ColliderGeometry& g = builtGeometry;
    switch (g.kind) {
    case ColliderGeometry::Kind::Box:
        return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case ColliderGeometry::Kind::Sphere:
        return 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
    case ColliderGeometry::Kind::Capsule: {
        // With radius 0.5 and height 2 the cylinder holds 0.785 m³ and the two caps together 0.524
        // m³.
        float cylinder = std::max(g.height - 2 * g.radius, 0.0f);
        return kPi * g.radius * g.radius * cylinder + 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
    }
    case ColliderGeometry::Kind::Plane:
        return 0;
    }
    return 0;
}

// Per kg, about the shape's centre:
//   box      (h_b² + h_c²)/3 about each axis a (h: half extents)
//   sphere   2r²/5
//   capsule  a cylinder of length l and two hemispheres, their masses by volume (m_c, m_h each):
//            along the axis   m_c r²/2 + 2 m_h · 2r²/5
//            across it        m_c (l²/12 + r²/4) + 2 m_h (2r²/5 + l²/4 + 3lr/8)
btMatrix3x3 ColliderState::unitInertia() const {
    const ColliderGeometry& g = builtGeometry;
    btVector3 d(0, 0, 0);
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        Vec3 h2 = g.halfExtents * g.halfExtents;
        d = btVector3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) / 3;
        break;
    }
    case ColliderGeometry::Kind::Sphere: {
        float i = 0.4f * g.radius * g.radius;
        d = btVector3(i, i, i);
        break;
    }
    case ColliderGeometry::Kind::Capsule: {
        const float r = g.radius, l = std::max(g.height - 2 * r, 0.0f);
        const float vc = kPi * r * r * l, vh = 2.0f / 3.0f * kPi * r * r * r;
        // Shares of one kilogram: mc + 2 mh = 1. At l = 0 the cylinder has no share, and along and
        // across both become the sphere's 0.4 r².
        const float mc = vc / (vc + 2 * vh), mh = vh / (vc + 2 * vh);
        const float along = mc * r * r / 2 + 2 * mh * 0.4f * r * r;
        const float across = mc * (l * l / 12 + r * r / 4) + 2 * mh * (0.4f * r * r + l * l / 4 + 3 * l * r / 8);
        d = btVector3(across, across, across);
        d[std::clamp(g.direction, 0, 2)] = along;
        break;
    }
    case ColliderGeometry::Kind::Plane:
        break;
    }
    btMatrix3x3 m;
    m.setValue(d.x(), 0, 0, 0, d.y(), 0, 0, 0, d.z());
    return m;
}

}  // namespace kn::physics
