/*
 * Normalises rotations and writes targets and drives to joints.
 */
#include "game/fighter/JointTargets.h"

#include "engine/core/Time.h"

#include <cmath>
#include <limits>

kn::Quat normalise(kn::Quat q) {
    float length = std::sqrt(glm::dot(q, q));
    // Dividing a zero quaternion by its length would give NaN.
    if (length < std::numeric_limits<float>::denorm_min()) return kn::kIdentity;
    return q / length;
}

void pullJoint(const kn::Ref<kn::D6Joint>& joint, kn::Quat R, float rate) {
    if (!joint) return;
    // For example, rate 10 with a 0.02 s step covers a fifth of the remaining turn.
    joint->targetRotation = kn::slerp(joint->targetRotation, R, rate * kn::Time::kPhysicsStep);
}

void setDrive(const kn::Ref<kn::D6Joint>& joint, const kn::JointDrive& drive) {
    if (joint) joint->slerpDrive = drive;
}
