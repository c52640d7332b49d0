#pragma once
#include <cmath>

namespace kn {

// A joint's slerp drive: a spring-damper on the rotation error, solved implicitly with the
// joints, so that stiff springs on light parts stay stable at the 0.02 s step.
struct JointDrive {
    float positionSpring = 0;  // N·m per radian of error; the fighters use 500 to 60000
    float positionDamper = 0;  // N·m·s per radian; about 2·sqrt(spring · inertia) for no overshoot
    float maximumForce = INFINITY;  // N·m; the drive's torque never exceeds this

    bool active() const { return positionSpring > 0 || positionDamper > 0; }
    friend bool operator==(const JointDrive&, const JointDrive&) = default;
};

// How a joint lets one axis move.
enum class Motion { Locked, Limited, Free };

// A joint's six axes, in its own frame: x along `axis`, y along `secondaryAxis`, z their cross.
enum class JointAxis { X, Y, Z, AngularX, AngularY, AngularZ };

}  // namespace kn
