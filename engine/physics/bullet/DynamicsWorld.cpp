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

// The nearest surface a sphere of a body's swept radius meets on a motion from start, that it
// does not move away from (as Bullet's own sweep). The sphere starts one radius behind start: a
// body already touching a surface (stopped on it by the last step's sweep) is then still seen
// to meet it, which a sweep from inside misses.
class SphereHit : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SphereHit(const btRigidBody& body, const btVector3& start, const btVector3& motion, btScalar allowedPenetration)
        : ClosestConvexResultCallback(start - motion * (body.getCcdSweptSphereRadius() / motion.length()), start + motion),
          radius_(body.getCcdSweptSphereRadius()), length_(motion.length()), allowedPenetration_(allowedPenetration) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    // Sweeps against everything in the world, or against the one object only.
    void sweep(btCollisionWorld& world, const btRigidBody& body, btCollisionObject* only = nullptr) {
        btTransform from = body.getWorldTransform(), to = from;
        from.setOrigin(m_convexFromWorld);
        to.setOrigin(m_convexToWorld);
        btSphereShape sphere(radius_);
        if (only) {
            btCollisionWorld::objectQuerySingle(&sphere, from, to, only, only->getCollisionShape(), only->getWorldTransform(),
                                                *this, 0);
            return;
        }
        WithinReach reachable(*this, m_convexFromWorld, m_convexToWorld, radius_);
        world.convexSweepTest(&sphere, from, to, reachable);
    }

    // The share of the motion covered before the hit: 1 without one.
    btScalar motionToHit() const {
        return hasHit() ? std::max(btScalar(0), m_closestHitFraction * (length_ + radius_) - radius_) / length_ : 1;
    }

private:
    btScalar radius_, length_, allowedPenetration_;
};

// What a body's sweep meets on its way: not the body itself, only what its pairs would collide
// with; the static colliders, and for a body that asks for it, the moving bodies it meets, which
// are listed as met and swept again later (DynamicsWorld::sweptPastMoving).
class SweepCallback : public SphereHit {
public:
    SweepCallback(btRigidBody& me, const btVector3& start, const btVector3& motion, btCollisionWorld& world,
                  std::vector<MovingMet>* movingMet, int index)
        : SphereHit(me, start, motion, world.getDispatchInfo().m_allowedCcdPenetration), me_(me), start_(start),
          motion_(motion), world_(world), movingMet_(movingMet), index_(index) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_ || !me_.getBroadphaseHandle()) return false;
        if (!movingMet_ && !other->isStaticObject()) return false;
        if (!world_.getBroadphase()->getOverlappingPairCache()->needsBroadphaseCollision(proxy, me_.getBroadphaseHandle()))
            return false;
        return world_.getDispatcher()->needsCollision(&me_, other) && world_.getDispatcher()->needsResponse(&me_, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* other = result.m_hitCollisionObject;
        if (other == &me_ || !other->hasContactResponse()) return 1;
        if (other->isStaticObject()) return SphereHit::addSingleResult(result, normalInWorldSpace);
        if (movingMet_->empty() || movingMet_->back().body != index_ || movingMet_->back().other != other)
            movingMet_->push_back({index_, other});
        return m_closestHitFraction;
    }

    // Where the body ends the step: short of the first static collider it meets; at the motion's
    // end when it meets none.
    SweptMotion end() const {
        const btScalar share = motionToHit();
        return {start_ + motion_ * share, share < 1};
    }

private:
    btRigidBody& me_;
    btVector3 start_, motion_;
    btCollisionWorld& world_;
    std::vector<MovingMet>* movingMet_;
    int index_;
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

SweptMotion DynamicsWorld::sweptPastStatic(btRigidBody& body, const btVector3& start, const btVector3& end,
                                           std::vector<MovingMet>* movingMet, int index) {
    SweepCallback sweep(body, start, end - start, *this, movingMet, index);
    sweep.sweep(*this, body);
    return sweep.end();
}

// A moving body is met where the motion relative to it meets it, as it stood before any body
// moved, and the sweeping body then ends the step touching it where that body's own motion takes
// it. Swept against where it stood as if it stayed there, a falling fighter's fist met its own
// legs a step below and stopped there, while the rest fell on 2 m a step, and its joints opened
// by up to a metre; stopped where it met the moving body, it was left behind by it all the same.
// One the body keeps pace with is left to the contacts. Carried on by a moving body it meets, the
// body may be carried into something static: that way is swept again, against static colliders.
SweptMotion DynamicsWorld::sweptPastMoving(btRigidBody& body, const btVector3& start, const btVector3& end,
                                           const MovingMet* first, const MovingMet* last) {
    const btVector3 motion = end - start;
    btScalar nearest = 1;
    btVector3 carried = end;
    for (const MovingMet* met = first; met != last; ++met) {
        const BodyTravel& travel = travels_[met->other->getWorldArrayIndex()];
        const btVector3 relative = motion - travel.motion;
        if (relative.length2() <= body.getCcdSquareMotionThreshold()) continue;
        SphereHit hit(body, start + travel.shift, relative, getDispatchInfo().m_allowedCcdPenetration);
        hit.sweep(*this, body, getCollisionObjectArray()[met->other->getWorldArrayIndex()]);
        if (const btScalar share = hit.motionToHit(); share < nearest) {
            nearest = share;
            carried = start + travel.motion + relative * share;
        }
    }
    if (nearest >= 1) return {end, false};
    if ((carried - start).length2() <= body.getCcdSquareMotionThreshold()) return {carried, true};
    return {sweptPastStatic(body, start, carried).end, true};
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
// next step finds the contact, solves it and reports it. Every body's motion is worked out
// before any body moves, and each body's sweep against static colliders before any sweep
// against the moving bodies it met on its way, so that those meet each other on the motions
// they are left with, whatever the order. The speed is held to kMaxSpeed first; after the integration the joints
// are closed on the new poses (JointProjection).
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    const int count = m_nonStaticRigidBodies.size();
    predicted_.resize(count, btTransform::getIdentity());
    travels_.resize(0);
    travels_.resize(getNumCollisionObjects(), {btVector3(0, 0, 0), btVector3(0, 0, 0)});  // kinematic and static: none
    auto moves = [](const btRigidBody& body) { return body.isActive() && !body.isStaticOrKinematicObject(); };
    auto stepStart = [this](int i) {
        return i < stepStarts_.size() ? stepStarts_[i] : m_nonStaticRigidBodies[i]->getWorldTransform().getOrigin();
    };
    auto fast = [&](const btRigidBody& body, int i) {
        return getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() > 0 &&
               (predicted_[i].getOrigin() - stepStart(i)).length2() > body.getCcdSquareMotionThreshold();
    };
    auto stop = [&](btRigidBody& body, int i, const SweptMotion& swept) {
        if (!swept.stopped) return;
        predicted_[i].setOrigin(swept.end);
        travels_[body.getWorldArrayIndex()].motion = swept.end - stepStart(i);
        body.setHitFraction(0);
    };
    for (int i = 0; i < count; ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        if (!moves(body)) continue;
        if (const btScalar speed = body.getLinearVelocity().length(); speed > kMaxSpeed)
            body.setLinearVelocity(body.getLinearVelocity() * (kMaxSpeed / speed));
        body.predictIntegratedTransform(timeStep, predicted_[i]);
        travels_[body.getWorldArrayIndex()] = {body.getWorldTransform().getOrigin() - stepStart(i),
                                               predicted_[i].getOrigin() - stepStart(i)};
    }
    movingMet_.clear();
    for (int i = 0; i < count; ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (!moves(body) || !fast(body, i)) continue;
        const bool everything = body.getUserIndex2() == kSweepEverything;
        stop(body, i, sweptPastStatic(body, stepStart(i), predicted_[i].getOrigin(), everything ? &movingMet_ : nullptr, i));
    }
    for (std::size_t first = 0, last = 0; first < movingMet_.size(); first = last) {
        const int i = movingMet_[first].body;
        while (last < movingMet_.size() && movingMet_[last].body == i) ++last;
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        stop(body, i, sweptPastMoving(body, stepStart(i), predicted_[i].getOrigin(), &movingMet_[first], movingMet_.data() + last));
    }
    for (int i = 0; i < count; ++i)
        if (btRigidBody& body = *m_nonStaticRigidBodies[i]; moves(body)) body.proceedToTransform(predicted_[i]);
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
            const SweptMotion stop = sweptPastStatic(body, unprojected_[i], end);
            if (!stop.stopped) continue;
            btTransform pose = body.getCenterOfMassTransform();
            pose.setOrigin(stop.end);
            body.setCenterOfMassTransform(pose);
            pinned_.push_back(&body);
            pinnedIndices_.push_back(i);
            stopped = true;
        }
        if (!stopped) return;
    }
}

}  // namespace kn::physics
