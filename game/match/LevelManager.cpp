/*
 * Runs one level's progress: the start settles the wave count, shows the level and spawns the
 * first opponent, and AddWave then counts each further wave. When the count passes the total, a
 * delayed sequence shows the win panel, pays the gold and stores the next level. An unlimited
 * level never enters that sequence through AddWave.
 */
#include "game/match/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/GameManager.h"
#include "game/match/KT_EnemySpawner.h"

#include <string>

void LevelManager::onStart() {
    // 1.
    currentWave += 1;
    // 2.
    if (!spawner)
        if (kn::Object* found = engine().findWithTag("Spawner")) spawner = found->getComponent<KT_EnemySpawner>();
    if (!characterStatsManager) characterStatsManager = CharacterStatsManager::GetInstance();
    // 3. A level keeps its wave count until it is won; both ends of 2..5 are drawn.
    if (characterStatsManager->GetCurrentWave() > 0) {
        totalWave = characterStatsManager->GetCurrentWave();
    } else {
        totalWave = engine().random().range(2, 6);
        characterStatsManager->SetCurrentWave(totalWave);
    }
    // 4.
    level = characterStatsManager->GetCurrentLevel();
    if (txtLevel) txtLevel->text = std::to_string(level);
    // 5.
    if (spawner) spawner->Spawn();
    UpdateWave();
}

void LevelManager::UpdateWave() {
    if (isUnlimited) {
        if (txtWaveCounter) txtWaveCounter->color.a = 0;
        return;
    }
    if (txtWaveCounter) txtWaveCounter->text = "WAVE " + std::to_string(currentWave) + "/" + std::to_string(totalWave);
}

bool LevelManager::AddWave() {
    currentWave += 1;
    if (isUnlimited) return true;
    // With a total of 3, moving from wave 3 to 4 ends the level; the label is left at 3/3.
    if (totalWave < currentWave) {
        startSequence(WaitForFinish());
        return false;
    }
    UpdateWave();
    return true;
}

kn::Sequence LevelManager::WaitForFinish() {
    // 1.
    co_await kn::waitSeconds(kWinPanelDelay);
    // 2.
    if (winCanvas) winCanvas->show(true);
    // 3.
    level += 1;
    levelWon = true;
    // 4.
    if (GameManager* game = GameManager::GetInstance()) game->ShowRewardinWin();
    // 5.
    characterStatsManager->SetCurrentLevel(level);
    // Clearing the count makes the next level's start draw a new one.
    characterStatsManager->SetCurrentWave(0);
}
