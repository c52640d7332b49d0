#pragma once
// The sound module: after each frame it hands every playing source to the output device, with
// its gain and its place relative to the active listener.
//
// Silent mode opens no device; sources still keep their own time (see AudioSource). The device
// is OpenAL Soft's default unless KINETRA_AUDIO_DEVICE names another; OpenAL Soft's own settings
// apply as usual, so ALSOFT_DRIVERS=wave with a config file naming [wave] file=out.wav records
// the mix to a file. No device to be had means a message and a silent run, not a failure.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace kn {

class Engine;
class OpenAlOutput;

// Where a source is heard from a listener: its direction in the listener's own frame (x right,
// y up, z forward), shrunk towards the middle of the head as the spatial blend goes to 0.
Vec3 heardDirection(Vec3 source, Vec3 listener, Quat listenerRotation, float spatialBlend);

class Audio : public EngineModule {
public:
    enum class Mode { Device, Silent };
    Audio(Engine& engine, Mode mode);
    ~Audio() override;

    bool hasDevice() const { return output_ != nullptr; }
    // The name of the open device, empty when silent.
    std::string deviceName() const;
    // Sources heard through the device during the last frame.
    int voicesPlaying() const { return voicesPlaying_; }

    void endFrame() override;

private:
    Engine& engine_;
    std::unique_ptr<OpenAlOutput> output_;
    int voicesPlaying_ = 0;
};

}  // namespace kn
