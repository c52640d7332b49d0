/*
 * Holds the geometry of the collision shapes and ties each collider to the physics world. A
 * spatial query takes geometry(), scales it by the object's world scale, works in the object's
 * local frame and carries the result back to the world. Those queries use the object's present
 * pose, while attachedBody relies on the world's bookkeeping. A null state_->world means the
 * collider is not registered.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/World.h"

#include <algorithm>
#include <cfloat>

namespace kn {

namespace {

Vec3 capsuleAxis(int direction) {
    Vec3 axis(0);
    axis[std::clamp(direction, 0, 2)] = 1;
    return axis;
}

}  // namespace

ColliderGeometry ColliderGeometry::scaled(Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    ColliderGeometry g = *this;
    // The centre takes the signed scale, so mirroring flips the offset, while sizes take its
    // magnitude: x scale -2 turns centre 1 into -2 and half extent 1 into 2.
    g.center = center * scale;
    g.halfExtents = halfExtents * s;
    switch (kind) {
    case Kind::Sphere:
        g.radius = radius * std::max({s.x, s.y, s.z});
        break;
    case Kind::Capsule: {
        const int a = std::clamp(direction, 0, 2);
        g.height = height * s[a];
        // The remainders pick the two axes across the capsule: for direction 1 they are 2 and 0.
        g.radius = radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        break;
    }
    case Kind::Plane:
        g.normal = glm::normalize(normal / scale);  // normals take the inverse scale
        break;
    case Kind::Box:
        break;
    }
    return g;
}

Vec3 ColliderGeometry::closestPoint(Vec3 local) const {
    const Vec3 d = local - center;
    switch (kind) {
    case Kind::Box: {
        const Vec3 q = glm::clamp(d, -halfExtents, halfExtents);
        // If clamping changed nothing the point is inside, and it is returned untouched, not
        // rebuilt as center + q, because callers compare the result for exact equality.
        return q == d ? local : center + q;
    }
    case Kind::Sphere:
        return glm::dot(d, d) <= radius * radius ? local : center + glm::normalize(d) * radius;
    case Kind::Capsule: {
        const Vec3 axis = capsuleAxis(direction);
        // Half the segment between the cap centres: height 2 and radius 0.5 give 0.5. At 0 the
        // capsule is a sphere, which can also come from scaling that widens it more than it
        // lengthens it.
        const float half = std::max(height / 2 - radius, 0.0f);
        const Vec3 onSegment = axis * std::clamp(glm::dot(d, axis), -half, half);
        const Vec3 out = d - onSegment;
        return glm::dot(out, out) <= radius * radius ? local : center + onSegment + glm::normalize(out) * radius;
    }
    case Kind::Plane: {
        const Vec3 n = glm::normalize(normal);
        const float above = glm::dot(d, n);
        return above <= 0 ? local : local - n * above;
    }
    }
    return local;
}

Collider::Collider() : state_(std::make_unique<physics::ColliderState>(*this)) {}

Collider::~Collider() {
    // The world was given a reference to this state, so it must let go before the state is freed.
    if (state_->world) state_->world->removeCollider(*state_);
}

void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    if (state_->world && state_->placed()) state_->world->markPending(*state_);
}

RigidBody* Collider::attachedBody() const {
    // Settles pending changes first, since they may decide which body this collider belongs to.
    if (state_->world) state_->world->resolvePending();
    return state_->body ? &state_->body->owner : nullptr;
}

Vec3 Collider::closestPoint(Vec3 world) const {
    const physics::Pose pose = physics::worldPose(object());
    // Undoes only position and rotation. The scale goes into the shape instead, so distances stay
    // true and the nearest point is right even under uneven scale.
    const Vec3 local = inverse(pose.rotation) * (world - pose.position);
    const Vec3 nearest = geometry().scaled(pose.scale).closestPoint(local);
    // Inside, the caller's own point comes back bit for bit; a trip through the rotation could
    // round it, and contains() would then fail.
    return nearest == local ? world : pose.position + pose.rotation * nearest;
}

Bounds Collider::bounds() const {
    const physics::Pose pose = physics::worldPose(object());
    const ColliderGeometry g = geometry().scaled(pose.scale);
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    const Vec3 c = pose.position + r * g.center;
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        // Absolute rotation entries add up each local edge's reach along a world axis: a cube of
        // half extent 0.5 turned 45° about y reaches about 0.707 in x and z.
        const glm::mat3 a{glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2])};
        const Vec3 e = a * g.halfExtents;
        return {c - e, c + e};
    }
    case ColliderGeometry::Kind::Sphere:
        return {c - Vec3(g.radius), c + Vec3(g.radius)};
    case ColliderGeometry::Kind::Capsule: {
        // The offset from the centre to a cap's centre, made positive on each axis; the radius
        // then widens the box equally all round.
        const Vec3 tip = glm::abs(r * capsuleAxis(g.direction)) * std::max(g.height / 2 - g.radius, 0.0f);
        return {c - tip - Vec3(g.radius), c + tip + Vec3(g.radius)};
    }
    case ColliderGeometry::Kind::Plane:
        break;
    }
    return {Vec3(-FLT_MAX), Vec3(FLT_MAX)};  // a half-space reaches everywhere
}

void Collider::onEnabled() { PhysicsWorld::of(engine()).impl().addCollider(*state_); }

void Collider::onDisabled() {
    if (state_->world) state_->world->removeCollider(*state_);
}

void Collider::onDestroyed() { onDisabled(); }

}  // namespace kn
