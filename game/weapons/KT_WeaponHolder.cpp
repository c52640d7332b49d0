/*
 * Fills in the bare hand's punch values at creation, from the hand's own object and the fighter's
 * dependencies, keeping an attack point that is already set.
 */
#include "game/weapons/KT_WeaponHolder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/KT_Dependencies.h"

void KT_WeaponHolder::onCreated() {
    if (dependencies) {
        // Without a controller of this type the cast gives null and attackForce keeps its default
        // of 100.
        if (auto* controller = dynamic_cast<const KT_Controller*>(dependencies->controller.get()))
            attackForce = controller->punchForce;
    }
    weaponPhysics = object().getComponent<kn::RigidBody>();
    weaponAudioSource = object().getComponent<kn::AudioSource>();
    if (!attackPoint) attackPoint = object();
    if (dependencies && dependencies->sound) attackSounds = dependencies->sound->attackSounds;
}
