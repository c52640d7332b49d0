#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Engine.h"

#include <cmath>
#include <cstdlib>

namespace kn {

Vec3 heardDirection(Vec3 source, Vec3 listener, Quat listenerRotation, float spatialBlend) {
    return normalizedOrZero(inverse(listenerRotation) * (source - listener)) * clamp01(spatialBlend);
}

Audio::Audio(Engine& engine, Mode mode) : engine_(engine) {
    if (mode == Mode::Silent) return;
    const char* chosen = std::getenv("KINETRA_AUDIO_DEVICE");
    output_ = OpenAlOutput::open(chosen ? chosen : "");
}

Audio::~Audio() = default;

std::string Audio::deviceName() const { return output_ ? output_->deviceName() : std::string(); }

// After the frame's destruction, so that sources destroyed this frame fall silent now. Each
// voice is placed by its direction from the listener; the distance fade is in the gain.
void Audio::endFrame() {
    if (!output_) return;
    Vec3 listenerPosition{0};
    Quat listenerRotation = kIdentity;
    if (AudioListener* listener = AudioListener::active(engine_)) {
        listenerPosition = listener->transform().position();
        listenerRotation = listener->transform().rotation();
    }
    const double now = engine_.time().unscaledTime();
    output_->beginSubmit();
    for (AudioSource* source : engine_.findComponents<AudioSource>()) {
        if (!source->isActiveAndEnabled()) continue;
        Vec3 at = source->transform().position();
        OpenAlOutput::VoiceState state{};
        state.gain = source->gainAt(glm::length(at - listenerPosition));
        state.placement = heardDirection(at, listenerPosition, listenerRotation, source->spatialBlend);
        for (const AudioSource::Voice& voice : source->voices()) {
            // A new voice starts from its beginning even when it was asked for earlier in the
            // frame: a short click would otherwise lose its attack.
            state.loop = voice.loop;
            state.endTime = voice.loop ? INFINITY : voice.startTime + double(voice.clip->length());
            OpenAlOutput::VoiceState voiceState = state;
            voiceState.gain *= voice.volumeScale;
            output_->submit(voice.id, voice.clip, voiceState);
        }
    }
    voicesPlaying_ = output_->endSubmit(now);
}

}  // namespace kn
