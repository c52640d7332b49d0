#pragma once
// The two health bars: the player's (SliderManager, which finds the fighter tagged "Player")
// and the opponent's (SliderManagerEnemy, which the enemy spawner points at each new
// opponent). A bar's maximum is the hit points when it was pointed at its fighter; the slider
// holds the shown value to its range.
#include "engine/core/Ref.h"
#include "game/match/Singleton.h"

namespace kn {
class Slider;
}
class KT_Health;

class SliderManager : public Singleton<SliderManager> {
public:
    kn::Ref<kn::Slider> sliderHealth;
    kn::Ref<KT_Health> kT_Health;

    // Follows the player's hit points from now on: a full bar.
    void IniHealth();
    // The bar shows the hit points as they are now.
    void UpdateHealth();

    void onStart() override { IniHealth(); }
};

class SliderManagerEnemy : public Singleton<SliderManagerEnemy> {
public:
    kn::Ref<kn::Slider> sliderHealth;
    kn::Ref<KT_Health> kT_Health;

    // Follows this opponent from now on: a full bar.
    void ReinitHealth(KT_Health& healt);
    // Nothing until the first opponent exists.
    void UpdateHealth();
};
