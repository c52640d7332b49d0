/*
 * Maps each joint axis to its own motion field, for reading and writing, and turns the two
 * configured axes into the joint frame's rotation. The pose target comes from the joint's state,
 * with targetRotation as its starting value.
 */
#include "engine/physics/D6Joint.h"

#include "engine/physics/bullet/JointState.h"

namespace kn {

void D6Joint::setMotion(JointAxis which, Motion m) {
    switch (which) {
    case JointAxis::X: xMotion = m; break;
    case JointAxis::Y: yMotion = m; break;
    case JointAxis::Z: zMotion = m; break;
    case JointAxis::AngularX: angularXMotion = m; break;
    case JointAxis::AngularY: angularYMotion = m; break;
    case JointAxis::AngularZ: angularZMotion = m; break;
    }
}

Motion D6Joint::motion(JointAxis which) const {
    switch (which) {
    case JointAxis::X: return xMotion;
    case JointAxis::Y: return yMotion;
    case JointAxis::Z: return zMotion;
    case JointAxis::AngularX: return angularXMotion;
    case JointAxis::AngularY: return angularYMotion;
    case JointAxis::AngularZ: return angularZMotion;
    }
    // Reached only by a value outside the enum, since each named axis returns above.
    return Motion::Free;
}

void D6Joint::freeAllMotions() {
    for (JointAxis a : {JointAxis::X, JointAxis::Y, JointAxis::Z, JointAxis::AngularX, JointAxis::AngularY, JointAxis::AngularZ})
        setMotion(a, Motion::Free);
}

// x along axis; y the secondary axis made perpendicular to it; z = x × y. Degenerate axes
// fall back to the object's own.
Quat D6Joint::localFrameRotation() const {
    const Vec3 x = isZero(axis) ? kRight : glm::normalize(axis);
    // Taking away the part along x leaves y perpendicular: x (1,0,0) with secondary (1,1,0) gives
    // (0,1,0).
    Vec3 y = secondaryAxis - x * glm::dot(x, secondaryAxis);
    // Parallel axes leave nothing of y, so another direction is crossed with x. Near-vertical x
    // switches to kRight, because kUp crossed with a vertical x would be zero too and could not be
    // normalized.
    if (isZero(y)) y = glm::cross(std::abs(x.y) < 0.9f ? kUp : kRight, x);
    y = glm::normalize(y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

Quat D6Joint::poseTarget() const {
    Quat target = targetRotation;
    state().poseTarget(target);
    return target;
}

}  // namespace kn
