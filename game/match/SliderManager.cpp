/*
 * Points each health bar at a fighter's KT_Health, fills it, and afterwards copies the current hit
 * points across whenever an update is called for.
 */
#include "game/match/SliderManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game/fighter/KT_Health.h"

namespace {

void fill(kn::Slider* bar, float hp) {
    if (!bar) return;
    // The maximum goes first because the slider clamps to its range: going from 100 to 150 hit
    // points, the value would otherwise stop at 100.
    bar->maxValue = hp;
    bar->setValue(hp);
}

}  // namespace

void SliderManager::IniHealth() {
    kn::Object* player = engine().findWithTag("Player");
    kT_Health = player ? player->getComponent<KT_Health>() : nullptr;
    if (kT_Health) fill(sliderHealth.get(), kT_Health->playerHealth);
}

void SliderManager::UpdateHealth() {
    if (kT_Health && sliderHealth) sliderHealth->setValue(kT_Health->playerHealth);
}

void SliderManagerEnemy::ReinitHealth(KT_Health& healt) {
    kT_Health = healt;
    fill(sliderHealth.get(), healt.playerHealth);
}

void SliderManagerEnemy::UpdateHealth() {
    if (kT_Health && sliderHealth) sliderHealth->setValue(kT_Health->playerHealth);
}
