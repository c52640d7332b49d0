#pragma once
// A joint's Bullet side: its constraint, the frames it was given, and breaking.
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/JointConstraint.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace kn {
class D6Joint;
}

namespace kn::physics {

class World;
struct BodyState;

struct JointState {
    explicit JointState(Joint& owner) : owner(owner) {}
    ~JointState();

    Joint& owner;
    World* world = nullptr;  // while enabled
    std::uint64_t id = 0;
    std::unique_ptr<JointConstraint> constraint;
    bool inDynamicsWorld = false;
    BodyState* builtA = nullptr;
    BodyState* builtB = nullptr;  // nullptr: joined to the world
    bool builtEnableCollision = false;
    bool broken = false;
    bool breakable = false;  // a finite break force or torque, as of the last sync
    bool warnedNoBody = false;

    // The joint frames in each side's object frame (B: the world when joined to it), and what
    // they were taken from.
    bool framesTaken = false;
    btTransform frameInObjectA, frameInObjectB;
    struct TakenFrom {
        const RigidBody* connected = nullptr;
        Vec3 anchor{0}, connectedAnchor{0};
        Quat frame = kIdentity;
        bool autoConfigure = true;
        friend bool operator==(const TakenFrom&, const TakenFrom&) = default;
    } takenFrom;

    // The load of the constraint's last step, kept when the constraint goes.
    btVector3 lastForce{0, 0, 0}, lastTorque{0, 0, 0};
    float anchorGap = 0, widestAnchorGap = 0;  // m, see Joint

    // Before a step: the constraint in the world between the right bodies, with fresh frames
    // and settings; out of the world while either body is missing.
    void sync();
    // After a step: how far the anchors stand apart now.
    void measureAnchorGap();
    // After a step: true when the last step's force or torque broke the joint (one breakable
    // as of its last sync).
    bool checkBreak(float& breakingForce);
    // The force (N) and torque (N·m) the joint put on its body in the last step, world axes.
    btVector3 force() const;
    btVector3 torque() const;
    void breakApart();
    // The drive target that holds the bodies' present relative rotation, when in the world.
    bool poseTarget(Quat& target) const;
    void removeConstraint();
    // The world frames of both sides, for the debug view.
    btTransform worldFrameA() const;
    btTransform worldFrameB() const;

private:
    Ref<RigidBody> bodyA;  // the body on the joint's object, as last looked up
    const D6Joint* d6 = nullptr;  // the joint as a D6 joint (none: a fixed joint), once known
    bool kindKnown = false;
    // The shapes of the two bodies the constraint's frames were last placed for.
    using ShapeRevisions = std::pair<std::uint32_t, std::uint32_t>;
    ShapeRevisions placedFor{0, 0};
    bool framesPlaced = false;

    // The frame rotation from the joint's axes, worked out again only when they change: asked
    // for every step to see whether the frames must be taken again, it cost as much as the
    // rest of the joint's sync.
    struct FrameAxes {
        Vec3 axis{0}, secondaryAxis{0};
        friend bool operator==(const FrameAxes&, const FrameAxes&) = default;
    };
    FrameAxes rotationAxes_;
    Quat rotation_ = kIdentity;
    bool rotationKnown_ = false;
    Quat frameRotation();

    TakenFrom currentSources();
    void takeFrames(BodyState& a, BodyState* b);
    void copySettings();
};

}  // namespace kn::physics
