#pragma once
// A body moved by the physics step. Its shape and inertia come from the colliders on its
// object and on its descendants (those with no body of their own in between). The body and
// its object's transform stay in step both ways: after each step the body's pose is written
// into the object; moving the object (or any of its parents) in game code teleports the body,
// keeping its velocity, at the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"

#include <memory>

namespace kn {

namespace physics {
struct BodyState;
}

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    // --- configuration: set by builders before creation; in play use the setters below ---
    float mass = 1;             // kg; spread over the colliders by their volume
    float drag = 0;             // 1/s: each step the velocity loses drag·h of itself
    float angularDrag = 0.05f;  // 1/s, likewise for the angular velocity
    bool useGravity = true;
    // Moved only by game code (movePosition, moveRotation, its transform); pushes dynamic
    // bodies and is not pushed by anything. Forces and velocities given to it are ignored.
    bool isKinematic = false;
    // Sweeps the body's motion each step so that a small fast body (a fist, a shell) cannot
    // pass through a wall or another body between two steps. Without it a body still never
    // passes through a static collider (a floor, a wall), however fast it goes.
    bool continuousCollision = false;
    // rad/s: the solver never leaves the body spinning faster (a flung part turning more
    // than a radian per step is past what the joints can follow).
    float maxAngularVelocity = 50;
    // A body at rest sleeps: once it and everything touching or jointed to it have stayed
    // nearly still for a second, the step leaves them out (they cost nothing) until something
    // moves them: a velocity, force, torque or pose given here, a change of any field above,
    // of a collider under it, of a joint on it, of gravity or of a static collider it touches,
    // or a moving body meeting it. A kinematic body never sleeps, nor one on a joint whose drive
    // pulls (a spring or damper with some force), unless this is cleared: for a body whose
    // drives only hold a pose that nothing will change again (a dead ragdoll), so that it too
    // comes to rest.
    bool drivesKeepAwake = true;

    void setMass(float kg);
    void setDrag(float perSecond);
    void setAngularDrag(float perSecond);
    void setUseGravity(bool on);
    void setKinematic(bool kinematic);
    void setContinuousCollision(bool on);

    // --- sleep ---
    bool isSleeping() const;
    void wakeUp();

    // --- motion ---
    Vec3 velocity() const;         // m/s, world, of the centre of mass
    void setVelocity(Vec3 metresPerSecond);
    Vec3 angularVelocity() const;  // rad/s, world
    void setAngularVelocity(Vec3 radiansPerSecond);
    // The velocity of the body's material at a world point, m/s.
    Vec3 pointVelocity(Vec3 world) const;

    // Through the centre of mass. See ForceMode for units.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // At a world point: the force plus the torque it makes about the centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // World axis; N·m for Force, N·m·s for Impulse, rad/s² and rad/s for the other two.
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // --- pose ---
    // The pose of the body's object as the physics sees it (after a pending teleport).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    // A kinematic body travels to this pose over the next step, pushing what it meets;
    // a dynamic body is placed there at the next step.
    void movePosition(Vec3 world);
    void moveRotation(Quat world);

    // --- mass distribution ---
    // Principal moments of inertia, kg·m², about the centre of mass along the axes given by
    // inertiaTensorRotation (relative to the object's rotation).
    Vec3 inertiaTensor() const;
    Quat inertiaTensorRotation() const;
    // Centre of mass in the object's local space, m.
    Vec3 centerOfMass() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // The module's own bookkeeping; not for game code.
    physics::BodyState& state() const { return *state_; }

private:
    std::unique_ptr<physics::BodyState> state_;
};

}  // namespace kn
