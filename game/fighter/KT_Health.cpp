#include "game/fighter/KT_Health.h"

#include "engine/core/Engine.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_State.h"

void KT_Health::onStart() {
    // 1. An opponent finds the player's controller through the player's hub; the spawner is
    //    found here once the match flow has one.
    if (!isPlayer && !playerController) {
        if (kn::Object* player = engine().findWithTag("Player"))
            if (KT_Dependencies* playerHub = KT_Dependencies::of(*player)) playerController = playerHub->controller;
    }
    maxHealth = playerHealth;
}

void KT_Health::RefreshHp(float hp) {
    // 2. The player's health bar (SliderManager) refreshes itself once it exists.
    playerHealth += hp;
    if (playerHealth >= maxHealth) playerHealth = maxHealth;
}

void KT_Health::onLateUpdate() {
    // 3. The death check; once dead, isAlive stays false and this does nothing more.
    KT_State* state = dependencies ? dependencies->state.get() : nullptr;
    if (!state || playerHealth > 0 || !state->isAlive) return;
    // 3.1 The player stops tracking this head. Reporting the defeat (LevelManager::AddWave) and
    //     spawning the next opponent join in with the match flow.
    if (!isPlayer && playerController) playerController->RemoveGo(head.get());
    // 3.2
    state->isAlive = false;
    state->RagdollMode();
}
