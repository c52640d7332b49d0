#pragma once
// The two operations on joint target rotations that the fighter's components share.
#include "engine/core/Math.h"
#include "engine/physics/D6Joint.h"

// q scaled to unit length; identity when its length is below the smallest positive float.
kn::Quat normalise(kn::Quat q);

// Pulls a joint towards the target rotation R at rate r: its target becomes
// slerp(current target, R, r × physics step), the factor clamped to 0..1.
void pullJoint(kn::D6Joint& joint, kn::Quat R, float rate);
