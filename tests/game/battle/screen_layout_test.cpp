/** @file screen_layout_test.cpp The design-grid conversions, rectangles and the text helpers' placing, shadow and bottom rule. */
#include <gtest/gtest.h>

#include "game/battle/screen_layout.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// One design-grid value and the pixels it must become when read on the 320 grid and on the 640
// grid.
struct scale_case {
    int a;
    int from_320;
    int from_640;
};

TEST(ScreenLayout, ConversionsRoundAsDesigned) {
    // The rows agree with (5a + 1) / 2 and (5a + 2) / 4, both cut toward zero: 3 gives 16 / 2 = 8
    // and 17 / 4 = 4. Below zero the cut goes the other way, so -1 gives -2 and 0.
    const scale_case cases[] = {{0, 0, 0}, {1, 3, 1}, {2, 5, 3}, {3, 8, 4}, {4, 10, 5}, {239, 598, 299},
                                {240, 600, 300}, {320, 800, 400}, {479, 1198, 599}, {480, 1200, 600},
                                {640, 1600, 800}, {-1, -2, 0}, {-2, -4, -2}};
    for (const scale_case& c : cases) {
        EXPECT_EQ(scale_from_320(c.a), c.from_320) << c.a;
        EXPECT_EQ(scale_from_640(c.a), c.from_640) << c.a;
    }
}

class layout_surface : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(s.create(800, 600), vorlak::OK); s.fill_rect_xywh(0, 0, 800, 600, 0); }
    int count(int colour) const {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += s.bits()[y * s.pitch() + x] == colour;
        return n;
    }
    int at(int x, int y) const { return s.bits()[y * s.pitch() + x]; }
    /// First and last rows holding a pixel other than 0.
    std::pair<int, int> drawn_rows() const {
        // Both stay -1 on a blank surface, which the bottom rule test accepts as text cut off
        // entirely.
        int first = -1, last = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (at(x, y) != 0) {
                    if (first < 0) first = y;
                    last = y;
                }
        return {first, last};
    }
    vorlak::surface s;
};

TEST_F(layout_surface, EachSideOfARectangleIsConvertedByItself) {
    // Position and width 1 each become 3, so pixels 3 to 5 are filled on both axes. Converting the
    // far edge instead (2 to 5) would leave a width of only 2.
    fill_rect_320(&s, 1, 1, 1, 1, 0x1C7);  // only the low byte is the colour
    EXPECT_EQ(count(0xC7), 9);
    EXPECT_EQ(at(3, 3), 0xC7);
    EXPECT_EQ(at(5, 5), 0xC7);
    EXPECT_EQ(at(6, 6), 0);
    fill_rect_640(&s, 4, 4, 4, 4, 9);
    EXPECT_EQ(count(9), 25);
    EXPECT_EQ(at(5, 5), 9);
    recolor_rect_320(&s, 2, 2, 1, 1, 9, 12);  // 3 x 3 pixels from (5, 5)
    EXPECT_EQ(count(12), 9);
    // The 640 fill covered pixels 5 to 9, 25 in all, and the recolouring took 9 of them.
    EXPECT_EQ(count(9), 16);
    EXPECT_EQ(at(5, 5), 12);
    EXPECT_EQ(at(8, 8), 9);
    EXPECT_EQ(at(3, 3), 0xC7);
}

TEST_F(layout_surface, NullSurfacesAndTextsDrawNothing) {
    fill_rect_320(nullptr, 0, 0, 10, 10, 5);
    draw_line_640(nullptr, 0, 0, 10, 10, 5);
    set_screen_surface(&s);
    // With nothing drawn the helper returns its converted x with no advance: 10 becomes 25. The
    // centred helper below takes pixels and hands 400 back as it is.
    EXPECT_EQ(draw_text_320(nullptr, 10, 20, 255), 25);
    EXPECT_EQ(draw_text_centred(nullptr, 400, 20, 255), 400);
    set_screen_surface(nullptr);
    EXPECT_EQ(draw_text_320("x", 10, 20, 255), 25);
    EXPECT_EQ(count(0), 800 * 600);
}

class layout_text : public layout_surface {
protected:
    void SetUp() override {
        layout_surface::SetUp();
        ASSERT_EQ(f.create("Times New Roman", 18, vorlak::FONT_FLAG_BOLD), vorlak::OK);
        vorlak::set_fonts(s, &f, nullptr, nullptr);
        set_screen_surface(&s);
    }
    // The surface dies with the fixture, so the global pointer to it must be dropped first.
    void TearDown() override { set_screen_surface(nullptr); }
    vorlak::font f;
};

TEST_F(layout_text, TheBottomRuleKeepsALineInsideTheSurface) {
    const int line = vorlak::line_height(s);
    ASSERT_GT(line, 0);
    // Row 200 becomes 500, far enough from the bottom to show where the glyphs start without the
    // rule.
    draw_text_320("Hg", 10, 200, 255);
    const int top_at_500 = drawn_rows().first;
    s.fill_rect_xywh(0, 0, 800, 600, 0);
    draw_text_320("Hg", 10, 239, 255);
    const auto rows = drawn_rows();
    // Drawn at 600 - line - 1 instead of 598: the same glyphs, moved by that much.
    EXPECT_EQ(rows.first - top_at_500, (600 - line - 1) - 500);
    EXPECT_LT(rows.second, 600);
    // The centred helpers have no such rule: the text is cut by the surface instead.
    s.fill_rect_xywh(0, 0, 800, 600, 0);
    draw_text_centred_320("Hg", 160, 239, 255);
    const int first = drawn_rows().first;
    EXPECT_TRUE(first == -1 || first - top_at_500 >= 598 - 500) << first;
}

TEST_F(layout_text, ShadowedTextLeavesTheShadowStyleUntilAPlainHelperResetsIt) {
    draw_text_shadowed_320("Shadow", 10, 10, 251);
    EXPECT_EQ(s.text().colours[0], 251);
    EXPECT_EQ(s.text().shadow_colours[0], 1);
    EXPECT_EQ(s.text().shadow_dx[0], 0);
    EXPECT_EQ(s.text().shadow_dy[0], 1);
    EXPECT_GT(count(1), 0);  // the copy one pixel below
    draw_text_centred_320("Plain", 160, 100, 255);
    // The style lives in the surface's text state, so a plain helper has to write -1 there or its
    // text would inherit the shadow.
    EXPECT_EQ(s.text().shadow_colours[0], -1);
}

TEST_F(layout_text, CentredTextStandsHalfItsWidthLeftOfX) {
    const int w = vorlak::text_width(s, "Centred text");
    ASSERT_GT(w, 0);
    const int end = draw_text_centred("Centred text", 400, 300, 255);
    // The halving cuts toward zero: a width of 75 starts the text at 400 - 37 = 363 and ends it at
    // 438.
    EXPECT_EQ(end, 400 + (0 - w) / 2 + w);
    const int end320 = draw_text_centred_shadowed_320("Centred text", 160, 120, 255);
    EXPECT_EQ(end320, 400 + (0 - w) / 2 + w);
}

}  // namespace
