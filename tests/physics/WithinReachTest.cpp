// A sphere's sweep asked only of the colliders it can reach finds what Bullet's sweep of every
// collider its bounds reach finds, to the bit: the same first hit, or none, on boxes (rounded by
// their margin), capsules along each axis, balls and compounds of them, from near misses by a
// few millimetres to hits head on.
#include "engine/physics/bullet/WithinReach.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace kn::physics {
namespace {

struct Target {
    const char* name;
    std::unique_ptr<btCollisionShape> (*make)(std::vector<std::unique_ptr<btCollisionShape>>& parts);
    float size;  // m, about how far its surface lies from its centre
};

std::unique_ptr<btCollisionShape> box(std::vector<std::unique_ptr<btCollisionShape>>&) {
    auto shape = std::make_unique<btBoxShape>(btVector3(0.3f, 0.1f, 0.2f));
    shape->setMargin(0.02f);
    return shape;
}
std::unique_ptr<btCollisionShape> capsuleX(std::vector<std::unique_ptr<btCollisionShape>>&) { return std::make_unique<btCapsuleShapeX>(0.08f, 0.4f); }
std::unique_ptr<btCollisionShape> capsuleY(std::vector<std::unique_ptr<btCollisionShape>>&) { return std::make_unique<btCapsuleShape>(0.05f, 0.3f); }
std::unique_ptr<btCollisionShape> capsuleZ(std::vector<std::unique_ptr<btCollisionShape>>&) { return std::make_unique<btCapsuleShapeZ>(0.1f, 0.2f); }
std::unique_ptr<btCollisionShape> ball(std::vector<std::unique_ptr<btCollisionShape>>&) { return std::make_unique<btSphereShape>(0.15f); }
std::unique_ptr<btCollisionShape> compound(std::vector<std::unique_ptr<btCollisionShape>>& parts) {
    auto shape = std::make_unique<btCompoundShape>(false);
    parts.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.2f, 0.1f)));
    shape->addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), 0.4f), btVector3(0.15f, 0, 0)), parts.back().get());
    parts.push_back(std::make_unique<btCapsuleShape>(0.06f, 0.25f));
    shape->addChildShape(btTransform(btQuaternion(btVector3(1, 0, 0), 1.2f), btVector3(-0.15f, 0.05f, 0)), parts.back().get());
    return shape;
}

const Target kTargets[] = {{"box", box, 0.25f},         {"capsule along x", capsuleX, 0.2f},
                           {"capsule along y", capsuleY, 0.15f}, {"capsule along z", capsuleZ, 0.15f},
                           {"ball", ball, 0.15f},       {"compound", compound, 0.25f}};

TEST(WithinReach, FindsWhatBulletsSweepFinds) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto somewhere = [&](float reach) { return btVector3(unit(random), unit(random), unit(random)) * reach; };

    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        std::vector<std::unique_ptr<btCollisionShape>> parts;
        std::unique_ptr<btCollisionShape> shape = target.make(parts);
        btCollisionObject object;
        object.setCollisionShape(shape.get());
        object.setWorldTransform(btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.9f), btVector3(0.4f, 1, -0.2f)));
        world.addCollisionObject(&object);

        int hits = 0, leftOut = 0;
        for (int i = 0; i < 2000; ++i) {
            // Aimed at a point near the surface, so that many sweeps pass within millimetres of it.
            const btScalar radius = 0.02f + 0.05f * (unit(random) + 1);
            const btVector3 aim = object.getWorldTransform().getOrigin() + somewhere(1).normalized() * (target.size + radius + 0.03f * unit(random));
            const btVector3 from = aim + somewhere(1).normalized() * (0.3f + 0.5f * (unit(random) + 1));
            const btVector3 to = from + (aim - from) * (0.5f + 0.6f * (unit(random) + 1));
            const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
            btSphereShape sphere(radius);

            btCollisionWorld::ClosestConvexResultCallback everything(from, to), reachable(from, to);
            world.convexSweepTest(&sphere, start, end, everything);
            WithinReach withinReach(reachable, from, to, radius);
            world.convexSweepTest(&sphere, start, end, withinReach);

            SCOPED_TRACE(i);
            ASSERT_EQ(everything.hasHit(), reachable.hasHit());
            ASSERT_EQ(everything.m_closestHitFraction, reachable.m_closestHitFraction);
            if (everything.hasHit()) ++hits;
            if (!withinReach.needsCollision(object.getBroadphaseHandle())) ++leftOut;
        }
        // Both kinds of sweep were tried, many times.
        EXPECT_GT(hits, 200);
        EXPECT_GT(leftOut, 200);
        world.removeCollisionObject(&object);
    }
}

}  // namespace
}  // namespace kn::physics
