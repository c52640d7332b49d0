#pragma once
// Bullet's dynamics world with continuous collision: every body sweeps its motion against
// static colliders, and a body that asks for it against everything. Bullet sweeps a fast body's
// motion only when the body's shape is convex, although the sweep uses a sphere of the body's
// own size anyway; our bodies are compounds of their colliders, so the motion is integrated
// here, with the same sweep for convex and compound shapes.
#include "engine/physics/bullet/JointProjection.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace kn::physics {

// The step's islands of bodies, handed to the solver in batches as Bullet's own island callback
// does: islands are gathered until the batch holds more than the solver info's
// m_minimumSolverBatchSize joints and contact manifolds, and each batch is one solver group.
// Bullet's callback finds an island's joints by scanning the whole constraint array, once for
// every island, which with a crowd grows as the square of the fighters (4 % of a step with 250);
// this one finds them by bisection, which gives the same groups in the same order.
class IslandBatches : public btSimulationIslandManager::IslandCallback {
public:
    // The joints sorted by island (constraintIsland), for the step about to be solved.
    void begin(btConstraintSolver& solver, btContactSolverInfo& info, btDispatcher& dispatcher,
               btAlignedObjectArray<btTypedConstraint*>& sortedJoints);
    void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                       int island) override;
    // Solves what is gathered so far.
    void solveBatch();

    static int constraintIsland(const btTypedConstraint& joint);

private:
    btConstraintSolver* solver_ = nullptr;
    btContactSolverInfo* info_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btTypedConstraint** joints_ = nullptr;
    int jointCount_ = 0;
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btTypedConstraint*> batchJoints_;
};

// What a body's sweep stops at, in its user index 2.
enum SweepTargets { kSweepEverything = 0, kSweepStaticOnly = 1 };

// How far a moving body goes this step from where it stood before the solve: moved by the
// solve so far (shift), and in all once integrated (motion).
struct BodyTravel {
    btVector3 shift, motion;
};

// A moving body a fast body's sweep met on its way: `other`, met by the body at `body` among
// the world's moving bodies.
struct MovingMet {
    int body;
    const btCollisionObject* other;
};

// Where a swept motion ends, and whether it was stopped short.
struct SweptMotion {
    btVector3 end;
    bool stopped;
};

// The islands of bodies that sleep and wake together: bodies joined by a joint, or touching
// (a contact manifold with a point). Bullet joins bodies whose bounds merely overlap, so that a
// cut-off hand lying a finger's width from a fighter, who never sleeps, never slept either.
class TouchingIslands : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    // With the exact joint solve: the joints' held rows closed after the integration.
    bool projectJoints = true;

protected:
    void solveConstraints(btContactSolverInfo& info) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // Where a fast body's motion from start to end this step stops: short of the first static
    // collider it would meet (listing, when asked, the moving bodies it meets on the way as met by
    // the moving body at `index`), or touching the first of those it would meet, carried on by
    // that body's own motion; at end when nothing is in the way.
    SweptMotion sweptPastStatic(btRigidBody& body, const btVector3& start, const btVector3& end,
                                std::vector<MovingMet>* movingMet = nullptr, int index = -1);
    SweptMotion sweptPastMoving(btRigidBody& body, const btVector3& start, const btVector3& end, const MovingMet* first,
                                const MovingMet* last);

    void projectWithoutTunnelling();

    btAlignedObjectArray<btVector3> stepStarts_;  // each moving body's position before the solve
    btAlignedObjectArray<btVector3> unprojected_;  // and before the joint projection
    btAlignedObjectArray<btTransform> predicted_;  // where each moving body's integration takes it
    btAlignedObjectArray<BodyTravel> travels_;     // by the body's index in the world
    std::vector<MovingMet> movingMet_;             // by the fast bodies that sweep against everything
    // Bodies a static collider stopped in the projection, held where they stopped in its next
    // passes, and their indices among the moving bodies; at most this many passes.
    static constexpr int kProjectionPasses = 3;
    std::vector<const btRigidBody*> pinned_;
    std::vector<int> pinnedIndices_;
    IslandBatches islands_;

    JointProjection projection_;
};

}  // namespace kn::physics
