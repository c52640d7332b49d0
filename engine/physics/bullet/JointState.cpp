#include "engine/physics/bullet/JointState.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/JointBreakListener.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kn::physics {

JointState::~JointState() = default;

Quat JointState::frameRotation() {
    if (!d6) return owner.localFrameRotation();
    const FrameAxes axes{d6->axis, d6->secondaryAxis};
    if (!rotationKnown_ || !(axes == rotationAxes_)) {
        rotation_ = owner.localFrameRotation();
        rotationAxes_ = axes;
        rotationKnown_ = true;
    }
    return rotation_;
}

JointState::TakenFrom JointState::currentSources() {
    return {owner.connectedBody.get(), owner.anchor, owner.connectedAnchor, frameRotation(), owner.autoConfigureConnectedAnchor};
}

// The joint frame on A is (anchor, frame rotation) in A's object frame. On B it is the same
// world frame as A's at this moment, so that the relative rotation now is the rest pose; with
// a connected anchor given by hand only its position differs.
void JointState::takeFrames(BodyState& a, BodyState* b) {
    const Pose poseA = a.objectPose();
    const TakenFrom sources = currentSources();
    frameInObjectA = btTransform(toBt(sources.frame), toBt(sources.anchor * poseA.scale));
    const btTransform objectA = toBt(poseA.position, poseA.rotation);
    const btTransform worldFrame = objectA * frameInObjectA;
    const btTransform objectB = b ? toBt(b->objectPose().position, b->objectPose().rotation) : btTransform::getIdentity();
    frameInObjectB = objectB.inverse() * worldFrame;
    if (owner.autoConfigureConnectedAnchor) {
        owner.connectedAnchor = toKn(frameInObjectB.getOrigin());
    } else {
        frameInObjectB.setOrigin(toBt(owner.connectedAnchor));
    }
    takenFrom = currentSources();
    framesTaken = true;
    framesPlaced = false;
}

void JointState::copySettings() {
    JointSettings& s = constraint->settings;
    if (d6) {
        s.linear = {d6->xMotion, d6->yMotion, d6->zMotion};
        s.angular = {d6->angularXMotion, d6->angularYMotion, d6->angularZMotion};
        s.lowTwist = d6->lowAngularXLimit * kDegToRad;
        s.highTwist = d6->highAngularXLimit * kDegToRad;
        s.swingY = d6->angularYLimit * kDegToRad;
        s.swingZ = d6->angularZLimit * kDegToRad;
        s.linearLimit = d6->linearLimit;
        s.drive = d6->slerpDrive;
        const Quat target = d6->targetRotation;
        s.target = glm::dot(target, target) > 1e-12f ? toBt(glm::normalize(target)) : btQuaternion::getIdentity();
    } else {
        s = JointSettings{};  // a fixed joint: everything locked, no drive
    }
}

void JointState::sync() {
    if (broken) return;
    // Read here, with the joint's other fields: the step cannot change it, and the check after
    // the step then leaves the component alone.
    breakable = std::isfinite(owner.breakForce) || std::isfinite(owner.breakTorque);
    // Looked up again only when the body has gone: a search of the object's components each
    // step for every joint was a share of the step that grew with the crowd.
    if (!bodyA || bodyA->destroyRequested()) bodyA = owner.body();
    if (!kindKnown) d6 = dynamic_cast<const D6Joint*>(&owner);
    kindKnown = true;
    RigidBody* rbA = bodyA.get();
    RigidBody* rbB = owner.connectedBody.get();
    if (!rbA && !warnedNoBody) {
        std::fprintf(stderr, "physics: the joint on \"%s\" does nothing: its object has no rigid body\n",
                     owner.object().path().c_str());
        warnedNoBody = true;
    }
    BodyState* a = rbA && rbA->state().inDynamicsWorld ? &rbA->state() : nullptr;
    BodyState* b = rbB && rbB->state().inDynamicsWorld ? &rbB->state() : nullptr;
    if (!a || (rbB && !b) || rbA == rbB) {
        removeConstraint();
        return;
    }

    if (!framesTaken || !(currentSources() == takenFrom)) takeFrames(*a, b);
    if (constraint && (builtA != a || builtB != b)) removeConstraint();
    if (inDynamicsWorld && builtEnableCollision != owner.enableCollision) {
        world->dynamics().removeConstraint(constraint.get());
        inDynamicsWorld = false;
        world->refilter(*a->body);
    }
    if (!constraint) {
        constraint = b ? std::make_unique<JointConstraint>(*a->body, *b->body) : std::make_unique<JointConstraint>(*a->body);
        builtA = a;
        builtB = b;
        framesPlaced = false;
    }
    // The frames in the centre-of-mass frames change only with the frames taken or a shape.
    const ShapeRevisions shapes{a->shapeRevision, b ? b->shapeRevision : 0};
    const JointSettings before = constraint->settings;
    bool changed = !inDynamicsWorld;
    if (!framesPlaced || shapes != placedFor) {
        constraint->frameInA = a->principalInverse * frameInObjectA;
        constraint->frameInB = b ? b->principalInverse * frameInObjectB : frameInObjectB;
        placedFor = shapes;
        framesPlaced = true;
        changed = true;
    }
    copySettings();
    // A joint made, moved or given another drive, target or limit pulls differently: its bodies
    // wake, and their islands with them.
    if (changed || !(constraint->settings == before)) {
        a->wake();
        if (b) b->wake();
    }
    if (!inDynamicsWorld) {
        builtEnableCollision = owner.enableCollision;
        world->dynamics().addConstraint(constraint.get(), !builtEnableCollision);
        inDynamicsWorld = true;
        // Pairs found before the joint existed would keep their contacts: drop them.
        if (!builtEnableCollision && b) world->refilter(*a->body);
    }
}

void JointState::removeConstraint() {
    if (!constraint) return;
    for (BodyState* side : {builtA, builtB})  // what the joint held lets go
        if (side) side->wake();
    if (inDynamicsWorld && world) {
        lastForce = constraint->force(world->stepLength());  // what the joint did in its last step
        lastTorque = constraint->torque(world->stepLength());
        world->dynamics().removeConstraint(constraint.get());
        // The two bodies may collide again: let the pair be found afresh.
        if (!builtEnableCollision && builtA && builtA->inDynamicsWorld) world->refilter(*builtA->body);
    }
    inDynamicsWorld = false;
    constraint.reset();
    builtA = builtB = nullptr;
}

namespace {

// A load breaks a joint only when both it and the limit are finite: an infinite limit is an
// unbreakable joint, and an overflowed load (inf or NaN) measures nothing the joint did.
bool loadBreaks(double load, float limit) { return std::isfinite(load) && std::isfinite(limit) && load >= limit; }

// In double: the float sum of squares overflows for a component past 1.8e19.
double magnitude(const btVector3& v) { return std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z()); }

}  // namespace

void JointState::measureAnchorGap() {
    anchorGap = constraint && inDynamicsWorld ? float(constraint->anchorGap()) : 0;
    widestAnchorGap = std::max(widestAnchorGap, anchorGap);
}

btVector3 JointState::force() const {
    return constraint && inDynamicsWorld && world ? constraint->force(world->stepLength()) : lastForce;
}

btVector3 JointState::torque() const {
    return constraint && inDynamicsWorld && world ? constraint->torque(world->stepLength()) : lastTorque;
}

// Only a joint that can break measures its load after every step; an unbreakable one (most of
// them: every joint of a fighter) works it out when asked.
bool JointState::checkBreak(float& breakingForce) {
    if (!constraint || !inDynamicsWorld || !breakable) return false;
    const double force = magnitude(this->force()), torque = magnitude(this->torque());
    if (loadBreaks(force, owner.breakForce)) {
        breakingForce = float(force);
        return true;
    }
    if (loadBreaks(torque, owner.breakTorque)) {
        breakingForce = float(torque);
        return true;
    }
    return false;
}

// Stops acting at once; the component goes at the end of the frame, and the components on
// its object that listen hear of it now.
void JointState::breakApart() {
    removeConstraint();
    broken = true;
}

btTransform JointState::worldFrameA() const {
    return constraint ? constraint->worldFrameA() : btTransform::getIdentity();
}

btTransform JointState::worldFrameB() const {
    return constraint ? constraint->worldFrameB() : btTransform::getIdentity();
}

// The drive pulls rel = B⁻¹·A towards Inverse(target), so its inverse holds it.
bool JointState::poseTarget(Quat& target) const {
    if (!constraint || !inDynamicsWorld) return false;
    btQuaternion rel = constraint->worldFrameB().getRotation().inverse() * constraint->worldFrameA().getRotation();
    if (rel.w() < 0) rel = -rel;
    target = toKn(rel.inverse());
    return true;
}

}  // namespace kn::physics
