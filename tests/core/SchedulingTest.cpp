// Delayed calls and timed sequences: when they run, and that they die with their owner.
#include "Recorder.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Counter : Component {
    int calls = 0;
    void tick() { ++calls; }
};

TEST(DelayedCalls, RunAfterTheirDelayInScaledTime) {
    Engine engine;
    auto& c = engine.createObject("o").addComponent<Counter>();
    c.invoke(&Counter::tick, 0.5f);
    // 29 frames make about 0.483 s, still short of the delay.
    for (int i = 0; i < 29; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(c.calls, 0);
    engine.runFrame(kFrame);  // 30 frames: 0.5 s
    // Sixty-fourths aside, summed float frame times may fall just short of 0.5 s at frame 30, so
    // one more frame is allowed before the count is checked.
    engine.runFrame(kFrame);
    EXPECT_EQ(c.calls, 1);

    engine.time().setTimeScale(0);
    c.invoke(&Counter::tick, 0.1f);
    // 60 frames are a full second of real time, ten times the delay, but scaled time stands still.
    for (int i = 0; i < 60; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(c.calls, 1);
}

TEST(DelayedCalls, AreDroppedWithTheirComponent) {
    Engine engine;
    Object& o = engine.createObject("o");
    auto& c = o.addComponent<Counter>();
    // The flag lives outside the component, so it can still be read once the component is
    // destroyed.
    bool ran = false;
    c.invokeCall([&] { ran = true; }, 0.1f);
    engine.destroy(c);
    for (int i = 0; i < 30; ++i) engine.runFrame(kFrame);
    EXPECT_FALSE(ran);
}

// A component whose sequence records each resumption with the frame it happened in.
struct Sequencer : Component {
    Log* log = nullptr;
    Wait kind = Wait::NextFrame;

    // Runs as far as the first wait when started, so "begin" is logged before any frame. Each of
    // the two rounds then waits once and logs one resumption, which gives three entries in all
    // before the sequence ends.
    Sequence run() {
        note("begin");
        for (int i = 0; i < 2; ++i) {
            switch (kind) {
                case Wait::Seconds: co_await waitSeconds(0.1f); break;
                case Wait::NextFrame: co_await nextFrame(); break;
                case Wait::EndOfFrame: co_await endOfFrame(); break;
                case Wait::PhysicsStep: co_await nextPhysicsStep(); break;
                // No suspension here: both rounds would run straight through.
                case Wait::None: break;
            }
            note("resumed");
        }
    }
    void note(const char* what) {
        // The log is not checked for null, so it must be set before the sequence starts. The frame
        // number shows in which frame the sequence was resumed.
        log->push_back(std::string(what) + "@" + std::to_string(engine().frameCount()));
    }
};

Sequencer& addSequencer(Engine& engine, Log& log, Wait kind) {
    auto& s = engine.createObject("s").addComponent<Sequencer>();
    s.log = &log;
    s.kind = kind;
    return s;
}

TEST(Sequences, EachWaitResumesAtItsPlace) {
    struct Case {
        Wait kind;
        Log expected;
    };
    // Started between frames 0 and 1. Each frame is 0.05 s, holding two physics steps
    // after the first (0.05 + 0.05 = 0.1 s: steps at 0.02, 0.04 | 0.06, 0.08, 0.10).
    const Case cases[] = {
        {Wait::NextFrame, {"begin@0", "resumed@1", "resumed@2"}},
        {Wait::EndOfFrame, {"begin@0", "resumed@1", "resumed@2"}},
        {Wait::PhysicsStep, {"begin@0", "resumed@1", "resumed@1"}},
        {Wait::Seconds, {"begin@0", "resumed@2", "resumed@4"}},
    };
    for (auto& [kind, expected] : cases) {
        SCOPED_TRACE(int(kind));
        Log log;
        // A new engine for each case starts the frame count at 0 again.
        Engine engine;
        auto& s = addSequencer(engine, log, kind);
        s.startSequence(s.run());
        for (int i = 0; i < 5; ++i) engine.runFrame(0.05f);
        // Seconds waits 0.1 s, two frames of 0.05 s, hence frames 2 and 4. PhysicsStep resumes at
        // the steps at 0.02 and 0.04, both inside frame 1. The fifth frame would expose a
        // resumption too many.
        EXPECT_EQ(log, expected);
    }
}

TEST(Sequences, EndOfFrameComesAfterDrawing) {
    struct Marker : Component {
        Log* log = nullptr;
        Sequence run() {
            co_await endOfFrame();
            log->push_back("end of frame");
        }
    };
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    engine.addModule<RecordingModule>(log);
    auto& m = engine.createObject("m").addComponent<Marker>();
    m.log = &log;
    m.startSequence(m.run());
    engine.runFrame(kFrame);
    // Must stop the test on failure: with fewer than two entries, size() - 2 would wrap around and
    // index outside the log.
    ASSERT_GE(log.size(), 2u);
    // Looking only at the last two entries keeps the test independent of how many physics steps
    // the frame holds.
    EXPECT_EQ(log[log.size() - 2], "module:draw");
    EXPECT_EQ(log.back(), "end of frame");
}

TEST(Sequences, StopWithTheirOwner) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "deactivated" : "destroyed");
        Log log;
        Engine engine;
        auto& s = addSequencer(engine, log, Wait::NextFrame);
        // The sequence is now suspended in its first wait, with "begin" logged, so anything
        // further in the log would mean it outlived the stop.
        s.startSequence(s.run());
        if (deactivate) {
            s.object().setActive(false);
        } else {
            engine.destroy(s.object());
        }
        for (int i = 0; i < 5; ++i) engine.runFrame(kFrame);
        EXPECT_EQ(log, (Log{"begin@0"}));
    }
}

TEST(Sequences, ScaledWaitsHoldAtTimeScaleZero) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    auto& s = addSequencer(engine, log, Wait::Seconds);
    engine.time().setTimeScale(0);
    s.startSequence(s.run());
    for (int i = 0; i < 100; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(log, (Log{"begin@0"}));
    engine.time().setTimeScale(1);
    // 20 frames are about 0.33 s, enough for both waits of 0.1 s even if rounding costs each a
    // frame. The three entries are "begin" and two resumptions.
    for (int i = 0; i < 20; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace kn::test
