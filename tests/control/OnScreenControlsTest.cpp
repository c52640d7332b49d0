// The phone's controls through the real user interface: buttons pressed and released by the
// mouse (as a finger would), the relay to the player's intent, the rig that feeds it each
// frame, and the desktop's mobile mode that puts it all on screen.
#include "TestFighter.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/control/ButtonVirtual.h"
#include "game/control/MobileControls.h"
#include "game/control/MobileRig.h"

#include <gtest/gtest.h>

namespace kt::test {
namespace {

using kn::InputEvent;
using Relay = KT_Inputs::KT_Mobile_Input;

struct ScreenFixture : ::testing::Test {
    kn::Engine engine;
    kn::Ui& ui = engine.addModule<kn::Ui>(engine);
    // Looked up after the Ui has been added and dereferenced unchecked, so the module must exist
    // by then; keep the order of these members.
    kn::Input& input = *engine.module<kn::Input>();

    // Fixed before any frame lays out the interface, so that pixel positions in the tests mean the
    // same everywhere.
    ScreenFixture() { ui.setScreenSize({1920, 1080}); }

    void frame() { engine.runFrame(kFrame); }
    // Queues an absolute position in screen pixels, unlike pointerMovedBy, which gives a movement.
    void pointerTo(kn::Vec2 at) {
        InputEvent e;
        e.type = InputEvent::Type::PointerMove;
        e.position = at;
        input.push(e);
    }
    // The mouse's left button goes down (or up) over a point, applied at the next frame's start.
    void pressAt(kn::Vec2 at) {
        // The move goes into the queue ahead of the button, so that the press lands on this point
        // and not where the pointer was last.
        pointerTo(at);
        input.push(InputEvent::mouseDown(kn::MouseButton::Left));
    }
    void releaseAt(kn::Vec2 at) {
        pointerTo(at);
        input.push(InputEvent::mouseUp(kn::MouseButton::Left));
    }
    // Reads the rectangle the layout worked out, so a frame must have run since the element was
    // made. A missing RectTransform is not checked for.
    static kn::Vec2 centreOf(const kn::Object& element) {
        const kn::PixelRect& r = element.getComponent<kn::RectTransform>()->screenRect;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

// What a button's flags read during a frame's updates.
struct FlagProbe : kn::Component {
    // Must be set before the first frame, as onUpdate uses it unchecked.
    ButtonVirtual* button = nullptr;
    bool down = false, up = false, pressed = false;
    // Copies the flags in mid-frame, because IsPressedDown and IsPressedUp can be cleared again
    // before frame() returns. A test that read only the button afterwards would miss them.
    void onUpdate() override {
        down = button->IsPressedDown;
        up = button->IsPressedUp;
        pressed = button->IsPressed;
    }
};

struct ButtonFixture : ScreenFixture {
    kn::Object& canvas = engine.createObject("Canvas");
    kn::Object& element = canvas.createChild("Button");
    ButtonVirtual& button = element.addComponent<ButtonVirtual>();
    FlagProbe& probe = engine.createObject("Probe").addComponent<FlagProbe>();
    // The middle of the rectangle pinned below: 200 + 200 / 2 = 300 on both axes.
    kn::Vec2 centre{300, 300};

    ButtonFixture() {
        canvas.addComponent<kn::Canvas>();
        element.addComponent<kn::RectTransform>().pin({0, 0}, {200, 200}, {200, 200}, {0, 0});
        element.addComponent<kn::Image>().color = {0.2f, 0.4f, 0.6f, 1};
        probe.button = &button;
        // Lays the button out once, so that the first press of a test already finds it under the
        // pointer.
        frame();
    }
    float alpha() const { return element.getComponent<kn::Image>()->color.a; }
};

TEST_F(ButtonFixture, DownAndUpLastTheFrameOfThePressAndOfTheRelease) {
    pressAt(centre);
    frame();
    EXPECT_TRUE(probe.down);
    EXPECT_TRUE(probe.pressed);
    EXPECT_FALSE(button.IsPressedDown);  // cleared at the end of that frame
    EXPECT_TRUE(button.IsPressed);
    EXPECT_TRUE(button.IsPressedVisual);

    frame();  // held
    EXPECT_FALSE(probe.down);
    EXPECT_TRUE(probe.pressed);

    releaseAt(centre);
    frame();
    // The probe saw the release during the frame, while the button itself, read afterwards, has
    // already dropped the flag.
    EXPECT_TRUE(probe.up);
    EXPECT_FALSE(probe.pressed);
    EXPECT_FALSE(button.IsPressedUp);
    EXPECT_FALSE(button.IsPressedVisual);

    frame();
    EXPECT_FALSE(probe.up);
}

// A press flips the state and a release changes nothing. While on, the counter is 1 and the image
// is at half alpha; off brings back 0 and full alpha.
TEST_F(ButtonFixture, ToggleModeTurnsOnAndOffWithPressesAndIgnoresReleases) {
    button.isToggleMode = true;
    struct Step {
        const char* name;
        bool press;
        bool pressed;       // IsPressed after the frame
        bool downInFrame;   // IsPressedDown during the frame
        bool downAfter;     // IsPressedDown after the frame
        int counter;
        float alpha;
    };
    // The rows run in order on one button, each starting from the state the row before left. The
    // press that turns it off still reads as down during its frame and is cleared at the end,
    // hence true followed by false.
    const Step steps[] = {
        {"press: on", true, true, true, true, 1, 0.5f},  // no end-of-frame clearing when turning on
        {"release", false, true, true, true, 1, 0.5f},
        {"press: off", true, false, true, false, 0, 1.0f},
        {"release", false, false, false, false, 0, 1.0f},
        {"press: on again", true, true, true, true, 1, 0.5f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press)
            pressAt(centre);
        else
            releaseAt(centre);
        frame();
        EXPECT_EQ(button.IsPressed, s.pressed);
        EXPECT_EQ(button.IsPressedVisual, s.pressed);
        EXPECT_EQ(probe.down, s.downInFrame);
        EXPECT_EQ(button.IsPressedDown, s.downAfter);
        // Holds for each row: in toggle mode neither a release nor switching off counts as a
        // release of the button.
        EXPECT_FALSE(button.IsPressedUp);
        EXPECT_EQ(button.counter, s.counter);
        EXPECT_FLOAT_EQ(alpha(), s.alpha);
        kn::Vec4 colour = element.getComponent<kn::Image>()->color;
        // Only the alpha shows the state; the colour set in the fixture must survive repeated
        // switching.
        EXPECT_EQ(kn::Vec3(colour), kn::Vec3(0.2f, 0.4f, 0.6f));
    }
}

TEST_F(ButtonFixture, DisablingLetsGoOfEverything) {
    // Toggle mode leaves IsPressed and IsPressedDown both true after the frame, which gives
    // disabling something to clear. The flags are then checked with no frame in between, so they
    // must drop at once.
    button.isToggleMode = true;
    pressAt(centre);
    frame();
    ASSERT_TRUE(button.IsPressed);
    ASSERT_TRUE(button.IsPressedDown);
    button.setEnabled(false);
    EXPECT_FALSE(button.IsPressed || button.IsPressedVisual || button.IsPressedDown || button.IsPressedUp);
    // A disabled button hears no press.
    releaseAt(centre);
    frame();
    // The mouse came up a frame earlier, so this is a fresh press and not the old one still held.
    pressAt(centre);
    frame();
    EXPECT_FALSE(button.IsPressed);
}

// ---------------------------------------------------------------- the relay

struct RelayFixture : ::testing::Test {
    kn::Engine engine;
    TestFighter player = spawnTestFighter(engine, "Player Fighter", {0, 1, 0});
    // The tag marks the fighter the relay should write to; a later test gives it to a fighter of
    // another name and expects that one to be found.
    RelayFixture() { player.root->tag = "Player"; }
};

TEST_F(RelayFixture, EachButtonWritesItsOwnFlag) {
    struct Case {
        KT_Inputs::Buttons button;
        bool KT_Inputs::*flag;
    };
    const Case cases[] = {
        {KT_Inputs::grabButton, &KT_Inputs::mouseLeft_input},
        {KT_Inputs::punchLeftButton, &KT_Inputs::keyPunchLeft_Input},
        {KT_Inputs::punchRightButton, &KT_Inputs::keyPunchRight_Input},
        {KT_Inputs::kickLeftButton, &KT_Inputs::keyKickLeft_Input},
        {KT_Inputs::kickRightButton, &KT_Inputs::keyKickRight_Input},
        {KT_Inputs::jumpButton, &KT_Inputs::keyJump_Input},
    };
    KT_Inputs& inputs = *player.inputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        Relay::RewriteButtonPress(c.button, true);
        EXPECT_TRUE(inputs.*c.flag);
        int others = 0;
        // Counts the other buttons' flags that are set, so a press written to two flags fails even
        // though its own flag is right.
        for (const Case& o : cases) others += o.flag != c.flag && inputs.*o.flag;
        EXPECT_EQ(others, 0);
        Relay::RewriteButtonPress(c.button, false);
        EXPECT_FALSE(inputs.*c.flag);
    }
    Relay::RewriteButtonPress(KT_Inputs::Buttons(6), true);  // no such button: nothing
    for (const Case& c : cases) EXPECT_FALSE(inputs.*c.flag);
    // No button in the table drives this flag, so it has to stay off throughout.
    EXPECT_FALSE(inputs.mouseRight_input);
}

// KT_INPUT is a static handle that remembers the inputs found by the first call. Once those are
// destroyed the next call has to search again, and must not write to the old ones.
TEST_F(RelayFixture, FindsThePlayerAgainOnceItsInputsAreGone) {
    Relay::RewriteAxis({0.5f, -0.25f});
    EXPECT_EQ(player.inputs->key_Inputs, kn::Vec2(0.5f, -0.25f));
    EXPECT_EQ(Relay::KT_INPUT.get(), player.inputs);

    // No frame runs between this and the next relay call, so the handle must count as empty
    // straight away.
    engine.destroy(*player.root);
    TestFighter next = spawnTestFighter(engine, "Next Player", {0, 1, 0});
    next.root->tag = "Player";
    Relay::RewriteAxis({-1, 0});
    EXPECT_EQ(Relay::KT_INPUT.get(), next.inputs);
    EXPECT_EQ(next.inputs->key_Inputs, kn::Vec2(-1, 0));
}

// With no player to find, the first call makes an object holding a KT_Inputs and writes there;
// later calls reuse it through the handle. As that handle is static, one left from an earlier
// test's engine must not be taken for a live one.
TEST(Relay, WithoutAPlayerItFeedsAnInputOfItsOwn) {
    kn::Engine engine;
    Relay::RewriteButtonPress(KT_Inputs::jumpButton, true);
    kn::Object* manager = engine.find("VQ Input Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Relay::KT_INPUT.get(), manager->getComponent<KT_Inputs>());
    EXPECT_TRUE(Relay::KT_INPUT->keyJump_Input);
    Relay::RewriteAxis({0, 1});
    int managers = 0;
    // Visits the objects one by one, as find returns a single match and could not reveal a second
    // manager. Returning true keeps the visit going.
    engine.visitObjects(true, [&](const kn::Object& o) {
        managers += o.name == "VQ Input Manager";
        return true;
    });
    EXPECT_EQ(managers, 1);  // looked up once, not made anew for every call
}

// ---------------------------------------------------------------- the rig

struct RigFixture : ScreenFixture {
    TestFighter player = spawnTestFighter(engine, "Player Fighter", {0, 1, 0});
    kn::Object& controls = engine.spawn(buildMobileControls, kn::Vec3(0), kn::kIdentity);
    MobileRig& rig = *controls.getComponent<MobileRig>();

    RigFixture() {
        player.root->tag = "Player";
        // Takes the player off the keyboard source, which would otherwise overwrite what the rig
        // writes.
        player.inputs->isMobileMode = true;
        frame();  // the first layout
    }
};

TEST_F(RigFixture, FeedsTheStickAndTheHeldButtonsEachFrame) {
    struct Case {
        ButtonVirtual* button;
        bool KT_Inputs::*flag;
    };
    const Case cases[] = {
        {rig.grabButton.get(), &KT_Inputs::mouseLeft_input},
        {rig.punchLeftButton.get(), &KT_Inputs::keyPunchLeft_Input},
        {rig.punchRightButton.get(), &KT_Inputs::keyPunchRight_Input},
        {rig.kickLeftButton.get(), &KT_Inputs::keyKickLeft_Input},
        {rig.kickRightButton.get(), &KT_Inputs::keyKickRight_Input},
        {rig.jumpButton.get(), &KT_Inputs::keyJump_Input},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->object().name);
        kn::Vec2 at = centreOf(c.button->object());
        pressAt(at);
        frame();
        // A second frame, so that the result does not depend on whether the rig updates before or
        // after the button it reads.
        frame();
        for (int i = 0; i < 5; ++i) {  // held: true every frame, a held jump jumps again on landing
            frame();
            EXPECT_TRUE(player.inputs->*c.flag);
        }
        releaseAt(at);
        frame();
        frame();
        EXPECT_FALSE(player.inputs->*c.flag);
    }

    kn::Object& stick = rig.joystick->object();
    kn::Vec2 centre = centreOf(stick);
    // The stick has to be grabbed at its centre before the pointer moves, since it is the drag
    // that deflects it. The 1000 pixels go far beyond its range and must come out as 1, not more.
    pressAt(centre);
    frame();
    pointerTo(centre + kn::Vec2(1000, 0));  // far right of the stick's range
    frame();
    frame();
    EXPECT_NEAR(player.inputs->key_Inputs.x, 1, 1e-4f);
    EXPECT_NEAR(player.inputs->key_Inputs.y, 0, 1e-4f);
    releaseAt(centre);
    frame();
    frame();
    // Letting go brings the stick back to exactly zero, so the player does not keep walking.
    EXPECT_EQ(player.inputs->key_Inputs, kn::Vec2(0));
}

TEST_F(RigFixture, SkipsWhatTheSceneLeftOut) {
    // Taken while the rig still refers to the button; the resets below clear only the rig's
    // references, and the button stays on the screen to be pressed.
    kn::Vec2 jump = centreOf(rig.jumpButton->object());
    rig.joystick.reset();
    rig.jumpButton.reset();
    // A value no centred stick would write: still finding it after two frames shows that the axes
    // were left alone, not set to zero.
    player.inputs->key_Inputs = {0.3f, 0.3f};
    // Set by hand with its button not pressed. The rig has to write false over it, which proves it
    // goes on with the remaining buttons after skipping the missing ones.
    player.inputs->keyPunchLeft_Input = true;
    pressAt(jump);
    frame();
    frame();
    EXPECT_FALSE(player.inputs->keyJump_Input);
    EXPECT_EQ(player.inputs->key_Inputs, kn::Vec2(0.3f, 0.3f));
    EXPECT_FALSE(player.inputs->keyPunchLeft_Input);  // the buttons still there write their state
}

// Starts from the plain screen with no controls on it, so enterMobileMode has to supply the rig
// and switch the player over by itself.
TEST_F(ScreenFixture, MobileModePutsThePlayerOnTheScreenControls) {
    TestFighter player = spawnTestFighter(engine, "Player Fighter", {0, 1, 0});
    player.root->tag = "Player";
    enterMobileMode(engine);
    frame();
    frame();
    EXPECT_TRUE(player.inputs->isMobileMode);
    // Stops the test here if there is no rig, because the next line dereferences the one found.
    ASSERT_EQ(engine.findComponents<MobileRig>().size(), 1u);
    MobileRig& rig = *engine.findComponent<MobileRig>();

    // The keyboard no longer steers; the on-screen jump does, held.
    input.push(InputEvent::keyDown(kn::Key::W));
    pressAt(centreOf(rig.jumpButton->object()));
    for (int i = 0; i < 3; ++i) frame();
    // W is still held, and read from the keyboard it would give (0, 1).
    EXPECT_EQ(player.inputs->key_Inputs, kn::Vec2(0));
    EXPECT_FALSE(player.inputs->keyForward_Input);
    EXPECT_TRUE(player.inputs->keyJump_Input);
    EXPECT_EQ(engine.findComponents<MobileRig>().size(), 1u);  // built once
}

}  // namespace
}  // namespace kt::test
