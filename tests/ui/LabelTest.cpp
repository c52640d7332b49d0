// Labels: real glyphs from DejaVu at the drawn size, placed by their alignment.
#include "UiFixture.h"

#include "engine/render/Overlay2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

namespace kn {
namespace {

using test::UiFixture;

// Pixels with any ink, and the columns that have some.
struct Ink {
    int pixels = 0;
    int columns = 0;
};
// Counts pixels whose alpha is above 64, which leaves out the faintest edges of the glyphs. It
// goes column by column so that a column with ink counts once, however many of its pixels are set.
Ink inkOf(const Texture2D& t) {
    Ink ink;
    for (int x = 0; x < t.width(); ++x) {
        bool any = false;
        for (int y = 0; y < t.height(); ++y) {
            // Pixels are stored row by row with four bytes each, and alpha is the fourth.
            if (t.pixels()[(std::size_t(y) * std::size_t(t.width()) + std::size_t(x)) * 4 + 3] > 64) {
                ++ink.pixels;
                any = true;
            }
        }
        ink.columns += any;
    }
    return ink;
}

struct LabelFixture : UiFixture {
    Overlay2D overlay;
    Object& object = canvasObject.createChild("Score");
    Label& label = object.addComponent<Label>();

    LabelFixture() {
        // The element covers x from 100 to 700 and y from 100 to 300 at the reference size; the
        // alignment test relies on these edges.
        object.addComponent<RectTransform>().pin({0, 0}, {600, 200}, {100, 100}, {0, 0});
        label.text = "SCORE 120";
        label.fontSize = 48;
    }
    // Clears and submits again on every call, so a reference from an earlier call must not be read
    // after the next one.
    const OverlayQuad& drawn() {
        overlay.clear();
        ui.submit(overlay);
        EXPECT_EQ(overlay.quads().size(), 1u);
        return overlay.quads().back();
    }
};

TEST(Fonts, DejaVuIsThereAndAMissingFontSaysWhy) {
    ASSERT_NE(Font::dejaVuSans(), nullptr) << "fonts-dejavu-core is needed";
    ASSERT_NE(Font::dejaVuSans(true), nullptr);
    std::string error;
    EXPECT_EQ(Font::load("/nonexistent/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // This file exists but holds no font, so the error has to differ from the one for a file that
    // cannot be opened.
    EXPECT_EQ(Font::load("/etc/hostname", error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

TEST_F(LabelFixture, TextIsRasterisedAtTheDrawnSize) {
    const OverlayQuad& full = drawn();
    ASSERT_TRUE(full.texture);
    Ink ink = inkOf(*full.texture);
    EXPECT_GT(ink.pixels, 300);
    EXPECT_GT(full.texture->width(), 4 * full.texture->height()) << "one line of nine characters";
    EXPECT_GT(ink.columns, full.texture->width() / 2);
    EXPECT_EQ(full.rect.width, float(full.texture->width())) << "drawn pixel for pixel";
    // Copied now because the next drawn() replaces the quad that full refers to.
    int fullWidth = full.texture->width();

    ui.setScreenSize({960, 540});
    const OverlayQuad& half = drawn();
    // Half the screen size gives about half the texture width, which shows the glyphs were made
    // anew and not scaled. The 3 pixels allow for rounding to whole pixels.
    EXPECT_NEAR(half.texture->width(), fullWidth / 2, 3);

    label.text = "SCORE 120\nBEST 900";
    ui.setScreenSize({1920, 1080});
    const OverlayQuad& twoLines = drawn();
    // Two lines at 48 units must be taller than int(1.8 × 48) = 86 pixels, more than a single line
    // would fill.
    EXPECT_GT(twoLines.texture->height(), int(1.8f * 48));
}

TEST_F(LabelFixture, AlignmentPlacesTheTextInItsElement) {
    struct Case {
        Vec2 alignment;
        bool leftEdge, rightEdge, topEdge, bottomEdge;
    };
    // An alignment of 0 means left or top and 1 means right or bottom. Centred text must touch
    // none of the edges.
    const Case cases[] = {
        {{0, 0}, true, false, true, false},
        {{1, 1}, false, true, false, true},
        {{0.5f, 0.5f}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment.x << "," << c.alignment.y);
        label.alignment = c.alignment;
        PixelRect r = drawn().rect;
        // Comparing the test's result with the flag checks both ways: the text lies within a pixel
        // of the edges it should touch and away from the others.
        EXPECT_EQ(std::abs(r.x - 100) < 1, c.leftEdge);
        EXPECT_EQ(std::abs(r.x + r.width - 700) < 1, c.rightEdge);
        EXPECT_EQ(std::abs(r.y - 100) < 1, c.topEdge);
        EXPECT_EQ(std::abs(r.y + r.height - 300) < 1, c.bottomEdge);
    }
}

TEST_F(LabelFixture, ColourAlphaAndTextChanges) {
    label.color = {1, 0.8f, 0, 1};
    label.fade = 0.5f;
    // The drawn alpha is the colour's alpha times the fade: 1 × 0.5.
    EXPECT_FLOAT_EQ(drawn().color.a, 0.5f);
    auto first = drawn().texture;
    label.text = "SCORE 130";
    EXPECT_EQ(drawn().texture, first) << "one texture, new pixels";
    label.color.a = 0;
    // drawn() expects exactly one quad, so the empty case is submitted by hand.
    overlay.clear();
    ui.submit(overlay);
    EXPECT_TRUE(overlay.quads().empty()) << "an invisible label draws nothing";
}

TEST_F(LabelFixture, AccentsAndBrokenTextStillDraw) {
    // The bytes ff and fe never occur in valid UTF-8. They must not stop the rest of the text from
    // being drawn.
    label.text = "Énergie ×2 \xff\xfe";
    const OverlayQuad& q = drawn();
    EXPECT_GT(inkOf(*q.texture).pixels, 200);
}

}  // namespace
}  // namespace kn
