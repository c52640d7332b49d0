// Images: plain rectangles, sprites, and rounded sprites whose corners keep their size.
#include "UiFixture.h"

#include "engine/render/Overlay2D.h"

namespace kn {
namespace {

using test::UiFixture;

// Submits one image to an overlay and inspects the quads that come out: how many, where they lie
// and which part of the texture they use. Sizes are set in reference units while quads are in
// pixels, so halving the screen halves the expected numbers. Each call to drawn() clears the
// overlay and submits again, so quads from an earlier call must not be used after a later one.
struct ImageFixture : UiFixture {
    Overlay2D overlay;
    Object& object = element("Panel", 100, 100, 600, 300);
    Image& image = *object.getComponent<Image>();

    const std::vector<OverlayQuad>& drawn() {
        overlay.clear();
        ui.submit(overlay);
        return overlay.quads();
    }
};

TEST_F(ImageFixture, ARoundedPanelKeepsItsCornersAtEverySize) {
    image.sprite = Sprite::roundedRect(64, 64, 15);  // corners of 16 texture pixels
    ASSERT_EQ(image.sprite->border, Vec4(16));
    ui.setScreenSize({960, 540});  // half size: corners of 8 pixels
    const auto& quads = drawn();
    // The sprite is cut into three rows of three: quad 0 is the top left corner, 4 the middle and
    // 8 the bottom right corner.
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 8);
    EXPECT_FLOAT_EQ(quads[0].rect.height, 8);
    // The corner covers 16 of the texture's 64 pixels whatever size it is drawn at.
    EXPECT_FLOAT_EQ(quads[0].uv.width, 0.25f);
    EXPECT_FLOAT_EQ(quads[4].rect.width, 300 - 16) << "the middle stretches";
    // The panel's right edge is at 100 + 600 = 700 units, which is 350 pixels here.
    EXPECT_FLOAT_EQ(quads[8].rect.x + quads[8].rect.width, 350);
    EXPECT_FLOAT_EQ(quads[8].uv.x + quads[8].uv.width, 1);

    // 20 units are 10 pixels, less than the two 8 pixel corners need. The corners shrink to share
    // the width, and three rows of two quads remain.
    object.getComponent<RectTransform>()->sizeDelta = {20, 300};  // narrower than its two corners
    const auto& narrow = drawn();
    ASSERT_EQ(narrow.size(), 6u) << "the middle column has no width left";
    EXPECT_FLOAT_EQ(narrow[0].rect.width + narrow[1].rect.width, 10);
}

TEST_F(ImageFixture, PlainSpritesAndColours) {
    image.color = {1, 0, 0, 0.5f};
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_FALSE(drawn()[0].texture);
    EXPECT_EQ(drawn()[0].rect.width, 600);

    image.sprite = Sprite::circle(32);
    image.preserveAspect = true;
    // The 600 by 300 element leaves room for a 300 pixel square, centred at 100 + (600 − 300) / 2
    // = 250.
    PixelRect r = drawn()[0].rect;
    EXPECT_EQ(r.width, 300) << "a circle in a wide element stays round";
    EXPECT_EQ(r.x, 250);
    EXPECT_TRUE(drawn()[0].texture);

    image.color.a = 0;
    EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace kn
