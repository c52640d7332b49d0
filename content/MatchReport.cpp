/*
 * Gathers a snapshot of the running match from the level manager, the tagged objects and the
 * statistics store, changing none of them.
 */
#include "content/MatchReport.h"

#include "engine/core/Engine.h"
#include "game/control/KT_Score.h"
#include "game/fighter/KT_State.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/LevelManager.h"

std::optional<MatchStatus> reportMatch(kn::Engine& engine) {
    // The level manager alone decides whether there is a match. Any other piece that is absent
    // leaves its default: not lost, score 0, gold 0.
    const LevelManager* level = engine.findComponent<LevelManager>();
    if (!level) return std::nullopt;
    MatchStatus status;
    status.level = level->levelPlayed();
    status.totalWaves = level->totalWave;
    status.currentWave = level->currentWave;
    status.won = level->won();
    if (kn::Object* player = engine.findWithTag("Player"))
        if (const KT_State* state = player->getComponent<KT_State>()) status.lost = !state->isAlive;
    if (kn::Object* label = engine.findWithTag("Score"))
        if (const KT_Score* score = label->getComponent<KT_Score>()) status.score = score->score;
    if (CharacterStatsManager* store = CharacterStatsManager::GetInstance()) status.gold = store->GetOwnedMoney();
    return status;
}
