// The whole fighter, physically: it stands, recovers from a knock-out, lands a drop and takes a
// push, with nothing but its drives and its state.
#include "FighterWorld.h"

#include "content/SandboxScene.h"
#include "game/control/KT_Inputs.h"

#include <algorithm>

namespace fighter_test {
namespace {

using Standing = FighterWorld;

// What a run of steps saw of a fighter's pelvis.
struct Watch {
    float minHeight = 1e9f, maxHeight = -1e9f, maxTilt = 0, maxDrift = 0;
    bool everLoose = false;
    void see(const Fighter& f, kn::Vec3 start) {
        minHeight = std::min(minHeight, f.rootHeight());
        maxHeight = std::max(maxHeight, f.rootHeight());
        maxTilt = std::max(maxTilt, f.tilt());
        kn::Vec3 d = f.pelvis().position() - start;
        maxDrift = std::max(maxDrift, glm::length(kn::Vec2(d.x, d.z)));
        everLoose = everLoose || f.loose();
    }
};

TEST_F(Standing, StaysUprightForAMinuteWithoutInput) {
    Fighter f = spawn();
    step(50);
    const kn::Vec3 start = f.pelvis().position();
    EXPECT_NEAR(start.y, kFighterPelvisHeight, 0.05f);
    Watch watch;
    for (int i = 0; i < 3000; ++i) {
        step();
        watch.see(f, start);
    }
    EXPECT_TRUE(f.upright());
    EXPECT_FALSE(watch.everLoose);
    EXPECT_LT(watch.maxHeight - watch.minHeight, 0.02f);
    EXPECT_LT(watch.maxTilt, 3);
    EXPECT_LT(watch.maxDrift, 0.05f);
}

// Up again, the pelvis stands upright above the legs; the legs keep the wide stance of the
// getting-up until the gait eases them back to their rest targets.
TEST_F(Standing, AfterAKnockOutItLiesLimpThenGetsUpAgain) {
    struct Case {
        const char* name;
        kn::Vec3 blow;
    };
    for (auto [name, blow] : {Case{"on its back", -kn::kForward}, Case{"on its face", kn::kForward},
                              Case{"on its side", kn::kRight}}) {
        SCOPED_TRACE(name);
        Fighter f = spawn();
        step(50);
        f.state.impactDir = blow;
        f.state.KnockedOut();
        step(90);  // still lying: it gets up after 2 s on the ground
        EXPECT_TRUE(f.lyingKnockedOut());
        EXPECT_LT(f.rootHeight(), 0.3f);

        ASSERT_GT(stepUntil([&] { return f.upright(); }, 300), 0);
        Watch watch;
        for (int i = 0; i < 100; ++i) {
            step();
            watch.see(f, f.pelvis().position());
        }
        EXPECT_FALSE(watch.everLoose);
        EXPECT_TRUE(f.upright());
        EXPECT_GT(watch.minHeight, 0.4f);
        EXPECT_LT(f.tilt(), 10);
        engine.destroy(f.root);
        step();
    }
}

TEST_F(Standing, DroppedOffTheLedgeItGoesLooseLandsAndStandsAgain) {
    engine.loadScene(engine.addScene(sandbox::kName, buildSandbox));
    // The landing is what is tested here, not a fight: the sandbox's opponent, whose blows shove
    // the player towards the ledge, is taken out, and the dropped fighter's simple AI is switched
    // off (down on the floor it would be within sight of the player, walk up and fight).
    engine.destroy(*engine.find(sandbox::kOpponentName));
    kn::Object& root = *engine.find(sandbox::kLedgeFighterName);
    auto* hub = root.getComponent<KT_Dependencies>();
    Fighter f{root, *hub, *hub->player, *hub->state, *hub->procedural};
    root.getComponent<KT_Inputs>()->setEnabled(false);
    step(50);
    ASSERT_TRUE(f.upright());
    ASSERT_NEAR(f.rootHeight(), sandbox::kLedgeTop + kFighterPelvisHeight, 0.05f);

    // Run off the edge: the whole body moves towards it, fast enough that the feet's friction
    // cannot stop it in the 0.45 m to the edge.
    for (auto* body : root.getComponentsInChildren<kn::RigidBody>()) body->setVelocity({4, 0, 0});
    ASSERT_GT(stepUntil([&] { return f.loose(); }, 100), 0);
    ASSERT_GT(stepUntil([&] { return f.state.isGrounded; }, 200), 0);
    const int standing = stepUntil([&] { return f.upright(); }, 500);
    ASSERT_GT(standing, 0);
    step(150);
    EXPECT_TRUE(f.upright());
    EXPECT_NEAR(f.rootHeight(), kFighterPelvisHeight, 0.08f);
    EXPECT_LT(f.tilt(), 10);
    EXPECT_GT(f.pelvis().position().x, sandbox::kLedgeCentre.x + sandbox::kLedgeSize.x / 2);  // below, off the ledge
}

TEST_F(Standing, AModeratePushOnTheUpperBodyIsAbsorbed) {
    struct Case {
        const char* name;
        kn::Vec3 impulse;  // N·s on the upper torso
    };
    const Case cases[] = {{"forward", {0, 0, 40}}, {"backward", {0, 0, -40}}, {"sideways", {40, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = spawn();
        step(50);
        const kn::Vec3 start = f.pelvis().position();
        f.rig.bodyUpperPhysics->addForce(c.impulse, kn::ForceMode::Impulse);
        Watch watch;
        for (int i = 0; i < 150; ++i) {
            step();
            watch.see(f, start);
        }
        EXPECT_FALSE(watch.everLoose);
        EXPECT_TRUE(f.upright());
        EXPECT_GT(watch.minHeight, start.y - 0.15f);
        EXPECT_LT(f.tilt(), 10);
        engine.destroy(f.root);
        step();
    }
}

}  // namespace
}  // namespace fighter_test
