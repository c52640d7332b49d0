// Cost of a physics step while two fighters fight: two template fighters 1.5 m apart, face to
// face on a floor, both on the simple AI and each tracking the other's head, as the sandbox
// sets its fighters. After a second to settle, five seconds of the fight are timed, the whole
// step (the fighters' components and the world step) and the world step alone; the figure is the
// median of five runs of the same seeded fight, as other work on the machine only adds time.
// The blows the two landed show that they really fought.
//
// Beside it, the same twenty-four bodies in plain Bullet (PlainBulletFighters.h), which does
// not fight: its fighters fold up and lie on the floor (about 54 contact pairs), so they are
// timed after three seconds, lying still.
// Run it on one core (taskset -c N).
#include "bench/PlainBulletFighters.h"
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "content/TrackEachOther.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/FightRecord.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 7;
constexpr float kStep = kn::Time::kPhysicsStep;
// m, pelvis to pelvis: they walk in and fight. From 0.9 m both charge a kick at once (seed 7),
// their rising knees shove them 9.7 m apart, beyond the 5 m at which they see each other, and
// no blow lands.
constexpr float kApart = 1.5f;
constexpr int kSettleSteps = 50, kTimedSteps = 250, kRuns = 5;
constexpr int kPlainSettleSteps = 150;  // plain Bullet's fighters take three seconds to come to rest

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two fighters on their floor, fighting from the first step.
struct Brawl {
    kn::Engine engine{kSeed};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    kn::Object& floor = engine.createObject("Floor");
    std::array<kn::Object*, 2> fighters{};

    Brawl() {
        nameFighterLayers();
        floor.transform().localPosition = {0, -0.25f, 0};
        floor.addComponent<kn::BoxCollider>().size = {20, 0.5f, 20};
        fighters[0] = &engine.spawn(fighterTemplate({.player = true}), {0, 0, 0}, kn::kIdentity);
        fighters[1] = &engine.spawn(fighterTemplate({.player = false, .look = kBlueCorner}), {0, 0, kApart},
                                    kn::lookRotation(-kn::kForward));
        KT_Dependencies& one = hub(0);
        KT_Dependencies& other = hub(1);
        trackEachOther(one, other);
        one.inputs->simpleAI = true;  // the player's fighter too, as --autoplay does
    }
    KT_Dependencies& hub(int i) { return *fighters[i]->getComponent<KT_Dependencies>(); }
    int strikesLanded() const {
        return FightRecord::of(*fighters[0])->hitsTaken + FightRecord::of(*fighters[1])->hitsTaken;
    }
};

struct BrawlRun {
    double step = 0, world = 0;  // us per physics step: the whole step, the world step alone
    int strikes = 0;
};

BrawlRun runBrawl() {
    Brawl brawl;
    for (int i = 0; i < kSettleSteps; ++i) brawl.engine.runFrame(kStep);
    BrawlRun run;
    for (int i = 0; i < kTimedSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        brawl.engine.runFrame(kStep);  // one physics step
        run.step += microsecondsSince(start);
        run.world += brawl.world.lastStepStats().microseconds;
    }
    run.step /= kTimedSteps;
    run.world /= kTimedSteps;
    run.strikes = brawl.strikesLanded();
    return run;
}

// Plain Bullet's us per step: the brawl's bodies copied after its first step (the fighters'
// drives are set by then), come to rest, then timed as the brawl is.
double runPlain() {
    Brawl brawl;
    brawl.engine.runFrame(kStep);
    PlainBulletFighters plain(brawl.floor, {brawl.fighters.begin(), brawl.fighters.end()}, brawl.world.solverIterations());
    for (int i = 0; i < kPlainSettleSteps; ++i) plain.step(kStep);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSteps; ++i) plain.step(kStep);
    return microsecondsSince(start) / kTimedSteps;
}

}  // namespace

int main() {
    std::printf("two fighters %.1f m apart on the simple AI, seed %llu: %.0f s settled, %.0f s timed, %d runs\n", kApart,
                (unsigned long long)kSeed, kSettleSteps * kStep, kTimedSteps * kStep, kRuns);
    std::printf("%4s %16s %16s %16s %10s\n", "run", "us per step", "world us", "plain Bullet us", "strikes");
    std::vector<double> steps, worlds, plains;
    int strikes = 0;
    for (int r = 0; r < kRuns; ++r) {
        const BrawlRun run = runBrawl();
        const double plain = runPlain();
        steps.push_back(run.step);
        worlds.push_back(run.world);
        plains.push_back(plain);
        strikes = run.strikes;
        std::printf("%4d %16.1f %16.1f %16.1f %10d\n", r + 1, run.step, run.world, plain, run.strikes);
    }
    std::printf("world step alone: %.1f us (median)\n", median(worlds));
    std::printf("brawl: %.1f us per physics step (plain Bullet %.1f us), %d strikes landed\n", median(steps), median(plains),
                strikes);
}
