// The synthesised clips: each one sounds (not silent, not clipped, no NaN), and no two are alike.
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SynthesisedClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace kn {
namespace {

// What a clip sounds like, in numbers.
struct Character {
    float seconds;
    float rms;
    float peak;
    float brightness;   // Hz: the RMS of the derivative over the RMS, the spectrum's second moment
    float crossings;    // zero crossings a second: how noisy against how tonal
    float energyMiddle; // fraction of the length at which half of the energy has sounded
};

Character characterOf(const AudioClip& clip) {
    const auto& s = clip.samples();
    double energy = 0, slope = 0, crossings = 0, peak = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        energy += double(s[i]) * s[i];
        peak = std::max(peak, double(std::abs(s[i])));
        if (i > 0) {
            double d = s[i] - s[i - 1];
            slope += d * d;
            if ((s[i] >= 0) != (s[i - 1] >= 0)) ++crossings;
        }
    }
    double half = 0, middle = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        half += double(s[i]) * s[i];
        if (half >= energy / 2) {
            middle = double(i) / double(s.size());
            break;
        }
    }
    float seconds = clip.length();
    return {seconds, float(std::sqrt(energy / double(s.size()))), float(peak),
            float(clip.sampleRate / (2 * 3.14159265) * std::sqrt(slope / energy)), float(crossings / seconds), float(middle)};
}

// A distance on logarithmic scales, so that "twice as bright" counts the same at any pitch.
float difference(const Character& a, const Character& b) {
    auto d = [](float x, float y) { return std::abs(std::log(std::max(x, 1e-6f) / std::max(y, 1e-6f))); };
    return d(a.seconds, b.seconds) + d(a.rms, b.rms) + d(a.brightness, b.brightness) + d(a.crossings, b.crossings) +
           2 * std::abs(a.energyMiddle - b.energyMiddle);
}

TEST(Clips, EveryClipSoundsCleanly) {
    for (const auto& name : ClipLibrary::names()) {
        SCOPED_TRACE(name);
        ClipHandle clip = ClipLibrary::get(name);
        ASSERT_FALSE(clip->samples().empty());
        EXPECT_EQ(clip->samples().size(), clip->sampleCount()) << "the library's count, its length unmade";
        EXPECT_EQ(clip->name, name);
        bool finite = std::all_of(clip->samples().begin(), clip->samples().end(), [](float s) { return std::isfinite(s); });
        ASSERT_TRUE(finite);
        Character c = characterOf(*clip);
        EXPECT_GT(c.rms, 0.03f) << "too quiet to hear";
        EXPECT_LE(c.peak, 0.9f) << "would clip";
        EXPECT_GT(c.peak, 0.4f);
        EXPECT_LT(std::abs(clip->samples().front()), 0.05f) << "starts with a click";
        EXPECT_GT(c.brightness, 40.0f);
        EXPECT_LT(c.brightness, 12000.0f);
    }
}

// Takes of one sound may be close; different sounds must not be.
TEST(Clips, DifferentSoundsAreDistinct) {
    auto kind = [](const std::string& name) { return name.substr(0, name.find_first_of("0123456789")); };
    auto names = ClipLibrary::names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            SCOPED_TRACE(names[i] + " against " + names[j]);
            float apart = difference(characterOf(*ClipLibrary::get(names[i])), characterOf(*ClipLibrary::get(names[j])));
            if (kind(names[i]) == kind(names[j])) {
                EXPECT_GT(apart, 0.01f) << "two takes are the same sound";
            } else {
                EXPECT_GT(apart, 0.35f);
            }
        }
    }
}

TEST(Clips, TakesDifferSampleBySample) {
    auto a = ClipLibrary::get("punch1"), b = ClipLibrary::get("punch2");
    ASSERT_EQ(a->sampleRate, b->sampleRate);
    std::size_t n = std::min(a->samples().size(), b->samples().size());
    double apart = 0;
    for (std::size_t i = 0; i < n; ++i) apart += std::abs(a->samples()[i] - b->samples()[i]);
    EXPECT_GT(apart / double(n), 0.01);
}

TEST(Clips, MusicLoopsSeamlesslyOnTheBeat) {
    ClipHandle music = ClipLibrary::get("music");
    float beats = music->length() * clips::kMusicBeatsPerMinute / 60.0f;
    EXPECT_NEAR(beats, float(clips::kMusicBeats), 0.01f);
    // Across the loop point the wave continues: the jump there is no bigger than the
    // ordinary sample-to-sample steps inside the clip.
    const auto& s = music->samples();
    float seam = std::abs(s.front() - s.back());
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(seam, largestStep);
    EXPECT_GT(music->length(), 8.0f);
}

TEST(Clips, LibraryNamesAndFamilies) {
    EXPECT_EQ(ClipLibrary::get("click1"), ClipLibrary::get("click1")) << "made once, then shared";
    EXPECT_EQ(ClipLibrary::family("punch").size(), 3u);
    EXPECT_TRUE(ClipLibrary::has("gunshot2"));
    EXPECT_FALSE(ClipLibrary::has("gunshot9"));
    try {
        ClipLibrary::get("bonk");
        FAIL() << "an unknown name gave a clip";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("bonk"), std::string::npos);
    }
}

// A clip made from its recipe makes its samples once, when they are first asked for (its length
// its count gives), and is the same sound as the recipe's from then on.
TEST(Clips, RecipeMadeOnFirstUseAndOnlyOnce) {
    int made = 0;
    AudioClip clip("tone", AudioClip::kSampleRate / 2, [&made] {
        ++made;
        return std::vector<float>(AudioClip::kSampleRate / 2, 0.5f);
    });
    EXPECT_EQ(made, 0) << "made before anyone asked";
    EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    EXPECT_EQ(made, 0) << "made for its length";
    EXPECT_EQ(clip.samples().size(), std::size_t(AudioClip::kSampleRate / 2));
    EXPECT_EQ(clip.samples().front(), 0.5f);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ClipLibrary::get("punch1")->samples(), clips::punch(1)) << "the library's clip is its recipe's sound";
}

}  // namespace
}  // namespace kn
