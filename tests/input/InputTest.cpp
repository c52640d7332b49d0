// The input snapshot through the real frame loop: events pushed between frames are what the
// next frame sees.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace kn;

namespace {

// The engine is declared before the reference because members are initialised in that order and
// Input::of needs the finished engine.
struct InputFixture : ::testing::Test {
    Engine engine;
    Input& input = Input::of(engine);
    void frame() { engine.runFrame(1.0f / 60); }
};

struct KeyState {
    bool held, down, up;
    // The defaulted comparison covers all three answers, so one check also catches an edge
    // reported in the wrong frame.
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

// The order must match the fields: held, down, up.
KeyState state(const Input& input, Key k) { return {input.key(k), input.keyDown(k), input.keyUp(k)}; }

}  // namespace

// push() only queues an event; the answers change when frame() runs, so each check follows a
// frame.
TEST_F(InputFixture, KeysAreDownForOneFrameHeldUntilUpThenUpForOneFrame) {
    input.push(InputEvent::keyDown(Key::W));
    frame();
    EXPECT_EQ(state(input, Key::W), (KeyState{true, true, false}));
    frame();
    EXPECT_EQ(state(input, Key::W), (KeyState{true, false, false}));
    input.push(InputEvent::keyDown(Key::W));  // a second down while held changes nothing
    frame();
    EXPECT_EQ(state(input, Key::W), (KeyState{true, false, false}));
    input.push(InputEvent::keyUp(Key::W));
    frame();
    EXPECT_EQ(state(input, Key::W), (KeyState{false, false, true}));
    frame();
    EXPECT_EQ(state(input, Key::W), (KeyState{false, false, false}));
    EXPECT_FALSE(input.anyKey());
}

TEST_F(InputFixture, APressWithinOneFrameIsSeenGoingDownAndUp) {
    input.push(InputEvent::keyDown(Key::Space));
    input.push(InputEvent::keyUp(Key::Space));
    frame();
    // The key is no longer held when the frame reads it, yet both edges are reported, so a tap
    // shorter than a frame is not lost.
    EXPECT_EQ(state(input, Key::Space), (KeyState{false, true, true}));
    EXPECT_TRUE(input.anyKeyDown());
}

TEST_F(InputFixture, EventsPushedDuringAFrameWaitForTheNext) {
    // Pushes from inside the update, when the frame has already read its events, and asks for the
    // key straight away.
    struct Pusher : Component {
        bool pushed = false, heldAfterPush = false;
        void onUpdate() override {
            // One push only: a further one in the second frame would blur which frame the key-down
            // came from.
            if (pushed) return;
            Input& input = Input::of(engine());
            input.push(InputEvent::keyDown(Key::E));
            pushed = true;
            heldAfterPush = input.key(Key::E);
        }
    };
    Pusher& pusher = engine.createObject("pusher").addComponent<Pusher>();
    frame();
    ASSERT_TRUE(pusher.pushed);
    EXPECT_FALSE(pusher.heldAfterPush);  // this frame's snapshot is already taken
    EXPECT_FALSE(input.key(Key::E));
    frame();
    EXPECT_TRUE(input.keyDown(Key::E));
}

TEST_F(InputFixture, MouseButtonsPointerAndWheel) {
    input.push({.type = InputEvent::Type::PointerMove, .position = {100, 50}, .delta = {4, -2}});
    // The first event sets the position and the second moves on from it: (100, 50) + (6, 3) =
    // (106, 53). The deltas add up to (4, -2) + (6, 3) = (10, 1).
    input.push(InputEvent::pointerMovedBy({6, 3}));
    input.push(InputEvent::mouseDown(MouseButton::Left));
    input.push(InputEvent::wheel({0, 1}));
    input.push(InputEvent::wheel({0, 2}));
    frame();
    EXPECT_EQ(input.pointerPosition(), Vec2(106, 53));
    EXPECT_EQ(input.pointerDelta(), Vec2(10, 1));
    // Both turns fall in one frame and are summed, 1 + 2 = 3.
    EXPECT_EQ(input.wheel(), Vec2(0, 3));
    EXPECT_TRUE(input.mouseButton(MouseButton::Left));
    EXPECT_TRUE(input.mouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(input.mouseButton(MouseButton::Right));

    input.push(InputEvent::mouseUp(MouseButton::Left));
    frame();
    EXPECT_EQ(input.pointerPosition(), Vec2(106, 53));  // stays where it was
    // Delta and wheel belong to a single frame and return to zero without new events, while the
    // position is kept.
    EXPECT_EQ(input.pointerDelta(), Vec2(0));
    EXPECT_EQ(input.wheel(), Vec2(0));
    EXPECT_FALSE(input.mouseButton(MouseButton::Left));
    EXPECT_TRUE(input.mouseButtonUp(MouseButton::Left));
}

TEST_F(InputFixture, TouchesBeginMoveStayEndAndGo) {
    using Phase = Touch::Phase;
    // The same id in each event makes them one finger; the delta is left unset, so it has to come
    // from the positions.
    auto touchEvent = [](InputEvent::Type type, Vec2 at) { return InputEvent{.type = type, .position = at, .touchId = 7}; };
    input.push(touchEvent(InputEvent::Type::TouchDown, {10, 10}));
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, Phase::Began);
    frame();
    EXPECT_EQ(input.touches()[0].phase, Phase::Stationary);
    input.push(touchEvent(InputEvent::Type::TouchMove, {15, 12}));
    input.push(touchEvent(InputEvent::Type::TouchMove, {20, 14}));
    frame();
    EXPECT_EQ(input.touches()[0].phase, Phase::Moved);
    // Two moves in one frame count as one, from where the last frame left the touch: (20, 14) -
    // (10, 10) = (10, 4).
    EXPECT_EQ(input.touches()[0].delta, Vec2(10, 4));
    input.push(touchEvent(InputEvent::Type::TouchUp, {20, 14}));
    frame();
    // A lifted touch stays in the list for one more frame, so that its end can be seen.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, Phase::Ended);
    frame();
    EXPECT_TRUE(input.touches().empty());
}

// A window that loses focus never hears the releases: nothing may stay held.
TEST_F(InputFixture, LosingFocusLetsGoOfEverything) {
    input.push(InputEvent::keyDown(Key::LeftShift));
    input.push(InputEvent::mouseDown(MouseButton::Right));
    input.push({.type = InputEvent::Type::TouchDown, .position = {1, 1}, .touchId = 1});
    frame();
    input.push({.type = InputEvent::Type::FocusLost});
    frame();
    // The forced release looks like an ordinary one, with its up edge, so code waiting for the
    // release still gets it.
    EXPECT_EQ(state(input, Key::LeftShift), (KeyState{false, false, true}));
    EXPECT_TRUE(input.mouseButtonUp(MouseButton::Right));
    EXPECT_FALSE(input.mouseButton(MouseButton::Right));
    EXPECT_EQ(input.touches().at(0).phase, Touch::Phase::Ended);
}

TEST_F(InputFixture, CursorStateReachesTheDevice) {
    struct RecordingDevice : InputDevice {
        bool locked = false, visible = true;
        int polls = 0;
        void poll(Input&) override { ++polls; }
        void applyCursor(bool l, bool v) override { locked = l, visible = v; }
    };
    auto device = std::make_unique<RecordingDevice>();
    // Taken before the move empties the pointer. The object keeps its address when its ownership
    // passes to the input, so the reference still reaches it.
    RecordingDevice& seen = *device;
    input.setCursorLocked(true);  // asked before the device exists: given to it when it comes
    input.setDevice(std::move(device));
    EXPECT_TRUE(seen.locked);
    input.setCursorVisible(false);
    // Once a device is there, a cursor change reaches it at once, without a frame.
    EXPECT_FALSE(seen.visible);
    frame();
    // One poll for the one frame played: neither setting the device nor changing the cursor polls
    // it.
    EXPECT_EQ(seen.polls, 1);
}
