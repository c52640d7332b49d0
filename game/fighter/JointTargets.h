#pragma once
// The operations on joints that the fighter's components share. A joint that is gone (broken,
// or its part cut off) is left alone by each.
#include "engine/core/Math.h"
#include "engine/physics/D6Joint.h"

// q scaled to unit length; identity when its length is below the smallest positive float.
kn::Quat normalise(kn::Quat q);

// Pulls a joint towards the target rotation R at rate r: its target becomes
// slerp(current target, R, r × physics step), the factor clamped to 0..1.
void pullJoint(const kn::Ref<kn::D6Joint>& joint, kn::Quat R, float rate);

// Gives the joint a copy of the drive as its slerp drive.
void setDrive(const kn::Ref<kn::D6Joint>& joint, const kn::JointDrive& drive);
