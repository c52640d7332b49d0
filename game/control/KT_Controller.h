#pragma once
// A fighter's motor layer. It turns the intent of the input source into physical effects on the
// active ragdoll: a velocity (or an acceleration) of the root body for walking, running and air
// control, the root joint's target for facing, an upward velocity change for jumping, leg and
// foot targets for kneeling and a head target for looking at the nearest opponent.
//
//   each frame           Direction: the input direction and its smoothed copy
//   each physics step    while alive, active and not knocked out: Move, Rotate, Jump, Kneel
//                        while alive and not knocked out: HeadTracking, Reach, Punch, Kick
//                        always, last: Grab
//
// Reach, punches and kicks (KT_ControllerStrikes.cpp): an arm reaches while its pointer button is
// held, bending the torso with the pointer. A strike charges while its input is held: a force
// value ramps up and the limb is driven into its wind-up; on release the limb goes slack and the
// value is thrown into the fist (an impulse towards the tracked head) or the shoe (a velocity
// change). A delayed reset gives the limb its drive back. The damage is the struck fighter's
// impact sensors' to decide.
//
// Grabbing (KT_ControllerGrab.cpp): a reaching hand whose grab sensor has touched a body holds
// on to it with a joint made on the spot, until its reach input is let go. Another fighter so
// held goes loose and is lifted, while the grabber's feet are pressed down.
//
// The fields the rest of the fighter reads (moveDir, jumping, kneeling, headTracking and the
// reach and strike flags) are in ControllerFlags.h.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/fighter/ControllerFlags.h"

class KT_Dependencies;
class KT_GrabDetector;
namespace kn {
class Object;
class RigidBody;
}

class KT_Controller : public ControllerFlags {
public:
    kn::Ref<KT_Dependencies> dependencies;

    // --- movement ---
    bool enableMove = true;       // cleared when both legs are lost
    bool velocityMode = true;     // true: set the root's horizontal velocity; false: accelerate it
    float moveVelocity = 5.5f;    // m/s: walking speed
    float runVelocity = 10;       // m/s: running speed
    float maximumVelocity = 10;   // m/s: cap on the walking and running target velocity
    float accelerationSmoothness = 3;    // 1/s: how fast the smoothed direction follows the input
    float deccelerationSmoothness = 0.5f;  // 1/s: how fast it shrinks to zero on the ground
    kn::Vec3 moveDirAcceleration{0};   // the smoothed input direction
    kn::Vec3 moveDirRot{0};            // kept for the scene data; nothing reads it
    kn::Vec3 camDir{0};                // the camera's forward, flattened (not normalised)

    // --- facing ---
    bool enableRotate = true;
    float turnSmoothness = 15;    // 1/s: facing slerp rate; also the pointer-turn gain
    // m, pelvis to the tracked head: nearer than this the fighter stops turning to the target,
    // which it would otherwise spin about. Keep it well inside the AI's strike distance, or an
    // AI walks blindly past its target.
    float turnToTargetDistance = 1.5f;

    // --- jumping ---
    bool enableJump = true;       // cleared when both legs are lost
    float jumpVelocity = 5;       // m/s added upwards on every physics step of the push
    float maximumJumpVelocity = 8;  // m/s: cap on the root's upward velocity during the push
    float jumpDuration = 0.2f;    // s: length of the push
    bool jumped = false;          // set by every jump; nothing in the fighter clears it

    // --- kneeling ---
    bool enableKneel = true;

    // --- head tracking ---
    bool enableHeadTracking = true;
    kn::Ref<kn::Object> headTracker;  // moved to the head each step and turned to the target
    float lookAtSpeed = 15;       // head turning rate: slerp factor ×10 per second

    // --- reach ---
    bool enableReach = true;
    float reachSensitivity = 15;  // degrees of arm and torso pitch per unit of vertical pointer movement a second

    // --- punches ---
    bool enablePunch = true;
    float punchForce = 14;        // bare-hand attack force: the hand holders copy it when created
    bool punchingRight = false;   // a right punch is being charged
    bool punchingLeft = false;

    // --- kicks ---
    bool enableKick = true;
    float kickForce = 20;         // kick strength: a charge ramps towards kickForce × 100
    float supportForce = 30;      // ×100 N straight up on the root while a kick charges on the ground
    kn::Ref<kn::RigidBody> leftShoe;   // the body a left kick throws
    kn::Ref<kn::RigidBody> rightShoe;
    bool kickingRight = false;    // a right kick is being charged
    bool kickingLeft = false;

    // --- grabbing ---
    bool enableGrab = true;
    float grabForce = 0.25f;  // m/s upwards each physics step on a held fighter's part; a third on each of its parts
    kn::Ref<KT_GrabDetector> grabDetectLeft;   // the hands' grab sensors
    kn::Ref<KT_GrabDetector> grabDetectRight;

    bool isMainMenu = false;  // stands in the main menu and looks at its head point

    // The punch and kick values being charged, for the overlay and tests.
    float punchRamp(bool left) const { return left ? punchLeftRamp : punchRightRamp; }
    float kickRamp(bool left) const { return left ? kickLeftRamp : kickRightRamp; }

    // Whether a hand holds a grab joint.
    bool grabbing(bool left) const { return left ? grabbingLeft : grabbingRight; }

    // Arms, torso, fists and feet; each physics step while alive and not knocked out.
    void Reach();
    void Punch();
    void Kick();
    // Holds and lets go; each physics step, whatever the fighter's state.
    void Grab();
    // Delayed after a release: the limb's own drive back (a punch's only if not charging again).
    void ResetPunchLeft();
    void ResetPunchRight();
    void ResetKickLeft();
    void ResetKickRight();

    // The last facing rotation chosen; all zero before the first.
    kn::Quat facing() const { return rotation; }

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void SetupHeadTrack();
    void Direction();
    void Move();
    void Rotate();
    void Jump();
    void Kneel();
    void HeadTracking();

    // Stores q and turns the root joint's target towards its inverse, so that the pelvis turns
    // to face q in the world.
    void Face(kn::Quat q);
    // The look rotation of the head tracker's flattened forward.
    kn::Quat trackerFacing() const;

    struct ReachSide;
    struct PunchSide;
    struct KickSide;
    struct GrabSide;
    void ReachArm(const ReachSide& side, float pitch);
    void PunchHand(const PunchSide& side);
    void KickLeg(const KickSide& side);
    void ResetPunch(const PunchSide& side);
    void ResetKick(const KickSide& side);
    void GrabHand(const GrabSide& side);
    static const PunchSide& punchSide(bool left);
    static const KickSide& kickSide(bool left);

    float punchRightRamp = 0, punchLeftRamp = 0;  // charged punch values, N·s
    float kickRightRamp = 0, kickLeftRamp = 0;    // charged kick values
    int strikesThrown = 0;  // strikes released whose limb has not yet had its drive back

    bool grabbingLeft = false, grabbingRight = false;  // that hand holds a grab joint
    // The held body when it is another fighter's, and every body of that fighter.
    kn::Ref<kn::RigidBody> otherPlayerPartGrabLeft, otherPlayerPartGrabRight;
    std::vector<kn::Ref<kn::RigidBody>> grabLeftOtherPlayerPhysics, grabRightOtherPlayerPhysics;

    bool jumpPressed = false;  // a jump press seen in a frame, kept until the next physics step ends
    float targetDistance() const;

    kn::Vec3 rotDir{0};                 // the smoothed direction while there is input; nothing reads it
    kn::Quat rotation{0, 0, 0, 0};      // last facing rotation
    float jumpTimer = 0;                // s since the push began
    kn::Quat headTrackInversedRot{0, 0, 0, 0};  // inverse of the tracker's local rotation at start
    kn::Quat rootStartRotation = kn::kIdentity;   // the pelvis's world rotation when its joint was made
};
