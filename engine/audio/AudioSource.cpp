/*
 * Keeps a list of sounds in flight and works out from their start times and the clock which are
 * still heard. Starting a sound appends a voice; voices() drops the finished ones. At most one
 * voice is the main one, remembered by id, so play() can replace it and leave the one-shots
 * sounding.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace kn {

namespace {
// Ids are unique across all sources, as the output keys its device voices by them; counting starts
// at 1 because 0 means no main voice.
std::uint64_t nextVoiceId() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

double AudioSource::now() const { return engine().time().unscaledTime(); }

bool AudioSource::sounding(const Voice& v, double at) const {
    return v.loop || at < v.startTime + double(v.clip->length());
}

void AudioSource::play() {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == mainVoice_; });
    mainVoice_ = 0;
    // An empty looping clip would have time() take a remainder by zero.
    if (!clip || clip->empty()) return;
    mainVoice_ = nextVoiceId();
    voices_.push_back({mainVoice_, clip, now(), 1.0f, loop});
}

void AudioSource::stop() {
    voices_.clear();
    mainVoice_ = 0;
}

void AudioSource::playOneShot(ClipHandle oneShot, float volumeScale) {
    if (!oneShot || oneShot->empty()) return;
    voices_.push_back({nextVoiceId(), std::move(oneShot), now(), volumeScale, false});
}

bool AudioSource::isPlaying() const {
    double at = now();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return sounding(v, at); });
}

float AudioSource::time() const {
    for (const Voice& v : voices_) {
        if (v.id != mainVoice_) continue;
        double elapsed = now() - v.startTime;
        double length = v.clip->length();
        if (v.loop) return float(std::fmod(elapsed, length));
        return elapsed < length ? float(elapsed) : 0.0f;
    }
    return 0;
}

const std::vector<AudioSource::Voice>& AudioSource::voices() {
    double at = now();
    std::erase_if(voices_, [&](const Voice& v) { return !sounding(v, at); });
    return voices_;
}

float AudioSource::gainAt(float listenerDistance) const {
    float overall = ignoreListenerVolume ? 1.0f : clamp01(AudioListener::volume(engine()));
    float near = std::max(minDistance, 0.001f);
    // With distances 3 and 60, a listener at 10 m gets 3 / 10 = 0.3 and one at 100 m gets 3 / 60 =
    // 0.05. The inner max keeps the clamp's bounds in order when maxDistance is below near.
    float fade = near / std::clamp(listenerDistance, near, std::max(near, maxDistance));
    return clamp01(volume) * overall * lerp(1.0f, fade, spatialBlend);
}

void AudioSource::onEnabled() {
    if (playOnEnable) play();
}

// A disabled source falls silent; play() starts it again.
void AudioSource::onDisabled() { stop(); }

}  // namespace kn
