// Sound sources keep their own time through the real frame loop, with and without the sound
// module, so that a run without a device behaves like one with it.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

ClipHandle clipOfLength(float seconds) {
    return std::make_shared<AudioClip>("test tone", std::vector<float>(std::size_t(seconds * AudioClip::kSampleRate), 0.25f));
}

// Destroys its object once its source has fallen silent, as the game's sound objects do.
struct SilenceCleaner : Component {
    AudioSource* source = nullptr;
    void onLateUpdate() override {
        if (!source->isPlaying()) engine().destroy(object());
    }
};

struct SourceFixture : ::testing::Test {
    Engine engine;
    Object& holder = engine.createObject("Sound");
    AudioSource& source = holder.addComponent<AudioSource>();

    void SetUp() override { engine.runFrame(kFrame); }
    // Frames run until the source falls silent, at most limit.
    int framesUntilSilent(int limit = 1000) {
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            engine.runFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SourceFixture, PlaysForItsClipsLengthOnTheUnscaledClock) {
    struct Case {
        float timeScale;
    };
    for (Case c : {Case{1.0f}, Case{0.25f}, Case{0.0f}}) {
        SCOPED_TRACE(c.timeScale);
        engine.time().setTimeScale(c.timeScale);
        source.clip = clipOfLength(0.5f);
        source.play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_NEAR(framesUntilSilent(), 30, 1);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
    }
}

TEST_F(SourceFixture, OneShotsLayerOverTheClipAndStopEndsAll) {
    source.clip = clipOfLength(0.5f);
    source.play();
    source.playOneShot(clipOfLength(1.0f), 0.5f);
    EXPECT_EQ(source.voices().size(), 2u);
    EXPECT_NEAR(framesUntilSilent(), 60, 1) << "the longer one-shot keeps the source playing";

    source.play();
    source.playOneShot(clipOfLength(1.0f));
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.voices().empty());
}

TEST_F(SourceFixture, PlayRestartsTheClipWithoutCuttingOneShots) {
    source.clip = clipOfLength(0.5f);
    source.playOneShot(clipOfLength(0.5f));
    source.play();
    for (int i = 0; i < 15; ++i) engine.runFrame(kFrame);
    EXPECT_NEAR(source.time(), 0.25f, 0.02f);
    source.play();
    EXPECT_NEAR(source.time(), 0.0f, 1e-6f);
    EXPECT_EQ(source.voices().size(), 2u);
}

TEST_F(SourceFixture, ALoopPlaysUntilStopped) {
    source.clip = clipOfLength(0.5f);
    source.loop = true;
    source.play();
    for (int i = 0; i < 5 * 60 + 6; ++i) engine.runFrame(kFrame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1f, 0.02f) << "ten loops and a fifth in";
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, NothingToPlayIsSilence) {
    source.play();
    source.playOneShot(nullptr);
    source.playOneShot(std::make_shared<AudioClip>());
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, DeactivationSilencesAndPlayOnEnableStartsAgain) {
    source.clip = clipOfLength(2.0f);
    source.playOnEnable = true;
    source.play();
    holder.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    holder.setActive(true);
    EXPECT_TRUE(source.isPlaying());
}

// The cleaner sees the same silence with the module in silent mode as with no module at all,
// and neither makes the samples of a clip made on demand: its count is its length.
TEST(SoundObjects, WaitingForSilenceTakesTheClipsLengthWithOrWithoutTheModule) {
    for (bool withModule : {false, true}) {
        SCOPED_TRACE(withModule);
        Engine engine;
        if (withModule) engine.addModule<Audio>(engine, Audio::Mode::Silent);
        Object& sound = engine.createObject("Spark sound");
        auto& source = sound.addComponent<AudioSource>();
        source.spatialBlend = 1;
        sound.addComponent<SilenceCleaner>().source = &source;
        const std::size_t count = std::size_t(0.75f * AudioClip::kSampleRate);
        int made = 0;
        source.playOneShot(std::make_shared<AudioClip>("spark", count, [&] {
            ++made;
            return std::vector<float>(count, 0.25f);
        }));
        int frames = 0;
        while (engine.find("Spark sound") && frames < 600) {
            engine.runFrame(kFrame);
            ++frames;
        }
        EXPECT_NEAR(frames, 45, 1);
        EXPECT_EQ(made, 0);
    }
}

TEST(SoundGain, VolumeListenerAndDistanceTogether) {
    struct Case {
        float volume, listener;
        bool ignoreListener;
        float blend, distance, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, 0.0f, 50.0f, 1.0f},     // flat: distance does not count
        {0.5f, 0.4f, false, 0.0f, 0.0f, 0.2f},      // volume times the overall volume
        {0.5f, 0.4f, true, 0.0f, 0.0f, 0.5f},       // the music ignores the overall volume
        {1.0f, 1.0f, false, 1.0f, 0.5f, 1.0f},      // inside the near distance: full
        {1.0f, 1.0f, false, 1.0f, 4.0f, 0.25f},     // 1 m near distance, 4 m away
        {1.0f, 1.0f, false, 0.5f, 4.0f, 0.625f},    // half-way blend
        {1.0f, 1.0f, false, 1.0f, 1000.0f, 0.002f}, // no quieter than at the far distance
        {2.0f, 3.0f, false, 0.0f, 0.0f, 1.0f},      // out-of-range volumes are held to 0..1
    };
    Engine engine;
    auto& source = engine.createObject("Source").addComponent<AudioSource>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " listener " << c.listener << " distance " << c.distance);
        source.volume = c.volume;
        AudioListener::setVolume(engine, c.listener);
        source.ignoreListenerVolume = c.ignoreListener;
        source.spatialBlend = c.blend;
        EXPECT_NEAR(source.gainAt(c.distance), c.expected, 1e-5f);
    }
}

// The overall volume and the listeners are the engine's: a second engine hears neither.
TEST(Listener, TheOverallVolumeAndTheListenersBelongToTheirEngine) {
    Engine first;
    auto& ears = first.createObject("Camera").addComponent<AudioListener>();
    AudioListener::setVolume(first, 0.25f);
    Engine second;
    EXPECT_EQ(AudioListener::volume(second), 1.0f);
    EXPECT_EQ(AudioListener::active(second), nullptr);
    auto& source = second.createObject("Source").addComponent<AudioSource>();
    source.spatialBlend = 0;
    EXPECT_EQ(source.gainAt(0), 1.0f);
    EXPECT_EQ(AudioListener::volume(first), 0.25f);
    EXPECT_EQ(AudioListener::active(first), &ears);
}

TEST(Listener, TheLastEnabledListenerIsHeard) {
    Engine engine;
    auto& first = engine.createObject("Camera A").addComponent<AudioListener>();
    Object& b = engine.createObject("Camera B");
    auto& second = b.addComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(engine), &second);
    b.setActive(false);
    EXPECT_EQ(AudioListener::active(engine), &first);
    engine.destroy(first.object());
    EXPECT_EQ(AudioListener::active(engine), nullptr);
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

TEST(SoundPlacement, DirectionsAreTakenInTheListenersFrame) {
    struct Case {
        Vec3 source;
        Quat listenerTurn;
        float blend;
        Vec3 heard;
    };
    const Case cases[] = {
        {{3, 0, 0}, kIdentity, 1, {1, 0, 0}},             // to the right
        {{0, 0, -5}, kIdentity, 1, {0, 0, -1}},           // behind
        {{0, 0, 5}, E(0, 90, 0), 1, {-1, 0, 0}},          // ahead of the world is to the left of a listener turned right
        {{0, 2, 0}, kIdentity, 0.5f, {0, 0.5f, 0}},       // half blended: nearer the middle
        {{4, 0, 0}, kIdentity, 0, {0, 0, 0}},             // flat: in the middle of the head
        {{0, 0, 0}, kIdentity, 1, {0, 0, 0}},             // at the listener
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.x << " " << c.source.y << " " << c.source.z);
        Vec3 heard = heardDirection(c.source, Vec3(0), c.listenerTurn, c.blend);
        EXPECT_NEAR(heard.x, c.heard.x, 1e-5f);
        EXPECT_NEAR(heard.y, c.heard.y, 1e-5f);
        EXPECT_NEAR(heard.z, c.heard.z, 1e-5f);
    }
}

}  // namespace
}  // namespace kn
