/*
 * Checks the geometry builders by the vertices they append to plain vectors, and Texture2D by its
 * pixel bytes and revision number. Each test builds a small input with known numbers, calls the
 * builder and compares counts, positions, texture coordinates or colours. Vertex counts are
 * asserted first where later checks index into the result. The tests share no state.
 */
#include "engine/render/StreamGeometry.h"

#include <gtest/gtest.h>

using namespace kn;

namespace {

// The bounds start inside out, so the first vertex replaces both ends. An empty list would give a
// width of -2e9, so callers check the count first.
PixelRect boundsOf(const std::vector<OverlayVertex>& v) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const OverlayVertex& x : v) {
        lo = glm::min(lo, x.pixel);
        hi = glm::max(hi, x.pixel);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST(OverlayQuads, ClippingCutsTheRectangleAndItsTextureAlike) {
    OverlayQuad quad;
    quad.rect = {100, 100, 200, 100};
    quad.uv = {0, 0, 1, 1};
    struct Case {
        const char* what;
        std::optional<PixelRect> clip;
        PixelRect shown;   // empty: nothing drawn
        Vec2 uvMin, uvMax;
    };
    // In "left half" the clip ends at x = 200 and the quad runs from 100 to 300, so 100 of 200
    // pixels stay and u ends at 0.5. In "bottom quarter" 25 of 100 rows stay, so v starts at 0.75.
    const Case kCases[] = {
        {"no clip", std::nullopt, {100, 100, 200, 100}, {0, 0}, {1, 1}},
        {"clip around", PixelRect{0, 0, 1000, 1000}, {100, 100, 200, 100}, {0, 0}, {1, 1}},
        {"left half", PixelRect{0, 0, 200, 1000}, {100, 100, 100, 100}, {0, 0}, {0.5f, 1}},
        {"bottom quarter", PixelRect{0, 175, 1000, 1000}, {100, 175, 200, 25}, {0, 0.75f}, {1, 1}},
        {"outside", PixelRect{400, 0, 50, 50}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        quad.clip = c.clip;
        std::vector<OverlayVertex> v;
        appendOverlayQuad(v, quad);
        if (c.shown.width == 0) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        ASSERT_EQ(v.size(), 6u);
        PixelRect b = boundsOf(v);
        EXPECT_FLOAT_EQ(b.x, c.shown.x);
        EXPECT_FLOAT_EQ(b.y, c.shown.y);
        EXPECT_FLOAT_EQ(b.width, c.shown.width);
        EXPECT_FLOAT_EQ(b.height, c.shown.height);
        Vec2 uvLo(1e9f), uvHi(-1e9f);
        for (const OverlayVertex& x : v) {
            uvLo = glm::min(uvLo, x.uv);
            uvHi = glm::max(uvHi, x.uv);
        }
        EXPECT_EQ(uvLo, c.uvMin);
        EXPECT_EQ(uvHi, c.uvMax);
    }
}

TEST(OverlayQuads, SubmittedQuadsKeepTheirOrderAndInvisibleOnesAreDropped) {
    Overlay2D overlay;
    overlay.drawRect({0, 0, 10, 10}, {1, 0, 0, 1});
    overlay.drawRect({0, 0, 10, 10}, {1, 0, 0, 0});  // fully transparent
    overlay.drawRect({0, 0, 0, 10}, {1, 0, 0, 1});   // no width
    overlay.drawImage({5, 5, 10, 10}, Texture2D::create(2, 2));
    ASSERT_EQ(overlay.quads().size(), 2u);
    // The texture tells the two survivors apart: the plain rectangle has none, so it must still
    // come before the image.
    EXPECT_FALSE(overlay.quads()[0].texture);
    EXPECT_TRUE(overlay.quads()[1].texture);
    overlay.clear();
    EXPECT_TRUE(overlay.quads().empty());
}

TEST(Texture2D, UpdatesChangeTheRevisionAndShortDataLeavesTransparentBlack) {
    const std::uint8_t red[] = {255, 0, 0, 255};
    auto texture = Texture2D::create(2, 1, red);
    // Two pixels need eight bytes; the four given fill the first pixel and the second reads as
    // zeros.
    EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 0}));
    auto before = texture->revision();
    texture->update({});
    EXPECT_GT(texture->revision(), before);
    EXPECT_EQ(texture->pixels(), std::vector<std::uint8_t>(8, 0));
    texture->resize(1, 3, red);
    EXPECT_EQ(texture->pixels().size(), 12u);
}

// A ribbon lies across the line of sight, so it shows its full width to the eye.
TEST(Ribbons, FaceTheEyeAndBlendWidthAndColour) {
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<ColorVertex> v;
    RibbonStyle style{.startWidth = 0.2f, .endWidth = 0.4f, .startColor = {1, 0, 0, 1}, .endColor = {0, 0, 1, 1}};
    const Vec3 eye{1, 0, -5};
    appendRibbon(v, points, style, eye);
    ASSERT_EQ(v.size(), 12u);  // two spans of two triangles
    // Points and eye all have y = 0, so the ribbon's width must run along y and each triangle's
    // normal along z. The sign is dropped because either winding will do.
    for (std::size_t i = 0; i < v.size(); i += 3) {
        Vec3 n = glm::normalize(glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position));
        EXPECT_NEAR(std::abs(n.z), 1, 1e-5f);
    }
    // The first point's edge is startWidth across, the last point's endWidth.
    EXPECT_NEAR(glm::length(v[1].position - v[0].position), 0.2f, 1e-5f);
    EXPECT_EQ(v[0].color, Vec4(1, 0, 0, 1));
    // Vertices 8 and 11 are the two edges of the last point, one from each triangle of the second
    // span.
    EXPECT_NEAR(glm::length(v[8].position - v[11].position), 0.4f, 1e-5f);
    EXPECT_EQ(v[8].color, Vec4(0, 0, 1, 1));

    std::vector<ColorVertex> loop;
    style.loop = true;
    appendRibbon(loop, points, style, eye);
    EXPECT_EQ(loop.size(), 18u);  // the closing span too
}

TEST(WireShapes, ABoxHasTwelveEdgesOnItsCorners) {
    std::vector<ColorVertex> lines;
    appendWireBox(lines, Mat4(1), {1, 2, 3}, Vec4(1));
    ASSERT_EQ(lines.size(), 24u);
    // Taking absolute values folds all eight corners onto one, which shows that the size argument
    // counts from the centre: the box is 2 by 4 by 6.
    for (const ColorVertex& v : lines) EXPECT_EQ(glm::abs(v.position), Vec3(1, 2, 3));
}
