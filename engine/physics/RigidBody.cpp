/*
 * Puts the rigid body component in front of a state object that holds the Bullet body. Enabling
 * and disabling move that state in and out of the world. Setters, forces and pose readings first
 * go through ready(), which brings configuration and pose up to date, whereas velocities are read
 * from and written to the Bullet body directly. Moves are only noted here and carried out at the
 * next step.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/World.h"

namespace kn {

using physics::toBt;
using physics::toKn;

RigidBody::RigidBody() : state_(std::make_unique<physics::BodyState>(*this)) {}

RigidBody::~RigidBody() {
    // The world holds the state by reference from addBody, so it must let go before state_ is
    // freed.
    if (state_->world) state_->world->removeBody(*state_);
}

void RigidBody::onEnabled() { PhysicsWorld::of(engine()).impl().addBody(*state_); }

void RigidBody::onDisabled() {
    if (state_->world) state_->world->removeBody(*state_);
}

void RigidBody::onDestroyed() { onDisabled(); }

namespace {

// The body with its shape and mass in place, its object's latest pose taken; nullptr when
// the body is not in a world.
btRigidBody* ready(physics::BodyState& s) {
    // Callers handle the null themselves: forces are dropped, and pose readings fall back to the
    // object's world pose.
    if (!s.world) return nullptr;
    s.world->resolvePending();
    // The body is entered again only when applyConfig reports that its new configuration calls for
    // it.
    if (s.applyConfig(s.world->stepLength())) s.world->reenter(s);
    s.syncFromObject();
    return s.body.get();
}

}  // namespace

// The field is written before ready() so that the new value is there when the configuration is
// applied. The other setters follow the same order. Outside a world only the field changes.
void RigidBody::setMass(float kg) {
    mass = kg;
    ready(*state_);
}

void RigidBody::setDrag(float perSecond) {
    drag = perSecond;
    ready(*state_);
}

void RigidBody::setAngularDrag(float perSecond) {
    angularDrag = perSecond;
    ready(*state_);
}

void RigidBody::setUseGravity(bool on) {
    useGravity = on;
    ready(*state_);
}

void RigidBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    ready(*state_);
}

void RigidBody::setContinuousCollision(bool on) {
    continuousCollision = on;
    ready(*state_);
}

// A body outside the dynamics world counts as not sleeping, whatever asleep() would say.
bool RigidBody::isSleeping() const { return state_->inDynamicsWorld && state_->asleep(); }

void RigidBody::wakeUp() { state_->wake(); }

Vec3 RigidBody::velocity() const { return toKn(state_->body->getLinearVelocity()); }

void RigidBody::setVelocity(Vec3 v) {
    // A kinematic body ignores given velocities, just as it ignores forces and torques below.
    if (isKinematic) return;
    state_->wake();
    state_->body->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const { return toKn(state_->body->getAngularVelocity()); }

void RigidBody::setAngularVelocity(Vec3 w) {
    if (isKinematic) return;
    state_->wake();
    state_->body->setAngularVelocity(toBt(w));
}

Vec3 RigidBody::pointVelocity(Vec3 world) const {
    const btRigidBody& b = *state_->body;
    // Bullet wants the point as an offset from the centre of mass in world axes, and returns v + ω
    // × offset. With v zero, ω (0,2,0) and offset (1,0,0), the point moves at (0,0,-2) m/s.
    return toKn(b.getVelocityInLocalPoint(toBt(world) - b.getCenterOfMassPosition()));
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* b = ready(*state_);
    if (!b || isKinematic) return;
    // Sleeping bodies are left out of the step, so without this a force on a resting body would
    // not move it.
    state_->wake();
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Multiplying by the mass cancels Bullet's later division by it: 5 m/s² on 2 kg becomes 10 N,
    // which adds 0.1 m/s over a 0.02 s step.
    case ForceMode::Acceleration: b->applyCentralForce(f * mass); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
    }
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* b = ready(*state_);
    if (!b || isKinematic) return;
    state_->wake();
    // The arm runs from the centre of mass, not from the object's origin; a force through the
    // centre of mass therefore causes no spin.
    const btVector3 f = toBt(force), arm = toBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b->applyForce(f, arm); break;
    case ForceMode::Acceleration: b->applyForce(f * mass, arm); break;
    case ForceMode::Impulse: b->applyImpulse(f, arm); break;
    // The centre of mass gains exactly f, whatever the mass, but the spin follows from the arm and
    // the body's inertia.
    case ForceMode::VelocityChange: b->applyImpulse(f * mass, arm); break;
    }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = ready(*state_);
    if (!b || isKinematic) return;
    state_->wake();
    const btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // The inertia tensor turns the wanted angular acceleration into a torque, as mass does for
    // forces. It has to be in world axes because t is.
    case ForceMode::Acceleration: b->applyTorque(state_->worldInertia() * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
    }
}

Vec3 RigidBody::position() const {
    if (!ready(*state_)) return physics::worldPose(object()).position;
    return state_->objectPosition();
}

Quat RigidBody::rotation() const {
    if (!ready(*state_)) return physics::worldPose(object()).rotation;
    return state_->objectPose().rotation;
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (!ready(*state_)) return physics::worldPose(object()).position;
    return toKn(state_->body->getCenterOfMassPosition());
}

// Woken when the move is made, at the next step (BodyState::teleport).
void RigidBody::movePosition(Vec3 world) { state_->movePosition = world; }

// Stored apart from the position target, so either can be given alone; a second call before the
// step replaces the first.
void RigidBody::moveRotation(Quat world) { state_->moveRotation = world; }

Vec3 RigidBody::inertiaTensor() const {
    ready(*state_);
    // The state keeps inertia per kilogram, so it is scaled here: 0.1 per kg at 80 kg gives 8
    // kg·m². The three moments belong to the axes given by inertiaTensorRotation.
    return toKn(state_->inertiaPerKg) * mass;
}

Quat RigidBody::inertiaTensorRotation() const {
    ready(*state_);
    return toKn(state_->principal.getRotation());
}

Vec3 RigidBody::centerOfMass() const {
    // The result is not checked, since the principal frame is read from the state, which exists
    // outside a world too.
    ready(*state_);
    return toKn(state_->principal.getOrigin());
}

}  // namespace kn
