#pragma once
// The Bullet world behind PhysicsWorld: the dynamics world with our solver and pair filter,
// the bodies, colliders and joints of the engine, and the order of work in each step.
#include "engine/physics/PhysicsDebugView.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/bullet/CompoundContacts.h"
#include "engine/physics/bullet/ContactReports.h"
#include "engine/physics/bullet/DriveSolver.h"
#include "engine/physics/bullet/DynamicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kn {
class Engine;
class Object;
}  // namespace kn

namespace kn::physics {

struct BodyState;
struct ColliderState;
struct JointState;

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    const btDiscreteDynamicsWorld& dynamics() const { return *dynamics_; }

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    int solverIterations() const;
    void setSolverIterations(int iterations);
    bool exactJointTrees() const { return solver_->exactTrees; }
    void setExactJointTrees(bool exact) { solver_->exactTrees = dynamics_->projectJoints = exact; }
    // The step length in use (the last one stepped), for converting drag into Bullet's damping.
    float stepLength() const { return stepLength_; }

    // --- membership, from the components' enable and disable hooks ---
    void addBody(BodyState& body);
    void removeBody(BodyState& body);
    void addCollider(ColliderState& collider);
    void removeCollider(ColliderState& collider);
    void addJoint(JointState& joint);
    void removeJoint(JointState& joint);

    // The collider must find its place (body or static) again before the next step.
    void markPending(ColliderState& collider);
    // Places pending colliders and rebuilds changed bodies now; cheap when nothing changed.
    void resolvePending();
    // Takes a body out of and back into the dynamics world (a flag or shape change), keeping
    // its joints.
    void reenter(BodyState& body);
    // Wakes the bodies whose bounds meet the object's (a static collider changed under them).
    void wakeAround(const btCollisionObject& object);
    // Drops cached pairs of an object so that they are filtered afresh (layers, joints).
    void refilter(btCollisionObject& object);

    void step(float h);

    // --- queries (Queries.cpp) ---
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const;
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const;
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         LayerMask mask) const;
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask, bool includeTriggers) const;

    PhysicsDebugView debugView() const;
    const PhysicsStepStats& stats() const { return stats_; }

private:
    void place(ColliderState& collider);
    void unplace(ColliderState& collider);
    void enter(BodyState& body);
    void checkForChanges();
    void syncFromObjects();
    void holdPulledBodiesAwake();
    void applyKinematicMoves();
    void writeBackPoses();
    void measureJoints();
    void breakJoints();
    void orderBodiesByDepth();
    void countBody(const BodyState& body);
    void countJoint(const JointState& joint);

    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    float stepLength_ = 0.02f;
    std::uint64_t nextId_ = 1;
    std::uint64_t layerRevision_ = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> roundOnBox_, boxUnderRound_;
    std::vector<std::unique_ptr<CompoundContacts::CreateFunc>> compoundContacts_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<DriveSolver> solver_;
    std::unique_ptr<DynamicsWorld> dynamics_;

    std::vector<BodyState*> bodies_;   // parents before children after each step's ordering
    std::vector<ColliderState*> colliders_;
    std::vector<JointState*> joints_;
    std::vector<ColliderState*> pending_;
    bool anyPending_ = false;
    // The hierarchy revision the bodies were last ordered by depth at, and the colliders'
    // chains of parents last checked at.
    std::optional<std::uint64_t> orderedAt_, chainsCheckedAt_;
    struct Broken {
        JointState* joint;
        float force;
    };
    std::vector<Broken> broken_;  // this step's, between measuring and breaking
    ContactReports reports_;
    PhysicsStepStats stats_;
};

}  // namespace kn::physics
