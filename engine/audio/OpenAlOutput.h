#pragma once
// The OpenAL Soft device behind the Audio module: a context, one buffer per clip, one source per
// voice. Each frame the module submits every voice that should sound; voices no longer
// submitted are stopped and their sources freed.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace kn {

class OpenAlOutput {
public:
    // Opens the named device (empty: the default); null with a message on standard error when
    // none can be opened.
    static std::unique_ptr<OpenAlOutput> open(const std::string& deviceName);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    const std::string& deviceName() const { return name_; }

    struct VoiceState {
        float gain;
        // Direction from the listener in its own frame (x right, y up, z forward), scaled by the
        // spatial blend: zero is heard in the middle.
        Vec3 placement;
        bool loop;
        double endTime;       // unscaled game time at which the clip is over (loops: never)
    };
    void beginSubmit();
    void submit(std::uint64_t voiceId, const ClipHandle& clip, const VoiceState& state);
    // Voices not submitted since beginSubmit: those cut short (stopped, destroyed) stop now;
    // those that reached their end play out what the device still holds of them. Returns how
    // many device voices sound.
    int endSubmit(double now);

private:
    OpenAlOutput() = default;
    unsigned bufferFor(const ClipHandle& clip);

    struct Device;
    std::unique_ptr<Device> device_;
    std::string name_;
    struct Playing {
        unsigned source;
        ClipHandle clip;  // its buffer must outlive the device voice
        double endTime;
        bool submitted;
        bool draining;
    };
    std::unordered_map<std::uint64_t, Playing> voices_;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace kn
