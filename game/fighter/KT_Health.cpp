#include "game/fighter/KT_Health.h"

#include "engine/core/Engine.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_State.h"
#include "game/match/KT_EnemySpawner.h"
#include "game/match/LevelManager.h"
#include "game/match/SliderManager.h"

void KT_Health::onStart() {
    // 1. An opponent finds the enemy spawner, and the player's controller through the player's hub.
    if (!isPlayer && !spawner) {
        if (kn::Object* found = engine().findWithTag("Spawner")) spawner = found->getComponent<KT_EnemySpawner>();
    }
    if (!isPlayer && !playerController) {
        if (kn::Object* player = engine().findWithTag("Player"))
            if (KT_Dependencies* playerHub = KT_Dependencies::of(*player)) playerController = playerHub->controller;
    }
    maxHealth = playerHealth;
}

void KT_Health::RefreshHp(float hp) {
    // 2.
    playerHealth += hp;
    if (playerHealth >= maxHealth) playerHealth = maxHealth;
    if (SliderManager* bar = SliderManager::ExistingInstance()) bar->UpdateHealth();
}

void KT_Health::onLateUpdate() {
    // 3. The death check; once dead, isAlive stays false and this does nothing more.
    KT_State* state = dependencies ? dependencies->state.get() : nullptr;
    if (!state || playerHealth > 0 || !state->isAlive) return;
    // 3.1 The player stops tracking this head; the match hears of the defeat and may bring the
    //     next opponent.
    if (!isPlayer) {
        if (playerController) playerController->RemoveGo(head.get());
        LevelManager* level = LevelManager::ExistingInstance();
        if (level && level->AddWave() && spawner) spawner->Spawn();
    }
    // 3.2
    state->isAlive = false;
    state->RagdollMode();
}
