// The frame loop: the order of hooks within a frame, physics steps and the time scale.
#include "Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kn::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(FrameLoop, RunsHooksInFrameOrder) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    engine.addModule<RecordingModule>(log);
    Object& o = engine.createObject("o");
    addRecorder(o, log, "r");
    ASSERT_EQ(log, (Log{"r:created", "r:enabled"}));
    log.clear();

    // 0.02 s of frame time is exactly one physics step.
    engine.runFrame(Time::kPhysicsStep);
    EXPECT_EQ(log, (Log{"module:input", "r:start", "r:step", "module:world", "r:update", "r:late", "module:draw"}));
}

TEST(FrameLoop, StartRunsOnceBeforeTheFirstUpdate) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Object& o = engine.createObject("o");
    addRecorder(o, log, "r");
    for (int i = 0; i < 3; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:start"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:update"), 3);
}

// A component made inactive or disabled starts in the first frame after it is switched on,
// however many frames it waited, and also when another component's start switches it on.
TEST(FrameLoop, AWaitingComponentStartsOnceSwitchedOn) {
    struct Activator : Component {
        Object* target = nullptr;
        void onStart() override { target->setActive(true); }
    };
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Object& hidden = engine.createObject("hidden");
    hidden.setActive(false);
    Recorder& late = hidden.addComponent<Recorder>();
    late.log = &log;
    late.label = "hidden";
    Recorder& off = engine.createObject("off").addComponent<Recorder>();
    off.log = &log;
    off.label = "off";
    off.setEnabled(false);
    Object& second = engine.createObject("second");
    second.setActive(false);
    Recorder& woken = second.addComponent<Recorder>();
    woken.log = &log;
    woken.label = "woken";
    for (int i = 0; i < 5; ++i) engine.runFrame(0.01f);
    auto started = [&](const std::string& label) { return std::count(log.begin(), log.end(), label + ":start"); };
    EXPECT_EQ(started("hidden") + started("off") + started("woken"), 0);

    hidden.setActive(true);
    engine.runFrame(0.01f);
    EXPECT_EQ(started("hidden"), 1);
    off.setEnabled(true);
    engine.runFrame(0.01f);
    EXPECT_EQ(started("off"), 1);
    // Woken is looked at before the activator starts: it starts in the frame after.
    engine.createObject("activator").addComponent<Activator>().target = &second;
    engine.runFrame(0.01f);
    engine.runFrame(0.01f);
    EXPECT_EQ(started("woken"), 1);
    EXPECT_EQ(started("hidden"), 1);
}

// Every frame handler is called in creation order, frame after frame, while components come
// and go: one made by a handler joins from the next frame, a destroyed one is not called again,
// and those after it keep their order once the gaps are closed.
TEST(FrameLoop, HandlersKeepCreationOrderWhileComponentsComeAndGo) {
    struct Maker : Component {
        Log* log = nullptr;
        bool made = false;
        void onUpdate() override {
            log->push_back("maker:update");
            if (!std::exchange(made, true)) addRecorder(engine().createObject("made"), *log, "made");
        }
    };
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Recorder& first = addRecorder(engine.createObject("first"), log, "first");
    engine.createObject("maker").addComponent<Maker>().log = &log;
    addRecorder(engine.createObject("last"), log, "last");
    auto updates = [&] {
        Log called;
        for (const std::string& line : log)
            if (line.ends_with(":update")) called.push_back(line.substr(0, line.size() - 7));
        log.clear();
        return called;
    };
    engine.runFrame(kFrame);
    EXPECT_EQ(updates(), (Log{"first", "maker", "last"}));  // made waits for the next pass
    engine.runFrame(kFrame);
    EXPECT_EQ(updates(), (Log{"first", "maker", "last", "made"}));
    engine.destroy(first.object());
    engine.runFrame(kFrame);
    EXPECT_EQ(updates(), (Log{"maker", "last", "made"}));
    addRecorder(engine.createObject("newest"), log, "newest");
    engine.runFrame(kFrame);
    engine.runFrame(kFrame);
    EXPECT_EQ(updates(), (Log{"maker", "last", "made", "newest", "maker", "last", "made", "newest"}));
}

TEST(FrameLoop, PhysicsStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        std::uint64_t steps;
    };
    // 60 frames of 1/60 s are one second: 50 steps of 0.02 s at scale 1, 25 at 0.5, none at 0.
    const Case cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.0f, 60, 0}, {2.0f, 30, 50}};
    for (auto [scale, frames, steps] : cases) {
        SCOPED_TRACE(scale);
        Engine engine;
        engine.time().setTimeScale(scale);
        for (int i = 0; i < frames; ++i) engine.runFrame(kFrame);
        EXPECT_EQ(engine.physicsStepCount(), steps);
    }
}

TEST(FrameLoop, AStalledFrameRunsAFewStepsNotHundreds) {
    Engine engine;
    engine.runFrame(10.0f);  // ten seconds stuck in a debugger
    EXPECT_LE(engine.physicsStepCount(), 5u);
    EXPECT_GE(engine.physicsStepCount(), 1u);
}

// However large the time scale, a frame runs at most the steps of the longest frame (five), and
// leaves no debt behind: back at scale 1 the steps follow the frames again.
TEST(FrameLoop, AnyTimeScaleRunsAFewStepsAFrame) {
    for (float scale : {3.0f, 100.0f, 1e4f}) {
        SCOPED_TRACE(scale);
        Engine engine;
        engine.time().setTimeScale(scale);
        for (int i = 0; i < 10; ++i) engine.runFrame(kFrame);
        EXPECT_LE(engine.physicsStepCount(), 50u);
        EXPECT_GE(engine.physicsStepCount(), 10u);
        engine.time().setTimeScale(1);
        const std::uint64_t before = engine.physicsStepCount();
        for (int i = 0; i < 60; ++i) engine.runFrame(kFrame);
        EXPECT_NEAR(double(engine.physicsStepCount() - before), 50, 1);
    }
}

TEST(FrameLoop, TimeScalesAreHeldFromZeroToTheLargest) {
    struct Case {
        float given, held;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-1, 0}, {NAN, 0}, {1e9f, Time::kMaxTimeScale}, {INFINITY, Time::kMaxTimeScale}};
    for (auto [given, held] : cases) {
        SCOPED_TRACE(given);
        Time time;
        time.setTimeScale(given);
        EXPECT_EQ(time.timeScale(), held);
    }
}

TEST(FrameLoop, DeltaTimeIsTheStepLengthInsidePhysicsHandlers) {
    struct Probe : Component {
        float seen = -1;
        void onPhysicsStep() override { seen = engine().time().deltaTime(); }
    };
    Engine engine;
    auto& probe = engine.createObject("o").addComponent<Probe>();
    engine.runFrame(0.05f);
    EXPECT_FLOAT_EQ(probe.seen, Time::kPhysicsStep);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.05f);
}

TEST(FrameLoop, SmoothedFrameTimeFollowsTheFrameTime) {
    Engine engine;
    for (int i = 0; i < 100; ++i) engine.runFrame(0.04f);
    EXPECT_NEAR(engine.time().smoothDeltaTime(), 0.04f, 1e-4f);
    EXPECT_NEAR(engine.time().time(), 4.0, 1e-4);
}

TEST(FrameLoop, CreatedRunsAfterTheBuilderHasSetEveryField) {
    struct Reader : Component {
        int configured = 0;
        int seenAtCreation = -1;
        Object* siblingAtCreation = nullptr;
        void onCreated() override {
            seenAtCreation = configured;
            if (Object* s = object().parent()->findChild("sibling")) siblingAtCreation = s;
        }
    };
    Engine engine;
    Template makeTree = [](Scene& scene) -> Object& {
        Object& top = scene.createObject("top");
        auto& reader = top.createChild("reader").addComponent<Reader>();
        reader.configured = 7;           // set after addComponent
        top.createChild("sibling");      // made after the reader
        return top;
    };
    Object& made = engine.spawn(makeTree, Vec3(1, 2, 3), kIdentity);
    auto* reader = made.getComponentInChildren<Reader>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->seenAtCreation, 7);
    EXPECT_NE(reader->siblingAtCreation, nullptr);
    EXPECT_EQ(made.transform().position(), Vec3(1, 2, 3));
}

TEST(FrameLoop, DeactivationDisablesAndStopsUpdates) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Object& top = engine.createObject("top");
    Object& child = top.createChild("child");
    addRecorder(child, log, "c");
    engine.runFrame(kFrame);
    log.clear();

    top.setActive(false);
    EXPECT_EQ(log, (Log{"c:disabled"}));
    EXPECT_FALSE(child.activeInHierarchy());
    engine.runFrame(kFrame);
    EXPECT_EQ(log, (Log{"c:disabled"}));

    top.setActive(true);
    EXPECT_EQ(log.back(), "c:enabled");
}

TEST(FrameLoop, QuitReachesEveryComponent) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    addRecorder(engine.createObject("a"), log, "a");
    addRecorder(engine.createObject("b"), log, "b");
    log.clear();
    engine.quit();
    EXPECT_EQ(log, (Log{"a:quit", "b:quit"}));
    EXPECT_TRUE(engine.quitting());
}

}  // namespace
}  // namespace kn::test
