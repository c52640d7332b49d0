#pragma once
// The joint the benchmarks give plain Bullet beside ours: its own 6-DOF spring constraint, the
// anchor held (or free, for a part joined to the world) and the three angular axes free and
// sprung, which is as close to our slerp drive as Bullet comes.
#include <btBulletDynamicsCommon.h>

inline void makePlainDrive(btGeneric6DofSpring2Constraint& joint, bool anchorHeld, float spring, float damper) {
    if (anchorHeld) {
        joint.setLinearLowerLimit(btVector3(0, 0, 0));
        joint.setLinearUpperLimit(btVector3(0, 0, 0));
    } else {
        joint.setLinearLowerLimit(btVector3(1, 1, 1));  // lower above upper: free
        joint.setLinearUpperLimit(btVector3(0, 0, 0));
    }
    joint.setAngularLowerLimit(btVector3(1, 1, 1));
    joint.setAngularUpperLimit(btVector3(0, 0, 0));
    for (int axis = 3; axis < 6; ++axis) {
        joint.enableSpring(axis, true);
        joint.setStiffness(axis, spring);
        joint.setDamping(axis, damper);
    }
    joint.setEquilibriumPoint();
}
