/** @file lines_test.cpp Lines, spans, dotted and dashed patterns, bevels and frames. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "grid_util.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;
using gfx_test::grid;
using gfx_test::rows;

namespace {

// The set orders points by x, then y, so begin() is a leftmost pixel and a walk over a shallow
// line's pixels runs from left to right. The tests below rely on both.
std::set<std::pair<int, int>> lit(const surface& s, int colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.get_pixel(x, y) == colour) out.insert({x, y});
    return out;
}

// Gives one character a pixel, so the text is only readable as digits for colours 0 to 9.
std::string span_colours(const surface& s, int y) {
    std::string out;
    for (int x = 0; x < s.width(); ++x) out += static_cast<char>('0' + s.get_pixel(x, y));
    return out;
}

}  // namespace

TEST(Lines, SpansIncludeBothEndsAndNeedTwoPoints) {
    surface s;
    ASSERT_EQ(s.create(6, 4), OK);
    // A span whose two ends coincide draws nothing, so the grid must still be blank after both
    // calls.
    s.draw_hline(5, 5, 0, 1);
    s.draw_vline(2, 3, 3, 1);
    EXPECT_EQ(grid(s), rows({"......", "......", "......", "......"}));
    // The ends may come in either order and both are drawn: 4 to 1 fills x = 1, 2, 3, 4.
    s.draw_hline(4, 1, 0, 2);
    s.draw_vline(5, 3, 1, 3);
    s.draw_hline(-10, 10, 3, 4);
    s.draw_hline(0, 5, 9, 5);  // outside the rows: nothing
    EXPECT_EQ(grid(s), rows({".2222.", ".....3", ".....3", "444444"}));
}

TEST(Lines, ShallowLineStepsDiagonallyOnlyOnPositiveDecision) {
    surface s;
    ASSERT_EQ(s.create(5, 3), OK);
    // With dx = 4 and dy = 2 the true line passes exactly halfway between rows at x = 1 (y = 0.5)
    // and x = 3 (y = 1.5). A tie is not a positive decision, so both pixels stay in the upper row.
    s.draw_line(0, 0, 4, 2, 1);
    EXPECT_EQ(grid(s), rows({"11...", "..11.", "....1"}));
    surface t;
    ASSERT_EQ(t.create(3, 5), OK);
    // The ties at y = 1 and y = 3 still go to the smaller x, as they would from the upper end.
    // Stepping from the given end with the same tie rule would put y = 3 at x = 2 instead.
    t.draw_line(2, 4, 0, 0, 1);  // steep, given from its lower end
    EXPECT_EQ(grid(t), rows({"1..", "1..", ".1.", ".1.", "..1"}));
}

TEST(Lines, ClippedLineIsTheWholeLineCutToTheClip) {
    // Any line drawn with a clip sets exactly the pixels of the same line drawn without one
    // that lie inside the clip, whichever way round it is given.
    std::mt19937 rng(1234);
    // The range keeps the unclipped copy whole: shifted by 150, every end point lies in 90..250,
    // inside the 400 x 400 surface. The clip's right and bottom edges reach at most 29 + 1 + 39 =
    // 69, inside the 80 x 80 one.
    std::uniform_int_distribution<int> coord(-60, 100);
    for (int round = 0; round < 400; ++round) {
        int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        if (x1 == x2 || y1 == y2) continue;
        rect clip{std::abs(coord(rng)) % 30, std::abs(coord(rng)) % 30, 0, 0};
        clip.right = clip.left + 1 + std::abs(coord(rng)) % 40;
        clip.bottom = clip.top + 1 + std::abs(coord(rng)) % 40;

        surface whole;
        ASSERT_EQ(whole.create(400, 400), OK);
        whole.draw_line(x1 + 150, y1 + 150, x2 + 150, y2 + 150, 1);
        std::set<std::pair<int, int>> expected;
        for (auto [x, y] : lit(whole, 1)) {
            x -= 150;
            y -= 150;
            // The clip is half open: its left and top edges belong to it, its right and bottom
            // edges do not.
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) expected.insert({x, y});
        }
        // Both directions are held to one expected set, so rounding at ties must not depend on
        // which end comes first or on where the clip cuts the line.
        for (bool reversed : {false, true}) {
            surface cut;
            ASSERT_EQ(cut.create(80, 80), OK);
            ASSERT_EQ(cut.set_clip(&clip), OK);
            if (reversed)
                cut.draw_line(x2, y2, x1, y1, 1);
            else
                cut.draw_line(x1, y1, x2, y2, 1);
            EXPECT_EQ(lit(cut, 1), expected) << x1 << "," << y1 << " -> " << x2 << "," << y2 << " reversed " << reversed;
        }
    }
}

TEST(Lines, FarEndPointsAreClippedByComputation) {
    surface a, b;
    ASSERT_EQ(a.create(640, 480), OK);
    ASSERT_EQ(b.create(640, 480), OK);
    a.draw_line(10, 10, -100, -50, 1);
    b.draw_line(-100, -50, 10, 10, 1);
    EXPECT_EQ(lit(a, 1), lit(b, 1));
    ASSERT_FALSE(lit(a, 1).empty());
    // The line passes x = 0 at y = 10 - 60 / 11, about 4.5, so it leaves through the left edge and
    // its leftmost visible pixel is in column 0.
    EXPECT_EQ(lit(a, 1).begin()->first, 0);

    // End points two billion pixels away: the entry point is found without walking to it.
    surface c;
    ASSERT_EQ(c.create(64, 64), OK);
    // The x extent is 4000000000, more than an int32_t holds. The line crosses x = 0 at y = 16 and
    // x = 63 at about 47.5, so it stays within the rows and lights one pixel in each of the 64
    // columns.
    c.draw_line(-2000000000, -1000000000, 2000000000, 1000000032, 1);
    surface d;
    ASSERT_EQ(d.create(64, 64), OK);
    d.draw_line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 2);
    // One pixel per column, each within half a pixel of the true line.
    std::set<std::pair<int, int>> first = lit(c, 1);
    EXPECT_EQ(first.size(), 64u);
    for (auto [x, y] : first) {
        long double exact = -1000000000.0L + (x + 2000000000.0L) * 2000000032.0L / 4000000000.0L;
        EXPECT_LE(std::abs(static_cast<long double>(y) - exact), 0.5L) << x << "," << y;
    }
    std::set<std::pair<int, int>> diagonal = lit(d, 2);
    EXPECT_EQ(diagonal.size(), 64u);
    for (auto [x, y] : diagonal) EXPECT_EQ(x, y);
}

TEST(Lines, DottedSpansSetEverySecondPixelFromTheLeft) {
    surface s;
    ASSERT_EQ(s.create(8, 4), OK);
    s.draw_dotted_hline(0, 4, 0, 1);
    s.draw_dotted_hline(7, 2, 1, 2);  // 6 pixels from x = 2: 3 dots
    rect one{0, 2, 1, 4};
    ASSERT_EQ(s.set_clip(&one), OK);
    // Unclipped, this span would begin with a dot at x = 0. The need for two points applies after
    // clipping, so the single pixel left is not drawn.
    s.draw_dotted_hline(0, 5, 2, 3);  // cut to one pixel: none
    s.reset_clip();
    s.draw_dotted_vline(7, 3, 0, 4);
    EXPECT_EQ(grid(s), rows({"1.1....4", "..2.2.2.", ".......4", "........"}));
}

TEST(Lines, DashedSpanPatternsAndPhases) {
    // The period is length_a + length_b, and the counter starts at phase on the x1 end. With 3 + 2
    // and phase 1 the counters run 1, 2, 3, 4, 0, giving 1 1 2 2 1; phase -1 starts at counter 4,
    // the last pixel of b, and phase 11 equals 1 modulo 5.
    struct case_t {
        int x1, x2, colour_a, colour_b, length_a, length_b, phase;
        const char* expected;
    } cases[] = {
        {0, 9, 1, 2, 3, 2, 0, "1112211122"},
        {0, 9, 1, 2, 3, 2, 1, "1122111221"},
        {0, 9, 1, 2, 3, 2, -1, "2111221112"},  // negative phases count back
        {0, 9, 1, 2, 3, 2, 11, "1122111221"},  // whole periods do not matter
        {0, 9, 1, -1, 3, 2, 0, "1117711177"},  // colour b -1 leaves its pixels
        {9, 0, 1, 2, 3, 2, 0, "2211122111"},  // from the other end the pattern stays put
        {0, 9, 1, 2, 0, 2, 0, "7777777777"},  // a length of 0 is refused
        {0, 9, 1, 2, 3, -2, 0, "7777777777"},
        {0, 9, -1, -1, 3, 2, 0, "7777777777"},
    };
    for (const auto& c : cases) {
        surface s;
        ASSERT_EQ(s.create(10, 1), OK);
        // The background 7 is neither dash colour, so pixels skipped by colour -1 or by a refused
        // call can be told from drawn ones.
        s.clear(7);
        s.draw_dashed_hline(c.x1, c.x2, 0, c.colour_a, c.colour_b, c.length_a, c.length_b, c.phase);
        EXPECT_EQ(span_colours(s, 0), c.expected) << c.x1 << ".." << c.x2 << " phase " << c.phase;
    }
}

TEST(Lines, DashCounterStartsAtTheFirstDrawnPixel) {
    surface s;
    ASSERT_EQ(s.create(10, 1), OK);
    // Pixels cut off by the clip do not advance the pattern: x = 4 gets counter 0. Counting from x
    // = 0 would give 0000211122 instead.
    rect right{4, 0, 10, 1};
    ASSERT_EQ(s.set_clip(&right), OK);
    s.draw_dashed_hline(0, 9, 0, 1, 2, 3, 2, 0);
    EXPECT_EQ(span_colours(s, 0), "0000111221");
}

TEST(Lines, DashedVerticalAndGeneralLinesFollowThePattern) {
    surface s;
    ASSERT_EQ(s.create(1, 6), OK);
    s.draw_dashed_vline(0, 0, 5, 1, 2, 2, 1, 0);
    std::string column;
    for (int y = 0; y < 6; ++y) column += static_cast<char>('0' + s.get_pixel(0, y));
    EXPECT_EQ(column, "112112");

    surface d, solid;
    ASSERT_EQ(d.create(8, 4), OK);
    ASSERT_EQ(solid.create(8, 4), OK);
    d.draw_dashed_line(0, 0, 7, 3, 1, 2, 2, 2, 0);
    // The solid line marks which pixels the dashed one should cover. It has one pixel a column, so
    // reading them in lit order follows the pattern from the first end.
    solid.draw_line(0, 0, 7, 3, 9);
    std::string along;
    for (auto [x, y] : lit(solid, 9)) along += static_cast<char>('0' + d.get_pixel(x, y));
    EXPECT_EQ(along, "11221122");
}

TEST(Lines, BevelAndDottedFrames) {
    surface s;
    ASSERT_EQ(s.create(4, 3), OK);
    rect r{0, 0, 4, 3};
    // The first colour takes the top and left edges, the second the right and bottom ones. The
    // shared corners at top right and bottom left go to the horizontal edges.
    ASSERT_EQ(s.draw_bevel(&r, 1, 2), OK);
    EXPECT_EQ(grid(s), rows({"1111", "1..2", "2222"}));
    EXPECT_EQ(s.draw_bevel(nullptr, 1, 2), INVALID_PARAM);

    surface f;
    ASSERT_EQ(f.create(7, 5), OK);
    rect all{0, 0, 7, 5};
    ASSERT_EQ(f.draw_dotted_frame(&all, 3), OK);
    EXPECT_EQ(grid(f), rows({"33.3.3.", "......3", "3......", "......3", "3.3.3.."}));
    // The two frame calls report a null rectangle with different codes, INVALID_PARAM for the
    // bevel and NULL_ARGUMENT here.
    EXPECT_EQ(f.draw_dotted_frame(nullptr, 3), NULL_ARGUMENT);

    // Frames at the ends of the coordinate range stay outside the surface without overflowing.
    surface g;
    ASSERT_EQ(g.create(4, 4), OK);
    // The width and height of this rectangle are 2^32 - 1, which a 32-bit subtraction cannot
    // represent.
    const rect extreme{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_EQ(g.draw_bevel(&extreme, 1, 2), OK);
    ASSERT_EQ(g.draw_dotted_frame(&extreme, 3), OK);
    g.draw_bevel_ltrb(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 1, 2);
    EXPECT_EQ(grid(g), rows({"....", "....", "....", "...."}));

    surface empty;
    EXPECT_EQ(empty.draw_bevel(&r, 1, 2), NOT_INITED);
}
