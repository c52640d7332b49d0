/*
 * Ties the joint component to its physics-side state: enabling hands that state to the engine's
 * physics world, and disabling, destroying or destructing takes it out again. The readings are
 * fetched from the state, with force and torque converted to the engine's vectors.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/JointState.h"
#include "engine/physics/bullet/World.h"

namespace kn {

Joint::Joint() : state_(std::make_unique<physics::JointState>(*this)) {}

Joint::~Joint() {
    // The world was given a reference to the state in onEnabled, so the joint must leave before
    // state_ is freed.
    if (state_->world) state_->world->removeJoint(*state_);
}

// The frames are taken afresh at the next step, from the poses the bodies have then.
void Joint::setConnectedBody(RigidBody* body) { connectedBody = body; }

RigidBody* Joint::body() const { return object().getComponent<RigidBody>(); }

Vec3 Joint::currentForce() const { return physics::toKn(state_->force()); }
Vec3 Joint::currentTorque() const { return physics::toKn(state_->torque()); }
bool Joint::broken() const { return state_->broken; }
float Joint::anchorGap() const { return state_->anchorGap; }
float Joint::widestAnchorGap() const { return state_->widestAnchorGap; }

void Joint::onEnabled() {
    // Each enabling starts the widest gap over, so gaps from an earlier stay are not counted.
    state_->widestAnchorGap = 0;
    PhysicsWorld::of(engine()).impl().addJoint(*state_);
}

void Joint::onDisabled() {
    if (state_->world) state_->world->removeJoint(*state_);
}

void Joint::onDestroyed() { onDisabled(); }

}  // namespace kn
