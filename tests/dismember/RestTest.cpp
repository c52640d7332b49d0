// Which parts of a fighter come to rest and sleep, on the real template: a living fighter never
// does, standing or knocked out; a dead one lying still does, and so does a cut-off part lying
// on its own, until a blow wakes it.
#include "DismemberWorld.h"

#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace dismember_test {
namespace {

using Rest = DismemberWorld;
KT_ON_BOTH_SOLVES(Rest);

constexpr int kLieSteps = 400;  // a fighter knocked down lies still well within this

int sleepingParts(const Mover& m) {
    return int(std::ranges::count_if(kBodyParts, [&](const BodyPartEntry& e) { return (m.body.rig.*e.physics)->isSleeping(); }));
}

void knockOut(Mover& m, bool alive) {
    m.body.state.isAlive = alive;
    m.body.state.impactDir = {0, 0, -1};
    m.body.state.KnockedOut();
}

// Watched for longer than a body needs to fall asleep: standing still, lying knocked out until
// it gets up, and on its feet again.
TEST_P(Rest, ALivingFighterNeverSleeps) {
    Mover standing = fighter();
    Mover knockedOut = fighter({3, 0, 0});
    knockOut(knockedOut, true);
    int mostAsleep = 0;
    bool layStill = false;
    for (int i = 0; i < kLieSteps; ++i) {
        step();
        mostAsleep = std::max({mostAsleep, sleepingParts(standing), sleepingParts(knockedOut)});
        if (knockedOut.body.lyingKnockedOut() && glm::length(knockedOut.velocity()) < 0.05f) layStill = true;
    }
    EXPECT_TRUE(layStill);
    EXPECT_TRUE(knockedOut.body.upright());  // it got up in the end
    EXPECT_EQ(mostAsleep, 0);
    EXPECT_EQ(world.lastStepStats().sleepingBodies, 0);
}

// Dead, the fighter lies down and sleeps whole, its joints closed; a ball thrown at its chest
// wakes all of it.
TEST_P(Rest, ADeadFighterLyingStillSleepsUntilStruck) {
    Mover m = fighter();
    knockOut(m, false);
    ASSERT_GT(stepUntil([&] { return sleepingParts(m) == int(std::size(kBodyParts)); }, kLieSteps), 0);
    const kn::Vec3 chest = body(m, BodyPart::bodyUpper).position();
    step(50);
    EXPECT_EQ(sleepingParts(m), int(std::size(kBodyParts)));
    EXPECT_EQ(body(m, BodyPart::bodyUpper).position(), chest);
    for (const BodyPartEntry& e : kBodyParts) EXPECT_LT((m.body.rig.*e.joint)->anchorGap(), 0.005f) << e.objectName;

    kn::Object& ball = engine.createObject("Ball");
    ball.transform().localPosition = chest + kn::Vec3(0.6f, 0.05f, 0);
    ball.addComponent<kn::SphereCollider>().radius = 0.1f;
    kn::RigidBody& thrown = ball.addComponent<kn::RigidBody>();
    thrown.mass = 5;
    thrown.setVelocity({-8, 0, 0});
    step(15);
    EXPECT_EQ(sleepingParts(m), 0);
    EXPECT_GT(glm::distance(body(m, BodyPart::bodyUpper).position(), chest), 0.005f);
}

// On the exact joint solve only: under the iterative one a cut-off arm and its hand lying on
// the floor rock about their length for as long as they were watched (up to 3 rad/s after 16 s).
class RestingParts : public Rest {};
INSTANTIATE_TEST_SUITE_P(Solves, RestingParts, ::testing::Values(kn::PhysicsWorld::JointSolve::Exact), solveName);

// A cut-off arm knocked away with its hand lies still beside the fighter and sleeps, on the
// floor and not where it was cut; struck by a ball it wakes and moves.
TEST_P(RestingParts, ACutOffArmLyingStillSleepsUntilStruck) {
    Mover m = fighter();
    sever(m, BodyPart::armLeft);
    kn::RigidBody& arm = body(m, BodyPart::armLeft);
    kn::RigidBody& hand = body(m, BodyPart::handLeft);
    for (kn::RigidBody* part : {&arm, &hand}) part->addForce({-2, 1, 0}, kn::ForceMode::VelocityChange);  // clear of its feet
    ASSERT_GT(stepUntil([&] { return arm.isSleeping() && hand.isSleeping(); }, kLieSteps), 0);
    EXPECT_LT(arm.position().y, 0.3f);
    EXPECT_LT(hand.position().y, 0.3f);
    EXPECT_EQ(sleepingParts(m), 2);  // the fighter itself stands on, awake
    EXPECT_TRUE(m.body.upright());
    EXPECT_LT(joint(m, BodyPart::handLeft).widestAnchorGap(), 0.01f);

    const kn::Vec3 at = arm.position();
    kn::Object& ball = engine.createObject("Ball");
    ball.transform().localPosition = at + kn::Vec3(0, 0.4f, 0);
    ball.addComponent<kn::SphereCollider>().radius = 0.08f;
    kn::RigidBody& thrown = ball.addComponent<kn::RigidBody>();
    thrown.mass = 2;
    thrown.setVelocity({0, -6, 0});
    step(10);
    EXPECT_FALSE(arm.isSleeping());
    EXPECT_FALSE(hand.isSleeping());
    EXPECT_GT(glm::distance(arm.position(), at), 0.005f);
}

}  // namespace
}  // namespace dismember_test
