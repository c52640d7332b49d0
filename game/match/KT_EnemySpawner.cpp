/*
 * Spawns a random opponent and then connects it through its KT_Dependencies hub, from which the
 * controller, state, health and other parts are reached. Most links are optional: a missing part
 * skips its own step and the rest still runs. The player's hub is looked up afresh at each spawn,
 * so the player's fighter must be set beforehand for the two to track each other.
 */
#include "game/match/KT_EnemySpawner.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Collectible_Dropper.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_OutOfBounds.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/match/SliderManager.h"
#include "game/weapons/KT_Dismemberment.h"

namespace {

KT_Dependencies* hubOf(kn::Object* fighter) { return fighter ? fighter->getComponent<KT_Dependencies>() : nullptr; }

kn::Object* partObject(const kn::Ref<kn::RigidBody>& body) { return body ? &body->object() : nullptr; }

}  // namespace

kn::Object* KT_EnemySpawner::Spawn() {
    if (enemies.empty() || !spawnPoint) return nullptr;
    kn::Engine& e = engine();
    const kn::Vec3 at = spawnPoint->transform().position();
    // 1.
    const kn::Template& drawn = enemies[std::size_t(e.random().range(0, int(enemies.size())))];
    kn::Object& copy = e.spawn(drawn, at, kn::kIdentity);
    KT_Dependencies* hub = hubOf(&copy);
    KT_Dependencies* playerHub = hubOf(player.get());
    // An opponent without a hub is still returned, but stays unwired and appears without effect or
    // sound.
    if (!hub) return &copy;
    // Null when the player, its hub or its head body is missing; the opponent then gets no head to
    // track.
    kn::Object* playerHead = playerHub && playerHub->player ? partObject(playerHub->player->headPhysics) : nullptr;
    // 2.
    if (hub->controller && playerHead) hub->controller->AddGo(playerHead);
    // 3.
    if (KT_State* state = hub->state.get()) state->particleContainer = particleContainer;
    if (KT_Dismemberment* dismember = hub->dismember.get()) dismember->dismemberContainer = dismemberContainer;
    if (KT_OutOfBounds* outOfBounds = hub->outOfBound.get()) {
        outOfBounds->resetPoint = resetPoint;
        outOfBounds->particleContainer = particleContainer;
        // The reset point serves twice, as the place to return to and as the place for the
        // particles.
        outOfBounds->particlePoint = resetPoint;
        outOfBounds->resetAudioSource = resetAudioSource;
    }
    if (KT_Sound* sound = hub->sound.get()) sound->audioContainer = audioContainer;
    // 4.
    if (auto* dropper = copy.getComponent<KT_Collectible_Dropper>()) {
        dropper->score = scoreReference;
        // Pick-ups are given the player's upper body, not the fighter's root object, as their
        // collector.
        dropper->collectPlayer = playerHub && playerHub->player ? partObject(playerHub->player->bodyUpperPhysics) : nullptr;
        dropper->collectibleContainer = collectibleContainer;
        dropper->particleContainer = particleContainer;
        dropper->audioContainer = audioContainer;
    }
    // 5.
    if (hub->health)
        if (SliderManagerEnemy* bar = SliderManagerEnemy::GetInstance()) bar->ReinitHealth(*hub->health);
    // 6. The weapons list comes with the weapon handling; until then there is nothing to learn.
    // 7.
    if (playerHub && playerHub->controller && hub->player) playerHub->controller->AddGo(partObject(hub->player->headPhysics));
    // 8.
    if (spawnParticle) e.spawn(spawnParticle, at, kn::kIdentity, particleContainer.get());
    if (spawnAudioSource) spawnAudioSource->play();
    return &copy;
}
