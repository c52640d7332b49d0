#pragma once
// A headless engine with its physics, a floor, and fighters spawned from the real template.
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <gtest/gtest.h>

#include <functional>

namespace fighter_test {

// The components of one spawned fighter.
struct Fighter {
    kn::Object& root;
    KT_Dependencies& hub;
    KT_Player& rig;
    KT_State& state;
    KT_Procedural& procedural;

    kn::RigidBody& pelvis() const { return *rig.rootPhysics; }
    float rootHeight() const { return pelvis().position().y; }
    // Degrees between the pelvis's up and the world's.
    float tilt() const { return kn::angleBetween(pelvis().rotation() * kn::kUp, kn::kUp); }
    bool upright() const { return state.active && state.balanced && !state.isKnockedOut; }
    bool loose() const { return !state.active && !state.balanced && !state.isKnockedOut; }
    bool gettingUp() const { return state.active && !state.balanced; }
    bool lyingKnockedOut() const { return !state.active && state.isKnockedOut; }
};

class FighterWorld : public ::testing::Test {
protected:
    static constexpr float kStep = kn::Time::kPhysicsStep;

    kn::Engine engine{7};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);

    void SetUp() override {
        kn::PhysicsLayers::reset();
        nameFighterLayers();
        kn::Object& floor = engine.createObject("Floor");
        floor.transform().localPosition = {0, -0.25f, 0};
        floor.addComponent<kn::BoxCollider>().size = {40, 0.5f, 40};
    }
    void TearDown() override { kn::PhysicsLayers::reset(); }

    // A fighter standing at a spot of the floor; configure runs on the built tree before any of
    // its components is created, as a template's own data would.
    Fighter spawn(FighterOptions options = {}, kn::Vec3 at = kn::Vec3(0),
                  const std::function<void(kn::Object&)>& configure = {}) {
        kn::Template make = [&](kn::Scene& scene) -> kn::Object& {
            kn::Object& built = buildFighter(scene, options);
            if (configure) configure(built);
            return built;
        };
        kn::Object& root = engine.spawn(make, at, kn::kIdentity);
        return {root, *root.getComponent<KT_Dependencies>(), *root.getComponent<KT_Player>(),
                *root.getComponent<KT_State>(), *root.getComponent<KT_Procedural>()};
    }

    // Frames of exactly one physics step each.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.runFrame(kStep);
    }
    // Steps until the condition holds, at most maxSteps; the steps taken, or -1.
    int stepUntil(const std::function<bool()>& condition, int maxSteps) {
        for (int i = 1; i <= maxSteps; ++i) {
            step();
            if (condition()) return i;
        }
        return -1;
    }
};

}  // namespace fighter_test
