#include "engine/audio/AudioListener.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>

namespace kn {

namespace {
// What the listeners of one engine share; it lives in the engine as a module, so that it ends
// with it and the next engine (the next test) starts with no listener and full volume.
struct Listening : EngineModule {
    std::vector<AudioListener*> enabled;  // oldest first: a camera switch enables the new one last, so it wins
    float volume = 1.0f;
};

const Listening* find(const Engine& engine) { return engine.module<Listening>(); }

Listening& of(Engine& engine) {
    if (Listening* listening = engine.module<Listening>()) return *listening;
    return engine.addModule<Listening>();
}
}  // namespace

float AudioListener::volume(const Engine& engine) {
    const Listening* listening = find(engine);
    return listening ? listening->volume : 1.0f;
}

void AudioListener::setVolume(Engine& engine, float volume) { of(engine).volume = volume; }

AudioListener* AudioListener::active(const Engine& engine) {
    const Listening* listening = find(engine);
    return listening && !listening->enabled.empty() ? listening->enabled.back() : nullptr;
}

void AudioListener::onEnabled() { of(engine()).enabled.push_back(this); }

void AudioListener::onDisabled() { std::erase(of(engine()).enabled, this); }

}  // namespace kn
