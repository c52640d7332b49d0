// Named animation states: the "Scored" pulse of a score label, over real frames.
#include "UiFixture.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

namespace kn {
namespace {

using test::UiFixture;

// Samples a key track directly, then plays a pulse on a label and reads the result from the
// object's scale and the label's fade. Playback moves only when the fixture runs a frame, so the
// tests count frames to measure time. The engine's time scale and the animator's unscaledTime flag
// decide whether a frame advances the state.
TEST(UiAnimationTrack, InterpolatesAndHoldsTheEnds) {
    std::vector<UiAnimation::Key> track{{0.1f, 1}, {0.3f, 2}, {0.5f, 0}};
    struct Case {
        float t, value;
    };
    // Halfway from key 0.1 to key 0.3 the value is halfway from 1 to 2, so 0.2 gives 1.5. Times
    // before the first key or after the last, such as 0 and 9, take that key's value.
    for (Case c : {Case{0, 1}, Case{0.1f, 1}, Case{0.2f, 1.5f}, Case{0.4f, 1}, Case{0.5f, 0}, Case{9, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(UiAnimation::sample(track, c.t), c.value, 1e-5f);
    }
}

struct ScoreLabel : UiFixture {
    Object& object = canvasObject.createChild("Score");
    Label& label = object.addComponent<Label>();
    Animator& animator = object.addComponent<Animator>();

    ScoreLabel() {
        object.addComponent<RectTransform>();
        animator.states.emplace("Scored", UiAnimation::pulse(0.5f, 1.4f));
    }
};

TEST_F(ScoreLabel, ScoredPulsesAndSettles) {
    animator.play("Scored");
    float largest = 0;
    int frames = 0;
    // The limit of 100 frames ends the loop if the state never finishes.
    while (animator.isPlaying() && frames < 100) {
        frame();
        largest = std::max(largest, object.transform().localScale.x);
        ++frames;
    }
    // Half a second at 60 frames a second is 30 frames, give or take one for rounding in the
    // summed time.
    EXPECT_NEAR(frames, 30, 1);
    // The peak can fall between two frames, so the largest scale seen may be slightly under 1.4.
    EXPECT_NEAR(largest, 1.4f, 0.02f);
    EXPECT_FLOAT_EQ(object.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(label.fade, 1.0f);
}

TEST_F(ScoreLabel, PlayingAgainRestartsAndPauseHoldsScaledStates) {
    animator.play("Scored");
    for (int i = 0; i < 9; ++i) frame();
    float grown = object.transform().localScale.x;
    EXPECT_GT(grown, 1.3f);
    // A time scale of zero stops a state that runs on scaled time. Setting unscaledTime below lets
    // the same state go on while the engine stays paused.
    engine.time().setTimeScale(0);
    frame();
    EXPECT_FLOAT_EQ(object.transform().localScale.x, grown);
    animator.unscaledTime = true;
    frame();
    EXPECT_NE(object.transform().localScale.x, grown);
    animator.play("Scored");
    // No frame has run since play(), so the first key's values must be applied by play() itself:
    // scale 1 and fade 0.5.
    EXPECT_FLOAT_EQ(object.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(label.fade, 0.5f);
}

TEST_F(ScoreLabel, AnUnknownStateIsReportedOnceAndChangesNothing) {
    testing::internal::CaptureStderr();
    animator.play("Scord");
    animator.play("Scord");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no state \"Scord\""), std::string::npos);
    // The second search starts 6 characters after the first hit, past the five letters and the
    // closing quote, so it finds something only if the name was printed again.
    EXPECT_EQ(said.find("Scord", said.find("Scord") + 6), std::string::npos) << "said once";
    EXPECT_FALSE(animator.isPlaying());
}

}  // namespace
}  // namespace kn
