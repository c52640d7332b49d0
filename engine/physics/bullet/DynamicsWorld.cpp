#include "engine/physics/bullet/DynamicsWorld.h"

namespace kn::physics {

namespace {

// The nearest thing a body's swept sphere meets on its way: not the body itself, only what its
// pairs would collide with, and not surfaces it moves away from (as Bullet's own sweep).
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(btCollisionObject& me, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
                  btDispatcher& dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), pairs_(pairs), dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_ || !me_.getBroadphaseHandle()) return false;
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
    btOverlappingPairCache& pairs_;
    btDispatcher& dispatcher_;
    btScalar allowedPenetration_;
};

}  // namespace

btScalar DynamicsWorld::sweptFraction(btRigidBody& body, const btTransform& predicted) {
    const btTransform& from = body.getWorldTransform();
    btTransform to = predicted;
    to.setBasis(from.getBasis());
    SweepCallback sweep(body, from.getOrigin(), to.getOrigin(), *getBroadphase()->getOverlappingPairCache(), *getDispatcher(),
                        getDispatchInfo().m_allowedCcdPenetration);
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    convexSweepTest(&sphere, from, to, sweep);
    return sweep.hasHit() ? sweep.m_closestHitFraction : 1;
}

// As Bullet integrates, but sweeping every body whose motion this step exceeds its threshold:
// one that would meet something stops where it meets it, keeping its velocity, so that the
// next step finds the contact, solves it and reports it. Then the joints are closed on the new
// poses (JointProjection).
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
        body.predictIntegratedTransform(timeStep, predicted);
        const btScalar motion = (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
        if (getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() > 0 &&
            body.getCcdSquareMotionThreshold() < motion) {
            const btScalar fraction = sweptFraction(body, predicted);
            if (fraction < 1) {
                body.predictIntegratedTransform(timeStep * fraction, predicted);
                body.setHitFraction(0);
            }
        }
        body.proceedToTransform(predicted);
    }
    if (projectJoints) projection_.project(*this);
}

}  // namespace kn::physics
