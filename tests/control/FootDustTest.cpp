// Dust under a running foot: the conditions, where the puff goes, and the game's own dust
// effect, which plays and then removes itself.
#include "TestFighter.h"
#include "content/FootDustEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/render/ParticleSystem.h"
#include "game/control/KT_FootDust.h"

#include <gtest/gtest.h>

namespace kt::test {
namespace {

struct DustFixture : ::testing::Test {
    kn::Engine engine;
    kn::Object& floor = spawnFloor(engine);
    kn::Object& effects = engine.createObject("Particle Container");
    TestFighter fighter = spawnTestFighter(engine, "Fighter", {0, 1, 0});
    kn::Object& foot = fighter.part("Foot_Left");
    KT_FootDust& dust = foot.addComponent<KT_FootDust>();

    DustFixture() {
        dust.dependencies = fighter.hub;
        dust.dustParticle = buildFootDust;
        fighter.state->particleContainer = effects;
        fighter.inputs->isMobileMode = true;  // the test writes the intent
        fighter.controller->setEnabled(false);  // and the movement flags, which it would overwrite
        engine.runFrame(kFrame);
    }
    void run(bool held, kn::Vec3 moveDir) {
        fighter.inputs->keyRun_Input = held;
        fighter.controller->moveDir = moveDir;
    }
    std::size_t puffs() const { return effects.children().size(); }
    void touch(kn::Object& other) {
        kn::Contact contact;
        contact.otherObject = &other;
        dust.onContactBegin(contact);
    }
};

TEST_F(DustFixture, OnlyARunningFootOnTheGroundTouchingSomethingElseRaisesDust) {
    struct Case {
        const char* name;
        bool run;
        kn::Vec3 moveDir;
        float rootHeight;           // over the floor; the ground check reaches 1.8 m
        const char* touched;        // "floor", or a part of the fighter itself
        bool dust;
    };
    const Case cases[] = {
        {"running", true, {0, 0, 1}, 1.0f, "floor", true},
        {"walking", false, {0, 0, 1}, 1.0f, "floor", false},
        {"running on the spot", true, {0, 0, 0}, 1.0f, "floor", false},
        {"running in the air", true, {0, 0, 1}, 3.0f, "floor", false},
        {"own other foot", true, {0, 0, 1}, 1.0f, "Foot_Right", false},
        {"own hand", true, {1, 0, 0}, 1.0f, "Hand_Left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter.part("Root").transform().setPosition({0, c.rootHeight, 0});
        engine.runFrame(kFrame);  // the body follows its object at the next step
        run(c.run, c.moveDir);
        std::size_t before = puffs();
        touch(std::string_view(c.touched) == "floor" ? floor : fighter.part(c.touched));
        EXPECT_EQ(puffs() - before, c.dust ? 1u : 0u);
    }
}

TEST_F(DustFixture, ThePuffRisesAtTheSoleTurnedAsTheFootAndThenGoes) {
    foot.transform().setRotation(kn::E(0, 40, 0));
    run(true, {0, 0, 1});
    touch(floor);
    ASSERT_EQ(puffs(), 1u);
    kn::Object& puff = *effects.children()[0];
    kn::Vec3 expected = foot.transform().position() - kn::Vec3(0, 0.4f, 0);
    EXPECT_NEAR(glm::distance(puff.transform().position(), expected), 0, 1e-5f);
    EXPECT_LT(kn::angleBetween(puff.transform().rotation(), kn::E(0, 40, 0)), 0.01f);

    auto* particles = puff.getComponent<kn::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    engine.runFrame(kFrame);
    EXPECT_GT(particles->particleCount(), 0);
    for (int i = 0; i < 90 && puffs() > 0; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(puffs(), 0u);  // gone within 1.5 s
}

TEST_F(DustFixture, ACrateKnockedAgainstTheFootRaisesDust) {
    // A real contact: a crate slid into the (kinematic) foot from the outside.
    kn::Object& crate = engine.createObject("Crate");
    crate.transform().setPosition(foot.transform().position() + kn::Vec3(-0.6f, 0, 0));
    crate.addComponent<kn::BoxCollider>().size = kn::Vec3(0.2f);
    auto& body = crate.addComponent<kn::RigidBody>();
    body.useGravity = false;
    engine.runFrame(kFrame);
    body.setVelocity({3, 0, 0});
    run(true, {0, 0, 1});
    for (int i = 0; i < 30 && puffs() == 0; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(puffs(), 1u);
}

}  // namespace
}  // namespace kt::test
