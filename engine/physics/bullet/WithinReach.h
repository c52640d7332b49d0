#pragma once
// A sphere's sweep through the world, asked only of the colliders it can reach.
//
// Bullet meets a swept sphere with every collider whose bounds the sweep's bounds reach, by
// conservative advancement: a few thousand instructions a collider, which nearly always finds
// nothing (in a match's first minute, 35,000 of them for 8 hits). The advancement only ever
// reports a touch where the two stand within a millimetre, so a collider the sphere never comes
// within kReach of on its way (worked out exactly, SphereSweep) cannot be met, and is left out
// before Bullet is asked; the sweep's own callback decides the rest, and its result stays the same.
#include <btBulletCollisionCommon.h>

namespace kn::physics {

class WithinReach : public btCollisionWorld::ConvexResultCallback {
public:
    // m: far more than the advancement's millimetre and the rounding of either way of working it out
    static constexpr btScalar kReach = 0.01f;

    // The sphere of `radius` swept from `from` to `to`, for `sweep`, which receives the hits.
    WithinReach(btCollisionWorld::ConvexResultCallback& sweep, const btVector3& from, const btVector3& to, btScalar radius);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

private:
    bool mayMeet(const btCollisionObject& object) const;
    bool mayMeet(const btCollisionShape& shape, const btTransform& pose) const;

    btCollisionWorld::ConvexResultCallback& sweep_;
    btVector3 from_, direction_;
    btScalar length_, radius_;
};

}  // namespace kn::physics
