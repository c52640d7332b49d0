#pragma once
// The fighter's procedural body control: it keeps the fighter upright when it stands still and
// makes it step when it leans too far. It writes joint target rotations only; the joints'
// drives turn them into motion.
//
// Each frame it tracks the centre of mass. Each physics step, while the fighter is alive and not
// knocked out, it runs the balance (step prediction, then the lean correction with its catching
// poses) and then the gait: the step cycle of the legs, the running pose, the jump crouch, the
// poses in flight and the return of every free part to its rest target.
//
// Rotations are E(x, y, z) of Math.h in each joint's own frame; to pull a joint to R at rate r
// is to slerp its target towards R by r × physics step (JointTargets.h).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class KT_Dependencies;
struct ControlFlags;
namespace kn {
class Object;
}

class KT_Procedural : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;

    float stepDuration = 0.27f;   // s: length of one step; rescaled while catching balance and moving
    float stepHeight = 0.18f;     // how strongly a stepping leg lifts; rescaled like stepDuration
    float stepDurationRecord = 0; // base value of stepDuration, taken before the first frame
    float stepHeightRecord = 0;   // base value of stepHeight, likewise
    bool enableStepPrediction = false;  // track the centre of mass and step to catch a lean
    float offBalanceLeanDistance = 0.25f;  // m: horizontal lean at which the fighter corrects and steps
    float pushUpLeanDistance = 0.3f;       // m: lean beyond which it throws its arms out, off balance
    // Two markers under one parent whose z axis is the fighter's forward: the lean tests
    // compare their local z.
    kn::Ref<kn::Object> centerMassPoint;   // moved to the centre of mass each frame
    kn::Ref<kn::Object> centerCheckPoint;  // moved each physics step to the midpoint of root and head
    float restorePoseSpeed = 20;  // rate at which parts return to their rest targets
    // Rate at which the legs return to theirs. Legs carry the body: straightened as fast as the
    // arms, a fighter rising from a kneel is thrown into the air, so a rig may set them slower.
    float legRestorePoseSpeed = 20;

    // Rest targets: each joint's target rotation as the template left it, taken before the
    // first frame.
    kn::Quat headTarget = kn::kIdentity, bodyLowerTarget = kn::kIdentity, bodyUpperTarget = kn::kIdentity;
    kn::Quat armLeftTarget = kn::kIdentity, handLeftTarget = kn::kIdentity;
    kn::Quat armRightTarget = kn::kIdentity, handRightTarget = kn::kIdentity;
    kn::Quat legLeftTarget = kn::kIdentity, footLeftTarget = kn::kIdentity;
    kn::Quat legRightTarget = kn::kIdentity, footRightTarget = kn::kIdentity;
    // Working targets of reaching.
    kn::Quat bendTargetRotation = kn::kIdentity;  // torso bend; starts as the upper-torso rest target
    kn::Quat targetRotationLeft = kn::kIdentity;
    kn::Quat targetRotationRight = kn::kIdentity;

    // Read-only views of private state, for the overlay and tests.
    bool isOffBalance() const { return offBalance; }
    bool isWalking() const { return walk; }
    bool isSteppingLeft() const { return StepLeft; }
    bool isSteppingRight() const { return StepRight; }
    kn::Vec3 centerOfMass() const { return centerOfMassPoint; }
    // m: the horizontal lean the balance compares with its two distances.
    float leanDistance() const;

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void Records();
    void CenterOfMass();
    // Each physics step's work reads the controls as they stood at its start.
    void StepPrediction(const ControlFlags& flags);
    void Balance(const ControlFlags& flags);
    void Walk(const ControlFlags& flags);
    void Run(const ControlFlags& flags);
    void Jumping(const ControlFlags& flags);
    void InAir(const ControlFlags& flags);
    void RestorePlayerPose(const ControlFlags& flags);

    kn::Vec3 centerOfMassPoint{0};
    bool offBalance = false;  // leaned beyond pushUpLeanDistance and not yet back within offBalanceLeanDistance
    bool walk = false;        // the legs should step this physics step
    bool StepLeft = false;
    bool StepRight = false;
    float stepLeftTimer = 0;
    float stepRightTimer = 0;
    bool stoppedRunning = false;  // the arms have their own drives back after running
};
