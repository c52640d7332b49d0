#pragma once
// An opponent's statistics grow with the level: each of its damage, hit-point and resistance
// values gains the level bonus and a draw of its own. The draws are made as the opponent is
// created, before any first frame, so that the statistics' own start (which adds the hit-point
// and resistance bonuses to the fighter once) always sees them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterStats;
class CharacterStatsManager;

class EnemyStatsRandomizer : public kn::Component {
public:
    // The bonus every statistic gains at a level: a fifth of it, from level 125 on 25.
    static float levelBonus(int level);

    void onCreated() override;

private:
    kn::Ref<CharacterStats> characterStats;
    kn::Ref<CharacterStatsManager> characterStatsManager;
};
