// A chain whose links alternate between light and heavy is the hardest case for a joint
// solver: each light link sits between two that are a hundred times heavier, so row by row
// the light one is pushed back and forth and the chain stretches. Solved exactly, it holds.
#include "PhysicsFixture.h"

#include <cmath>

namespace kn::test {
namespace {

class HeavyChain : public PhysicsTest {
protected:
    static constexpr int kLinks = 30;
    static constexpr float kLength = 0.1f;

    std::vector<RigidBody*> links;
    std::vector<D6Joint*> joints;

    // Released level from a point of the world, so that it swings down and whips about.
    void SetUp() override {
        PhysicsTest::SetUp();
        world.setJointSolve(PhysicsWorld::JointSolve::Exact);
        const Vec3 top(0, 4, 0);
        for (int i = 0; i < kLinks; ++i) {
            RigidBody& link = box("link" + std::to_string(i), top + Vec3(kLength * (i + 0.5f), 0, 0),
                                  Vec3(kLength, 0.03f, 0.03f), i % 2 ? 100.0f : 1.0f);
            auto& joint = link.object().addComponent<D6Joint>();
            joint.anchor = Vec3(-kLength / 2, 0, 0);
            joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
            if (i > 0) joint.connectedBody = links.back();
            links.push_back(&link);
            joints.push_back(&joint);
        }
    }

    float widestGap() const {
        float widest = 0;
        for (const D6Joint* j : joints) widest = std::max(widest, j->anchorGap());
        return widest;
    }
};

TEST_F(HeavyChain, ALevelChainOfLightAndHeavyLinksSwingsForAMinuteWithEveryAnchorShut) {
    float widest = 0;
    for (int i = 0; i < 3000; ++i) {
        step();
        for (const RigidBody* link : links)
            ASSERT_TRUE(std::isfinite(link->position().y) && std::isfinite(link->angularVelocity().x)) << i;
        widest = std::max(widest, widestGap());
    }
    EXPECT_LT(widest, 0.001f);
    // Still hanging from its point, its end below it: the chain is whole.
    EXPECT_LT(links.back()->position().y, 4 - 0.5f * kLinks * kLength);
}

}  // namespace
}  // namespace kn::test
