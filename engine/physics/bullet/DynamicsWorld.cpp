#include "engine/physics/bullet/DynamicsWorld.h"

#include "engine/physics/bullet/WithinReach.h"

#include <algorithm>

namespace kn::physics {

namespace {

// m/s. Past a few kilometres a step a sweep no longer places a body where it meets a floor,
// and the fighter's joints, torn metres apart, fling its parts about for many steps: measured
// on the fighter, blows of 1e12 N·s and more took parts through the floor with no ceiling,
// 2 of 432 blows at 1000 m/s, none at 500. Nothing the game does comes near it: a punch lands
// at about 60 m/s, a knock-out takes 150, a fall from 2 km lands at 198.
constexpr btScalar kMaxSpeed = 500;

// The nearest thing a body's swept sphere meets on its way: not the body itself, only what its
// pairs would collide with, and not surfaces it moves away from (as Bullet's own sweep).
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(btCollisionObject& me, SweepTargets targets, const btVector3& from, const btVector3& to,
                  btOverlappingPairCache& pairs, btDispatcher& dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), targets_(targets), pairs_(pairs), dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_ || !me_.getBroadphaseHandle()) return false;
        if (targets_ == kSweepStaticOnly && !other->isStaticObject()) return false;
        if (!pairs_.needsBroadphaseCollision(proxy, me_.getBroadphaseHandle())) return false;
        return dispatcher_.needsCollision(&me_, other) && dispatcher_.needsResponse(&me_, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == &me_ || !result.m_hitCollisionObject->hasContactResponse()) return 1;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btCollisionObject& me_;
    SweepTargets targets_;
    btOverlappingPairCache& pairs_;
    btDispatcher& dispatcher_;
    btScalar allowedPenetration_;
};

}  // namespace

// As Bullet numbers the bodies for the union, joining those that touch instead of those whose
// pairs the broadphase keeps; the joints are joined afterwards by the world.
void TouchingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    initUnionFind(index);
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (manifold->getNumContacts() > 0 && a->mergesSimulationIslands() && b->mergesSimulationIslands())
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
}

// Bullet's world makes its own island manager, with its allocator; ours takes its place.
DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(TouchingIslands), 16)) TouchingIslands;
}

// The sweep starts one radius behind where the body began: a body already touching a surface
// (stopped on it by the last step's sweep) is then still seen to meet it, which a sweep from
// inside misses.
btScalar DynamicsWorld::sweptFraction(btRigidBody& body, SweepTargets targets, const btVector3& start, const btVector3& end) {
    const btScalar radius = body.getCcdSweptSphereRadius();
    const btVector3 motion = end - start;
    const btScalar length = motion.length();
    const btScalar back = radius;
    btTransform from = body.getWorldTransform(), to = from;
    from.setOrigin(start - motion * (back / length));
    to.setOrigin(end);
    SweepCallback sweep(body, targets, from.getOrigin(), to.getOrigin(), *getBroadphase()->getOverlappingPairCache(), *getDispatcher(),
                        getDispatchInfo().m_allowedCcdPenetration);
    btSphereShape sphere(radius);
    WithinReach reachable(sweep, from.getOrigin(), to.getOrigin(), radius);
    convexSweepTest(&sphere, from, to, reachable);
    if (!sweep.hasHit()) return 1;
    return std::max(btScalar(0), sweep.m_closestHitFraction * (length + back) - back) / length;
}

// A joint belongs to the island of its first body, or of its second when the first is static.
int IslandBatches::constraintIsland(const btTypedConstraint& joint) {
    const int a = joint.getRigidBodyA().getIslandTag();
    return a >= 0 ? a : joint.getRigidBodyB().getIslandTag();
}

void IslandBatches::begin(btConstraintSolver& solver, btContactSolverInfo& info, btDispatcher& dispatcher,
                          btAlignedObjectArray<btTypedConstraint*>& sortedJoints) {
    solver_ = &solver;
    info_ = &info;
    dispatcher_ = &dispatcher;
    joints_ = sortedJoints.size() ? &sortedJoints[0] : nullptr;
    jointCount_ = sortedJoints.size();
    bodies_.resize(0);
    manifolds_.resize(0);
    batchJoints_.resize(0);
}

void IslandBatches::processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                                  int manifoldCount, int island) {
    if (island < 0) {  // the islands were not split: everything at once
        solver_->solveGroup(bodies, bodyCount, manifolds, manifoldCount, joints_, jointCount_, *info_, nullptr, dispatcher_);
        return;
    }
    auto byIsland = [](const btTypedConstraint* joint, int id) { return constraintIsland(*joint) < id; };
    btTypedConstraint** first = std::lower_bound(joints_, joints_ + jointCount_, island, byIsland);
    btTypedConstraint** last = first;
    while (last != joints_ + jointCount_ && constraintIsland(**last) == island) ++last;
    if (info_->m_minimumSolverBatchSize <= 1) {
        solver_->solveGroup(bodies, bodyCount, manifolds, manifoldCount, first == last ? nullptr : first, int(last - first),
                            *info_, nullptr, dispatcher_);
        return;
    }
    for (int i = 0; i < bodyCount; ++i) bodies_.push_back(bodies[i]);
    for (int i = 0; i < manifoldCount; ++i) manifolds_.push_back(manifolds[i]);
    for (btTypedConstraint** joint = first; joint != last; ++joint) batchJoints_.push_back(*joint);
    if (batchJoints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) solveBatch();
}

void IslandBatches::solveBatch() {
    solver_->solveGroup(bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(), manifolds_.size() ? &manifolds_[0] : nullptr,
                        manifolds_.size(), batchJoints_.size() ? &batchJoints_[0] : nullptr, batchJoints_.size(), *info_,
                        nullptr, dispatcher_);
    bodies_.resize(0);
    manifolds_.resize(0);
    batchJoints_.resize(0);
}

// As Bullet solves, with our island batches. The joints close their gaps by moving bodies
// within the solve (push velocities), so a body's motion this step starts where it stood
// before the solve, not where the solve left it.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    stepStarts_.resize(m_nonStaticRigidBodies.size());
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) stepStarts_[i] = m_nonStaticRigidBodies[i]->getWorldTransform().getOrigin();

    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort([](const btTypedConstraint* x, const btTypedConstraint* y) {
        return IslandBatches::constraintIsland(*x) < IslandBatches::constraintIsland(*y);
    });
    islands_.begin(*m_constraintSolver, info, *getDispatcher(), m_sortedConstraints);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
    islands_.solveBatch();
    m_constraintSolver->allSolved(info, getDebugDrawer());
}

// As Bullet integrates, but sweeping every body whose motion this step exceeds its threshold:
// one that would meet something stops where it meets it, keeping its velocity, so that the
// next step finds the contact, solves it and reports it. The speed is held to kMaxSpeed first;
// after the integration the joints are closed on the new poses (JointProjection).
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
        if (const btScalar speed = body.getLinearVelocity().length(); speed > kMaxSpeed)
            body.setLinearVelocity(body.getLinearVelocity() * (kMaxSpeed / speed));
        body.predictIntegratedTransform(timeStep, predicted);
        const btVector3 start = i < int(stepStarts_.size()) ? stepStarts_[i] : body.getWorldTransform().getOrigin();
        const btScalar motion = (predicted.getOrigin() - start).length2();
        if (getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() > 0 &&
            body.getCcdSquareMotionThreshold() < motion) {
            const btScalar fraction = sweptFraction(body, SweepTargets(body.getUserIndex2()), start, predicted.getOrigin());
            if (fraction < 1) {
                predicted.setOrigin(start.lerp(predicted.getOrigin(), fraction));
                body.setHitFraction(0);
            }
        }
        body.proceedToTransform(predicted);
    }
    if (projectJoints) projectWithoutTunnelling();
}

// The projection moves bodies by as much as their joints stand open, which after a blow that
// stopped one body at a floor and not the next is far enough to carry it through: a body moved
// further than its integration would sweep stops where its move meets a static collider.
// (Moving ones it may pass: it closes its joints on a neighbour it overlaps, and the contact
// solve parts them.) A body so stopped holds where it stopped, and the projection runs again
// for the rest of its tree, which then closes its joints on it: left to the one pass, a leg
// swung down onto the floor at 30 m/s, its shin stopped by the sweep a fifth of the way and the
// thigh not, kept its knee 133 mm open.
// Whether a move is swept is judged on the body's whole motion this step, as the integration
// judges it, not on the projection's share alone: a leg integrated 0.2 m down onto the floor
// and projected another 0.2 m (each under its 0.24 m threshold) ended with its centre inside a
// 0.4 m floor, where its contact pushed it out of the underside. And a stopped body keeps its
// centre exactly through the later passes (the projection only weighs its shift down): with
// two stopped neighbours pulling on it, a leg's stopped centre went on 0.17 m into the floor.
void DynamicsWorld::projectWithoutTunnelling() {
    pinned_.clear();
    pinnedIndices_.clear();
    for (int pass = 0; pass < kProjectionPasses; ++pass) {
        unprojected_.resize(m_nonStaticRigidBodies.size());
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) unprojected_[i] = m_nonStaticRigidBodies[i]->getWorldTransform().getOrigin();
        projection_.project(*this, pinned_);
        for (int i : pinnedIndices_) {
            btTransform pose = m_nonStaticRigidBodies[i]->getCenterOfMassTransform();
            pose.setOrigin(unprojected_[i]);
            m_nonStaticRigidBodies[i]->setCenterOfMassTransform(pose);
        }
        bool stopped = false;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            const btVector3 end = body.getWorldTransform().getOrigin();
            const btVector3 stepStart = i < int(stepStarts_.size()) ? stepStarts_[i] : unprojected_[i];
            if (end == unprojected_[i] || (end - stepStart).length2() <= body.getCcdSquareMotionThreshold()) continue;
            const btScalar fraction = sweptFraction(body, kSweepStaticOnly, unprojected_[i], end);
            if (fraction >= 1) continue;
            btTransform pose = body.getCenterOfMassTransform();
            pose.setOrigin(unprojected_[i].lerp(end, fraction));
            body.setCenterOfMassTransform(pose);
            pinned_.push_back(&body);
            pinnedIndices_.push_back(i);
            stopped = true;
        }
        if (!stopped) return;
    }
}

}  // namespace kn::physics
