// The effects a blow shows on the real template: sparks where it lands, a burst at the head on a
// knock-out, and stars that circle with the head while the fighter lies knocked out.
#include "FighterWorld.h"

#include "engine/render/ParticleSystem.h"

namespace fighter_test {
namespace {

class BlowEffects : public FighterWorld {
protected:
    kn::Object& container = engine.createObject("Particle_Container");

    Fighter fighter() {
        Fighter f = spawn();
        f.state.particleContainer = container;
        step();
        return f;
    }
    static int sparks(const kn::Object& effect) {
        int alive = 0;
        for (kn::ParticleSystem* system : const_cast<kn::Object&>(effect).getComponentsInChildren<kn::ParticleSystem>())
            alive += system->particleCount();
        return alive;
    }
};

// Both bursts show at once where they are spawned and are gone within a second.
TEST_F(BlowEffects, BurstsShowWhereTheBlowLandsAndRemoveThemselves) {
    struct Case {
        const char* name;
        std::function<void(Fighter&)> blow;
        const char* effect;
    };
    const Case cases[] = {
        {"reaction",
         [](Fighter& f) {
             f.state.impactedPart = f.rig.bodyUpperPhysics;
             f.state.impactForce = 0;
             f.state.Damaged("Floor", nullptr);
         },
         "Impact"},
        {"knock-out", [](Fighter& f) { f.state.KnockedOut(); }, "Knock_Out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = fighter();
        c.blow(f);
        kn::Object* effect = container.findChild(c.effect);
        ASSERT_NE(effect, nullptr);
        step();
        EXPECT_GT(sparks(*effect), 10);
        step(50);
        EXPECT_EQ(container.findChild(c.effect), nullptr);
        engine.destroy(f.root);
        step();
    }
}

TEST_F(BlowEffects, StarsCircleWithTheHeadUntilTheFighterIsUpAgain) {
    Fighter f = fighter();
    f.state.KnockedOut();
    kn::Object* stars = f.rig.headPhysics->object().findChild("Knock_Out_Stars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(f.state.knockedOutStars.get(), stars);

    step(10);
    const kn::Quat before = stars->transform().localRotation;
    step(5);
    EXPECT_GT(kn::angleBetween(before * kn::kForward, stars->transform().localRotation * kn::kForward), 20);
    EXPECT_GT(sparks(*stars), 3 * 5);  // three stars, each with its tail
    // The specks are born on the circle round the head, wherever the head has gone.
    for (kn::ParticleSystem* star : stars->getComponentsInChildren<kn::ParticleSystem>())
        for (const kn::Particle& speck : star->particles())
            if (speck.age < 0.05f) EXPECT_LT(glm::distance(speck.position, f.rig.headPhysics->position()), 0.4f);

    ASSERT_GT(stepUntil([&] { return f.state.balanced; }, 500), 0);
    step();
    EXPECT_FALSE(f.state.knockedOutStars);
    EXPECT_EQ(f.rig.headPhysics->object().findChild("Knock_Out_Stars"), nullptr);
}

}  // namespace
}  // namespace fighter_test
