#pragma once
// Bullet's dynamics world with continuous collision for every body that asks for it. Bullet
// sweeps a fast body's motion only when the body's shape is convex, although the sweep uses a
// sphere of the body's own size anyway; our bodies are compounds of their colliders, so the
// motion is integrated here, with the same sweep for convex and compound shapes.
#include "engine/physics/bullet/JointProjection.h"

#include <btBulletDynamicsCommon.h>

namespace kn::physics {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // With the exact joint solve: the joints' held rows closed after the integration.
    bool projectJoints = false;

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    // The fraction of this step's motion (0..1] a fast body may travel before it meets
    // something it collides with; 1 when nothing is in the way.
    btScalar sweptFraction(btRigidBody& body, const btTransform& predicted);

    JointProjection projection_;
};

}  // namespace kn::physics
