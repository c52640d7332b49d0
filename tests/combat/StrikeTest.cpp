// Reach, punches and kicks on the real template, headless: the charge and its release, the
// delayed resets, the limits on charging, and blows landing between two fighters.
#include "StrikeWorld.h"

#include "game/match/CharacterStats.h"
#include "game/weapons/KT_WeaponHolder.h"
#include "game/weapons/KT_Weapons.h"

namespace combat_test {
namespace {

class Strikes : public StrikeWorld {};

TEST_F(Strikes, BareHandsHoldTheControllersPunchForceAndTheFightersAttackSounds) {
    Mover m = spawnMover();
    for (BodyPart hand : {BodyPart::handLeft, BodyPart::handRight}) {
        auto* holder = (m.body.rig.*entryOf(hand).physics)->object().getComponent<KT_WeaponHolder>();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->attackForce, m.controller.punchForce);
        EXPECT_EQ(holder->weaponPhysics.get(), (m.body.rig.*entryOf(hand).physics).get());
        // The impulse acts at the fist, so that the fist leads the punch.
        ASSERT_TRUE(holder->attackPoint);
        EXPECT_EQ(holder->attackPoint->name, hand == BodyPart::handLeft ? "Equip_Left" : "Equip_Right");
        EXPECT_EQ(holder->attackPoint->parent(), &holder->object());
        EXPECT_FALSE(holder->attackSounds.empty());
    }
}

// ramp <- ramp + (target - ramp) × min(1, 2.5 × 0.02): 5 % after a step, about 40 % after 10
// and 64 % after 20; a bare fist aims at 1400, a kick at 2000.
TEST_F(Strikes, TheChargeRampsTowardsItsTarget) {
    struct Case {
        int steps;
        float share;
    };
    const Case cases[] = {{1, 0.05f}, {10, 0.4013f}, {20, 0.6415f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Mover m = spawnMover();
        step();
        m.inputs.keyPunchLeft_Input = true;
        m.inputs.keyKickRight_Input = true;
        step(c.steps);
        EXPECT_NEAR(m.controller.punchRamp(true), 1400 * c.share, 1400 * 0.001f);
        EXPECT_NEAR(m.controller.kickRamp(false), 2000 * c.share, 2000 * 0.001f);
        EXPECT_TRUE(m.controller.punching && m.controller.punchingLeft);
        EXPECT_TRUE(m.controller.kicking && m.controller.kickingRight);
        engine.destroy(m.body.root);
        step();
    }
}

// A hand that fires does not start a punch; one already charging still releases.
TEST_F(Strikes, FiringBlocksACharge) {
    Mover m = spawnMover({}, kn::kIdentity, [](kn::Object& built) {
        built.getComponent<KT_Dependencies>()->weapons = built.addComponent<KT_Weapons>();
    });
    KT_Weapons& weapons = *m.body.hub.weapons;
    step();
    weapons.shootingLeft = true;
    m.inputs.keyPunchLeft_Input = true;
    step(5);
    EXPECT_EQ(m.controller.punchRamp(true), 0);
    EXPECT_FALSE(m.controller.punchingLeft);

    weapons.shootingLeft = false;
    step(5);
    ASSERT_TRUE(m.controller.punchingLeft);
    weapons.shootingLeft = true;
    m.inputs.keyPunchLeft_Input = false;
    step();
    EXPECT_FALSE(m.controller.punchingLeft);
    EXPECT_EQ(m.controller.punchRamp(true), 0);  // thrown
    EXPECT_EQ(m.body.rig.armLeftJoint->slerpDrive.positionSpring, 0);
}

// After a release the arm is slack for 0.2 s, then gets its own drive back, unless the punch
// is held again by then: the arms' pose drive stays.
TEST_F(Strikes, APressWithinTheResetDelayKeepsTheArmsDrive) {
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "pressed again" : "let go");
        Mover m = spawnMover();
        step();
        charge(&KT_Inputs::keyPunchRight_Input, m, 0.3f);
        step();
        EXPECT_EQ(m.body.rig.armRightJoint->slerpDrive.positionSpring, 0);
        if (again) m.inputs.keyPunchRight_Input = true;
        step(12);
        EXPECT_EQ(m.body.rig.armRightJoint->slerpDrive.positionSpring,
                  again ? m.body.rig.armsPoseSpring : m.body.rig.armRightSpring);
        engine.destroy(m.body.root);
        step();
    }
}

// On the ground one leg charges at a time; in the air both may.
TEST_F(Strikes, OnTheGroundOnlyOneLegCharges) {
    Mover m = spawnMover();
    step(5);
    m.inputs.keyKickRight_Input = true;
    step();
    m.inputs.keyKickLeft_Input = true;
    step(3);
    EXPECT_TRUE(m.controller.kickingRight);
    EXPECT_FALSE(m.controller.kickingLeft);
    EXPECT_EQ(m.controller.kickRamp(true), 0);

    m.body.pelvis().setVelocity({0, 0, 0});
    m.body.root.transform().setPosition({0, 3, 0});  // up in the air
    step();
    EXPECT_TRUE(m.controller.kickingLeft);
    EXPECT_TRUE(m.controller.kickingRight);
}

TEST_F(Strikes, ASeveredLimbCannotStart) {
    struct Case {
        const char* name;
        kn::Ref<kn::D6Joint> KT_Player::*joint;
        bool KT_Inputs::*input;
        bool KT_Controller::*flag;
    };
    const Case cases[] = {
        {"arm", &KT_Player::armLeftJoint, &KT_Inputs::keyPunchLeft_Input, &KT_Controller::punchingLeft},
        {"hand", &KT_Player::handRightJoint, &KT_Inputs::keyPunchRight_Input, &KT_Controller::punchingRight},
        {"leg", &KT_Player::legLeftJoint, &KT_Inputs::keyKickLeft_Input, &KT_Controller::kickingLeft},
        {"foot", &KT_Player::footRightJoint, &KT_Inputs::keyKickRight_Input, &KT_Controller::kickingRight},
        {"arm reach", &KT_Player::armRightJoint, &KT_Inputs::mouseRight_input, &KT_Controller::reachingRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mover m = spawnMover();
        step();
        (m.body.rig.*c.joint)->connectedBody.reset();  // as a sever leaves it
        m.inputs.*c.input = true;
        step(3);
        EXPECT_FALSE(m.controller.*c.flag);
        engine.destroy(m.body.root);
        step();
    }
}

// A full charge released at a standing opponent an arm's length away lands on its head with the
// fist, fast enough to count, takes the punch damage and the head's 5 once and pushes the head
// away; the striker stays on its feet and nearly in place.
TEST_F(Strikes, AChargedPunchLandsAndTheStrikerStays) {
    Pair p = face();
    const float punchDamage = p.striker.body.root.getComponent<CharacterStats>()->punchDamage;
    const kn::Vec3 pelvis = p.striker.body.pelvis().position();
    const kn::Vec3 head = headOf(p.target);
    charge(&KT_Inputs::keyPunchRight_Input, p.striker, 1);
    const float drift = stepWatchingDrift(p.striker, pelvis, 25);
    EXPECT_GE(record(p.striker).maxStrikeSpeed, 35);
    EXPECT_GE(record(p.target).hitsTaken, 1);
    EXPECT_EQ(record(p.target).lastImpactPart, "Head");
    EXPECT_EQ(100 - hp(p.target), punchDamage + 5);
    EXPECT_GT(headOf(p.target).z - head.z, 0.05f);  // away from the striker, along +z
    EXPECT_LT(drift, 1);
    EXPECT_TRUE(p.striker.body.state.isAlive && !p.striker.body.state.isKnockedOut);
}

// A full charge at a head out of reach lunges the striker after its fist, but not far: the
// chest takes back what the arm throws.
TEST_F(Strikes, AMissedPunchLungesLessThanTwoMetres) {
    Pair p = face(1.5f);
    const kn::Vec3 pelvis = p.striker.body.pelvis().position();
    charge(&KT_Inputs::keyPunchRight_Input, p.striker, 1);
    const float drift = stepWatchingDrift(p.striker, pelvis, 50);
    EXPECT_EQ(record(p.striker).maxStrikeSpeed, 0);
    EXPECT_LT(drift, 2);
    EXPECT_TRUE(p.striker.body.upright());
}

// A full kick from either leg at a standing opponent, from close in to a leg's length off,
// lands on the belly with the shoe, fast enough to count, and takes the kick damage and the
// belly's 4 once, though the shoe brushes the hips in the same step; the striker stays on its
// feet, nearly in place, its pelvis lifted little. Close in, the raised knee gives way against
// the opponent's body instead of driving the two apart.
TEST_F(Strikes, AChargedKickLandsOnTheBellyAndTheStrikerStays) {
    for (float apart : {0.4f, 0.7f, 0.8f, 0.95f}) {
        for (bool left : {true, false}) {
            SCOPED_TRACE(testing::Message() << (left ? "left" : "right") << " from " << apart << " m");
            Pair p = face(apart);
            const float kickDamage = p.striker.body.root.getComponent<CharacterStats>()->kickDamage;
            const kn::Vec3 pelvis = p.striker.body.pelvis().position();
            charge(left ? &KT_Inputs::keyKickLeft_Input : &KT_Inputs::keyKickRight_Input, p.striker, 1);
            float lift = 0;
            bool stood = true;
            const float drift = stepWatchingDrift(p.striker, pelvis, 50, [&] {
                lift = std::max(lift, p.striker.body.rootHeight() - pelvis.y);
                stood = stood && p.striker.body.upright();
            });
            EXPECT_GE(record(p.striker).maxStrikeSpeed, 35);
            EXPECT_GE(record(p.target).hitsTaken, 1);
            EXPECT_EQ(100 - hp(p.target), kickDamage + 4);  // the belly's bonus
            EXPECT_LT(drift, 1);
            EXPECT_LT(lift, 0.5f);
            EXPECT_TRUE(stood);
            engine.destroy(p.striker.body.root);
            engine.destroy(p.target.body.root);
            step();
        }
    }
}

TEST_F(Strikes, AKicksLiftRaisesTheRootLessThanHalfAMetre) {
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        Mover m = spawnMover();
        step(10);
        const float start = m.body.rootHeight();
        charge(left ? &KT_Inputs::keyKickLeft_Input : &KT_Inputs::keyKickRight_Input, m, 1);
        EXPECT_LT(stepWatchingHeight(m, 50) - start, 0.5f);
        EXPECT_FALSE(m.controller.kicking);
        engine.destroy(m.body.root);
        step();
    }
}

// An AI opponent 3 m off walks up to a standing fighter and strikes it from where its blows
// land: within 20 s it has struck at 35 m/s or more and taken hit points.
TEST_F(Strikes, TheSimpleAIWalksUpAndLandsItsBlows) {
    Mover target = spawnMover();
    Mover ai = spawnMover({0, 0, 3}, kn::lookRotation(-kn::kForward), [](kn::Object& built) {
        built.name = "AI";
        KT_Inputs& inputs = *built.getComponent<KT_Inputs>();
        inputs.isMobileMode = false;
        inputs.simpleAI = true;
    });
    ai.controller.AddGo(target.body.hub.health->head.get());
    target.controller.AddGo(ai.body.hub.health->head.get());
    step(int(20 / kStep));
    EXPECT_GE(record(ai).maxStrikeSpeed, 35);
    EXPECT_GE(record(target).hitsTaken, 1);
    EXPECT_LT(hp(target), 100);
}

// A kick's reset gives the leg its drives back where the leg stands, and the gait's slow pull
// takes it back to rest: put back at once on rest targets, a knee folded under the body by a
// kick from a kneel straightened on its drive in a step and threw the fighter up (0.2 m past its
// standing height here; in play, crouched fighters flew 2.5 m up).
TEST_F(Strikes, AKickFromAKneelStandsUpWithoutThrowingTheFighter) {
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        Mover m = spawnMover();
        step(25);
        const float standing = m.body.rootHeight();
        m.inputs.keyKneel_Input = true;
        step(50);
        charge(left ? &KT_Inputs::keyKickLeft_Input : &KT_Inputs::keyKickRight_Input, m, 0.6f);
        step(10);
        m.inputs.keyKneel_Input = false;  // stands up as the kick's reset comes
        EXPECT_LT(stepWatchingHeight(m, 150) - standing, 0.06f);
        EXPECT_TRUE(m.body.upright());
        EXPECT_NEAR(m.body.rootHeight(), standing, 0.05f);
        engine.destroy(m.body.root);
        step();
    }
}

}  // namespace
}  // namespace combat_test

