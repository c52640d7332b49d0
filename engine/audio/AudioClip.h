#pragma once
// A sound held in memory: mono PCM samples in -1..1 at a fixed rate. Clips are shared and never
// change once made, so sources and the output can hold them without copying.
#include <memory>
#include <string>
#include <vector>

namespace kn {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;

    // Seconds of sound.
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace kn
