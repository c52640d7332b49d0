#include "content/SoundSourceTemplate.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "game/control/KT_SoundCleaner.h"

kn::Object& buildSoundSource(kn::Scene& scene) {
    kn::Object& sound = scene.createObject("Sound Source");
    auto& source = sound.addComponent<kn::AudioSource>();
    source.spatialBlend = 1;    // heard from where it happens
    source.minDistance = 3;     // m: a fight seen from the follow camera's 10 m stays clear
    source.maxDistance = 60;
    sound.addComponent<KT_SoundCleaner>();
    return sound;
}
