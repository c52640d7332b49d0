// The fighter state on the real template: blows and their cooldown, the recovery ramp, and
// the transitions of the state machine.
#include "FighterWorld.h"

#include "game/control/KT_Inputs.h"
#include "game/control/MobileRig.h"
#include "game/fighter/KT_Health.h"
#include "game/match/CharacterStats.h"

#include <cmath>

namespace fighter_test {
namespace {

// A template effect that only counts the copies made of it.
struct EffectCounter {
    int made = 0;
    kn::Template effect(const char* name) {
        return [this, name](kn::Scene& scene) -> kn::Object& {
            ++made;
            return scene.createObject(name);
        };
    }
};

class State : public FighterWorld {
protected:
    // A fighter with hit points, and a striker's statistics.
    Fighter fighter() {
        Fighter f = spawn({}, kn::Vec3(0), [](kn::Object& built) {
            auto& health = built.addComponent<KT_Health>();
            built.getComponent<KT_Dependencies>()->health = health;
            built.getComponent<KT_State>()->health = health;
        });
        step();
        return f;
    }
    float hp(const Fighter& f) const { return f.hub.health->playerHealth; }

    // The blow fields as the impact sensor fills them, then Damaged.
    void blow(Fighter& f, kn::RigidBody& part, std::string_view hitter) {
        f.state.impactedPart = part;
        f.state.impactDir = kn::kForward;
        f.state.impactForce = f.state.reactForce;
        f.state.Damaged(hitter, &striker);
    }

    CharacterStats& striker = engine.createObject("Striker").addComponent<CharacterStats>();
    void SetUp() override {
        FighterWorld::SetUp();
        striker.punchDamage = 10;
        striker.kickDamage = 20;
    }
};

// ---------------------------------------------------------------- blows

TEST_F(State, ABlowTakesTheStrikersDamagePlusThePartsBonus) {
    struct Case {
        const char* part;
        float bonus;  // negative: the part takes no hit points
    };
    const Case cases[] = {{"Head", 5},      {"Body_Lower", 4}, {"Body_Upper", 3}, {"Leg_Left", 2},
                          {"Leg_Right", 2}, {"Arm_Left", 1},   {"Arm_Right", 1},  {"Hand_Left", -1},
                          {"Hand_Right", -1}, {"Foot_Left", -1}, {"Foot_Right", -1}, {"Root", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Fighter f = fighter();
        kn::RigidBody* part = f.root.findDescendant(c.part)->getComponent<kn::RigidBody>();
        blow(f, *part, "Equip_Left");
        EXPECT_FLOAT_EQ(hp(f), c.bonus < 0 ? 100 : 100 - (10 + c.bonus));
        engine.destroy(f.root);
        step();
    }
}

TEST_F(State, TheStrikersDamageFollowsTheExactNameOfWhatStruck) {
    struct Case {
        const char* hitter;
        float damage;
    };
    const Case cases[] = {{"Arm_Left", 10},  {"Arm_Right", 10},     {"Equip_Left", 10},    {"Equip_Right", 10},
                          {"Foot_Left", 20}, {"Foot_Right", 20},    {"Shoe_Left", 20},     {"Shoe_Right", 20},
                          {"Shoe_Toe_Left", 20}, {"Shoe_Toe_Right", 20}, {"Hand_Left", 0}, {"Floor", 0},
                          {"equip_left", 0}, {"Shoe_Left ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitter);
        Fighter f = fighter();
        blow(f, *f.rig.bodyUpperPhysics, c.hitter);
        EXPECT_FLOAT_EQ(hp(f), 100 - (c.damage + 3));
        engine.destroy(f.root);
        step();
    }
}

TEST_F(State, AStrikerWithoutStatisticsDealsOnlyThePartBonus) {
    Fighter f = fighter();
    f.state.impactedPart = f.rig.headPhysics;
    f.state.impactForce = 0;
    f.state.Damaged("Equip_Left", nullptr);
    EXPECT_FLOAT_EQ(hp(f), 95);
}

TEST_F(State, BlowsWithinTheCooldownPushAndShowButTakeNoHitPoints) {
    Fighter f = fighter();
    EffectCounter impacts;
    f.state.impactParticle = impacts.effect("Impact");
    kn::Object& container = engine.createObject("Effects");
    f.state.particleContainer = container;

    const float headMass = f.rig.headPhysics->mass;
    blow(f, *f.rig.headPhysics, "Equip_Left");  // takes 15
    EXPECT_NEAR(f.rig.headPhysics->velocity().z, f.state.reactForce / headMass, 1.0f);
    step(10);                                   // 0.2 s later
    const float before = f.rig.headPhysics->velocity().z;
    blow(f, *f.rig.headPhysics, "Equip_Left");  // still pushes, takes nothing
    EXPECT_GT(f.rig.headPhysics->velocity().z, before + 0.5f * f.state.reactForce / headMass);
    EXPECT_FLOAT_EQ(hp(f), 85);
    EXPECT_EQ(impacts.made, 2);
    EXPECT_EQ(container.children().size(), 2u);  // each effect under the container

    step(6);  // 0.32 s after the first: the cooldown is over
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_FLOAT_EQ(hp(f), 70);
}

TEST_F(State, ABlowOnAPartWithoutDamageStillStartsTheCooldown) {
    Fighter f = fighter();
    blow(f, *f.rig.handLeftPhysics, "Equip_Left");
    step();  // the next physics step
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_FLOAT_EQ(hp(f), 100);
    step(16);
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_FLOAT_EQ(hp(f), 85);
}

// One blow that meets several parts in the same physics step (a kick to the belly brushing the
// hips) lands once, on the first of them that takes hit points, whatever order they are told in.
TEST_F(State, OneBlowOnSeveralPartsInAStepLandsOnceOnAPartThatTakesDamage) {
    Fighter f = fighter();
    blow(f, *f.rig.rootPhysics, "Shoe_Left");       // no damage
    blow(f, *f.rig.bodyLowerPhysics, "Shoe_Left");  // the same blow: 20 + 4
    blow(f, *f.rig.bodyUpperPhysics, "Shoe_Toe_Left");
    blow(f, *f.rig.rootPhysics, "Shoe_Left");
    EXPECT_FLOAT_EQ(hp(f), 76);
    step();
    blow(f, *f.rig.headPhysics, "Shoe_Left");  // a later step: within the cooldown
    EXPECT_FLOAT_EQ(hp(f), 76);
    step(16);
    blow(f, *f.rig.headPhysics, "Shoe_Left");
    EXPECT_FLOAT_EQ(hp(f), 51);
}

TEST_F(State, TheCooldownRunsOnGameTime) {
    Fighter f = fighter();
    blow(f, *f.rig.headPhysics, "Equip_Left");
    engine.time().setTimeScale(0.5f);
    step(16);  // 0.32 s of frames but only 0.16 s of game time
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_FLOAT_EQ(hp(f), 85);
    step(16);
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_FLOAT_EQ(hp(f), 70);
}

TEST_F(State, HitPointsLeftUnsetAreFoundOnTheTaggedFighter) {
    Fighter f = spawn();
    kn::Object& player = *engine.findWithTag("Player");
    auto& health = *player.getComponent<KT_Health>();
    f.state.health.reset();  // as a template that leaves the reference unset
    step();
    blow(f, *f.rig.headPhysics, "Equip_Left");
    EXPECT_EQ(f.state.health.get(), &health);
    EXPECT_FLOAT_EQ(health.playerHealth, 85);
}

// ---------------------------------------------------------------- the recovery ramp

// Getting up from the start of the ramp, with ActiveMode called once per physics step.
struct RampCase {
    const char* name;
    bool input;
    bool knockedOut;
    int steps;
};
const RampCase kRamps[] = {
    {"standing still", false, false, 91},
    {"with input", true, false, 30},
    {"knocked out, still", false, true, 100},
    {"knocked out, with input", true, true, 30},
};

TEST_F(State, TheRootSpringRampsBackInTheDocumentedNumberOfSteps) {
    for (const RampCase& c : kRamps) {
        SCOPED_TRACE(c.name);
        Fighter f = spawn();
        auto& inputs = f.root.addComponent<KT_Inputs>();
        inputs.isMobileMode = true;  // written from outside: here, by the test
        f.hub.inputs = inputs;
        if (c.input) inputs.key_Inputs = {0, 1};
        step();
        f.state.RagdollMode();
        f.state.isKnockedOut = c.knockedOut;
        f.state.active = true;

        int steps = 0;
        while (!f.state.balanced && steps < 200) {
            ++steps;
            f.state.ActiveMode();
            if (!f.state.balanced) {
                EXPECT_EQ(f.rig.rootJoint->slerpDrive.positionDamper, f.state.gettingUpDamper);
                EXPECT_EQ(f.state.isKnockedOut, c.knockedOut);
            }
        }
        EXPECT_EQ(steps, c.steps);
        // Done in the step the ramp reached the record: every joint its own drive again.
        EXPECT_EQ(f.rig.rootJointDrive.positionSpring, 60000);
        EXPECT_FALSE(f.state.isKnockedOut);
        for (const BodyPartEntry& part : kBodyParts) EXPECT_EQ((f.rig.*part.joint)->slerpDrive, f.rig.*part.jointDrive);
        EXPECT_EQ(f.rig.rootJointDrive.positionDamper, 1000);
        engine.destroy(f.root);
        step();
    }
}

TEST_F(State, GettingUpFromAKnockOutSpreadsTheLegsOnTheRootsDrive) {
    Fighter f = spawn();
    step();
    f.state.RagdollMode();
    f.state.active = true;
    f.state.ActiveMode();
    const kn::JointDrive ramp = f.rig.rootJointDrive;
    EXPECT_FLOAT_EQ(ramp.positionSpring, 600);
    struct Leg {
        kn::D6Joint* joint;
        kn::Quat target;
    };
    const Leg legs[] = {{f.rig.legLeftJoint.get(), kn::E(0, 10, 30)},
                        {f.rig.footLeftJoint.get(), kn::E(-100, 10, 0)},
                        {f.rig.legRightJoint.get(), kn::E(0, -10, -30)},
                        {f.rig.footRightJoint.get(), kn::E(-100, -10, 0)}};
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.joint->object().name);
        EXPECT_EQ(leg.joint->slerpDrive, ramp);
        EXPECT_LT(kn::angleBetween(leg.joint->targetRotation, leg.target), 1e-3f);  // rest targets are identity
    }
    EXPECT_EQ(f.rig.headJoint->slerpDrive, f.rig.ragdollJointDrive);
}

// ---------------------------------------------------------------- the state machine

TEST_F(State, AKnockOutLiesLimpThenGetsUpAgain) {
    Fighter f = spawn();
    EffectCounter stars, knocks;
    f.state.koStarsParticle = stars.effect("Stars");
    f.state.knockedOutParticle = knocks.effect("Knocked");
    step(25);
    ASSERT_TRUE(f.upright());

    f.state.impactDir = -kn::kForward;
    f.state.KnockedOut();
    EXPECT_TRUE(f.lyingKnockedOut());
    EXPECT_EQ(f.rig.rootJoint->slerpDrive, f.rig.noJointDrive);
    for (std::size_t i = 1; i < 12; ++i) EXPECT_EQ(f.rig.playerJoints[i]->slerpDrive, f.rig.ragdollJointDrive);
    EXPECT_EQ(stars.made, 1);
    EXPECT_EQ(knocks.made, 1);
    ASSERT_TRUE(f.state.knockedOutStars);
    EXPECT_EQ(f.state.knockedOutStars->parent(), &f.rig.headPhysics->object());  // it follows the head

    // A second knock-out while lying pushes and shows the effect again, but no new stars.
    f.state.KnockedOut();
    EXPECT_EQ(stars.made, 1);
    EXPECT_EQ(knocks.made, 2);

    // About 2 s on the ground, then the 100-step ramp, whose first step is the one that ends
    // the lying; knocked out until it is done.
    const int lying = stepUntil([&] { return f.state.active; }, 400);
    EXPECT_NEAR(lying, 101, 3);
    EXPECT_TRUE(f.state.isKnockedOut);
    const int rising = stepUntil([&] { return f.state.balanced; }, 400);
    EXPECT_EQ(rising, 99);
    EXPECT_TRUE(f.upright());
    step();
    EXPECT_FALSE(f.state.knockedOutStars);
}

TEST_F(State, TimeInTheAirDoesNotCountAsLyingOnTheGround) {
    Fighter f = spawn({}, {0, 3.5f, 0});
    step();
    f.state.RagdollMode();
    // Falling from 3.5 m the ground check finds nothing for the first steps.
    int airborne = 0;
    while (!f.state.isGrounded && airborne < 200) {
        step();
        ++airborne;
    }
    ASSERT_GT(airborne, 5);
    const int lying = stepUntil([&] { return f.state.active; }, 400);
    EXPECT_NEAR(lying, 101, 3);
}

TEST_F(State, AJumpKeepsItsDrivesWhileRisingGoesLooseFallingAndRampsAfterLanding) {
    Fighter f = spawn();
    step(25);
    ASSERT_TRUE(f.upright());
    for (auto* body : f.root.getComponentsInChildren<kn::RigidBody>()) body->addForce({0, 6.5f, 0}, kn::ForceMode::VelocityChange);

    bool sawRisingAirborne = false;
    int step_ = 0;
    for (; step_ < 200 && !f.loose(); ++step_) {
        step();
        if (!f.state.isGrounded && f.pelvis().velocity().y > 0) {
            sawRisingAirborne = true;
            EXPECT_TRUE(f.upright());
            EXPECT_EQ(f.rig.rootJoint->slerpDrive, f.rig.rootJointDrive);
        }
    }
    EXPECT_TRUE(sawRisingAirborne);
    ASSERT_TRUE(f.loose());
    EXPECT_LT(f.pelvis().velocity().y, 0);
    EXPECT_EQ(f.rig.rootJoint->slerpDrive, f.rig.noJointDrive);
    EXPECT_EQ(f.state.springRamp, 0);
    EXPECT_EQ(f.rig.headJoint->slerpDrive, f.rig.headJointDrive);  // the others keep theirs

    ASSERT_GT(stepUntil([&] { return f.gettingUp(); }, 200), 0);
    EXPECT_TRUE(f.state.isGrounded);
    EXPECT_EQ(stepUntil([&] { return f.upright(); }, 200), 90);  // the ramp's first step was the landing's
}

TEST_F(State, AFighterHeldByAnotherKeepsAWeakRoot) {
    Fighter f = spawn();
    step(25);
    f.state.isBeingPickedUp = true;
    step(5);
    // Every step the ramp restarts, and on the ground it is active again at once.
    EXPECT_TRUE(f.state.active);
    EXPECT_FALSE(f.state.balanced);
    EXPECT_NEAR(f.state.springRamp, 100.0 / 3 * 1000 * kStep, 0.01);
    f.state.isBeingPickedUp = false;
    EXPECT_GT(stepUntil([&] { return f.upright(); }, 200), 80);
}

TEST_F(State, ADeadFighterStaysDownLosesItsStarsAndShowsItsDeathScreen) {
    Fighter f = spawn({.player = false});  // an opponent keeps the death screen its template gives
    EffectCounter stars, knocks;
    f.state.koStarsParticle = stars.effect("Stars");
    f.state.knockedOutParticle = knocks.effect("Knocked");
    kn::Object& screen = engine.createObject("Death Screen");
    screen.setActive(false);
    f.state.deathScreen = screen;
    step(5);
    f.state.impactDir = kn::kForward;
    f.state.KnockedOut();
    ASSERT_TRUE(f.state.knockedOutStars);

    f.state.isAlive = false;
    f.state.RagdollMode();
    step();
    EXPECT_FALSE(f.state.knockedOutStars);
    EXPECT_TRUE(screen.activeSelf());

    // A knock-out of the dead still pushes and shows its effect, but brings no stars.
    f.state.KnockedOut();
    EXPECT_EQ(knocks.made, 2);
    EXPECT_EQ(stars.made, 1);
    step(400);
    EXPECT_FALSE(f.state.balanced);
    EXPECT_TRUE(f.state.isKnockedOut);
    EXPECT_EQ(f.state.springRamp, 0);
}

TEST_F(State, ThePlayersDeathScreenIsTheOnScreenControlsOne) {
    kn::Object& screen = engine.createObject("DeathUI");
    screen.setActive(false);
    engine.createObject("Mobile Rig").addComponent<MobileRig>().DeathUI = screen;
    Fighter f = spawn();
    step();
    EXPECT_EQ(f.state.deathScreen.get(), &screen);
    f.state.isAlive = false;
    f.state.RagdollMode();
    step();
    EXPECT_TRUE(screen.activeSelf());
}

}  // namespace
}  // namespace fighter_test
