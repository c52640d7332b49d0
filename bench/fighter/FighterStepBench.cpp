// Cost of a physics step with N fighters standing on one floor, per fighter: the whole step
// (every fighter component's step work, then the world step) and, beside it, the plain physics
// of the same bodies and drives with the fighters' components switched off.
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr float kStep = kn::Time::kPhysicsStep;
constexpr float kSpacing = 1.5f;  // m between fighters: near enough to share the broadphase, not to touch
constexpr int kSettleSteps = 50;

struct Arena {
    kn::Engine engine{7};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);

    Arena(int fighters, bool fighterWork) {
        nameFighterLayers();
        const int side = int(std::ceil(std::sqrt(float(fighters))));
        kn::Object& floor = engine.createObject("Floor");
        floor.transform().localPosition = {0, -0.25f, 0};
        floor.addComponent<kn::BoxCollider>().size = {kSpacing * side + 4, 0.5f, kSpacing * side + 4};
        for (int i = 0; i < fighters; ++i) {
            const kn::Vec3 spot{kSpacing * (i % side - side / 2), 0, kSpacing * (i / side - side / 2)};
            kn::Object& fighter = engine.spawn(fighterTemplate({.player = i == 0}), spot, kn::kIdentity);
            if (fighterWork) continue;
            // Only the rig's bodies, joints and drives stay: the physics alone.
            for (kn::Component* c : fighter.getComponents<kn::Component>()) c->setEnabled(false);
        }
        for (int i = 0; i < kSettleSteps; ++i) engine.runFrame(kStep);
    }
};

void measure(benchmark::State& state, bool fighterWork) {
    const int fighters = int(state.range(0));
    Arena arena(fighters, fighterWork);
    double stepMicroseconds = 0, worldMicroseconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        arena.engine.runFrame(kStep);  // one physics step
        stepMicroseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worldMicroseconds += arena.world.lastStepStats().microseconds;
    }
    const double fighterSteps = double(state.iterations()) * fighters;
    state.counters["us_per_fighter"] = stepMicroseconds / fighterSteps;         // the whole step
    state.counters["world_us_per_fighter"] = worldMicroseconds / fighterSteps;  // the world step alone
}

void FighterStep(benchmark::State& state) { measure(state, true); }
void PlainPhysicsStep(benchmark::State& state) { measure(state, false); }

}  // namespace

BENCHMARK(FighterStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPhysicsStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
