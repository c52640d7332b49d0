#pragma once
// The configurable joint of the ragdolls: per axis of its frame (linear x y z, angular x y z)
// locked, limited or free, with a slerp drive that pulls the body's rotation relative to the
// connected body towards Inverse(targetRotation).
//
// Convention: q_rel is the body's joint frame relative to the connected body's joint frame,
// measured from their relative rotation when the frames were taken (see Joint). The drive
// pulls q_rel towards Inverse(targetRotation): an identity target holds the starting pose, a
// target of Inverse(q) turns the part by q (q expressed in the joint frame).
//
// Every field may be written at any time; the joint reads them at each step.
#include "engine/physics/Joint.h"
#include "engine/physics/JointDrive.h"

namespace kn {

class D6Joint : public Joint {
public:
    Vec3 axis{1, 0, 0};           // joint x in the body's local space
    Vec3 secondaryAxis{0, 1, 0};  // joint y in the body's local space

    Motion xMotion = Motion::Free;
    Motion yMotion = Motion::Free;
    Motion zMotion = Motion::Free;
    Motion angularXMotion = Motion::Free;
    Motion angularYMotion = Motion::Free;
    Motion angularZMotion = Motion::Free;

    // Degrees. Twist about joint x between low and high (each within -180..180); swing about
    // joint y and z within ± their limit (0..180).
    float lowAngularXLimit = 0;
    float highAngularXLimit = 0;
    float angularYLimit = 0;
    float angularZLimit = 0;
    // m: how far the anchor may stray from its rest place along the limited linear axes together.
    float linearLimit = 0;

    JointDrive slerpDrive;       // copied in; assign a whole record or single fields
    Quat targetRotation = kIdentity;

    void setMotion(JointAxis which, Motion motion);
    Motion motion(JointAxis which) const;
    // Frees all six axes (a severed part keeps its joint but hangs from nothing).
    void freeAllMotions();
    // The target that holds the two bodies as they stand now (targetRotation when the joint
    // is not in the world).
    Quat poseTarget() const;

protected:
    Quat localFrameRotation() const override;
};

}  // namespace kn
