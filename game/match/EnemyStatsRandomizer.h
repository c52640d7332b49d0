#pragma once
// An opponent's statistics grow with the level: before its first frame each of its damage,
// hit-point and resistance values gains the level bonus and a draw of its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterStats;
class CharacterStatsManager;

class EnemyStatsRandomizer : public kn::Component {
public:
    // The bonus every statistic gains at a level: a fifth of it, from level 125 on 25.
    static float levelBonus(int level);

    void onStart() override;

private:
    kn::Ref<CharacterStats> characterStats;
    kn::Ref<CharacterStatsManager> characterStatsManager;
};

// Marks a fighter template as an opponent driven by the simple AI; it has no behaviour.
class SimpleAiEnemy : public kn::Component {};
