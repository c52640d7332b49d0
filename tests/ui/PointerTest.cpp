// Which element the pointer reaches: top-most first, through panel groups, and what makes a
// click.
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerEvents.h"

namespace kn {
namespace {

using test::UiFixture;

// Two buttons where they overlap: "Under" first, "Over" inside a panel drawn after it.
struct OverlappingButtons : UiFixture {
    // The members are initialised in the order they are declared, and that order builds the tree:
    // Under is made before the panel, so it draws beneath, and the panel must exist before its
    // group and Over can be added. Under covers x 100 to 500 and y 100 to 300, Over x 200 to 600
    // and y 150 to 350, so (300, 200) hits both and (150, 120) only Under.
    int underClicks = 0, overClicks = 0;
    Object& under = element("Under", 100, 100, 400, 200);
    Object& panel = canvasObject.createChild("Panel");
    PanelGroup& group = panel.addComponent<PanelGroup>();
    Object& over = element(panel, "Over", 200, 150, 400, 200);

    OverlappingButtons() {
        // Stretched over the whole canvas, so Over's offsets count from the screen's corner just
        // as Under's do. The panel has no image, and clicks beside Over still reach Under.
        panel.addComponent<RectTransform>().stretch();
        under.addComponent<Button>().onClick.add([this] { ++underClicks; });
        over.addComponent<Button>().onClick.add([this] { ++overClicks; });
    }
};

TEST_F(OverlappingButtons, TheTopMostTakesTheClick) {
    click({300, 200});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    click({150, 120});  // only the one underneath is here
    EXPECT_EQ(underClicks, 1);
    click({1500, 900});  // nothing here
    EXPECT_EQ(overClicks + underClicks, 2);
}

TEST_F(OverlappingButtons, PanelGroupsDecideWhetherThePointerStopsThere) {
    struct Case {
        const char* what;
        float alpha;
        bool interactable, blocksInput;
        int overClicks, underClicks;
    };
    // The last two columns are the clicks expected at a point both buttons cover. A group that is
    // not interactable but blocks input swallows the click, so neither button counts it, while one
    // that does not block lets it fall to Under.
    const Case cases[] = {
        {"shown", 1, true, true, 1, 0},
        {"hidden", 0, false, false, 0, 1},
        {"transparent but flagged", 0, true, true, 0, 1},  // what cannot be seen takes no click
        {"disabled, still blocking", 1, false, true, 0, 0},
        {"letting input through", 1, true, false, 0, 1},
        {"half faded", 0.5f, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group.alpha = c.alpha;
        group.interactable = c.interactable;
        group.blocksInput = c.blocksInput;
        // The fixture lives through the whole table, so the counts start again for each case.
        overClicks = underClicks = 0;
        click({300, 200});
        EXPECT_EQ(overClicks, c.overClicks);
        EXPECT_EQ(underClicks, c.underClicks);
    }
}

TEST_F(OverlappingButtons, NestedGroupsCombineUnlessTheInnerIgnoresThem) {
    // This group sits on Over itself, inside the panel's group, and starts out fully shown.
    auto& inner = over.addComponent<PanelGroup>();
    group.show(false);
    click({300, 200});
    EXPECT_EQ(overClicks, 0) << "a shown group inside a hidden one stays hidden";
    EXPECT_EQ(underClicks, 1);
    // Cut off from the hidden panel, Over takes clicks again and its combined alpha is its own 1.
    inner.ignoreParentGroups = true;
    click({300, 200});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(PanelGroup::of(over).alpha, 1.0f);
    group.show(true);
    group.alpha = 0.5f;
    inner.ignoreParentGroups = false;
    inner.alpha = 0.5f;
    // Alphas multiply down the tree: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(PanelGroup::of(over).alpha, 0.25f);
}

TEST_F(OverlappingButtons, AGraphicThatIsNoTargetLetsThePointerThrough) {
    // Over keeps its working Button, but with its image no longer a target the pointer never finds
    // it and goes on to Under.
    over.getComponent<Image>()->raycastTarget = false;
    click({300, 200});
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(OverlappingButtons, AClickNeedsPressAndReleaseOnTheSameButton) {
    press({300, 200});
    // Neither button counts this: Over had the press without the release, and Under the release
    // without the press.
    release({150, 120});  // slid off onto the other button
    EXPECT_EQ(overClicks + underClicks, 0);
    press({300, 200});
    // Leaving the button while held does not cancel the press; only where the release lands
    // matters.
    dragTo({150, 120});
    release({300, 200});  // came back before letting go
    EXPECT_EQ(overClicks, 1);

    // Press and release inside one frame, as a fast click arrives.
    moveMouse({300, 200});
    input.push(InputEvent::mouseDown(MouseButton::Left));
    input.push(InputEvent::mouseUp(MouseButton::Left));
    // Both events wait in the queue for this single frame, so the press has to be kept as an event
    // of its own: by the end of the frame the button is already up.
    frame();
    EXPECT_EQ(overClicks, 2);
}

// Unlike a group that lets input through, a disabled button still stops the pointer, so Under gets
// nothing.
TEST_F(OverlappingButtons, ADisabledButtonNeitherClicksNorPassesTheClickOn) {
    auto& button = *over.getComponent<Button>();
    button.interactable = false;
    click({300, 200});
    EXPECT_EQ(overClicks + underClicks, 0);
    EXPECT_EQ(over.getComponent<Image>()->tint, button.tints.disabled);
    button.click();
    EXPECT_EQ(overClicks, 0) << "code cannot click it either";
}

TEST_F(OverlappingButtons, TheButtonShowsHoverAndPress) {
    auto& image = *over.getComponent<Image>();
    auto& button = *over.getComponent<Button>();
    // Moves with no button held, which is hovering. Each helper here runs a frame, so the tint is
    // up to date when it is checked.
    dragTo({300, 200});
    EXPECT_EQ(image.tint, button.tints.highlighted);
    press({300, 200});
    EXPECT_EQ(image.tint, button.tints.pressed);
    release({300, 200});
    dragTo({1500, 900});
    EXPECT_EQ(image.tint, button.tints.normal);
}

// The same touch id ties the release to its press. The touch helper only queues the event, so each
// one needs its own frame, and no mouse move is sent.
TEST_F(OverlappingButtons, AFingerTapClicksLikeTheMouse) {
    touch(InputEvent::Type::TouchDown, 7, {300, 200});
    frame();
    touch(InputEvent::Type::TouchUp, 7, {300, 200});
    frame();
    EXPECT_EQ(overClicks, 1);
}

TEST_F(UiFixture, PointerDownAndUpReachImagesAndTheUpFollowsThePress) {
    Object& pad = element("Punch button", 100, 100, 200, 200);
    auto& events = pad.addComponent<PointerEvents>();
    std::vector<std::string> heard;
    // The position is cut to a whole number because std::to_string would write a float with six
    // decimals.
    events.onDown.add([&](const PointerEvent& e) { heard.push_back("down " + std::to_string(int(e.position.x))); });
    events.onUp.add([&](const PointerEvent& e) { heard.push_back("up " + std::to_string(int(e.position.x))); });
    press({150, 150});
    release({900, 900});  // the finger slid off: the button must still hear it let go
    // The up event carries the place of the release, not of the press, though it goes to the
    // element that was pressed.
    EXPECT_EQ(heard, (std::vector<std::string>{"down 150", "up 900"}));
    EXPECT_TRUE(ui.isOverUi({150, 150}));
    // The canvas spans this point too, but with no image there it does not count as interface.
    EXPECT_FALSE(ui.isOverUi({900, 900}));
}

TEST_F(UiFixture, HandlersOfADestroyedOwnerAreSkipped) {
    Object& b = element("Button", 0, 0, 100, 100);
    auto& button = b.addComponent<Button>();
    Object& listener = engine.createObject("Listener");
    auto& owner = listener.addComponent<Image>();
    int calls = 0;
    // The handler is tied to a component on another object, so the button outlives the handler's
    // owner.
    button.onClick.add(owner, [&] { ++calls; });
    button.click();
    engine.destroy(listener);
    // No frame has run since the destroy call, so the handler must already be skipped by now.
    button.click();
    EXPECT_EQ(calls, 1);
}

TEST_F(UiFixture, ClicksAreLoggedForTheRunner) {
    std::vector<std::string> log;
    ui.eventLog = [&](const std::string& line) { log.push_back(line); };
    Object& b = element("Play", 0, 0, 100, 100);
    b.addComponent<Button>();
    click({50, 50});
    // One line for the whole click, naming the element by its path from the canvas, and written
    // even though the button has no handler.
    EXPECT_EQ(log, (std::vector<std::string>{"ui click Canvas/Play"}));
}

}  // namespace
}  // namespace kn
