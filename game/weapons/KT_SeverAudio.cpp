/*
 * Gives the fighter's sound component a random clip and the wound's position, then plays it; the
 * single chance is spent even when no sound source exists.
 */
#include "game/weapons/KT_SeverAudio.h"

#include "engine/core/Engine.h"
#include "game/control/KT_Sound.h"

void KT_SeverAudio::onEnabled() {
    if (played) return;
    played = true;
    KT_Sound* sound = soundPlayer.get();
    if (!sound || !sound->soundSource) return;
    sound->soundToPlay = randomClip(engine(), sound->dismemberSounds);
    sound->soundPoint = transform().position();
    sound->PlayAudio();
}
