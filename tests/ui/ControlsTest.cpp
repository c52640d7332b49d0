// Sliders, toggles and their groups, and the on-screen stick, driven by the pointer.
#include "UiFixture.h"

#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace kn {
namespace {

using test::UiFixture;

// Places controls at known coordinates, feeds them pointer and touch events, and checks the
// values, handler calls and visuals that follow. Each position is chosen so that the expected
// value can be worked out from the element's rectangle. Slider and toggle handlers append to a
// list, which lets the tests check the number and order of calls as well as the final state. The
// stick's direction is tested first as a plain calculation and then through input, where queued
// touches take effect when a frame runs.
struct SliderFixture : UiFixture {
    // 1000 units wide from x = 200: a pointer at x = 200 + 1000·t means t.
    Object& object = element("Volume", 200, 500, 1000, 40);
    Slider& slider = object.addComponent<Slider>();
    Object& fill = element(object, "Fill", 0, 0, 0, 0);
    std::vector<float> heard;

    SliderFixture() {
        fill.getComponent<RectTransform>()->stretch();
        slider.fillRect = fill.getComponent<RectTransform>();
        slider.onValueChanged.add([this](float v) { heard.push_back(v); });
    }
};

TEST_F(SliderFixture, PressingAndDraggingSetTheValueAcrossItsWidth) {
    // (450 − 200) / 1000 is 0.25.
    press({450, 520});
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    dragTo({950, 600});  // off the slider vertically: the drag still counts
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
    // This position works out as 1.7, which is held at the maximum of 1.
    dragTo({1900, 520});
    EXPECT_EQ(slider.value(), 1.0f);
    release({1900, 520});
    dragTo({200, 520});  // no longer held
    EXPECT_EQ(slider.value(), 1.0f);
    // One call each for the press and the two drags. The release and the move after it change
    // nothing and add none.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[1], 0.75f, 1e-4f);
    EXPECT_NEAR(fill.getComponent<RectTransform>()->screenRect.width, 1000, 0.5f) << "the bar is full";
}

TEST_F(SliderFixture, ValuesStayInTheRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // With whole numbers on, 42.6 rounds to 43. Values outside the range take the nearer limit, so
    // 9 in a range of 0 to 7 gives 7.
    const Case cases[] = {
        {0, 1, false, 0.3f, 0.3f}, {0, 1, false, -2, 0},  {0, 1, false, 7, 1},
        {0, 100, true, 42.6f, 43}, {0, 7, false, 9, 7}, {-5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The limits go in before the value, because setValue() is held to whatever limits are in
        // force when it is called.
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected);
    }
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.setValue(80);
    slider.maxValue = 50;  // a health bar whose maximum shrank
    // Lowering maxValue is enough for value() to read 50; no setValue() call is needed. The
    // normalized value is then 50 / 50, or 1.
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(slider.normalizedValue(), 1.0f);
    // Drops the calls made by the cases above, so that what is left in the list comes from the
    // next two lines.
    heard.clear();
    slider.setValueWithoutNotify(10);
    slider.setValue(10);
    EXPECT_TRUE(heard.empty()) << "no change, no call";
}

TEST_F(SliderFixture, ADisabledSliderCannotBeDragged) {
    slider.interactable = false;
    press({450, 520});
    EXPECT_EQ(slider.value(), 0.0f);
}

struct ToggleFixture : UiFixture {
    ToggleGroup& group = canvasObject.addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;

    ToggleFixture() {
        for (int i = 0; i < 3; ++i) {
            std::string name = "Quality" + std::to_string(i);
            Object& o = element(name.c_str(), 100.0f + 200.0f * float(i), 100, 100, 100);
            Toggle& t = o.addComponent<Toggle>();
            t.group = group;
            // The name is captured by copy because it is local to the loop, while the handler runs
            // long after.
            t.onValueChanged.add([this, name](bool on) { heard.push_back(name + (on ? " on" : " off")); });
            toggles.push_back(&t);
        }
    }
    // Each toggle is 100 units square and starts at x = 100 + 200·i, so its centre is 50 further
    // on: 150, 350 and 550.
    Vec2 centreOf(int i) const { return {150.0f + 200.0f * float(i), 150}; }
};

TEST_F(ToggleFixture, OneOnAtATimeAndTheOthersHearItFirst) {
    click(centreOf(0));
    click(centreOf(2));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // The toggle that loses its place reports off before the new one reports on, so a handler for
    // the new choice runs after the old one has been cleared.
    EXPECT_EQ(heard, (std::vector<std::string>{"Quality0 on", "Quality0 off", "Quality2 on"}));
    click(centreOf(2));
    EXPECT_TRUE(toggles[2]->isOn()) << "the group needs one on";
    EXPECT_TRUE(group.anyOn());

    // Only with this set may a click on the lit toggle leave the whole group off.
    group.allowSwitchOff = true;
    click(centreOf(2));
    EXPECT_FALSE(group.anyOn());
}

TEST_F(ToggleFixture, CodeSetsValuesWithOrWithoutHandlers) {
    toggles[1]->setIsOnWithoutNotify(true);
    EXPECT_TRUE(heard.empty());
    // A toggle that was switched on silently still belongs to the group's choice, so it is
    // switched off here and its handler is called.
    toggles[0]->setIsOn(true);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"Quality1 off", "Quality0 on"}));
}

TEST_F(ToggleFixture, TheCheckmarkShowsTheState) {
    // The mark's fade carries the state, 0 for off and 1 for on.
    Object& mark = element(toggles[0]->object(), "Check", 10, 10, 80, 80);
    toggles[0]->checkmark = mark.getComponent<Image>();
    frame();
    EXPECT_EQ(mark.getComponent<Image>()->fade, 0.0f);
    click(centreOf(0));
    EXPECT_EQ(mark.getComponent<Image>()->fade, 1.0f);
}

TEST(StickDirection, IsClampedToLengthOneWithYUp) {
    struct Case {
        Vec2 pointer;
        Vec2 direction;
    };
    const Vec2 centre{500, 500};
    // Screen y grows downward, so its sign is flipped. With a range of 100, the pointer (530, 460)
    // is offset by (30, −40) and gives (0.3, 0.4), which is short enough to keep. (900, 900) is
    // far outside, so it keeps its angle and is cut to length 1.
    const Case cases[] = {
        {{500, 500}, {0, 0}},   {{550, 500}, {0.5f, 0}},  {{500, 400}, {0, 1}},    // up the screen is up
        {{500, 700}, {0, -1}},  {{800, 500}, {1, 0}},     {{900, 900}, {0.70711f, -0.70711f}},
        {{530, 460}, {0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        Vec2 d = OnScreenStick::directionFor(centre, c.pointer, 100);
        EXPECT_NEAR(d.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-4f);
        EXPECT_LE(glm::length(d), 1.0f + 1e-6f);
    }
}

struct StickFixture : UiFixture {
    Object& base = element("Stick", 400, 600, 300, 300);  // centre at (550, 750)
    OnScreenStick& stick = base.addComponent<OnScreenStick>();
    Object& knob = element(base, "Knob", 0, 0, 0, 0);

    StickFixture() {
        ui.setScreenSize({960, 540});  // half the reference size: the 100 units of range are 50 pixels
        stick.movementRange = 100;
        knob.getComponent<RectTransform>()->pin({0.5f, 0.5f}, {120, 120});
        stick.knob = knob.getComponent<RectTransform>();
    }
};

TEST_F(StickFixture, FollowsTheFingerAndReturnsToZero) {
    // The stick's centre (550, 750) is at pixel (275, 375) on this half-size screen, so the touch
    // starts with no deflection.
    touch(InputEvent::Type::TouchDown, 1, {275, 375});
    frame();
    EXPECT_TRUE(stick.isHeld());
    touch(InputEvent::Type::TouchMove, 1, {300, 375});
    frame();
    // The finger is 25 pixels from the centre out of a range of 50. The knob's position is in
    // reference units, so the same 25 pixels move it by 50.
    EXPECT_NEAR(stick.direction().x, 0.5f, 1e-4f);
    EXPECT_NEAR(knob.getComponent<RectTransform>()->anchoredPosition.x, 50, 1e-3f);
    // 175 pixels up is well past the range, so the direction stops at length 1.
    touch(InputEvent::Type::TouchMove, 1, {275, 200});  // far above
    frame();
    EXPECT_NEAR(stick.direction().y, 1.0f, 1e-4f);

    // A second finger landing on the stick does not take it over.
    touch(InputEvent::Type::TouchDown, 2, {325, 375});
    frame();
    EXPECT_NEAR(stick.direction().y, 1.0f, 1e-4f);
    touch(InputEvent::Type::TouchUp, 2, {325, 375});
    frame();

    touch(InputEvent::Type::TouchUp, 1, {275, 200});
    frame();
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.direction(), Vec2(0));
    EXPECT_EQ(knob.getComponent<RectTransform>()->anchoredPosition, Vec2(0));
}

TEST_F(StickFixture, TheMouseDrivesItTooAndHidingItLetsGo) {
    press({275, 375});
    // 25 pixels left and 25 down, each half of the range. The length is about 0.71, so nothing is
    // cut.
    dragTo({250, 400});
    EXPECT_NEAR(stick.direction().x, -0.5f, 1e-4f);
    EXPECT_NEAR(stick.direction().y, -0.5f, 1e-4f);
    // The button is still down and no frame follows, so hiding the stick has to reset the
    // direction by itself.
    base.setActive(false);
    EXPECT_EQ(stick.direction(), Vec2(0));
}

}  // namespace
}  // namespace kn
