#pragma once
// The level being fought and its waves: a level of two to five waves, one opponent a wave, won
// when its last opponent falls. The wave count is drawn at the level's first start and kept in
// the store, so that a restart replays the same number of waves; a win stores the next level
// and clears the count. In an unlimited level the waves never run out.
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/match/Singleton.h"

namespace kn {
class Label;
class PanelGroup;
}  // namespace kn
class CharacterStatsManager;
class KT_EnemySpawner;

class LevelManager : public Singleton<LevelManager> {
public:
    static constexpr float kWinPanelDelay = 0.4f;  // s of game time after the last defeat

    int currentWave = 0;       // the wave being fought, from 1; one past the last once won
    int totalWave = 0;
    bool isUnlimited = false;
    kn::Ref<kn::Label> txtWaveCounter;
    kn::Ref<kn::PanelGroup> winCanvas;
    kn::Ref<KT_EnemySpawner> spawner;
    int level = 0;
    kn::Ref<kn::Label> txtLevel;

    // One more opponent has fallen; true when the next one is to be spawned.
    bool AddWave();
    // The level has been won: its win panel is up and the next level stored.
    bool won() const { return levelWon; }
    // The level this match is fought at (level moves on to the next one at the win).
    int levelPlayed() const { return levelWon ? level - 1 : level; }

    void onStart() override;

private:
    void UpdateWave();
    kn::Sequence WaitForFinish();

    kn::Ref<CharacterStatsManager> characterStatsManager;
    bool levelWon = false;
};
