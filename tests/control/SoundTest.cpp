// The fighter's sound at a point with the game's own sound-source template: where the sound
// object goes, what it plays, and that it is gone once silent (headless sources keep time).
#include "content/SoundSourceTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "game/control/KT_Sound.h"

#include <gtest/gtest.h>

#include <set>

namespace kt::test {
namespace {

// Plays clips through a KT_Sound component on a real engine and judges the result by the children
// of one container object. The fixture wires the component to that container and to the template.
// Tests set the clip, call PlayAudio, then run frames until the container empties, so the frame
// count measures how long a sound lived. The last test needs no fixture: it draws from a clip list
// directly.
constexpr float kFrame = 1.0f / 60.0f;

struct SoundFixture : ::testing::Test {
    // Declared first because the references below are initialised from it, in declaration order.
    kn::Engine engine;
    kn::Object& container = engine.createObject("Audio Container");
    KT_Sound& sound = engine.createObject("Fighter").addComponent<KT_Sound>();

    SoundFixture() {
        sound.soundSource = buildSoundSource;
        sound.audioContainer = container;
    }
    std::size_t spawned() const { return container.children().size(); }
    // Frames until the container is empty again, at most limit.
    int framesUntilGone(int limit = 600) {
        int frames = 0;
        // The limit keeps a sound that never leaves from hanging the test: at 600 frames, ten
        // seconds, the loop gives up and the caller's length check fails.
        while (spawned() > 0 && frames < limit) {
            engine.runFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SoundFixture, PlaysOnceAtThePointAndIsRemovedWhenSilent) {
    kn::ClipHandle clip = kn::ClipLibrary::get("jump1");
    sound.soundToPlay = clip;
    sound.soundPoint = {1, 2, 3};
    sound.PlayAudio();
    ASSERT_EQ(spawned(), 1u);
    // This reference and the source pointer are good only until frames run, as the object is then
    // removed; the later check uses just the clip handle.
    kn::Object& copy = *container.children()[0];
    EXPECT_EQ(copy.transform().position(), kn::Vec3(1, 2, 3));
    EXPECT_EQ(copy.transform().rotation(), kn::kIdentity);
    auto* source = copy.getComponent<kn::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, clip);
    ASSERT_EQ(source->voices().size(), 1u);  // one one-shot
    EXPECT_FALSE(source->voices()[0].loop);

    int frames = framesUntilGone();
    // Removal shows only at whole frames, hence a tolerance of two: a 0.5 s clip may take 28 to
    // 32.
    EXPECT_NEAR(frames * kFrame, clip->length(), 2 * kFrame);
}

TEST_F(SoundFixture, SoundsOverlapAndEachLeavesWhenItsOwnClipEnds) {
    kn::ClipHandle shortClip = kn::ClipLibrary::get("click1");
    kn::ClipHandle longClip = kn::ClipLibrary::get("knockout");
    // The 0.1 s gap exceeds the two-frame tolerance of about 0.033 s, so the two endings can't be
    // mistaken for each other.
    ASSERT_LT(shortClip->length() + 0.1f, longClip->length());
    // The long clip starts first, so leaving in order of creation would fail the test.
    for (const kn::ClipHandle& clip : {longClip, shortClip}) {
        sound.soundToPlay = clip;
        sound.PlayAudio();
    }
    ASSERT_EQ(spawned(), 2u);
    while (spawned() == 2) engine.runFrame(kFrame);
    EXPECT_NEAR(engine.time().unscaledTime(), shortClip->length(), 2 * kFrame);
    EXPECT_EQ(container.children()[0]->getComponent<kn::AudioSource>()->clip, longClip);
    framesUntilGone();
    EXPECT_NEAR(engine.time().unscaledTime(), longClip->length(), 2 * kFrame);
}

TEST_F(SoundFixture, AnEmptyClipStillSpawnsButPlaysNothing) {
    sound.soundToPlay = nullptr;
    sound.PlayAudio();
    ASSERT_EQ(spawned(), 1u);
    EXPECT_FALSE(container.children()[0]->getComponent<kn::AudioSource>()->isPlaying());
    EXPECT_EQ(framesUntilGone(), 1);
}

TEST_F(SoundFixture, WithoutASourceTemplateNothingIsSpawned) {
    sound.soundSource = nullptr;
    sound.soundToPlay = kn::ClipLibrary::get("jump1");
    sound.PlayAudio();
    EXPECT_EQ(spawned(), 0u);
}

TEST(RandomClip, DrawsEveryClipOfTheListAndNoneFromAnEmptyOne) {
    kn::Engine engine(11);
    std::vector<kn::ClipHandle> punches = kn::ClipLibrary::family("punch");
    ASSERT_EQ(punches.size(), 3u);
    std::set<kn::ClipHandle> drawn;
    // With even draws, 60 tries miss one of three clips with a chance of about 3 × (2/3)^60, under
    // one in a billion.
    for (int i = 0; i < 60; ++i) drawn.insert(randomClip(engine, punches));
    EXPECT_EQ(drawn, std::set<kn::ClipHandle>(punches.begin(), punches.end()));
    EXPECT_EQ(randomClip(engine, {}), nullptr);
}

}  // namespace
}  // namespace kt::test
