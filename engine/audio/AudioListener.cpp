#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace kn {

namespace {
// Enabled listeners, oldest first. A camera switch enables the new one last, so it wins.
std::vector<AudioListener*>& enabledListeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
}  // namespace

AudioListener* AudioListener::active() {
    auto& listeners = enabledListeners();
    return listeners.empty() ? nullptr : listeners.back();
}

void AudioListener::onEnabled() { enabledListeners().push_back(this); }

void AudioListener::onDisabled() { std::erase(enabledListeners(), this); }

}  // namespace kn
