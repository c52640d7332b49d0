/*
 * Plays one-shot clips on spawned copies of a template, and draws random clips from lists.
 */
#include "game/control/KT_Sound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

void KT_Sound::PlayAudio() {
    if (!soundSource) return;
    // 1, 2.
    kn::Object& copy = engine().spawn(soundSource, soundPoint, kn::kIdentity, audioContainer.get());
    kn::AudioSource* source = copy.getComponent<kn::AudioSource>();
    if (!source) return;
    // 3.
    source->clip = soundToPlay;
    // 4.
    if (soundToPlay) source->playOneShot(soundToPlay);
}

kn::ClipHandle randomClip(kn::Engine& engine, const std::vector<kn::ClipHandle>& clips) {
    if (clips.empty()) return nullptr;
    // The range excludes its upper bound, so three clips give index 0, 1 or 2.
    return clips[std::size_t(engine.random().range(0, int(clips.size())))];
}
