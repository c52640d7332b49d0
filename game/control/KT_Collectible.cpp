/*
 * While the player lives, each frame measures the distance to the player, moves the pick-up closer
 * if it is in range, then tests for contact. Collect spawns the optional effect and sound, pays
 * out the rewards and destroys the pick-up last.
 */
#include "game/control/KT_Collectible.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/control/KT_Score.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_State.h"

void KT_Collectible::onCreated() { transform().localScale = startSize; }

void KT_Collectible::onStart() {
    // A score handed over by the dropper is kept; the tag lookup is only a fallback.
    if (score) return;
    if (kn::Object* label = engine().findWithTag("Score")) score = label->getComponent<KT_Score>();
}

bool KT_Collectible::playerAlive() const {
    const KT_State* state = player->root().getComponent<KT_State>();
    return state && state->isAlive;
}

void KT_Collectible::onUpdate() {
    if (!player || !playerAlive()) return;
    // 3.1 Fly straight at the player once near enough.
    kn::Vec3 target = player->transform().position();
    // The flight step updates this copy too, so the contact test uses the position just reached.
    kn::Vec3 here = transform().position();
    if (glm::distance(here, target) < collectDistance) {
        here += glm::normalize(target - here) * collectSpeed * engine().time().deltaTime();
        transform().setPosition(here);
    }
    // 3.2
    if (glm::distance(here, target) < kCollectedDistance) Collect();
}

void KT_Collectible::Collect() {
    kn::Engine& e = engine();
    const kn::Vec3 here = transform().position();
    if (collectedParticle) e.spawn(collectedParticle, here, kn::kIdentity, particleContainer.get());
    if (soundSource) {
        kn::Object& sound = e.spawn(soundSource, here, kn::kIdentity, audioContainer.get());
        if (auto* source = sound.getComponent<kn::AudioSource>()) {
            source->clip = collectSound;
            source->play();
        }
    }
    if (score) score->AddScore(e.random().range(10, 26));
    // The upper bound is excluded: the draw is 0 to 100, and 51 of those 101 values heal.
    if (e.random().range(0, 101) <= 50)
        if (auto* health = player->root().getComponent<KT_Health>()) health->RefreshHp(kHealing);
    e.destroy(object());
}
