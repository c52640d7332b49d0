// The script player through a real engine: what reaches Input, and which body an impulse
// finds.
#include "app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace kn;

namespace {

constexpr double kFrame = 1.0 / 60;

struct PlayerFixture : ::testing::Test {
    Engine engine;
    Input& input = Input::of(engine);
    PhysicsWorld& physics = PhysicsWorld::of(engine);
    double clock = 0;

    void frames(ScriptPlayer& player, int n) {
        for (int i = 0; i < n; ++i) {
            clock += kFrame;
            player.runDue(clock, engine);
            engine.runFrame(float(kFrame));
        }
    }
    RigidBody& body(Object& o) {
        o.addComponent<SphereCollider>().radius = 0.1f;
        RigidBody& b = o.addComponent<RigidBody>();
        b.setUseGravity(false);
        return b;
    }
};

}  // namespace

TEST_F(PlayerFixture, AKeyPressIsDownInItsFrameAndUpInTheNext) {
    Script script = parseScript("0.05 key press Space\n0.1 key down W\n");
    ScriptPlayer player(script.commands);
    frames(player, 2);  // to 0.033 s
    EXPECT_FALSE(input.key(Key::Space));
    frames(player, 1);  // 0.05 s
    EXPECT_TRUE(input.keyDown(Key::Space));
    EXPECT_TRUE(input.key(Key::Space));
    frames(player, 1);
    EXPECT_TRUE(input.keyUp(Key::Space));
    EXPECT_FALSE(input.key(Key::Space));
    frames(player, 2);  // 0.1 s, reached to within rounding
    EXPECT_TRUE(input.keyDown(Key::W));
}

TEST_F(PlayerFixture, MouseWheelAndTimeScaleCommands) {
    Script script = parseScript("0 mouse down right\n0 mouse move 5 -3\n0 wheel 2\n0 timescale 0.25\n");
    ScriptPlayer player(script.commands);
    frames(player, 1);
    EXPECT_TRUE(input.mouseButtonDown(MouseButton::Right));
    EXPECT_EQ(input.pointerDelta(), Vec2(5, -3));
    EXPECT_EQ(input.wheel(), Vec2(0, 2));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);
}

TEST_F(PlayerFixture, ImpulsesFindThePartBelowTheTarget) {
    // A player whose tagged root is a sibling of its head, as in a fighter's container.
    Object& container = engine.createObject("Player_Container");
    Object& root = container.createChild("Root");
    root.tag = "Player";
    RigidBody& playerHead = body(container.createChild("Head"));
    body(root);
    // Two opponents; the second is the newest.
    RigidBody* enemyHeads[2];
    for (RigidBody*& head : enemyHeads) {
        Object& enemy = engine.createObject("Enemy");
        Object& part = enemy.createChild("Head");
        part.tag = "Enemy";
        head = &body(part);
    }
    // A named object whose part is a collider below the body's object.
    Object& crate = engine.createObject("Crate");
    RigidBody& crateBody = crate.addComponent<RigidBody>();
    crateBody.setUseGravity(false);
    crateBody.mass = 2;
    crate.createChild("Lid").addComponent<SphereCollider>().radius = 0.2f;

    Script script = parseScript(
        "0 impulse player Head 0 0 3\n"
        "0 impulse enemy Head 0 2 0\n"
        "0 impulse Crate Lid 4 0 0\n"
        "0 impulse nobody Head 1 0 0\n"  // said on standard error; the run goes on
        "0 impulse player Elbow 1 0 0\n");
    ASSERT_TRUE(script.errors.empty());
    ScriptPlayer player(script.commands);
    frames(player, 1);
    const float m = playerHead.mass;  // the body's default mass
    EXPECT_NEAR(playerHead.velocity().z, 3 / m, 1e-4f);
    EXPECT_NEAR(enemyHeads[1]->velocity().y, 2 / m, 1e-4f);
    EXPECT_EQ(enemyHeads[0]->velocity(), Vec3(0));
    EXPECT_NEAR(crateBody.velocity().x, 2, 1e-4f);
}

// A knockout hands the game the target fighter's "Root" part; a target that is no fighter is
// said on standard error and knocks nobody out.
TEST_F(PlayerFixture, AKnockoutHandsTheGameTheTargetsRoot) {
    Object& fighter = engine.createObject("Fighter_One");
    Object& root = fighter.createChild("Player_Container").createChild("Root");
    std::vector<Object*> knocked;
    Script script = parseScript("0 knockout Fighter_One\n0 knockout nobody\n");
    ASSERT_TRUE(script.errors.empty());
    ScriptPlayer player(script.commands, [&](Object& part) {
        knocked.push_back(&part);
        return true;
    });
    frames(player, 1);
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_EQ(knocked[0], &root);
}
