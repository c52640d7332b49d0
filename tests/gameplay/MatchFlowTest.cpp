// The flow of a match through the gameplay scene: the wave count drawn, stored and renewed, the
// waves one opponent at a time, the win and its payout, the unlimited level, the pause switch
// and the scene's hot keys.
#include "MatchWorld.h"

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/control/Autoplay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"
#include "game/match/DefeatedOpponentRemover.h"
#include "game/match/KT_DemoManager.h"
#include "game/match/SliderManager.h"
#include "game/match/VQPauseGame.h"

#include <map>
#include <set>
#include <string>

namespace {

using match_test::MatchWorld;

TEST_F(MatchWorld, TheFirstMatchOnAFreshStoreIsLevelOneOfTwoToFiveWaves) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        freshStore("prefs" + std::to_string(seed));
        start(seed);
        const int n = level().totalWave;
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 5);
        drawn.insert(n);
        EXPECT_EQ(store().GetCurrentWave(), n) << "the count is stored at once";
        EXPECT_EQ(level().currentWave, 1);
        EXPECT_EQ(level().txtWaveCounter->text, "WAVE 1/" + std::to_string(n));
        EXPECT_EQ(level().txtLevel->text, "1");
        // One opponent, whose hit points the opponent bar shows.
        ASSERT_EQ(opponents().size(), 1u);
        EXPECT_EQ(SliderManagerEnemy::GetInstance()->kT_Health.get(), opponents().front()->health.get());
        EXPECT_EQ(SliderManager::GetInstance()->kT_Health.get(), player().health.get());
    }
    EXPECT_GE(drawn.size(), 3u) << "the wave count is drawn, not fixed";
}

TEST_F(MatchWorld, ARestartKeepsTheWaveCountAndAWinRenewsIt) {
    start(5);
    const int n = level().totalWave;
    defeatNewest();
    game().RestartScene();
    frames(2);
    EXPECT_EQ(level().totalWave, n) << "a lost or restarted level is replayed with its waves";
    EXPECT_EQ(level().currentWave, 1);

    for (int i = 0; i < n; ++i) defeatNewest();
    seconds(0.5f);
    ASSERT_TRUE(winShown());
    EXPECT_EQ(store().GetCurrentLevel(), 2);
    EXPECT_EQ(store().GetCurrentWave(), 0) << "the next level draws its own count";
    game().RestartScene();
    frames(2);
    EXPECT_EQ(level().level, 2);
    EXPECT_EQ(level().txtLevel->text, "2");
    EXPECT_EQ(store().GetCurrentWave(), level().totalWave);
    EXPECT_GE(level().totalWave, 2);
}

TEST_F(MatchWorld, ThreeWavesSpawnOneOpponentEachAndTheWinPanelFollowsTheLastDefeat) {
    store().SetCurrentWave(3);
    start();
    ASSERT_EQ(level().totalWave, 3);
    ASSERT_EQ(opponents(false).size(), 1u);
    defeatNewest();
    EXPECT_EQ(opponents(false).size(), 2u) << "the second opponent at the first defeat";
    EXPECT_EQ(opponents().size(), 1u);
    EXPECT_EQ(level().txtWaveCounter->text, "WAVE 2/3");
    // The bar follows the newest opponent.
    EXPECT_EQ(SliderManagerEnemy::GetInstance()->kT_Health.get(), opponents().back()->health.get());
    defeatNewest();
    EXPECT_EQ(opponents(false).size(), 3u);
    EXPECT_EQ(level().txtWaveCounter->text, "WAVE 3/3");
    defeatNewest();
    EXPECT_EQ(opponents(false).size(), 3u) << "the last defeat spawns nobody";
    EXPECT_TRUE(opponents().empty());
    // 0.4 s of game time later, not before.
    seconds(0.35f);
    EXPECT_FALSE(winShown());
    EXPECT_EQ(store().GetCurrentLevel(), 1);
    seconds(0.1f);
    EXPECT_TRUE(winShown());
    EXPECT_TRUE(level().winCanvas->interactable && level().winCanvas->blocksInput);
    EXPECT_TRUE(level().won());
    EXPECT_EQ(store().GetCurrentLevel(), 2);
}

TEST_F(MatchWorld, AnUnlimitedLevelHidesItsWaveLabelAndNeverEnds) {
    start(3, {.unlimited = true});
    EXPECT_EQ(level().txtWaveCounter->color.a, 0);
    for (int i = 1; i <= 7; ++i) {
        defeatNewest();
        EXPECT_EQ(opponents().size(), 1u) << "every defeat brings a successor";
        EXPECT_EQ(opponents(false).size(), std::size_t(i + 1));
    }
    seconds(1);
    EXPECT_FALSE(winShown());
    EXPECT_FALSE(level().won());
    EXPECT_EQ(store().GetCurrentLevel(), 1);
}

// The soak of the benchmarks in short: an unlimited level played by itself for three minutes.
// Defeated opponents are cleared away, so the arena holds only the player, the opponent being
// fought and those fallen in the last few seconds, and a fallen player's level is restarted.
// How many lie fallen at once turns on how fast the waves go down; what must hold is that each
// goes within its removal time.
TEST_F(MatchWorld, AnUnlimitedLevelPlayedByItselfKeepsItsArenaClear) {
    start(3, {.unlimited = true});
    enterAutoplay(*engine);
    constexpr int kFramesPerSecond = 60;
    const int removalFrames = int((DefeatedOpponentRemover{}.removeAfter + 1) * kFramesPerSecond);
    std::map<const KT_State*, int> fallenAt;  // each fallen fighter there, and the frame it fell
    int defeats = 0, lastWave = 1, longestLying = 0;
    for (int frame = 0; frame < 180 * kFramesPerSecond; ++frame) {
        frames(1);
        std::map<const KT_State*, int> fallen;
        for (const KT_State* state : engine->findComponents<KT_State>())
            if (!state->isAlive) fallen[state] = fallenAt.contains(state) ? fallenAt[state] : frame;
        fallenAt = std::move(fallen);
        for (const auto& [state, at] : fallenAt)
            if (state != player().state.get()) longestLying = std::max(longestLying, frame - at);
        defeats += std::max(0, level().currentWave - lastWave);
        lastWave = level().currentWave;
        if (!player().state->isAlive) {
            game().RestartScene();
            frames(1);
            lastWave = 1;
            fallenAt.clear();
        }
    }
    EXPECT_GE(defeats, 1) << "opponents fall and are replaced";
    EXPECT_LE(longestLying, removalFrames) << "a defeated opponent is cleared away";
    for (kn::RigidBody* body : engine->findComponents<kn::RigidBody>())
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(body->position()[i])) << body->object().name;
}

TEST_F(MatchWorld, TheWinPaysTheScoreAndTheRewardAddsTwiceItMore) {
    store().SetCurrentWave(2);
    start();
    const int goldBefore = store().GetOwnedMoney();
    EXPECT_EQ(goldBefore, 3000) << "a fresh store's gold";
    defeatNewest();
    defeatNewest();
    score().AddScore(50 - score().score);  // whatever the pick-ups gave so far, 50 in all
    seconds(0.5f);
    ASSERT_TRUE(winShown());
    EXPECT_EQ(store().GetOwnedMoney(), goldBefore + 50);
    EXPECT_EQ(game().txtGotGold->text, "50");

    // The reward button: without an advertising layer no video is ready, so it says so.
    game().rewardButton->click();
    EXPECT_FALSE(game().rewardButton->object().activeSelf()) << "one use a win";
    EXPECT_GT(game().noAdsCanvas->alpha, 0);
    game().ShowFailed(false);
    EXPECT_EQ(game().noAdsCanvas->alpha, 0);
    // A watched advertisement.
    game().ShowReward();
    EXPECT_EQ(store().GetOwnedMoney(), goldBefore + 150);
    EXPECT_EQ(game().txtGotGold->text, "100");
}

TEST_F(MatchWorld, ThePlayersDeathShowsTheDeathPanel) {
    start();
    kn::Object* panel = engine->find("CanvasMain/Death Panel");
    EXPECT_EQ(panel, nullptr) << "inactive until the player falls";
    player().health->playerHealth = 0;
    frames(2);
    EXPECT_FALSE(player().state->isAlive);
    panel = engine->find("CanvasMain/Death Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_FALSE(level().won());
}

TEST_F(MatchWorld, ThePauseSwitchWritesTheTimeScaleOnlyOnAChange) {
    start();
    kn::Time& time = engine->time();
    VQPauseGame::SetPaused(true);
    EXPECT_EQ(time.timeScale(), 0);
    time.setTimeScale(0.5f);  // another writer since
    VQPauseGame::SetPaused(true);
    EXPECT_EQ(time.timeScale(), 0.5f) << "already paused: nothing written";
    VQPauseGame::Continue();
    EXPECT_EQ(time.timeScale(), 1);
    time.setTimeScale(0.7f);
    VQPauseGame::Continue();
    EXPECT_EQ(time.timeScale(), 0.7f) << "not paused: nothing written";

    // The pause panel and its switch; a paused game runs no physics.
    time.setTimeScale(1);
    game().OpenPause(true);
    EXPECT_TRUE(VQPauseGame::IsPaused());
    EXPECT_GT(game().pauseCanvas->alpha, 0);
    const std::uint64_t steps = engine->physicsStepCount();
    frames(10);
    EXPECT_EQ(engine->physicsStepCount(), steps);
    game().OpenPause(false);
    EXPECT_EQ(time.timeScale(), 1);
    EXPECT_EQ(game().pauseCanvas->alpha, 0);

    // The pause input toggles; destroying the switch while paused resumes the game.
    VQPauseGame* pause = VQPauseGame::Instance();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->object().name, "VQ Pause Game");
    pause->OnPressPauseInput();
    EXPECT_TRUE(VQPauseGame::IsPaused());
    engine->destroy(*pause);
    frames(1);
    EXPECT_FALSE(VQPauseGame::IsPaused());
    EXPECT_EQ(time.timeScale(), 1);
}

TEST_F(MatchWorld, ARestartFromThePausedMatchUnpausesIt) {
    start();
    game().OpenPause(true);
    game().RestartScene();
    frames(2);
    EXPECT_FALSE(VQPauseGame::IsPaused());
    EXPECT_EQ(engine->time().timeScale(), 1);
    EXPECT_EQ(engine->activeScene().name(), gameplay::kName);
}

TEST_F(MatchWorld, HotKeysComeFromThePlayersInputsAndFromTheKeyboardWithoutAPlayer) {
    start();
    KT_Controller& controller = *player().object().getComponent<KT_Controller>();
    const bool mode = controller.velocityMode;
    kn::Input& input = kn::Input::of(*engine);
    input.push(kn::InputEvent::keyDown(kn::Key::M));
    frames(1);
    input.push(kn::InputEvent::keyUp(kn::Key::M));
    frames(1);
    EXPECT_NE(controller.velocityMode, mode) << "M flips the player's velocity mode";

    // R restarts: a new scene with a new player fighter.
    kn::Object* before = &player().object();
    input.push(kn::InputEvent::keyDown(kn::Key::R));
    frames(1);
    input.push(kn::InputEvent::keyUp(kn::Key::R));
    frames(2);
    EXPECT_NE(&player().object(), before);
    EXPECT_EQ(engine->activeScene().name(), gameplay::kName);

    // Without a player hub the keyboard's N toggles slow motion: 1 → 0.3 → 1, any other → 1.
    // (The player's own slow motion, which hears N too, goes with the player.)
    KT_DemoManager& demo = *engine->findComponent<KT_DemoManager>();
    demo.dependencies.reset();
    engine->destroy(player().object());
    frames(1);
    kn::Time& time = engine->time();
    struct Case {
        float before, after;
    };
    for (Case c : {Case{1, 0.3f}, Case{0.3f, 1}, Case{0.5f, 1}}) {
        SCOPED_TRACE(c.before);
        time.setTimeScale(c.before);
        input.push(kn::InputEvent::keyDown(kn::Key::N));
        frames(1);
        input.push(kn::InputEvent::keyUp(kn::Key::N));
        EXPECT_FLOAT_EQ(time.timeScale(), c.after);
        frames(1);
    }
}

}  // namespace
