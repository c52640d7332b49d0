#pragma once
// What D6 and fixed joints share: the two bodies, the anchors and breaking. A joint sits on
// the object of its body (the RigidBody on the same object) and joins it to connectedBody,
// or to the world when it has none. Its frames are taken when it enters the world and again
// whenever its connected body, anchor or axes change: the bodies' relative pose at that
// moment is the joint's rest pose.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cmath>
#include <memory>

namespace kn {

class RigidBody;
namespace physics {
struct JointState;
}

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<RigidBody> connectedBody;  // none: the world
    Vec3 anchor{0};  // m, the joint's centre in the body's local space (its object's frame)
    // When set, connectedAnchor is computed as the anchor's place on the connected body (or in
    // the world) whenever the frames are taken; when clear, connectedAnchor is used as given.
    bool autoConfigureConnectedAnchor = true;
    // m, in the connected body's local space; without one a fixed point of the world, which
    // stays where it is when the body's object is moved.
    Vec3 connectedAnchor{0};
    // Limits on the constraint force (N) and torque (N·m) of the last step; a joint pulled
    // past either breaks: it stops acting at once and its component is destroyed at the end
    // of the frame. A limit of 0 breaks the joint at its next step.
    float breakForce = INFINITY;
    float breakTorque = INFINITY;
    bool enableCollision = false;  // whether the two joined bodies collide with each other

    void setConnectedBody(RigidBody* body);
    RigidBody* body() const;  // the body this joint moves (on its own object)
    // The force (N) and torque (N·m) the joint put on its body in the last step, world axes.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    // m: how far the two anchors stood apart after the last step along the axes the joint
    // holds (a locked axis, a limited one past its limit; 0 where it leaves them free), and the
    // widest that has been after any step since the joint was enabled. A joint that holds
    // keeps both near zero.
    float anchorGap() const;
    float widestAnchorGap() const;
    bool broken() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // The module's own bookkeeping; not for game code.
    physics::JointState& state() const { return *state_; }

protected:
    // The joint frame in the body's local space: x = axis, y = secondaryAxis (made
    // perpendicular), z = x × y.
    virtual Quat localFrameRotation() const = 0;

private:
    friend struct physics::JointState;
    std::unique_ptr<physics::JointState> state_;
};

}  // namespace kn
