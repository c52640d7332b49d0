// Hit points: healing up to the ceiling, and the death check after each frame's updates, with
// fighters in a real engine (the limp is the state's own, on the rig's joints).
#include "tests/control/TestFighter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kt::test {
namespace {

struct HealthFixture : ::testing::Test {
    kn::Engine engine;
    kn::Object& floor = spawnFloor(engine);
    TestFighter player = spawnTestFighter(engine, "Player", {0, 1, 0});
    TestFighter opponent = spawnTestFighter(engine, "Opponent", {0, 1, 3});

    HealthFixture() {
        player.root->tag = "Player";
        player.health->isPlayer = true;
        player.controller->AddGo(&opponent.head());
        opponent.controller->AddGo(&player.head());
    }
    void frame() { engine.runFrame(kFrame); }
    long tracked(const kn::Object& head) const {
        auto& list = player.controller->headTrackContainer;
        return std::count(list.begin(), list.end(), kn::Ref<kn::Object>(const_cast<kn::Object*>(&head)));
    }
};

// Takes hit points during a frame's updates, as a blow does.
struct Blow : kn::Component {
    KT_Health* health = nullptr;
    float damage = 0;
    void onUpdate() override {
        if (damage != 0) health->playerHealth -= std::exchange(damage, 0.0f);
    }
};

TEST_F(HealthFixture, HealingStopsAtTheHitPointsTheFighterStartedWith) {
    opponent.health->playerHealth = 130;  // raised by the template before the first frame
    frame();
    EXPECT_EQ(opponent.health->maxHealth, 130);
    struct Case {
        float before, heal, after;
    };
    const Case cases[] = {{110, 20, 130}, {120, 20, 130}, {130, 20, 130}, {40, 20, 60}, {-15, 20, 5}, {129.5f, 0.5f, 130}};
    for (Case c : cases) {
        SCOPED_TRACE(c.before);
        opponent.health->playerHealth = c.before;
        opponent.health->RefreshHp(c.heal);
        EXPECT_EQ(opponent.health->playerHealth, c.after);
    }
}

TEST_F(HealthFixture, SpentHitPointsKillAtTheEndOfTheFrameOfTheBlow) {
    struct Case {
        float damage;
        bool dies;
    };
    for (Case c : {Case{99.5f, false}, Case{100, true}, Case{140, true}}) {
        SCOPED_TRACE(c.damage);
        kn::Engine engine;
        TestFighter f = spawnTestFighter(engine, "Fighter", {0, 1, 0});
        f.health->isPlayer = true;
        Blow& blow = engine.createObject("Blow").addComponent<Blow>();
        blow.health = f.health;
        engine.runFrame(kFrame);
        blow.damage = c.damage;
        engine.runFrame(kFrame);
        EXPECT_EQ(f.state->isAlive, !c.dies);
        EXPECT_EQ(f.state->isKnockedOut, c.dies);
        // Limp: the root joint without pull, the others with the ragdoll preset.
        float limpRoot = f.player->noJointDrive.positionSpring, limpPart = f.player->ragdollJointDrive.positionSpring;
        EXPECT_EQ(f.player->rootJoint->slerpDrive.positionSpring, c.dies ? limpRoot : f.player->rootSpring);
        EXPECT_EQ(f.player->headJoint->slerpDrive.positionSpring, c.dies ? limpPart : f.player->headSpring);
    }
}

TEST_F(HealthFixture, DeathIsOneWay) {
    frame();
    player.health->playerHealth = 0;
    frame();
    ASSERT_FALSE(player.state->isAlive);
    player.health->playerHealth = 60;
    player.state->isKnockedOut = false;  // whatever else happens to the state afterwards
    frame();
    EXPECT_FALSE(player.state->isAlive);
    player.health->playerHealth = -10;
    frame();
    EXPECT_FALSE(player.state->isKnockedOut);  // no second limp
}

TEST_F(HealthFixture, ADefeatedOpponentLeavesThePlayersTrackingList) {
    kn::Object& other = engine.createObject("Another Head");
    player.controller->AddGo(&opponent.head());  // listed twice: only one entry goes per defeat
    player.controller->AddGo(&other);
    frame();
    ASSERT_EQ(tracked(opponent.head()), 2);

    opponent.health->playerHealth = -5;
    frame();
    EXPECT_FALSE(opponent.state->isAlive);
    EXPECT_EQ(tracked(opponent.head()), 1);
    EXPECT_EQ(tracked(other), 1);
    frame();  // dead already: nothing more
    EXPECT_EQ(tracked(opponent.head()), 1);
}

TEST_F(HealthFixture, ThePlayersDeathEditsNoList) {
    frame();
    player.health->playerHealth = 0;
    frame();
    EXPECT_FALSE(player.state->isAlive);
    EXPECT_EQ(tracked(opponent.head()), 1);
    EXPECT_EQ(opponent.controller->headTrackContainer.size(), 1u);
}

// Killed by a severed vital part, the opponent is dead before its hit points run out: the check
// never passes, and its head stays listed.
TEST_F(HealthFixture, AnOpponentKilledBySeveringStaysListed) {
    frame();
    opponent.state->isAlive = false;
    opponent.health->playerHealth = 0;
    frame();
    EXPECT_EQ(tracked(opponent.head()), 1);
}

}  // namespace
}  // namespace kt::test
