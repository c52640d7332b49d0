// A match played by itself, headless, as fast as the machine goes: the gameplay scene with the
// simple AI fighting for the player (--autoplay), at the runner's fixed 60 frames a second.
//
// 1. Speed: five seeded matches of level 1, each on a fresh store, played until they are decided
//    and 3 s beyond (as an autoplayed run ends); the figure is game seconds per wall-clock
//    second, the median of the five. A match must run at 200 times real time or more on one core.
// 2. Soak: an unlimited level for an hour of game time (KINETRA_SOAK_SECONDS to change it): every
//    defeat brings another opponent for as long as the player stands, and a fallen player's
//    match is restarted. It must neither crash nor grow: the resident memory after the first
//    minute and at the end, the fighters in the arena at most, and the bodies' finiteness.
// Run it on one core (taskset -c N).
#include "content/FighterLayers.h"
#include "content/GameplayScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/Preferences.h"
#include "game/control/Autoplay.h"
#include "game/fighter/KT_State.h"
#include "game/match/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr double kAfterDecided = 3;  // s, as the runner's autoplay
constexpr double kLongestMatch = 600;

std::filesystem::path scratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kinetra-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::unique_ptr<kn::Engine> startMatch(std::uint64_t seed, GameplayOptions options) {
    kn::PhysicsLayers::reset();
    nameFighterLayers();
    auto engine = std::make_unique<kn::Engine>(seed);
    enterAutoplay(*engine);
    engine->loadScene(engine->addScene(gameplay::kName, [options](kn::Scene& s) { buildGameplay(s, options); }));
    return engine;
}

bool playerDown(kn::Engine& engine) {
    kn::Object* player = engine.findWithTag("Player");
    const KT_State* state = player ? player->getComponent<KT_State>() : nullptr;
    return state && !state->isAlive;
}

struct MatchRun {
    double gameSeconds = 0, wallSeconds = 0;
    int waves = 0;
    bool won = false;
};

MatchRun playMatch(std::uint64_t seed, const std::filesystem::path& folder) {
    kn::Preferences::shared().setPath(folder / ("match-" + std::to_string(seed)));
    MatchRun run;
    const Clock::time_point start = Clock::now();
    auto engine = startMatch(seed, {});
    double decidedAt = NAN;
    while (run.gameSeconds < kLongestMatch) {
        engine->runFrame(float(kFrame));
        run.gameSeconds += kFrame;
        const LevelManager* level = engine->findComponent<LevelManager>();
        if (std::isnan(decidedAt) && level && (level->won() || playerDown(*engine))) decidedAt = run.gameSeconds;
        if (run.gameSeconds >= decidedAt + kAfterDecided) {
            run.won = level && level->won();
            run.waves = level ? level->totalWave : 0;
            break;
        }
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

void speed(const std::filesystem::path& folder) {
    std::printf("%6s %6s %5s %10s %10s %12s\n", "seed", "waves", "won", "game s", "wall s", "game/wall");
    std::vector<double> ratios;
    for (std::uint64_t seed = 9; seed < 14; ++seed) {
        const MatchRun run = playMatch(seed, folder);
        const double ratio = run.gameSeconds / run.wallSeconds;
        ratios.push_back(ratio);
        std::printf("%6llu %6d %5s %10.1f %10.2f %12.0f\n", static_cast<unsigned long long>(seed), run.waves,
                    run.won ? "yes" : "no", run.gameSeconds, run.wallSeconds, ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("headless match: %.0f game seconds per wall-clock second (median of %zu matches)\n",
                ratios[ratios.size() / 2], ratios.size());
}

void soak(const std::filesystem::path& folder, double seconds) {
    kn::Preferences::shared().setPath(folder / "soak");
    const Clock::time_point start = Clock::now();
    auto engine = startMatch(3, {.unlimited = true});
    double gameSeconds = 0, afterAMinute = 0;
    std::size_t mostFighters = 0;
    int defeated = 0, restarts = 0, lastWave = 1;
    bool finite = true;
    while (gameSeconds < seconds) {
        engine->runFrame(float(kFrame));
        gameSeconds += kFrame;
        const std::vector<KT_State*> fighters = engine->findComponents<KT_State>();
        mostFighters = std::max(mostFighters, fighters.size());
        if (const LevelManager* level = engine->findComponent<LevelManager>()) {
            if (level->currentWave > lastWave) defeated += level->currentWave - lastWave;
            lastWave = level->currentWave;
        }
        if (engine->frameCount() % 600 == 0)
            for (kn::RigidBody* body : engine->findComponents<kn::RigidBody>())
                for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(body->position()[i]);
        // A fallen player restarts the level, as the death panel's button does.
        if (playerDown(*engine)) {
            engine->loadScene(gameplay::kName);
            lastWave = 1;
            ++restarts;
        }
        if (afterAMinute == 0 && gameSeconds >= 60) afterAMinute = residentMegabytes();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("soak: %.0f s of an unlimited level in %.0f s wall (%.0f times real time): %d opponents defeated, "
                "%d restarts, at most %zu fighters at once, %s; resident memory %.1f MB after a minute, %.1f MB at the end\n",
                gameSeconds, wall, gameSeconds / wall, defeated, restarts, mostFighters,
                finite ? "every body finite" : "NON-FINITE BODIES", afterAMinute, residentMegabytes());
}

}  // namespace

int main() {
    const std::filesystem::path folder = scratchFolder();
    speed(folder);
    const char* soakSeconds = std::getenv("KINETRA_SOAK_SECONDS");
    soak(folder, soakSeconds ? std::atof(soakSeconds) : 3600);
    std::filesystem::remove_all(folder);
    return 0;
}
