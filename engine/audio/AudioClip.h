#pragma once
// A sound held in memory: mono PCM samples in -1..1 at a fixed rate. Clips are shared and never
// change once made, so sources and the output can hold them without copying.
//
// A clip may be given the recipe of its samples and their count instead of the samples: they
// are made the first time they are asked for, which is when a device first plays the clip. A
// silent run never makes them: its sources keep time by the clip's length, which the count
// gives. Making every sound of the game took about half of a headless start, and making those a
// headless match plays took 3 % of its first minute.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Recipe = std::function<std::vector<float>()>;

    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples)
        : name(std::move(name)), sampleCount_(samples.size()), samples_(std::move(samples)) {}
    // The recipe makes exactly sampleCount samples.
    AudioClip(std::string name, std::size_t sampleCount, Recipe recipe)
        : name(std::move(name)), sampleCount_(sampleCount), recipe_(std::move(recipe)) {}

    std::string name;
    int sampleRate = kSampleRate;

    // The samples, made now from the recipe if they have not been yet.
    const std::vector<float>& samples() const {
        if (recipe_) std::exchange(recipe_, nullptr)().swap(samples_);
        return samples_;
    }
    std::size_t sampleCount() const { return sampleCount_; }
    bool empty() const { return sampleCount_ == 0; }
    // Seconds of sound.
    float length() const { return sampleRate > 0 ? float(sampleCount_) / float(sampleRate) : 0.0f; }

private:
    std::size_t sampleCount_ = 0;
    // Made once on the main thread, where every clip is played.
    mutable std::vector<float> samples_;
    mutable Recipe recipe_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace kn
