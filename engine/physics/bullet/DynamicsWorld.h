#pragma once
// Bullet's dynamics world with continuous collision: every body sweeps its motion against
// static colliders, and a body that asks for it against everything. Bullet sweeps a fast body's
// motion only when the body's shape is convex, although the sweep uses a sphere of the body's
// own size anyway; our bodies are compounds of their colliders, so the motion is integrated
// here, with the same sweep for convex and compound shapes.
#include "engine/physics/bullet/JointProjection.h"

#include <btBulletDynamicsCommon.h>

namespace kn::physics {

// What a body's sweep stops at, in its user index 2.
enum SweepTargets { kSweepEverything = 0, kSweepStaticOnly = 1 };

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // With the exact joint solve: the joints' held rows closed after the integration.
    bool projectJoints = true;

protected:
    void solveConstraints(btContactSolverInfo& info) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // The fraction of this step's motion from start to end (0..1] a fast body may travel
    // before it meets something it collides with; 1 when nothing is in the way.
    btScalar sweptFraction(btRigidBody& body, SweepTargets targets, const btVector3& start, const btVector3& end);

    void projectWithoutTunnelling();

    btAlignedObjectArray<btVector3> stepStarts_;  // each moving body's position before the solve
    btAlignedObjectArray<btVector3> unprojected_;  // and before the joint projection

    JointProjection projection_;
};

}  // namespace kn::physics
