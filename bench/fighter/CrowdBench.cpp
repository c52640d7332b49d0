// Cost of a physics step as the crowd grows: N = 1, 10, 50, 100 and 250 template fighters on one
// floor, standing, walking and brawling, in milliseconds per step (the whole step: every
// fighter component's step work, then the world step) and microseconds per fighter, with the
// world step alone beside it and the share of fighters still upright at the end (a fighter
// that has collapsed is not fast, it is broken). Beside each N, the same bodies and joints
// stepped by plain Bullet (PlainBulletFighters.h), lying still on the floor.
//
//   standing  fighters 1.5 m apart in a square, no intent
//   walking   the same square, every fighter walking forward (+z)
//   brawling  pairs 0.45 m apart face to face, both on the simple AI and each tracking the
//             other's head, as the sandbox sets its fighters; the pairs 3 m apart. An odd one
//             out strikes the air.
//
// After a second to settle, two seconds are timed in five blocks; the figure is the median
// block. It runs on one core: the process pins itself to the core it starts on (or run it
// under taskset -c N). The times are the thread's own CPU time, not the wall clock, which on
// a shared machine also counts other processes' turns on the core. A busy machine still slows
// the core itself (shared caches, its hyperthread twin): compare builds in runs taken one
// after the other on the same core.
//
// `--solve exact` or `--solve iterative` picks the joint solve (the world's default otherwise);
// `--crowd N` times that one crowd, and `--activity A` that one activity without plain Bullet,
// for a profile. It ends with "crowd: 250 standing X ms, 100 brawling Y ms per step".
#include "bench/OneCore.h"
#include "bench/PlainBulletFighters.h"
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "content/TrackEachOther.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using JointSolve = kn::PhysicsWorld::JointSolve;

constexpr std::uint64_t kSeed = 7;
constexpr float kStep = kn::Time::kPhysicsStep;
constexpr int kCrowds[] = {1, 10, 50, 100, 250};
constexpr float kSpacing = 1.5f;       // m between standing or walking fighters
constexpr float kPairApart = 0.45f;    // m, pelvis to pelvis within a brawling pair
constexpr float kPairSpacing = 3.0f;   // m between pairs
constexpr float kFloorMargin = 30;     // m of floor beyond the crowd on every side: room for the walk
constexpr int kSettleSteps = 50, kBlocks = 5, kBlockSteps = 20;
constexpr int kPlainSettleSteps = 150;  // plain Bullet's fighters take three seconds to come to rest
// Upright: on its own drives (not loose, not knocked out) with the pelvis above this height.
constexpr float kUprightPelvis = 0.6f * kFighterPelvisHeight;

enum class Activity { Standing, Walking, Brawling };
const char* nameOf(Activity a) { return a == Activity::Standing ? "standing" : a == Activity::Walking ? "walking" : "brawling"; }
std::optional<Activity> activityNamed(const std::string& name) {
    for (Activity a : {Activity::Standing, Activity::Walking, Activity::Brawling})
        if (name == nameOf(a)) return a;
    return std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ms of CPU time this thread has run.
double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The CPU time of the world steps: one module placed before the physics and one after it
// read the clock on either side of each world step.
struct WorldStepClock {
    double startedMs = 0, totalMs = 0;
    struct Before : kn::EngineModule {
        WorldStepClock& clock;
        explicit Before(WorldStepClock& c) : clock(c) {}
        void stepWorld(float) override { clock.startedMs = cpuMilliseconds(); }
    };
    struct After : kn::EngineModule {
        WorldStepClock& clock;
        explicit After(WorldStepClock& c) : clock(c) {}
        void stepWorld(float) override { clock.totalMs += cpuMilliseconds() - clock.startedMs; }
    };
};

// N fighters on a floor, doing one thing.
struct Crowd {
    kn::Engine engine{kSeed};
    WorldStepClock worldClock;
    kn::EngineModule& beforeWorld = engine.addModule<WorldStepClock::Before>(worldClock);
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    kn::EngineModule& afterWorld = engine.addModule<WorldStepClock::After>(worldClock);
    kn::Object& floor = engine.createObject("Floor");
    std::vector<kn::Object*> fighters;

    Crowd(int count, Activity activity, std::optional<JointSolve> solve) {
        if (solve) world.setJointSolve(*solve);
        nameFighterLayers();
        const bool pairs = activity == Activity::Brawling;
        const int cells = pairs ? (count + 1) / 2 : count;
        const int side = int(std::ceil(std::sqrt(float(cells))));
        const float spacing = pairs ? kPairSpacing : kSpacing;
        floor.transform().localPosition = {0, -0.25f, 0};
        floor.addComponent<kn::BoxCollider>().size = {spacing * side + 2 * kFloorMargin, 0.5f, spacing * side + 2 * kFloorMargin};
        for (int i = 0; i < count; ++i) {
            const int cell = pairs ? i / 2 : i;
            const bool facingBack = pairs && i % 2 == 1;
            const kn::Vec3 spot{spacing * float(cell % side - side / 2), 0,
                                spacing * float(cell / side - side / 2) + (facingBack ? kPairApart : 0)};
            const FighterOptions options{.player = i == 0, .look = facingBack ? kBlueCorner : kRedCorner};
            fighters.push_back(&engine.spawn(fighterTemplate(options), spot,
                                             facingBack ? kn::lookRotation(-kn::kForward) : kn::kIdentity));
        }
        for (int i = 0; i < count; ++i) {
            KT_Inputs& inputs = *fighters[i]->getComponent<KT_Inputs>();
            if (pairs) {
                inputs.simpleAI = true;
                if (i % 2 == 1) trackEachOther(hub(i - 1), hub(i));
            } else {
                inputs.isMobileMode = true;  // the intent is ours to write
                inputs.key_Inputs = {0, activity == Activity::Walking ? 1.0f : 0.0f};
            }
        }
    }
    KT_Dependencies& hub(int i) { return *fighters[i]->getComponent<KT_Dependencies>(); }

    double uprightShare() {
        int upright = 0;
        for (int i = 0; i < int(fighters.size()); ++i) {
            const KT_Dependencies& fighter = hub(i);
            const KT_State* state = fighter.state.get();
            const KT_Player* rig = fighter.player.get();
            if (state && rig && rig->rootPhysics && state->isAlive && state->balanced && !state->isKnockedOut &&
                rig->rootPhysics->position().y > kUprightPelvis)
                ++upright;
        }
        return double(upright) / double(fighters.size());
    }
};

struct Timing {
    double stepMs = 0, worldMs = 0;  // median block, per step
    double upright = 0;
};

Timing timeCrowd(int count, Activity activity, std::optional<JointSolve> solve) {
    Crowd crowd(count, activity, solve);
    for (int i = 0; i < kSettleSteps; ++i) crowd.engine.runFrame(kStep);
    std::vector<double> steps, worlds;
    for (int block = 0; block < kBlocks; ++block) {
        const double start = cpuMilliseconds(), worldStart = crowd.worldClock.totalMs;
        for (int i = 0; i < kBlockSteps; ++i) crowd.engine.runFrame(kStep);  // one physics step
        steps.push_back((cpuMilliseconds() - start) / kBlockSteps);
        worlds.push_back((crowd.worldClock.totalMs - worldStart) / kBlockSteps);
    }
    return {median(steps), median(worlds), crowd.uprightShare()};
}

// Plain Bullet's ms per step: the standing crowd's bodies copied after its first step (the
// fighters' drives are set by then), come to rest, then timed as ours are.
double timePlain(int count, std::optional<JointSolve> solve) {
    Crowd crowd(count, Activity::Standing, solve);
    crowd.engine.runFrame(kStep);
    PlainBulletFighters plain(crowd.floor, crowd.fighters, crowd.world.solverIterations());
    for (int i = 0; i < kPlainSettleSteps; ++i) plain.step(kStep);
    std::vector<double> blocks;
    for (int block = 0; block < kBlocks; ++block) {
        const double start = cpuMilliseconds();
        for (int i = 0; i < kBlockSteps; ++i) plain.step(kStep);
        blocks.push_back((cpuMilliseconds() - start) / kBlockSteps);
    }
    return median(blocks);
}

struct Choice {
    std::optional<JointSolve> solve;
    std::vector<int> crowds{std::begin(kCrowds), std::end(kCrowds)};
    std::vector<Activity> activities{Activity::Standing, Activity::Walking, Activity::Brawling};
    bool plain = true;
};

bool parseChoice(int argc, char** argv, Choice& choice) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--solve" && value == "exact") {
            choice.solve = JointSolve::Exact;
        } else if (option == "--solve" && value == "iterative") {
            choice.solve = JointSolve::Iterative;
        } else if (option == "--crowd" && std::atoi(value.c_str()) > 0) {
            choice.crowds = {std::atoi(value.c_str())};
        } else if (option == "--activity" && activityNamed(value)) {
            choice.activities = {*activityNamed(value)};
            choice.plain = false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Choice choice;
    if (!parseChoice(argc, argv, choice)) {
        std::fprintf(stderr, "bench_crowd: usage: bench_crowd [--solve exact|iterative] [--crowd N] [--activity standing|walking|brawling]\n");
        return 2;
    }
    const std::optional<JointSolve> solve = choice.solve;
    const int cpu = pinToOneCore();
    const bool exact = solve ? *solve == JointSolve::Exact : Crowd(1, Activity::Standing, solve).world.jointSolve() == JointSolve::Exact;
    std::printf("template fighters on one floor, one core (cpu %d), %s joint solve, seed %llu: %.0f s settled, %.1f s timed in %d blocks\n",
                cpu, exact ? "exact" : "iterative", (unsigned long long)kSeed, kSettleSteps * kStep, kBlocks * kBlockSteps * kStep,
                kBlocks);
    std::printf("%5s %9s %12s %12s %12s %9s\n", "N", "activity", "ms per step", "us per fighter", "world ms", "upright");
    std::map<std::pair<int, Activity>, double> ms;
    for (int count : choice.crowds) {
        for (Activity activity : choice.activities) {
            const Timing t = timeCrowd(count, activity, solve);
            ms[{count, activity}] = t.stepMs;
            std::printf("%5d %9s %12.2f %14.1f %12.2f %8.0f%%\n", count, nameOf(activity), t.stepMs, t.stepMs * 1000 / count,
                        t.worldMs, t.upright * 100);
            std::fflush(stdout);
        }
        if (!choice.plain) continue;
        const double plain = timePlain(count, solve);
        std::printf("%5d %9s %12.2f %14.1f\n", count, "plain", plain, plain * 1000 / count);
        std::fflush(stdout);
    }
    if (!ms.contains({250, Activity::Standing}) || !ms.contains({100, Activity::Brawling})) return 0;
    std::printf("crowd: 250 standing %.1f ms, 100 brawling %.1f ms per step\n", ms[{250, Activity::Standing}],
                ms[{100, Activity::Brawling}]);
}
