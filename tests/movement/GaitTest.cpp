// The gait on the real template, headless: the alternating step cycle, the running pose, the
// jump and flight poses, and the rest pose coming back.
#include "MovementWorld.h"

#include <string>

namespace movement_test {
namespace {

class Gait : public MovementWorld {
protected:
    static float angleToRest(const kn::D6Joint& joint) { return kn::angleBetween(joint.targetRotation, kn::kIdentity); }
    float legsAwayFromRest(const Mover& m) const {
        const KT_Player& rig = m.body.rig;
        return std::max({angleToRest(*rig.legLeftJoint), angleToRest(*rig.legRightJoint), angleToRest(*rig.footLeftJoint),
                         angleToRest(*rig.footRightJoint)});
    }
};

// Standing still with no lean: nothing steps and the legs stay at rest.
TEST_F(Gait, StandingStillTakesNoStep) {
    Mover m = spawnMover();
    for (int i = 0; i < 100; ++i) {
        step();
        ASSERT_FALSE(m.body.procedural.isSteppingLeft() || m.body.procedural.isSteppingRight()) << i;
    }
    EXPECT_LT(legsAwayFromRest(m), 0.5f);
}

// While walking the legs take turns: each step lasts about 0.27 s and hands over to the other
// leg, and the stepping foot is, on the whole, the one swung ahead.
TEST_F(Gait, WalkingStepsRightLeftRightInTurn) {
    Mover m = spawnMover();
    step(10);
    m.inputs.key_Inputs = {0, 1};
    std::string steps;  // one letter per step begun
    char current = 0;
    float lead = 0;  // summed lead of the stepping foot over the other in the walking direction (-z), m
    for (int i = 0; i < 150; ++i) {
        step();
        const KT_Procedural& p = m.body.procedural;
        EXPECT_FALSE(p.isSteppingLeft() && p.isSteppingRight()) << i;
        char now = p.isSteppingRight() ? 'R' : p.isSteppingLeft() ? 'L' : 0;
        if (now && now != current) steps += now;
        current = now;
        if (now && i > 30) {
            const float rightAhead = m.body.rig.footLeftPhysics->position().z - m.body.rig.footRightPhysics->position().z;
            lead += now == 'R' ? rightAhead : -rightAhead;
        }
    }
    SCOPED_TRACE(steps);
    ASSERT_GE(steps.size(), 8u);  // 3 s at 0.28 s a step
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;
    EXPECT_GT(lead, 0.1f);  // on the whole, the stepping foot is the one swung ahead
    EXPECT_TRUE(m.body.upright());
    EXPECT_GT(m.body.tilt(), 0.5f);  // it sways like a body, not a post
    EXPECT_LT(m.body.tilt(), 25);
}

// Released, the cycle stops and the legs return to their rest targets.
TEST_F(Gait, StoppingBringsTheLegsBackToRest) {
    Mover m = spawnMover();
    step(10);
    m.inputs.key_Inputs = {0, 1};
    step(60);
    EXPECT_GT(legsAwayFromRest(m), 5);
    m.inputs.key_Inputs = {0, 0};
    step(2);
    EXPECT_FALSE(m.body.procedural.isSteppingLeft() || m.body.procedural.isSteppingRight());
    step(150);
    EXPECT_LT(legsAwayFromRest(m), 0.5f);
    EXPECT_LT(m.horizontalSpeed(), 0.3f);
    EXPECT_TRUE(m.body.upright());
}

// Running leans the torso into the run and stiffens the arms; walking again gives the arms
// their own drives back.
TEST_F(Gait, RunningLeansInAndStiffensTheArmsUntilTheNextWalk) {
    Mover m = spawnMover();
    step(10);
    m.inputs.key_Inputs = {0, 1};
    m.inputs.keyRun_Input = true;
    step(30);
    const KT_Player& rig = m.body.rig;
    EXPECT_LT(kn::angleBetween(rig.bodyUpperJoint->targetRotation, kn::E(-60, 0, 0)), 15);
    EXPECT_EQ(rig.armLeftJoint->slerpDrive.positionSpring, rig.armsPoseSpring);
    EXPECT_EQ(rig.handRightJoint->slerpDrive.positionSpring, rig.armsPoseSpring);
    EXPECT_TRUE(m.body.upright());

    m.inputs.keyRun_Input = false;
    step();
    EXPECT_EQ(rig.armLeftJoint->slerpDrive.positionSpring, rig.armLeftSpring);
    EXPECT_EQ(rig.handRightJoint->slerpDrive.positionSpring, rig.handRightSpring);
}

// A jump: crouched legs during the push, tucked legs while still rising, legs reaching down
// when falling, and the rest pose back after landing.
TEST_F(Gait, AJumpCrouchesTucksReachesAndLandsBackInTheRestPose) {
    Mover m = spawnMover();
    step(25);
    m.inputs.keyJump_Input = true;
    step(8);
    ASSERT_TRUE(m.controller.jumping);
    const KT_Player& rig = m.body.rig;
    EXPECT_LT(kn::angleBetween(rig.footLeftJoint->targetRotation, kn::E(-120, 0, 0)), 40);
    m.inputs.keyJump_Input = false;

    ASSERT_GT(stepUntil([&] { return !m.controller.jumping; }, 10), 0);
    bool tucked = false, reaching = false;
    for (int i = 0; i < 100 && !(reaching && m.body.state.Grounded()); ++i) {
        step();
        if (m.body.state.Grounded()) continue;
        if (m.velocity().y > 0)
            tucked |= kn::angleBetween(rig.legLeftJoint->targetRotation, kn::E(90, 30, 30)) < 45;
        else
            reaching |= kn::angleBetween(rig.legLeftJoint->targetRotation, kn::E(90, 5, 0)) < 45;
    }
    EXPECT_TRUE(tucked);
    EXPECT_TRUE(reaching);
    step(150);
    EXPECT_LT(legsAwayFromRest(m), 1);
    EXPECT_TRUE(m.body.upright());
}

// After a knock-out the fighter gets up with its legs splayed; once up, they return to rest
// and it stands straight rather than staying in a crouch.
TEST_F(Gait, AfterAKnockOutTheLegsReturnToRest) {
    Mover m = spawnMover();
    step(25);
    m.body.state.impactDir = {0, 0, 1};
    m.body.state.KnockedOut();
    ASSERT_GT(stepUntil([&] { return m.body.upright(); }, 600), 0);
    step(150);  // the legs come back at the template's slow rate of 2
    EXPECT_LT(legsAwayFromRest(m), 1);
    EXPECT_NEAR(m.body.rootHeight(), kFighterPelvisHeight, 0.1f);
}

TEST_F(Gait, AKnockedOutFighterIsLeftAlone) {
    Mover m = spawnMover();
    step(25);
    m.body.state.RagdollMode();
    m.body.state.isKnockedOut = true;
    const kn::Quat leg{0.9f, 0.1f, 0.2f, 0.1f};
    m.body.rig.legLeftJoint->targetRotation = leg;
    m.inputs.key_Inputs = {0, 1};
    step(10);
    EXPECT_EQ(m.body.rig.legLeftJoint->targetRotation, leg);
    EXPECT_FALSE(m.body.procedural.isSteppingLeft() || m.body.procedural.isSteppingRight());
}

}  // namespace
}  // namespace movement_test
