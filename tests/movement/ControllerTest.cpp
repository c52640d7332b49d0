// The controller on the real template, headless: speeds on the ground and in the air, facing,
// the jump's push and cap, kneeling and head tracking.
#include "MovementWorld.h"

#include <cmath>
#include <vector>

namespace movement_test {
namespace {

class Controller : public MovementWorld {};

// With the fixed follow camera at a positive offset the movement axes point away from it:
// forward input walks towards -z.
TEST_F(Controller, TheMovementAxesGiveAHorizontalUnitDirection) {
    Mover m = spawnMover();
    struct Case {
        kn::Vec2 keys;
        kn::Vec3 direction;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{{0, 1}, {0, 0, -1}}, {{1, 0}, {-1, 0, 0}}, {{1, 1}, {-d, 0, -d}}, {{0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.x << "," << c.keys.y);
        m.inputs.key_Inputs = c.keys;
        step();
        EXPECT_NEAR(glm::distance(m.controller.moveDir, c.direction), 0, 1e-5f);
    }
}

// In velocity mode at full smoothed length the root is set to the target speed each step:
// walking, running, and the cap on a walking speed above it. What the body keeps after the
// world step is a little less, since the pelvis drags the legs along the floor.
TEST_F(Controller, TheVelocityModeHoldsTheTargetSpeed) {
    struct Case {
        const char* name;
        bool run;
        float moveVelocity;
        float speed;
    };
    const Case cases[] = {
        {"walking", false, 5.5f, 5.5f},
        {"running", true, 5.5f, 10},
        {"walking above the cap", false, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mover m = spawnMover();
        m.controller.moveVelocity = c.moveVelocity;
        step();
        m.inputs.key_Inputs = {0, 1};
        m.inputs.keyRun_Input = c.run;
        m.controller.moveDirAcceleration = {0, 0, -1};  // already at full length
        // The speed kept swings with the stride (8.9 to 10 m/s at 10 from one step to the next),
        // so it is read over the last sixth of a second: 5.1, 9.6 and 9.2 m/s.
        step(15);
        float kept = 0;
        for (int n = 0; n < 10; ++n) {
            step();
            kept += m.horizontalSpeed() / 10;
        }
        EXPECT_NEAR(kept, c.speed, 0.1f * c.speed);
        EXPECT_LT(m.velocity().z, 0);
        EXPECT_EQ(m.controller.running, c.run);
        engine.destroy(m.body.root);
        step();
    }
}

// Air control, while the fighter rises from a jump and so is still on its drives: the root is
// set to 1.2 times the walking speed (6.6 m/s), also with the run key held, and it does not
// count as running. The whole body gains that speed over more than the 0.3 s it rises, so
// only its direction and a good share of it are checked.
TEST_F(Controller, AirControlIsAFifthFasterThanWalking) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run);
        Mover m = spawnMover();
        step(25);
        m.inputs.keyJump_Input = true;
        step();
        m.inputs.keyJump_Input = false;
        m.inputs.key_Inputs = {0, 1};
        m.inputs.keyRun_Input = run;
        m.controller.moveDirAcceleration = {0, 0, -1};
        ASSERT_GT(stepUntil([&] { return !m.body.state.Grounded(); }, 20), 0);
        step(4);
        ASSERT_FALSE(m.body.state.Grounded());
        ASSERT_TRUE(m.body.state.active);
        EXPECT_GT(m.horizontalSpeed(), 2.5f);
        EXPECT_LT(m.velocity().z, -2.5f);
        EXPECT_FALSE(m.controller.running);
        engine.destroy(m.body.root);
        step();
    }
}

// The smoothed direction follows the input at 3 per second and, released, shrinks at 0.5 per
// second on the ground with its heading kept; the walk's gait timing is the records'.
TEST_F(Controller, TheSmoothedDirectionGrowsAndFadesOnTheGround) {
    Mover m = spawnMover();
    step();
    m.inputs.key_Inputs = {0, 1};
    step(50);
    const float grown = glm::length(m.controller.moveDirAcceleration);
    EXPECT_GT(grown, 0.9f);
    EXPECT_FLOAT_EQ(m.body.procedural.stepDuration, m.body.procedural.stepDurationRecord);
    m.inputs.key_Inputs = {0, 0};
    step(50);
    const kn::Vec3 faded = m.controller.moveDirAcceleration;
    EXPECT_LT(glm::length(faded), grown * 0.7f);
    EXPECT_GT(glm::length(faded), grown * 0.5f);
    EXPECT_LT(kn::angleBetween(faded, kn::Vec3(0, 0, -1)), 1);
}

TEST_F(Controller, RunningQuickensAndRaisesTheSteps) {
    Mover m = spawnMover();
    step();
    m.inputs.key_Inputs = {0, 1};
    m.inputs.keyRun_Input = true;
    step(5);
    EXPECT_TRUE(m.controller.running);
    EXPECT_FLOAT_EQ(m.body.procedural.stepDuration, 0.4f * m.body.procedural.stepDurationRecord);
    EXPECT_FLOAT_EQ(m.body.procedural.stepHeight, 3 * m.body.procedural.stepHeightRecord);
    m.inputs.key_Inputs = {0, 0};
    m.inputs.keyRun_Input = false;
    step();
    EXPECT_FALSE(m.controller.running);
}

// Walking turns the pelvis to the walking direction, also for a fighter spawned facing
// elsewhere (its root joint holds the spawn's facing as its rest).
TEST_F(Controller, WalkingTurnsThePelvisToTheDirection) {
    const kn::Quat spawnFacings[] = {kn::kIdentity, kn::E(0, 90, 0), kn::E(0, 180, 0)};
    for (kn::Quat spawnFacing : spawnFacings) {
        SCOPED_TRACE(kn::eulerAngles(spawnFacing).y);
        Mover m = spawnMover(kn::Vec3(0), spawnFacing);
        step();
        m.inputs.key_Inputs = {1, 0};  // towards -x
        step(60);
        EXPECT_LT(kn::angleBetween(m.facing(), kn::Vec3(-1, 0, 0)), 15);
        EXPECT_TRUE(m.body.upright());
        engine.destroy(m.body.root);
        step();
    }
}

// The push adds jumpVelocity upwards on each step until its timer passes 0.2 s, and the root
// never rises faster than 8 m/s, however strong the push. The fighter leaves the ground, lands
// and stands again.
TEST_F(Controller, AJumpPushesCappedLeavesTheGroundAndLands) {
    for (float push : {5.0f, 40.0f}) {
        SCOPED_TRACE(push);
        Mover m = spawnMover();
        m.controller.jumpVelocity = push;
        step(25);
        m.inputs.keyJump_Input = true;
        float fastest = 0;
        int pushSteps = 0;
        do {
            step();
            fastest = std::max(fastest, m.velocity().y);
            ++pushSteps;
            EXPECT_TRUE(m.controller.jumped);
        } while (m.controller.jumping && pushSteps < 50);
        EXPECT_GE(pushSteps, 10);
        EXPECT_LE(pushSteps, 11);
        EXPECT_LE(fastest, 8.0f + 1e-3f);

        m.inputs.keyJump_Input = false;
        float highest = 0;
        const int landed = stepUntil(
            [&] {
                highest = std::max(highest, m.body.rootHeight());
                return highest > kFighterPelvisHeight + 0.15f && m.body.state.Grounded() && m.velocity().y <= 0;
            },
            150);
        EXPECT_GT(landed, 0);
        step(150);
        EXPECT_TRUE(m.body.upright());
        EXPECT_NEAR(m.body.rootHeight(), kFighterPelvisHeight, 0.08f);
        engine.destroy(m.body.root);
        step();
    }
}

// The jump key is down for a single frame, and at 60 frames a second one frame in six runs no
// physics step: a press in such a frame still jumps at the next step.
TEST_F(Controller, AJumpPressedInAFrameWithoutAPhysicsStepStillJumps) {
    Mover m = spawnMover();
    step(25);
    m.inputs.keyJump_Input = true;
    engine.runFrame(0.01f);  // half a step: updates run, no physics step does
    m.inputs.keyJump_Input = false;
    EXPECT_FALSE(m.controller.jumping);
    step();
    EXPECT_TRUE(m.controller.jumping);
}

// A press lives until the physics step after it and no longer: one made while the fighter is
// knocked out or in the air is not kept until it could jump, seconds later.
TEST_F(Controller, AJumpPressThatCannotJumpAtOnceIsDropped) {
    struct Case {
        const char* name;
        kn::Vec3 at;
        bool knockedOut;
        float pressFrame;  // s: a frame this long runs no physics step when under 0.02
    };
    const Case cases[] = {
        {"knocked out, frame with a step", {0, 0, 0}, true, kStep},
        {"knocked out, frame without one", {0, 0, 0}, true, 0.01f},
        {"falling, frame with a step", {0, 3, 0}, false, kStep},
        {"falling, frame without one", {0, 3, 0}, false, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mover m = spawnMover(c.at);
        step(c.knockedOut ? 25 : 5);
        if (c.knockedOut) m.body.state.KnockedOut();
        step(30);
        m.inputs.keyJump_Input = true;
        engine.runFrame(c.pressFrame);
        m.inputs.keyJump_Input = false;
        step();
        // Long enough to land, lie out the knock-out and stand up again.
        const int stood = stepUntil([&] { return m.body.upright() && m.body.state.Grounded(); }, 600);
        EXPECT_GT(stood, 0);
        step(50);
        EXPECT_FALSE(m.controller.jumped);
        engine.destroy(m.body.root);
        step();
    }
}

TEST_F(Controller, AJumpWithTheLegsGoneOrInTheAirDoesNotStart) {
    Mover legless = spawnMover({-2, 0, 0});
    Mover airborne = spawnMover({2, 20, 0});
    legless.controller.enableJump = false;
    step();
    for (Mover* m : {&legless, &airborne}) m->inputs.keyJump_Input = true;
    step(3);
    EXPECT_FALSE(legless.controller.jumping);
    EXPECT_FALSE(airborne.controller.jumping);
}

// Held, the kneel bends hips and knees and lowers the pelvis; released, the legs ease back to
// their rest targets and it stands up again.
TEST_F(Controller, KneelingLowersTheFighterAndReleasingStandsItUp) {
    Mover m = spawnMover();
    step(25);
    m.inputs.keyKneel_Input = true;
    step(75);
    EXPECT_TRUE(m.controller.kneeling);
    EXPECT_LT(kn::angleBetween(m.body.rig.legLeftJoint->targetRotation, kn::E(100, 0, 0)), 1);
    EXPECT_LT(kn::angleBetween(m.body.rig.footRightJoint->targetRotation, kn::E(-130, 0, 0)), 1);
    EXPECT_LT(m.body.rootHeight(), kFighterPelvisHeight - 0.25f);

    m.inputs.keyKneel_Input = false;
    step();
    EXPECT_FALSE(m.controller.kneeling);
    step(150);  // the legs come back at the template's slow rate of 2
    EXPECT_LT(kn::angleBetween(m.body.rig.legLeftJoint->targetRotation, kn::kIdentity), 0.5f);
    EXPECT_LT(kn::angleBetween(m.body.rig.footRightJoint->targetRotation, kn::kIdentity), 0.5f);
    EXPECT_NEAR(m.body.rootHeight(), kFighterPelvisHeight, 0.08f);
    EXPECT_TRUE(m.body.upright());
}

// ---------------------------------------------------------------- head tracking

class HeadTracking : public MovementWorld {
protected:
    kn::Object& target(const char* name, kn::Vec3 at) {
        kn::Object& o = engine.createObject(name);
        o.transform().localPosition = at;
        return o;
    }
};

TEST_F(HeadTracking, TheNearestCandidateInRangeIsLookedAt) {
    Mover m = spawnMover();
    step();
    const kn::Vec3 head = m.body.rig.headPhysics->position();
    kn::Object& left = target("Left", head + kn::Vec3(-2, 0, 2));
    kn::Object& twin = target("Twin", head + kn::Vec3(-2, 0, 2));
    kn::Object& far = target("Far", head + kn::Vec3(0, 0, 7));
    for (kn::Object* o : {&far, &left, &twin}) m.controller.AddGo(o);
    step();
    EXPECT_EQ(m.controller.trackObject.get(), &left);  // the earlier of two at the same distance
    EXPECT_TRUE(m.controller.headTracking);
    step(30);
    // The head turns to the target on the fighter's left (-x); the body turns after it.
    const kn::Vec3 toTarget = kn::normalizedOrZero(left.transform().position() - m.body.rig.headPhysics->position());
    const kn::Vec3 gaze = m.body.rig.headPhysics->rotation() * kn::kForward;
    EXPECT_LT(kn::angleBetween(kn::projectOnPlane(gaze, kn::kUp), kn::projectOnPlane(toTarget, kn::kUp)), 15);

    // Out of range: the nearest is still kept, but not looked at.
    m.controller.RemoveGo(&left);
    m.controller.RemoveGo(&twin);
    step();
    EXPECT_EQ(m.controller.trackObject.get(), &far);
    EXPECT_FALSE(m.controller.headTracking);
}

TEST_F(HeadTracking, InactiveCandidatesLeaveTheListOnePerStep) {
    Mover m = spawnMover();
    step();
    const kn::Vec3 head = m.body.rig.headPhysics->position();
    kn::Object& a = target("A", head + kn::Vec3(0, 0, 1));
    kn::Object& b = target("B", head + kn::Vec3(0, 0, 2));
    kn::Object& c = target("C", head + kn::Vec3(0, 0, 3));
    for (kn::Object* o : {&a, &b, &c}) m.controller.AddGo(o);
    step();
    EXPECT_TRUE(m.controller.headTracking);
    a.setActive(false);
    b.setActive(false);
    step();
    EXPECT_FALSE(m.controller.headTracking);  // the nearest is inactive
    EXPECT_EQ(m.controller.headTrackContainer.size(), 2u);
    step();
    ASSERT_EQ(m.controller.headTrackContainer.size(), 1u);
    EXPECT_EQ(m.controller.headTrackContainer[0].get(), &c);
    step();
    EXPECT_EQ(m.controller.trackObject.get(), &c);
    EXPECT_TRUE(m.controller.headTracking);

    // A list emptied keeps the last target.
    m.controller.RemoveGo(&c);
    step();
    EXPECT_EQ(m.controller.trackObject.get(), &c);
}

}  // namespace
}  // namespace movement_test
