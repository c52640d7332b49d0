#pragma once
// A sound held in memory: mono PCM samples in -1..1 at a fixed rate. Clips are shared and never
// change once made, so sources and the output can hold them without copying.
//
// A clip may be given the recipe of its samples instead of the samples: they are made the first
// time they or the clip's length are asked for, which is when it is first played. Making every
// sound of the game takes about half of a headless start, and a headless run plays few of them.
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
    AudioClip(std::string name, std::vector<float> samples) : name(std::move(name)), samples_(std::move(samples)) {}
    AudioClip(std::string name, Recipe recipe) : name(std::move(name)), recipe_(std::move(recipe)) {}

    std::string name;
    int sampleRate = kSampleRate;

    // The samples, made now from the recipe if they have not been yet.
    const std::vector<float>& samples() const {
        if (recipe_) std::exchange(recipe_, nullptr)().swap(samples_);
        return samples_;
    }
    // Seconds of sound.
    float length() const { return sampleRate > 0 ? float(samples().size()) / float(sampleRate) : 0.0f; }

private:
    // Made once on the main thread, where every clip is played.
    mutable std::vector<float> samples_;
    mutable Recipe recipe_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace kn
