#include "engine/physics/bullet/Surface.h"
#include "engine/physics/bullet/BodyState.h"

#include "engine/core/Object.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kn::physics {

namespace {

// A body with no solid collider weighs like a solid ball of this radius (m).
constexpr float kDefaultRadius = 0.5f;

// Our drag takes drag·h of the velocity each step; Bullet multiplies by (1 − d)^h.
float bulletDamping(float drag, float h) {
    float kept = 1 - drag * h;
    if (kept <= 0) return 1;
    return std::clamp(1 - std::pow(kept, 1 / h), 0.0f, 1.0f);
}

// The radius of the largest sphere inside the shape, for sweeping fast motion.
float innerRadius(const ColliderGeometry& g) {
    switch (g.kind) {
    case ColliderGeometry::Kind::Box:
        return std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
    case ColliderGeometry::Kind::Sphere:
    case ColliderGeometry::Kind::Capsule:
        return g.radius;
    case ColliderGeometry::Kind::Plane:
        break;
    }
    return kDefaultRadius;
}

}  // namespace

BodyState::BodyState(RigidBody& owner) : owner(owner), compound(std::make_unique<btCompoundShape>(false)) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), btVector3(1, 1, 1));
    info.m_restitution = 0;
    body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | kSurfaceFlags);
    body->setUserPointer(this);
    body->setUserIndex(kOwnerBody);
}

BodyState::~BodyState() = default;

// Mass spreads over the solid colliders by volume (m_i = m · V_i / ΣV). About the centre of
// mass c = Σ m_i c_i / m the inertia is
//   I = Σ R_i (m_i I_i) R_iᵀ + m_i (|d_i|² E − d_i d_iᵀ),   d_i = c_i − c,
// whose eigenvectors are the principal axes: Bullet's body frame.
void BodyState::rebuildShape() {
    const Pose pose = world && inDynamicsWorld ? objectPose() : worldPose(owner.object());

    float totalVolume = 0;
    for (ColliderState* c : solids) totalVolume += c->volume();
    btVector3 center(0, 0, 0);
    btMatrix3x3 tensor;
    tensor.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (totalVolume > 0) {
        for (ColliderState* c : solids) center += c->inBody.getOrigin() * (c->volume() / totalVolume);
        for (ColliderState* c : solids) {
            const btScalar share = c->volume() / totalVolume;
            const btMatrix3x3& r = c->inBody.getBasis();
            btMatrix3x3 own = r * c->unitInertia().scaled(btVector3(share, share, share)) * r.transpose();
            const btVector3 d = c->inBody.getOrigin() - center;
            btMatrix3x3 shift;
            shift.setValue(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                           -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                           -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
            for (int i = 0; i < 3; ++i) tensor[i] += own[i] + shift[i] * share;
        }
    } else {
        const float ball = 0.4f * kDefaultRadius * kDefaultRadius;
        tensor.setValue(ball, 0, 0, 0, ball, 0, 0, 0, ball);
    }
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    tensor.diagonalize(axes, btScalar(1e-7), 24);
    principal = btTransform(axes, center);
    principalInverse = principal.inverse();
    ++shapeRevision;
    inertiaPerKg = btVector3(std::max(tensor[0][0], btScalar(1e-7)), std::max(tensor[1][1], btScalar(1e-7)),
                             std::max(tensor[2][2], btScalar(1e-7)));
    const btScalar gyration = std::sqrt(std::max({inertiaPerKg.x(), inertiaPerKg.y(), inertiaPerKg.z()}));  // m
    body->setSleepingThresholds(kSleepSpeed, kSleepSpeed / gyration);

    compound = std::make_unique<btCompoundShape>(false);
    const btTransform& toPrincipal = principalInverse;
    layers = 0;
    sweepRadius = solids.empty() ? kDefaultRadius : 1e9f;
    for (ColliderState* c : solids) {
        compound->addChildShape(toPrincipal * c->inBody, c->shape.get());
        layers |= 1u << c->builtLayer;
        sweepRadius = std::min(sweepRadius, innerRadius(c->builtGeometry));
    }
    btVector3 boundsCentre;
    btScalar boundsRadius;
    compound->getBoundingSphere(boundsCentre, boundsRadius);
    outerRadius = solids.empty() ? kDefaultRadius : boundsCentre.length() + boundsRadius;
    body->setCollisionShape(compound.get());
    wake();
    applySweep();
    applyMass();
    body->setCenterOfMassTransform(objectToCom(pose));
    synced = pose;
    syncedChain.clear();
    shapeDirty = false;
}

void BodyState::applyMass() {
    if (owner.isKinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float mass = std::max(owner.mass, 1e-6f);
        body->setMassProps(mass, inertiaPerKg * mass);
    }
    body->updateInertiaTensor();
    // Bullet keeps gravity as a force (m·g): renew it with the mass.
    body->setGravity(owner.useGravity && world ? toBt(world->gravity()) : btVector3(0, 0, 0));
}

bool BodyState::applyConfig(float step) {
    const Applied now{owner.mass, owner.drag, owner.angularDrag, owner.useGravity, owner.isKinematic, owner.continuousCollision};
    if (now == applied) return false;
    const bool reenter = now.isKinematic != applied.isKinematic;
    applied = now;
    wake();

    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (owner.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(owner.useGravity ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    applyMass();
    if (owner.isKinematic) body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setDamping(bulletDamping(owner.drag, step), bulletDamping(owner.angularDrag, step));
    applySweep();
    return reenter;
}

// A body with continuous collision sweeps against everything once a step carries it past its
// thinnest part. Every other body sweeps against static colliders once a step carries it past
// its own size, the first motion at which discrete contacts can miss a floor.
void BodyState::applySweep() {
    body->setCcdMotionThreshold(owner.continuousCollision ? sweepRadius : outerRadius);
    body->setCcdSweptSphereRadius(sweepRadius);
    body->setUserIndex2(owner.continuousCollision ? kSweepEverything : kSweepStaticOnly);
}

btTransform BodyState::objectToCom(const Pose& pose) const { return toBt(pose.position, pose.rotation) * principal; }

Pose BodyState::objectPose() const {
    const btTransform t = body->getCenterOfMassTransform() * principalInverse;
    return {toKn(t.getOrigin()), glm::normalize(toKn(t.getRotation())), synced.scale};
}

// As the product's origin in objectPose.
Vec3 BodyState::objectPosition() const { return toKn(body->getCenterOfMassTransform()(principalInverse.getOrigin())); }

bool BodyState::syncFromObject() {
    ParentPoses poses;
    return syncFromObject(poses);
}

// Game code reads a body's pose many times between steps, and each read first looks whether
// the object was moved: while its chain of local poses stands as it was when it gave synced,
// it was not.
bool BodyState::syncFromObject(ParentPoses& poses) {
    if (syncedChain.unchanged(owner.object())) return false;
    const Pose now = poses.of(owner.object());
    const bool moved = !(now == synced);
    if (moved) teleport(now);
    tookObjectPose();
    return moved;
}

// A pose that is no number is never equal to itself, and so never the same as before.
void BodyState::tookObjectPose() {
    if (synced == synced) {
        syncedChain.record(owner.object());
    } else {
        syncedChain.clear();
    }
}

void BodyState::teleport(const Pose& pose) {
    wake();
    body->setCenterOfMassTransform(objectToCom(pose));
    synced = pose;
    syncedChain.clear();
    if (world && inDynamicsWorld) world->dynamics().updateSingleAabb(body.get());
    for (ColliderState* t : triggers) t->syncObject(true);
}

// Bullet's activate() leaves a body held awake as it is, and a kinematic one asleep unless forced:
// ours never sleep (holdAwake), so forcing it only resets the time a free body has been still.
void BodyState::wake() {
    if (body->getActivationState() != DISABLE_DEACTIVATION) body->activate(true);
}

bool BodyState::asleep() const { return body->getActivationState() == ISLAND_SLEEPING; }

void BodyState::holdAwake(bool held) {
    const bool heldNow = body->getActivationState() == DISABLE_DEACTIVATION;
    if (held == heldNow) return;
    body->forceActivationState(held ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0);
}

void BodyState::writeBackPose(ParentPoses& poses) {
    const Pose p = objectPose();
    synced = setWorldPose(owner.object(), p.position, p.rotation, poses);
    tookObjectPose();
}

namespace {

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

}  // namespace

bool BodyState::stopIfNonFinite() {
    const btTransform& t = body->getWorldTransform();
    const bool poseFinite = finite(t.getOrigin()) && finite(t.getBasis()[0]) && finite(t.getBasis()[1]) && finite(t.getBasis()[2]);
    if (poseFinite && finite(body->getLinearVelocity()) && finite(body->getAngularVelocity()) &&
        finite(body->getTotalForce()) && finite(body->getTotalTorque()))
        return false;
    if (!reportedNonFinite) {
        std::fprintf(stderr, "physics: the body of \"%s\" was driven past what a float holds (inf or NaN); stopped where it last was\n",
                     owner.object().path().c_str());
        reportedNonFinite = true;
    }
    body->clearForces();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    teleport(synced);
    return true;
}

void BodyState::recordSynced(ParentPoses& poses) {
    synced = poses.of(owner.object());
    tookObjectPose();
}

btMatrix3x3 BodyState::worldInertia() const {
    const btMatrix3x3& r = body->getCenterOfMassTransform().getBasis();
    const btVector3 moments = owner.isKinematic ? btVector3(0, 0, 0) : inertiaPerKg * std::max(owner.mass, 1e-6f);
    return r.scaled(moments) * r.transpose();
}

}  // namespace kn::physics
