/*
 * Adds the level bonus and separate random draws to the opponent's CharacterStats as it is
 * created, leaving everything unchanged if the statistics or the store cannot be found.
 */
#include "game/match/EnemyStatsRandomizer.h"

#include "engine/core/Engine.h"
#include "game/match/CharacterStats.h"
#include "game/match/CharacterStatsManager.h"

// Integer division steps the bonus every five levels: level 37 gives 7, and 124 gives 24.
float EnemyStatsRandomizer::levelBonus(int level) { return level >= 125 ? 25.0f : float(level / 5); }

void EnemyStatsRandomizer::onCreated() {
    // 1.
    if (!characterStats) characterStats = object().getComponent<CharacterStats>();
    if (!characterStatsManager) characterStatsManager = CharacterStatsManager::GetInstance();
    if (!characterStats || !characterStatsManager) return;
    // 2.
    const float c = levelBonus(characterStatsManager->GetCurrentLevel());
    // 3. Integer draws with both ends included: range(a, b + 1).
    kn::Random& random = engine().random();
    CharacterStats& stats = *characterStats;
    stats.punchDamage += c + float(random.range(5, 16));
    stats.kickDamage += c + float(random.range(5, 16));
    // The upper bound is excluded, so this adds 0 to 49.
    stats.addMaxHp += c + float(random.range(0, 50));
    stats.addResistance += c + float(random.range(0, 20));
}
