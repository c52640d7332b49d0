// A fighter's statistics on the real template: the base character's values, the bonuses added
// once before the first frame, and the damage a struck fighter reads from its striker.
#include "FighterWorld.h"

#include "content/BaseCharacterStats.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/KT_Health.h"
#include "game/match/CharacterStats.h"

namespace fighter_test {
namespace {

class Stats : public FighterWorld {};

TEST_F(Stats, EveryFighterCarriesTheBaseCharactersStatisticsWiredToItsOwnComponents) {
    for (bool player : {true, false}) {
        SCOPED_TRACE(player ? "player" : "opponent");
        Fighter f = spawn({.player = player}, {player ? 0.0f : 3.0f, 0, 0});
        CharacterStats* stats = f.root.getComponent<CharacterStats>();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->punchDamage, kBaseCharacterStats.punchDamage);
        EXPECT_EQ(stats->kickDamage, kBaseCharacterStats.kickDamage);
        EXPECT_EQ(stats->characterHealth.get(), f.hub.health.get());
        EXPECT_EQ(stats->characterController.get(), f.root.getComponent<KT_Controller>());
        EXPECT_EQ(stats->characterState.get(), &f.state);
        step();
        EXPECT_EQ(stats->addSpeed, f.root.getComponent<KT_Controller>()->moveVelocity);
    }
}

// The bonuses go into the fighter's own components once, before its first frame.
TEST_F(Stats, BonusesAreAddedOnceBeforeTheFirstFrame) {
    Fighter f = spawn({}, kn::Vec3(0), [](kn::Object& built) {
        CharacterStats& stats = *built.getComponent<CharacterStats>();
        stats.addMaxHp = 20;
        stats.addResistance = 12;
        stats.addPunchForce = 3;
        stats.addKickForce = 5;
    });
    step(3);
    EXPECT_FLOAT_EQ(f.hub.health->playerHealth, 120);
    EXPECT_FLOAT_EQ(f.hub.health->maxHealth, 120);
    EXPECT_FLOAT_EQ(f.state.impactRequiredKo, 162);
    EXPECT_FLOAT_EQ(f.root.getComponent<KT_Controller>()->punchForce, 17);
    EXPECT_FLOAT_EQ(f.root.getComponent<KT_Controller>()->kickForce, 25);
}

// A blow reads the striker's statistics from the root of the striking fighter's tree.
TEST_F(Stats, TheStruckFighterTakesTheStrikersOwnDamage) {
    Fighter struck = spawn();
    Fighter striker = spawn({.player = false}, {3, 0, 0}, [](kn::Object& built) {
        built.getComponent<CharacterStats>()->punchDamage = 23;
    });
    step();
    struct Case {
        const char* hitter;
        float damage;
    };
    const Case cases[] = {{"Equip_Right", 23 + 5}, {"Shoe_Left", kBaseCharacterStats.kickDamage + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitter);
        const float before = struck.hub.health->playerHealth;
        struck.state.impactedPart = struck.rig.headPhysics;
        struck.state.impactForce = 0;
        struck.state.Damaged(c.hitter, striker.root.getComponent<CharacterStats>());
        EXPECT_FLOAT_EQ(before - struck.hub.health->playerHealth, c.damage);
        step(16);  // past the cooldown
    }
}

}  // namespace
}  // namespace fighter_test
