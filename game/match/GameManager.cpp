#include "game/match/GameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "game/control/KT_Score.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/KT_DemoManager.h"
#include "game/match/KT_EnemySpawner.h"
#include "game/match/VQPauseGame.h"

#include <string>

void GameManager::onCreated() {
    // Fills what the scene left unset. The scene loader and the advertising layer are not part
    // of the game yet; their steps are skipped.
    if (!demoManager) demoManager = object().getComponent<KT_DemoManager>();
    if (!characterStatsManager) characterStatsManager = CharacterStatsManager::GetInstance();
    if (players.empty() || !spawnPos || !characterStatsManager) return;
    // A stored character this build does not have (a store from a later build, or a damaged
    // one) plays the first character rather than indexing past the list; the store keeps it.
    int chosen = characterStatsManager->GetSelectedCharacter();
    if (chosen < 0 || chosen >= int(players.size())) chosen = 0;
    kn::Object& fighter = engine().spawn(players[std::size_t(chosen)], spawnPos->transform().position(), kn::kIdentity);
    playerFighter_ = fighter;
    if (enemySpawner) enemySpawner->ReinitDepenency(fighter);
    if (KT_Dependencies* hub = fighter.getComponent<KT_Dependencies>())
        if (demoManager) demoManager->ReinitDepenecy(*hub);
}

std::int32_t GameManager::scoreOnLabel() const {
    kn::Object* label = engine().findWithTag("Score");
    const KT_Score* matchScore = label ? label->getComponent<KT_Score>() : nullptr;
    return matchScore ? matchScore->score : 0;
}

void GameManager::PlaySfx() {
    if (clips.empty() || !audioSources) return;
    audioSources->playOneShot(clips[std::size_t(engine().random().range(0, int(clips.size())))]);
}

void GameManager::ShowRewardinWin() {
    score = scoreOnLabel();
    if (txtGotGold) txtGotGold->text = std::to_string(score);
    characterStatsManager->SetOwnedMoney(characterStatsManager->GetOwnedMoney() + score);
}

void GameManager::CheckRewarded() {
    PlaySfx();
    if (rewardButton) rewardButton->object().setActive(false);
    // No advertising layer in this build: no rewarded advertisement is ever ready.
    ShowFailed(true);
}

void GameManager::ShowReward() {
    characterStatsManager->SetOwnedMoney(characterStatsManager->GetOwnedMoney() + score);
    score = scoreOnLabel();
    if (txtGotGold) {
        if (auto* animation = txtGotGold->object().getComponent<kn::Animator>()) animation->play("Scored");
        txtGotGold->text = std::to_string(2 * score);
    }
    characterStatsManager->SetOwnedMoney(characterStatsManager->GetOwnedMoney() + score);
}

void GameManager::ShowFailed(bool val) {
    if (noAdsCanvas) noAdsCanvas->show(val);
}

void GameManager::OpenPause(bool val) {
    PlaySfx();
    if (pauseCanvas) pauseCanvas->show(val);
    VQPauseGame::SetPaused(val);
}

void GameManager::RestartScene() {
    PlaySfx();
    VQPauseGame::SetPaused(false);
    engine().loadScene(kGameplayScene);
}

// Without the scene loader's panel: straight to the menu scene.
void GameManager::MainMenuScene() {
    PlaySfx();
    VQPauseGame::SetPaused(false);
    engine().loadScene(kMainMenuScene);
}
