/*
 * Plays voices on an OpenAL device by comparing what is wanted each frame with what is already
 * playing. A frame runs beginSubmit, then submit for each wanted voice, then endSubmit: the first
 * clears the marks, the second starts or updates a voice and marks it, the last removes unmarked
 * voices unless they are finishing. Voices of the same clip share one device buffer, which goes
 * once the clip itself is gone.
 */
#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kn {

struct OpenAlOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(const std::string& deviceName) {
    // A null name asks OpenAL for its default device.
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    const char* shown = deviceName.empty() ? "the default device" : deviceName.c_str();
    if (!device) {
        std::fprintf(stderr, "kinetra: no sound device could be opened (%s); the game runs silent\n", shown);
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        std::fprintf(stderr, "kinetra: the sound device (%s) gave no playback context; the game runs silent\n", shown);
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> output(new OpenAlOutput());
    output->device_ = std::make_unique<Device>(Device{device, context});
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    output->name_ = name ? name : shown;
    // Sources are placed relative to the listener and faded by the module, so OpenAL's own
    // distance model stays out of the way.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
    return output;
}

OpenAlOutput::~OpenAlOutput() {
    // Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses,
    // and the context must stop being current before it is destroyed.
    for (auto& [id, voice] : voices_) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
    alcCloseDevice(device_->device);
}

unsigned OpenAlOutput::bufferFor(const ClipHandle& clip) {
    auto it = buffers_.find(clip.get());
    // The key is a bare address, which a new clip may reuse after the old one is freed; an expired
    // reference shows that the buffer holds the old clip's sound.
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
    if (it != buffers_.end()) {
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    const std::vector<float>& samples = clip->samples();
    std::vector<ALshort> pcm(samples.size());
    // Clamped first because a sample beyond 1 would not fit in 16 bits; 0.5 becomes 16383.5,
    // rounded to 16384.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return ALshort(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(ALshort)), clip->sampleRate);
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenAlOutput::beginSubmit() {
    for (auto& [id, voice] : voices_) voice.submitted = false;
}

// Our listener frame is x right, y up, z forward; OpenAL's default listener faces -z.
void OpenAlOutput::submit(std::uint64_t voiceId, const ClipHandle& clip, const VoiceState& state) {
    auto it = voices_.find(voiceId);
    if (it == voices_.end()) {
        // Clears any older error, so that the check below sees only what alGenSources did.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return;  // out of device voices: this one stays unheard
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_BUFFER, ALint(bufferFor(clip)));
        alSourcei(source, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
        it = voices_.emplace(voiceId, Playing{source, clip, state.endTime, false, false}).first;
        // Set before playing, so that the first moments are not heard at OpenAL's default gain and
        // position.
        alSourcef(source, AL_GAIN, state.gain);
        alSource3f(source, AL_POSITION, state.placement.x, state.placement.y, -state.placement.z);
        alSourcePlay(source);
    }
    it->second.submitted = true;
    alSourcef(it->second.source, AL_GAIN, state.gain);
    alSource3f(it->second.source, AL_POSITION, state.placement.x, state.placement.y, -state.placement.z);
}

int OpenAlOutput::endSubmit(double now) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Playing& voice = it->second;
        // Device playback can lag behind the game clock, so a voice past its end time may finish
        // instead of being cut. For a 0.35 s clip begun at 2.0 s, one dropped at 2.36 s drains,
        // while one stopped at 2.1 s is cut at once. A loop's end time is infinite, so it never
        // drains.
        if (!voice.submitted && !voice.draining && now >= voice.endTime) voice.draining = true;
        ALint state = AL_STOPPED;
        if (voice.draining) alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (voice.submitted || (voice.draining && state == AL_PLAYING)) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        it = voices_.erase(it);
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    return int(voices_.size());
}

}  // namespace kn
