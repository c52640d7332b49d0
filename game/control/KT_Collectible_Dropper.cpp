/*
 * Polls the fighter's state late in each frame and, on first finding it dead, spawns one pick-up
 * at the root body, passes it the scene references and plays the sound.
 */
#include "game/control/KT_Collectible_Dropper.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Collectible.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

void KT_Collectible_Dropper::onLateUpdate() {
    const KT_State* state = dependencies ? dependencies->state.get() : nullptr;
    if (!state || state->isAlive || droppedCollectable) return;
    // Set before the checks below, so a missing template or root body uses up the drop instead of
    // retrying every frame.
    droppedCollectable = true;
    const KT_Player* rig = dependencies->player.get();
    if (!collectible || !rig || !rig->rootPhysics) return;
    kn::Engine& e = engine();
    const kn::Vec3 at = rig->rootPhysics->position();
    kn::Object& pickUp = e.spawn(collectible, at, kn::kIdentity, collectibleContainer.get());
    if (auto* collectable = pickUp.getComponent<KT_Collectible>()) {
        collectable->score = score;
        collectable->player = collectPlayer;
        collectable->particleContainer = particleContainer;
        collectable->audioContainer = audioContainer;
    }
    // Reached only once a pick-up has spawned, so a failed drop stays silent.
    if (soundSource) {
        kn::Object& sound = e.spawn(soundSource, at, kn::kIdentity, audioContainer.get());
        if (auto* source = sound.getComponent<kn::AudioSource>()) {
            source->clip = dropSound;
            source->play();
        }
    }
}
