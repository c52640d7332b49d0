// The keyboard-and-mouse source, fed with the same events the window or an input script gives
// the Input module, and the choice between the three sources.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/control/KT_Inputs.h"

#include <gtest/gtest.h>

#include <vector>

namespace kt::test {
namespace {

using kn::InputEvent;
using kn::Key;

// Tests count engine steps, not seconds: each frame() advances the engine by this sixtieth of a
// second.
constexpr float kFrame = 1.0f / 60.0f;

// A bare object carrying only KT_Inputs stands in for a fighter, so the default keyboard source is
// all that runs. The engine must stay the first member: the two references below are initialised
// from it in declaration order.
struct KeyboardFixture : ::testing::Test {
    kn::Engine engine;
    kn::Input& input = kn::Input::of(engine);
    KT_Inputs& inputs = engine.createObject("Fighter").addComponent<KT_Inputs>();

    void frame() { engine.runFrame(kFrame); }
    // Only queues the events: no flag changes until the next frame(). The keys then stay down over
    // later frames until releaseAll is given the same ones, so each loop case lets go before the
    // next begins.
    void hold(std::vector<Key> keys) {
        for (Key k : keys) input.push(InputEvent::keyDown(k));
    }
    void releaseAll(std::vector<Key> keys) {
        for (Key k : keys) input.push(InputEvent::keyUp(k));
    }
};

struct FlagCase {
    Key key;
    bool KT_Inputs::*flag;
    const char* name;
};

// Flags that follow their key for as long as it is down. A key belongs either here or in kPressed,
// since the two tables are tested for opposite results on the second frame.
const FlagCase kHeld[] = {
    {Key::A, &KT_Inputs::keyLeft_Input, "A"},           {Key::D, &KT_Inputs::keyRight_Input, "D"},
    {Key::W, &KT_Inputs::keyForward_Input, "W"},        {Key::S, &KT_Inputs::keyBackward_Input, "S"},
    {Key::LeftShift, &KT_Inputs::keyRun_Input, "Shift"}, {Key::F, &KT_Inputs::keyLook_Input, "F"},
    {Key::LeftCtrl, &KT_Inputs::keyKneel_Input, "Ctrl"}, {Key::Q, &KT_Inputs::keyPunchLeft_Input, "Q"},
    {Key::E, &KT_Inputs::keyPunchRight_Input, "E"},     {Key::Z, &KT_Inputs::keyKickLeft_Input, "Z"},
    {Key::C, &KT_Inputs::keyKickRight_Input, "C"},
};

// Flags that are true for the one frame in which the key goes down, however long it is held after
// that.
const FlagCase kPressed[] = {
    {Key::Space, &KT_Inputs::keyJump_Input, "Space"},
    {Key::G, &KT_Inputs::keyEquipLeft_Input, "G"},
    {Key::H, &KT_Inputs::keyEquipRight_Input, "H"},
    {Key::N, &KT_Inputs::slowMotion_Input, "N"},
    {Key::M, &KT_Inputs::velocityModeChange_Input, "M"},
    {Key::R, &KT_Inputs::restart_Input, "R"},
    {Key::Escape, &KT_Inputs::exit_Input, "Escape"},
};

// Every flag of both tables but the one given.
int otherFlagsSet(const KT_Inputs& inputs, bool KT_Inputs::*except) {
    int set = 0;
    // The comparison binds before the &&, so each row adds 1 only when its flag is set and is not
    // the excepted one.
    for (const FlagCase& c : kHeld) set += c.flag != except && inputs.*c.flag;
    for (const FlagCase& c : kPressed) set += c.flag != except && inputs.*c.flag;
    return set;
}

TEST_F(KeyboardFixture, HeldKeysHoldTheirFlagAlone) {
    for (const FlagCase& c : kHeld) {
        SCOPED_TRACE(c.name);
        hold({c.key});
        frame();
        // The second frame tells a held flag from a pressed one: a flag acting for the first frame
        // only would already be false here.
        frame();
        EXPECT_TRUE(inputs.*c.flag);
        EXPECT_EQ(otherFlagsSet(inputs, c.flag), 0);
        releaseAll({c.key});
        frame();
        EXPECT_FALSE(inputs.*c.flag);
    }
}

TEST_F(KeyboardFixture, PressedKeysActForTheirFirstFrameOnly) {
    for (const FlagCase& c : kPressed) {
        SCOPED_TRACE(c.name);
        hold({c.key});
        frame();
        EXPECT_TRUE(inputs.*c.flag);
        EXPECT_EQ(otherFlagsSet(inputs, c.flag), 0);
        frame();  // still held
        EXPECT_FALSE(inputs.*c.flag);
        releaseAll({c.key});
        // The key-up gets a frame of its own, to show that letting go does not raise the flag a
        // second time.
        frame();
        EXPECT_FALSE(inputs.*c.flag);
    }
}

// Down and up are both queued before the frame, so the key is no longer held once they are
// applied. The jump has to come from the press itself, and still lasts a single frame.
TEST_F(KeyboardFixture, ATapWithinOneFrameStillJumps) {
    input.push(InputEvent::keyDown(Key::Space));
    input.push(InputEvent::keyUp(Key::Space));
    frame();
    EXPECT_TRUE(inputs.keyJump_Input);
    frame();
    EXPECT_FALSE(inputs.keyJump_Input);
}

// Opposite keys do not cancel out: W with S gives y = 1, and A with D gives x = -1. Diagonals are
// not normalised either: S with D gives (1, -1), a length of about 1.41.
TEST_F(KeyboardFixture, MovementAxesLetForwardAndLeftWin) {
    struct Case {
        std::vector<Key> keys;
        kn::Vec2 axes;
    };
    const Case cases[] = {
        {{}, {0, 0}},
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::W, Key::S}, {0, 1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::A, Key::D}, {-1, 0}},
        {{Key::S, Key::D}, {1, -1}},
        {{Key::W, Key::A, Key::S, Key::D}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, expecting " << c.axes.x << "," << c.axes.y);
        hold(c.keys);
        frame();
        EXPECT_EQ(inputs.key_Inputs, c.axes);
        releaseAll(c.keys);
        frame();
        // With no key down the axes are written back to zero, rather than keeping the last
        // direction.
        EXPECT_EQ(inputs.key_Inputs, kn::Vec2(0));
    }
}

// Screen y grows downwards while looking up counts as positive, so a pointer movement of (12, 5)
// arrives as (12, -5).
TEST_F(KeyboardFixture, MouseButtonsReachAndThePointerLooksWithUpPositive) {
    input.push(InputEvent::mouseDown(kn::MouseButton::Right));
    input.push(InputEvent::pointerMovedBy({12, 5}));  // right and down on the screen
    frame();
    EXPECT_FALSE(inputs.mouseLeft_input);
    EXPECT_TRUE(inputs.mouseRight_input);
    EXPECT_EQ(inputs.mouse_Inputs, kn::Vec2(12, -5));

    input.push(InputEvent::mouseDown(kn::MouseButton::Left));
    frame();  // no movement this frame
    EXPECT_TRUE(inputs.mouseLeft_input);
    EXPECT_TRUE(inputs.mouseRight_input);
    // The movement belongs to one frame: kept or summed up, it would still read (12, -5) here.
    EXPECT_EQ(inputs.mouse_Inputs, kn::Vec2(0));

    input.push(InputEvent::mouseUp(kn::MouseButton::Left));
    input.push(InputEvent::mouseUp(kn::MouseButton::Right));
    frame();
    EXPECT_FALSE(inputs.mouseLeft_input);
    EXPECT_FALSE(inputs.mouseRight_input);
}

TEST_F(KeyboardFixture, TheOtherSourcesLeaveTheKeyboardUnread) {
    struct Case {
        bool simpleAI, isMobileMode;
    };
    for (Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "simpleAI " << c.simpleAI << ", mobile " << c.isMobileMode);
        inputs.simpleAI = c.simpleAI;
        inputs.isMainMenu = true;  // the AI variant that needs no fighter around it
        inputs.isMobileMode = c.isMobileMode;
        // Neither number is one the keys can produce, as W alone would give (0, 1). Finding both
        // unchanged shows that the keyboard source neither wrote the axes nor zeroed them.
        inputs.key_Inputs = {0.25f, -0.5f};  // as the on-screen stick left it
        inputs.keyJump_Input = true;
        hold({Key::W, Key::Space});
        frame();
        EXPECT_EQ(inputs.key_Inputs, kn::Vec2(0.25f, -0.5f));
        EXPECT_TRUE(inputs.keyJump_Input);
        // Forward is never preset, so it would be true only if W had been read.
        EXPECT_FALSE(inputs.keyForward_Input);
        // The same inputs object serves all three cases, so the keys are let go and the values
        // above set anew each time.
        releaseAll({Key::W, Key::Space});
        frame();
    }
}

}  // namespace
}  // namespace kt::test
