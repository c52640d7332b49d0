// Cost of a physics step with N fighters standing on one floor, per fighter: the whole step
// (every fighter component's step work, then the world step) and, beside it, the plain physics
// of the same bodies and drives with the fighters' components switched off.
//
// It ends with the fighter components' own share at ten fighters, the step less its world step,
// as one line: "fighter components: X us per fighter-step". Run it on one core (taskset -c N).
// Measured so, one core of this machine: 22 to 23 us while every Grounded() call cast its sphere
// (about twelve a fighter and step), 6.4 to 6.7 us with the ground check and the input snapshot
// worked out once a step.
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kStep = kn::Time::kPhysicsStep;
constexpr float kSpacing = 1.5f;  // m between fighters: near enough to share the broadphase, not to touch
constexpr int kSettleSteps = 50;
constexpr int kSummaryFighters = 10;
constexpr int kSummarySteps = 1000;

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

// Microseconds of one physics step, and of its world step alone, summed over the steps run.
struct StepTimes {
    double step = 0, world = 0;
};

StepTimes stepOnce(Arena& arena) {
    const auto start = std::chrono::steady_clock::now();
    arena.engine.runFrame(kStep);  // one physics step
    const double step = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return {step, arena.world.lastStepStats().microseconds};
}

void measure(benchmark::State& state, bool fighterWork) {
    const int fighters = int(state.range(0));
    Arena arena(fighters, fighterWork);
    StepTimes sum;
    for (auto _ : state) {
        const StepTimes t = stepOnce(arena);
        sum.step += t.step;
        sum.world += t.world;
    }
    const double fighterSteps = double(state.iterations()) * fighters;
    state.counters["us_per_fighter"] = sum.step / fighterSteps;         // the whole step
    state.counters["world_us_per_fighter"] = sum.world / fighterSteps;  // the world step alone
    state.counters["components_us_per_fighter"] = (sum.step - sum.world) / fighterSteps;
}

void FighterStep(benchmark::State& state) { measure(state, true); }
void PlainPhysicsStep(benchmark::State& state) { measure(state, false); }

}  // namespace

BENCHMARK(FighterStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPhysicsStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The summary: the fighter components' share of a step at ten fighters.
double fighterComponentsMicroseconds() {
    Arena arena(kSummaryFighters, true);
    StepTimes sum;
    for (int i = 0; i < kSummarySteps; ++i) {
        const StepTimes t = stepOnce(arena);
        sum.step += t.step;
        sum.world += t.world;
    }
    return (sum.step - sum.world) / (double(kSummarySteps) * kSummaryFighters);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("fighter components: %.1f us per fighter-step\n", fighterComponentsMicroseconds());
    return 0;
}
