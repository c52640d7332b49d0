/*
 * Destroys its object once the source falls silent; a missing source counts as silent.
 */
#include "game/control/KT_SoundCleaner.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

void KT_SoundCleaner::onStart() { sound = object().getComponent<kn::AudioSource>(); }

void KT_SoundCleaner::onLateUpdate() {
    if (!sound || !sound->isPlaying()) engine().destroy(object());
}
