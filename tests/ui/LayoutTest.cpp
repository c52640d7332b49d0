// Anchored layout from one reference resolution onto screens of several sizes and shapes.
#include "UiFixture.h"

#include "engine/render/Overlay2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayout.h"

namespace kn {
namespace {

using test::UiFixture;

// The scale multiplies canvas units into pixels. Match 0 takes the ratio of the widths, match 1
// that of the heights, and values between blend the two.
TEST(CanvasScale, FollowsWidthHeightOrABlend) {
    struct Case {
        Vec2 screen;
        float match, scale;
    };
    // At 2400x1080 the ratios are 1.25 and 1, and the half blend is their geometric mean,
    // sqrt(1.25) = 1.118034, where a plain average would give 1.125. A screen of no size gives 1
    // and not 0.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},      {{1280, 720}, 0.5f, 2.0f / 3.0f}, {{3840, 2160}, 0.0f, 2.0f},
        {{2400, 1080}, 0.0f, 1.25f},     {{2400, 1080}, 1.0f, 1.0f},       {{2400, 1080}, 0.5f, 1.118034f},  // a wide phone
        {{1024, 768}, 0.0f, 0.5333333f}, {{1024, 768}, 1.0f, 0.7111111f},  {{0, 0}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(Canvas::scaleFactor(c.screen, {1920, 1080}, c.match), c.scale, 1e-5f);
    }
}

// Four elements anchored to different parts of the screen, on four screens.
TEST_F(UiFixture, AnchoredElementsKeepTheirPlaceOnEveryScreen) {
    // On the 800x600 screen the ratios are 0.41667 and 0.55556, so the scale is the root of their
    // product, 0.481125. The last row of the table follows from it, such as 200 units becoming
    // 96.225 pixels.
    canvas.matchWidthOrHeight = 0.5f;
    auto& topLeft = canvasObject.createChild("TopLeft").addComponent<RectTransform>();
    topLeft.pin({0, 0}, {200, 100}, {20, 20}, {0, 0});
    auto& bottomRight = canvasObject.createChild("BottomRight").addComponent<RectTransform>();
    // The pivot is the element's own far corner, so the negative offset pulls it inwards from the
    // screen's corner. At 1920 wide, x = 1920 - 20 - 200 = 1700; at 1280 wide the offset and size
    // shrink by 2/3 first, giving 1280 - 13.333 - 133.333 = 1133.333.
    bottomRight.pin({1, 1}, {200, 100}, {-20, -20}, {1, 1});
    auto& bar = canvasObject.createChild("Bar").addComponent<RectTransform>();
    bar.anchorMin = {0, 0};
    bar.anchorMax = {1, 0};
    // With the anchors stretched across the width, the middle pivot shares the 40 missing units
    // between both sides. At 1920 wide that leaves 1880, starting at x = 20.
    bar.pivot = {0.5f, 0};
    bar.sizeDelta = {-40, 80};  // the screen's width less 20 units a side, 80 high
    bar.anchoredPosition = {0, 10};
    auto& centred = canvasObject.createChild("Centre").addComponent<RectTransform>();
    // Given no offset and no pivot, the element is expected to sit centred on its anchor: (1920 -
    // 300) / 2 = 810 across and (1080 - 300) / 2 = 390 down.
    centred.pin({0.5f, 0.5f}, {300, 300});

    struct Case {
        Vec2 screen;
        PixelRect topLeft, bottomRight, bar, centre;
    };
    const Case cases[] = {
        {{1920, 1080}, {20, 20, 200, 100}, {1700, 960, 200, 100}, {20, 10, 1880, 80}, {810, 390, 300, 300}},
        {{1280, 720}, {13.333f, 13.333f, 133.333f, 66.667f}, {1133.333f, 640, 133.333f, 66.667f}, {13.333f, 6.667f, 1253.333f, 53.333f},
         {540, 260, 200, 200}},
        {{2400, 1080}, {22.361f, 22.361f, 223.607f, 111.803f}, {2154.033f, 945.836f, 223.607f, 111.803f},
         {22.361f, 11.180f, 2355.279f, 89.443f}, {1032.295f, 372.295f, 335.410f, 335.410f}},
        {{800, 600}, {9.623f, 9.623f, 96.225f, 48.113f}, {694.152f, 542.265f, 96.225f, 48.113f}, {9.623f, 4.811f, 780.755f, 38.490f},
         {327.831f, 227.831f, 144.338f, 144.338f}},
    };
    // The table's pixels are rounded to three decimals, so a hundredth of a pixel is allowed
    // either way.
    auto expectRect = [](const PixelRect& got, const PixelRect& want) {
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
        EXPECT_NEAR(got.width, want.width, 0.01f);
        EXPECT_NEAR(got.height, want.height, 0.01f);
    };
    // The same four elements are laid out again for each screen, and each pass must replace the
    // rectangles left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        layoutCanvases(engine, c.screen);
        expectRect(topLeft.screenRect, c.topLeft);
        expectRect(bottomRight.screenRect, c.bottomRight);
        expectRect(bar.screenRect, c.bar);
        expectRect(centred.screenRect, c.centre);
    }
}

// The screen matches the reference size, so the canvas scale is 1 and any enlargement comes from
// the panel's own scale.
TEST_F(UiFixture, AScaledElementGrowsAboutItsPivotWithItsChildren) {
    Object& panel = canvasObject.createChild("Panel");
    auto& panelRect = panel.addComponent<RectTransform>();
    panelRect.pin({0.5f, 0.5f}, {400, 200});
    panel.transform().localScale = Vec3(1.5f, 1.5f, 1);
    auto& child = panel.createChild("Child").addComponent<RectTransform>();
    // Pinned to the panel's top-left corner, so its offset and size are both multiplied by the
    // panel's scale: x = 660 + 10 * 1.5 = 675 and width = 100 * 1.5 = 150.
    child.pin({0, 0}, {100, 50}, {10, 10}, {0, 0});

    auto nodes = layoutCanvases(engine, {1920, 1080});
    EXPECT_FLOAT_EQ(panelRect.screenRect.width, 600);
    EXPECT_FLOAT_EQ(panelRect.screenRect.x, 960 - 300);  // still centred
    EXPECT_FLOAT_EQ(child.screenRect.x, 660 + 15);
    EXPECT_FLOAT_EQ(child.screenRect.width, 150);
    // The scale builds up down the tree: 1 from the canvas times 1.5 from the panel.
    EXPECT_FLOAT_EQ(child.pixelsPerUnit, 1.5f);
    // The canvas has a node of its own, ahead of the panel and the child.
    EXPECT_EQ(nodes.size(), 3u);
}

// Canvases go by ascending sortingOrder, and within one a parent comes before its children and
// siblings keep the order they were made in. Later nodes draw over earlier ones.
TEST_F(UiFixture, DrawingOrderFollowsCanvasesThenTheTree) {
    Object& a = element("A", 0, 0, 10, 10);
    element(a, "A1", 0, 0, 10, 10);
    element("B", 0, 0, 10, 10);
    Object& hidden = element("Hidden", 0, 0, 10, 10);
    // An inactive element gets no node at all, so its name must be missing from the list below.
    hidden.setActive(false);
    Object& overlayCanvas = engine.createObject("Popup canvas");
    overlayCanvas.addComponent<Canvas>().sortingOrder = 5;
    element(overlayCanvas, "Popup", 0, 0, 10, 10);
    // Made last but ordered first, which shows that sortingOrder outranks the order of creation.
    Object& lowCanvas = engine.createObject("Background canvas");
    lowCanvas.addComponent<Canvas>().sortingOrder = -1;

    std::vector<std::string> order;
    for (const UiNode& n : layoutCanvases(engine, {1920, 1080})) order.push_back(n.object->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Background canvas", "Canvas", "A", "A1", "B", "Popup canvas", "Popup"}));
}

// A layout kept from frame to frame follows every change of the tree between frames, as a
// layout made afresh does: elements hidden and shown, made, moved, destroyed, canvases added,
// switched off and reordered, groups and sizes changed.
TEST_F(UiFixture, AKeptLayoutFollowsEveryChangeOfTheTree) {
    Object& a = element("A", 0, 0, 10, 10);
    Object& b = element("B", 0, 0, 10, 10);
    Object& popup = engine.createObject("Popup canvas");
    Canvas& popupCanvas = popup.addComponent<Canvas>();
    popupCanvas.sortingOrder = 5;
    // Kept across every step below, so anything it fails to refresh shows up as a difference from
    // the fresh layout.
    CanvasLayout kept;
    auto names = [](const std::vector<UiNode>& nodes) {
        std::vector<std::string> out;
        for (const UiNode& n : nodes) out.push_back(n.object->name);
        return out;
    };
    auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        const std::vector<UiNode> fresh = layoutCanvases(engine, {1920, 1080});
        const std::vector<UiNode>& reused = kept.layOut(engine, {1920, 1080});
        // This must stop the lambda on a mismatch, since the loop below indexes both lists by the
        // length of one. It leaves only the lambda, so the later steps of the test still run.
        ASSERT_EQ(names(reused), names(fresh));
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(reused[i].rect.x, fresh[i].rect.x);
            EXPECT_EQ(reused[i].rect.width, fresh[i].rect.width);
            EXPECT_EQ(reused[i].group.alpha, fresh[i].group.alpha);
        }
    };
    expectSame("at first");
    a.setActive(false);
    expectSame("A hidden");
    a.setActive(true);
    element(b, "B1", 5, 5, 10, 10);
    expectSame("A shown, B1 made under B");
    // A changes canvas here, so the next two steps, which reorder the popup and switch it off,
    // have to carry A along with it.
    a.setParent(&popup, false);
    expectSame("A moved to the popup");
    popupCanvas.sortingOrder = -3;
    expectSame("the popup drawn first");
    popupCanvas.setEnabled(false);
    expectSame("the popup switched off");
    popupCanvas.setEnabled(true);
    PanelGroup& fade = b.addComponent<PanelGroup>();
    fade.alpha = 0.5f;
    expectSame("B faded");
    b.getComponent<RectTransform>()->sizeDelta = {40, 40};
    expectSame("B resized");
    engine.destroy(b);
    // A frame runs between the destroy call and the comparison. Nothing after this point may use b
    // or fade.
    frame();
    expectSame("B destroyed");
    Object& second = engine.createObject("Second canvas");
    second.addComponent<Canvas>();
    element(second, "C", 0, 0, 10, 10);
    expectSame("a second canvas");
    // The steps above only compare two layouts with each other, so this pins the final order by
    // name: the popup at -3 with A under it, then the first canvas, now empty, then the second.
    EXPECT_EQ(names(kept.nodes()), (std::vector<std::string>{"Popup canvas", "A", "Canvas", "Second canvas", "C"}));
}

// Attached with a say in when it draws, the interface submits its graphics only in the frames
// the overlay will be drawn (a headless run draws only the frames whose pictures it saves).
TEST_F(UiFixture, GraphicsGoToTheOverlayOnlyInFramesThatAreDrawn) {
    element("A", 0, 0, 10, 10);
    element("B", 20, 0, 10, 10);
    Overlay2D overlay;
    bool drawn = false;
    // The last callback is asked whether the coming frame is drawn. It holds a reference to the
    // local flag, so the loop can change the answer without attaching again.
    ui.attach(overlay, [] { return Vec2(1920, 1080); }, [&drawn] { return drawn; });
    // A skipped frame is tried both before and after a drawn one, so that neither a first
    // submission nor a leftover goes unnoticed.
    for (bool frameDrawn : {false, true, false}) {
        SCOPED_TRACE(frameDrawn);
        drawn = frameDrawn;
        // Emptied each round so that the count belongs to this frame alone; the last round follows
        // one that left 2 quads, one for each image.
        overlay.clear();
        frame();
        EXPECT_EQ(overlay.quads().size(), frameDrawn ? 2u : 0u);
    }
}

}  // namespace
}  // namespace kn
