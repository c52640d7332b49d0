#pragma once
// The gameplay scene as the game loads it, headless, through the real preferences store (a file
// of the test's own) and a seeded generator.
#include "content/FighterLayers.h"
#include "content/GameplayScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "game/control/KT_Score.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_State.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "tests/services/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace match_test {

constexpr float kFrame = 1.0f / 60.0f;

class MatchWorld : public ::testing::Test {
protected:
    kn::test::ScratchFolder scratch;
    std::unique_ptr<kn::Engine> engine;

    void SetUp() override {
        kn::PhysicsLayers::reset();
        nameFighterLayers();
        freshStore("prefs");
        engine = std::make_unique<kn::Engine>(1);  // for the store until a match starts
    }
    // The store on a file of its own, empty.
    void freshStore(const std::string& name) { kn::Preferences::shared().setPath(scratch / name); }
    void TearDown() override {
        engine.reset();
        kn::PhysicsLayers::reset();
    }

    // A fresh run on this test's store, the match loaded and its first frame played.
    void start(std::uint64_t seed = 3, GameplayOptions options = {}) {
        engine.reset();
        engine = std::make_unique<kn::Engine>(seed);
        engine->loadScene(engine->addScene(gameplay::kName, [options](kn::Scene& s) { buildGameplay(s, options); }));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
    }
    void seconds(float s) { frames(int(s / kFrame + 0.5f)); }

    CharacterStatsManager& store() { return *CharacterStatsManager::GetInstance(); }
    LevelManager& level() { return *engine->findComponent<LevelManager>(); }
    GameManager& game() { return *engine->findComponent<GameManager>(); }
    KT_Score& score() { return *engine->findWithTag("Score")->getComponent<KT_Score>(); }
    KT_Dependencies& player() { return *engine->findWithTag("Player")->getComponent<KT_Dependencies>(); }
    bool winShown() { return level().winCanvas->alpha > 0; }

    // Every opponent in the arena, the oldest first; alive ones only if asked.
    std::vector<KT_Dependencies*> opponents(bool aliveOnly = true) {
        std::vector<KT_Dependencies*> found;
        for (KT_State* state : engine->findComponents<KT_State>())
            if (state->isEnemy && (!aliveOnly || state->isAlive)) found.push_back(state->dependencies.get());
        return found;
    }
    // The newest opponent's hit points spent, once its statistics have added their bonus; the
    // death check runs at the end of the next frame.
    void defeatNewest() {
        frames(1);
        std::vector<KT_Dependencies*> alive = opponents();
        ASSERT_FALSE(alive.empty());
        alive.back()->health->playerHealth = 0;
        frames(1);
    }
};

}  // namespace match_test
