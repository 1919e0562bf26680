/** @file blit_cases_test.cpp The blitters' step tables, ratio handling, clipping and each variant's edge cases. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid_util.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// The key most draws below treat as transparent. Test rows avoid the value 9 unless a hole is
// wanted, as in {3, KEY}, because a stray 9 would leave the background showing.
constexpr uint8_t KEY = 9;

// A sprite of one or more rows whose pixels are the given values (untrimmed unless the
// values at the border are the key).
void make_sprite(sprite& sp, const std::vector<std::vector<uint8_t>>& rows, uint8_t key = KEY) {
    surface s;
    // The first row sets the width for all rows, so there must be at least one row and none
    // shorter than the first; the loop would read past the end of a shorter one.
    const auto w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
    ASSERT_EQ(s.create(w, h), OK);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) s.set_pixel(x, y, rows[y][x]);
    }
    // A failed ASSERT leaves just this helper. The calling test goes on with whatever state the
    // sprite is in.
    ASSERT_EQ(sp.cut(&s, key, 0, 0, w, h, nullptr), OK);
}

// Reads columns from..to-1 of line y, so the result holds to - from values and can be compared
// with a literal list.
std::vector<uint8_t> row_of(const surface& s, int32_t y, int32_t from, int32_t to) {
    std::vector<uint8_t> out;
    for (int32_t x = from; x < to; ++x) out.push_back(static_cast<uint8_t>(s.get_pixel(x, y)));
    return out;
}

// The blit ratio is global state, so it is put back to 1:1 both before and after a case; otherwise
// a case that leaves 2:1 behind would scale the plain draws of the next one. The surface is filled
// with 200, and a pixel that still reads 200 counts as not drawn. The owner collects the areas
// reported for the surface.
class Blit : public testing::Test {
protected:
    void SetUp() override {
        set_blit_scale(1, 1);
        ASSERT_EQ(dst.create(32, 16), OK);
        dst.clear(200);
        // Attached after the fill, so the list of areas starts without anything from the setup.
        dst.set_owner(&owner);
    }
    void TearDown() override { set_blit_scale(1, 1); }
    surface dst;
    gfx_test::recording_owner owner;
};

// An entry is how many pixels of the longer side go with one pixel of the shorter side, so 2/3 and
// 3/2 give the same table. For 7/10 the first seven entries 2, 1, 2, 1, 2, 1, 1 add up to 10, and
// the eighth begins the pattern again with 2.
TEST(BlitSteps, TablesSpreadTheRemainder) {
    struct steps_case {
        int32_t n, d;
        std::vector<int32_t> expected;
    };
    const steps_case cases[] = {
        {2, 3, {2, 1, 2, 1, 2, 1}},    {3, 2, {2, 1, 2, 1, 2, 1}},       {3, 4, {2, 1, 1, 2, 1, 1}},
        {5, 2, {2, 3, 2, 3, 2, 3}},    {7, 10, {2, 1, 2, 1, 2, 1, 1, 2}}, {1, 2, {2, 2, 2, 2}},
        {4, 1, {4, 4, 4, 4}},          {1, 300, {300, 300, 300}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> got(c.expected.size());
        build_scale_steps(c.n, c.d, static_cast<int32_t>(got.size()), got.data());
        EXPECT_EQ(got, c.expected) << c.n << "/" << c.d;
    }
    // Over a long run the entries average max / min.
    std::vector<int32_t> many(7000);
    build_scale_steps(7, 10, 7000, many.data());
    int64_t sum = 0;
    for (int32_t v : many) sum += v;
    // 7000 entries are 1000 rounds of seven, which should total 10000. The tolerance of 1/7000
    // lets the sum be off by one at the most.
    EXPECT_NEAR(static_cast<double>(sum) / 7000.0, 10.0 / 7.0, 1.0 / 7000.0);
}

// The arguments after the steps are the hidden destination pixels, the visible ones and the source
// size. The same vector is passed to each call, and the exact comparisons also show that a call
// replaces the earlier list instead of adding to it.
TEST(BlitSteps, ListsOfShrinkingAndEnlarging) {
    std::vector<int32_t> steps(16);
    build_scale_steps(3, 2, 16, steps.data());  // 2, 1, 2, 1 ...
    std::vector<int32_t> out;
    // Enlarging a 4-wide row with one target column hidden: runs 1 (rest of column 0), 1, 2, 1.
    step_list l = enlarge_runs(steps.data(), 1, 5, 4, out);
    EXPECT_EQ(out, (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_EQ(l.first_source, 0);
    EXPECT_EQ(l.dest_count, 5);
    EXPECT_EQ(l.source_count, 4);
    // Hidden past the first whole run.
    l = enlarge_runs(steps.data(), 2, 3, 4, out);
    // The two hidden columns use up the whole run of source column 0, so the list starts at column
    // 1 with its run of 1, and the run of 2 after it fills the three visible columns.
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(l.first_source, 1);
    // The source runs out before the visible width: the list stops there.
    l = enlarge_runs(steps.data(), 0, 50, 4, out);
    // Four source columns with runs 2, 1, 2, 1 fill 6 destination columns, although 50 were asked
    // for.
    EXPECT_EQ(l.dest_count, 6);
    // Shrinking at 1/2 with one destination column hidden starts at source column 2.
    build_scale_steps(1, 2, 16, steps.data());
    l = shrink_steps(steps.data(), 1, 2, 6, out);
    EXPECT_EQ(l.first_source, 2);
    EXPECT_EQ(out, (std::vector<int32_t>{2, 2}));
    // Nothing visible gives no list.
    l = shrink_steps(steps.data(), 0, 0, 6, out);
    EXPECT_EQ(l.dest_count, 0);
    EXPECT_TRUE(out.empty());
}

// The 2 x 2 sprite becomes four blocks of 4 x 4, and the block of the key pixel keeps the
// background. 9/2 is 4.5, past the limit of 4: the call still returns OK, but it neither draws nor
// reports an area.
TEST_F(Blit, FourToOneDrawsBlocksAndBeyondFourNothing) {
    sprite sp;
    make_sprite(sp, {{1, 2}, {3, KEY}});
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 4, 1), OK);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const int expected = y < 4 ? (x < 4 ? 1 : 2) : (x < 4 ? 3 : 200);
            EXPECT_EQ(dst.get_pixel(x, y), expected) << x << "," << y;
        }
    }
    dst.clear(200);
    // Emptied after the fill, so that neither the first draw nor the fill can account for an area
    // found below.
    owner.areas.clear();
    EXPECT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 9, 2), OK);
    EXPECT_EQ(dst.get_pixel(0, 0), 200);
    EXPECT_TRUE(owner.areas.empty());
}

TEST_F(Blit, EqualTermsDrawUnscaledAndKeepTheCache) {
    sprite sp;
    make_sprite(sp, {{1, 2, 3}});
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 1, 2), OK);
    // A copy, not a reference, so the comparisons below set the state before the 5/5 draw against
    // the state after it.
    const blit_scale_state before = blit_scale();
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 4, 4, 5, 5), OK);
    EXPECT_EQ(row_of(dst, 4, 4, 7), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(blit_scale().cache_numerator, before.cache_numerator);
    EXPECT_EQ(blit_scale().cache_denominator, before.cache_denominator);
    EXPECT_EQ(blit_scale().scale_ratio, before.scale_ratio);
}

TEST_F(Blit, RefusedRatioBetweenTwoDrawsChangesNothing) {
    sprite sp;
    std::vector<std::vector<uint8_t>> rows(6, std::vector<uint8_t>(6));
    for (int y = 0; y < 6; ++y) {
        // The values run from 10 to 45 without repeats and stay clear of the key, so a wrong step
        // in either direction changes the picture.
        for (int x = 0; x < 6; ++x) rows[y][x] = static_cast<uint8_t>(10 + y * 6 + x);
    }
    make_sprite(sp, rows);
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 1, 2), OK);
    const std::string first = gfx_test::grid(dst);
    const blit_scale_state before = blit_scale();
    // The refused 9/2 must leave the cached terms and the ratio at 1/2 together. If just one of
    // them changed, the next 1/2 draw could work from steps that do not belong to it; comparing
    // the two pictures would show that.
    EXPECT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 9, 2), OK);
    EXPECT_EQ(blit_scale().cache_numerator, 1);
    EXPECT_EQ(blit_scale().cache_denominator, 2);
    EXPECT_EQ(blit_scale().scale_ratio, before.scale_ratio);
    dst.clear(200);
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 1, 2), OK);
    EXPECT_EQ(gfx_test::grid(dst), first);
}

TEST_F(Blit, ColumnsShownAtEachRatioAndClip) {
    struct column_case {
        const char* name;
        std::vector<uint8_t> row;
        int32_t n, d, x, clip_left;
        int32_t first_column;  // where the visible row starts
        std::vector<uint8_t> shown;
    };
    // At 2/3 the steps 2, 1, 2, 1, 2 lead from source column 0 to 2, 3, 5, 6 and 8. At 7/10 ten
    // columns come out 6 wide, not 7, so the last source column, with the value 10, is not shown.
    // In the clipped cases the draw starts at 2 and the clip at 3, which drops one target column
    // and leaves the others where they were.
    const column_case cases[] = {
        {"3/2 widens 4 to 6", {0, 1, 2, 3}, 3, 2, 2, 0, 2, {0, 0, 1, 2, 2, 3}},
        {"3/2 with the first target column clipped", {0, 1, 2, 3}, 3, 2, 2, 3, 3, {0, 1, 2, 2, 3}},
        {"1/2 with the first target column clipped", {0, 1, 2, 3, 4, 5}, 1, 2, 2, 3, 3, {2, 4}},
        {"2/3 shows columns 0, 2, 3, 5, 6, 8", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 3, 1, 0, 1, {0, 2, 3, 5, 6, 8}},
        {"7/10 of 10 is 6 wide", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, 7, 10, 0, 0, 0, {0, 2, 3, 5, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The surface is shared by the cases and still carries the previous clip, so that is taken
        // off before the fill.
        dst.reset_clip();
        dst.clear(200);
        sprite sp;
        make_sprite(sp, {c.row, c.row}, 99);  // two rows, so that shrinking keeps one
        dst.set_clip_xywh(c.clip_left, 0, 32 - c.clip_left, 16);
        ASSERT_EQ(sp.blit_scaled(&dst, 99, c.x, 0, c.n, c.d), OK);
        const auto end = c.first_column + static_cast<int32_t>(c.shown.size());
        EXPECT_EQ(row_of(dst, 0, c.first_column, end), c.shown);
        EXPECT_EQ(dst.get_pixel(end, 0), 200) << "nothing past the scaled width";
        // Column -1 does not exist, so a case that starts at 0 has no left neighbour to check.
        if (c.first_column > 0) {
            EXPECT_EQ(dst.get_pixel(c.first_column - 1, 0), 200);
        }
    }
}

// Sizes are cut down, not rounded up: 2 rows x 0.7 is 1.4 and gives 1 row, and 10 columns give 6.
// The single reported area has the scaled size, not the sprite's 10 x 2.
TEST_F(Blit, SevenTenthsOfTwoRowsIsOneRow) {
    sprite sp;
    make_sprite(sp, {std::vector<uint8_t>(10, 5), std::vector<uint8_t>(10, 6)});
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, 7, 10), OK);
    EXPECT_EQ(row_of(dst, 0, 0, 7), (std::vector<uint8_t>{5, 5, 5, 5, 5, 5, 200}));
    EXPECT_EQ(dst.get_pixel(0, 1), 200);
    ASSERT_EQ(owner.areas.size(), 1u);
    EXPECT_TRUE(gfx_test::same_rect(owner.areas[0], rect{0, 0, 6, 1}));
}

// The three key columns are trimmed, so the drawing starts at 3 x 0.5 - 2 = -0.5. Rounding down
// would put the one remaining column at -1, outside the surface, and pixel (0, 0) would stay 200.
TEST_F(Blit, TrimmedSpriteAtHalfTruncatesTowardZero) {
    sprite sp;
    make_sprite(sp, {{KEY, KEY, KEY, 4, 5}, {KEY, KEY, KEY, 4, 5}});
    ASSERT_EQ(sp.left_trim(), 3);
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, -2, 0, 1, 2), OK);
    EXPECT_EQ(dst.get_pixel(0, 0), 4) << "trunc(3 x 0.5 - 2) is 0, not -1";
    EXPECT_EQ(dst.get_pixel(1, 0), 200);
}

TEST_F(Blit, NarrowVisiblePartsDrawEveryRow) {
    for (int32_t visible : {1, 2, 3}) {
        dst.clear(200);
        sprite sp;
        make_sprite(sp, {{1, 2, 3, 4}, {5, 6, 7, 8}, {11, 12, 13, 14}});
        // Clipped at the left so that only `visible` columns remain.
        ASSERT_EQ(sp.blit(&dst, KEY, visible - 4, 2), OK);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < visible; ++x) {
                // A stored row is 4 pixels wide because no border pixel is the key. With visible =
                // 1 the sprite sits at x = -3 and its column 3 lands on destination column 0.
                EXPECT_EQ(dst.get_pixel(x, 2 + y), sp.pixels()[y * 4 + (4 - visible) + x]) << visible;
            }
            EXPECT_EQ(dst.get_pixel(visible, 2 + y), 200);
        }
    }
}

TEST_F(Blit, VariantsByTheirRules) {
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
    sprite sp;
    make_sprite(sp, {{0, 3, KEY, 4}}, 77);  // 77: nothing is trimmed
    struct variant_case {
        const char* name;
        std::vector<uint8_t> row;  // the destination under the 4 pixels after the draw
    };
    const uint8_t d = 200, t = static_cast<uint8_t>(255 - 200);
    // The case number is the index into the table of expected rows below, so the two must keep the
    // same order. The refill matters because the shading variants read the destination: they must
    // find 200 there, not the previous result.
    auto draw = [&](int which) {
        dst.clear(200);
        switch (which) {
        case 0: return sp.blit(&dst, KEY, 0, 0);
        case 1: return sp.blit_silhouette(&dst, KEY, 0, 0, 50);
        case 2: return sp.blit_remapped(&dst, KEY, 0, 0, table.data());
        case 3: return sp.blit_with_shadow(&dst, KEY, 0, 0, table.data());
        case 4: return sp.blit_shadow_only(&dst, 0, 0, table.data());
        case 5: return sp.blit_shaded(&dst, KEY, 0, 0, table.data());
        case 6: return sp.blit_body_shaded(&dst, KEY, 0, 0, table.data());
        default: return sp.blit_with_shadow(&dst, 0, 0, 0, table.data());
        }
    };
    // Colour 0 in a sprite marks shadow. The shadow variants replace the destination there by
    // table[200] = 55, while the remapped one looks up the sprite's own colour: 3 becomes 252.
    // With key 0 the shadow pixels count as transparent, and the 9 is drawn as an ordinary colour.
    const variant_case cases[] = {
        {"plain", {0, 3, d, 4}},
        {"silhouette", {50, 50, d, 50}},
        {"remapped", {255, 252, d, 251}},
        {"with shadow", {t, 3, d, 4}},
        {"shadow only ignores the key and every other colour", {t, d, d, d}},
        {"shaded", {t, t, d, t}},
        {"body shaded leaves colour 0 alone", {d, t, d, t}},
        {"with shadow and key 0 draws no shadow", {d, 3, KEY, 4}},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(draw(i), OK);
        EXPECT_EQ(row_of(dst, 0, 0, 4), cases[i].row);
    }
    // Blended: table[s x 256 + d].
    std::vector<uint8_t> mix(65536);
    for (int s = 0; s < 256; ++s) {
        for (int e = 0; e < 256; ++e) mix[s * 256 + e] = static_cast<uint8_t>((s + e) / 2);
    }
    dst.clear(200);
    ASSERT_EQ(sp.blit_blended(&dst, KEY, 0, 0, mix.data()), OK);
    // Over the background of 200, source 0 gives 100, source 3 gives 203 / 2 = 101 and source 4
    // gives 102; the key pixel stays 200.
    EXPECT_EQ(row_of(dst, 0, 0, 4), (std::vector<uint8_t>{100, 101, 200, 102}));
}

// Shading at 2:1 looks up the destination once for a 2 x 2 block, at its top left pixel, and
// writes that result to all four. Pixel (3, 1) held 13 but becomes 3, from the 2 at corner (2, 0).
TEST_F(Blit, EnlargedShadingTakesTheBlockCornerValue) {
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i + 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) dst.set_pixel(x, y, 10 * y + x);
    }
    sprite sp;
    make_sprite(sp, {{1, 1}, {1, 1}});
    ASSERT_EQ(sp.blit_shaded_scaled(&dst, KEY, 0, 0, 2, 1, table.data()), OK);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int corner = 10 * (y / 2 * 2) + (x / 2 * 2);
            EXPECT_EQ(dst.get_pixel(x, y), corner + 1) << x << "," << y;
        }
    }
}

// Remapping supports shrinking but not enlarging: 3/2 returns NOT_FEATURE and leaves the pixel as
// it was. A table filled with 7 makes any drawn pixel easy to tell from the background.
TEST_F(Blit, RemappedRefusesToEnlarge) {
    std::vector<uint8_t> table(256, 7);
    sprite sp;
    make_sprite(sp, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(sp.blit_remapped_scaled(&dst, KEY, 0, 0, 3, 2, table.data()), NOT_FEATURE);
    EXPECT_EQ(dst.get_pixel(0, 0), 200);
    EXPECT_EQ(sp.blit_remapped_scaled(&dst, KEY, 0, 0, 2, 3, table.data()), OK);
    EXPECT_EQ(dst.get_pixel(0, 0), 7);
}

TEST_F(Blit, OutsideTheClipDrawsAndPresentsNothing) {
    sprite sp;
    make_sprite(sp, {{1, 2}});
    dst.set_clip_xywh(10, 5, 4, 4);
    // The clip covers columns 10 to 13 and rows 5 to 8. After the far corner, the positions touch
    // it from outside: one column past the right edge, one row below, and a sprite on columns 8
    // and 9 that ends just before the left edge.
    for (const auto& p : {std::pair{0, 0}, std::pair{14, 5}, std::pair{10, 9}, std::pair{8, 5}}) {
        ASSERT_EQ(sp.blit_scaled(&dst, KEY, p.first, p.second, 1, 1), OK);
        ASSERT_EQ(sp.blit_scaled(&dst, KEY, p.first, p.second, 1, 2), OK);
    }
    EXPECT_TRUE(owner.areas.empty());
    for (int32_t y = 0; y < dst.height(); ++y) {
        for (int32_t x = 0; x < dst.width(); ++x) ASSERT_EQ(dst.get_pixel(x, y), 200) << x << "," << y;
    }
}

TEST_F(Blit, ResultsForBadArguments) {
    sprite sp;
    make_sprite(sp, {{1}});
    sprite empty;
    surface no_pixels;
    const uint8_t table[256] = {};
    EXPECT_EQ(sp.blit(nullptr, KEY, 0, 0), INVALID_PARAM);
    EXPECT_EQ(sp.blit(&no_pixels, KEY, 0, 0), INVALID_PARAM);
    EXPECT_EQ(empty.blit(&dst, KEY, 0, 0), NOT_INITED);
    EXPECT_EQ(empty.draw(nullptr, 0, 0), INVALID_PARAM) << "the destination is checked first";
    EXPECT_EQ(sp.blit_shaded(&dst, KEY, 0, 0, nullptr), INVALID_PARAM);
    EXPECT_EQ(sp.blit_blended(&dst, KEY, 0, 0, nullptr), INVALID_PARAM);
    EXPECT_EQ(sp.blit_shadow_only(&dst, 0, 0, table), OK);
    // Terms of zero or below are refused, whatever the variant.
    for (auto [n, d] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 2}, std::pair{2, -1}, std::pair{-2, -2},
                        std::pair{0, 0}}) {
        // -2/-2 has equal terms and a positive quotient and is refused all the same, so the sign
        // check has to come before the shortcut that draws equal terms unscaled.
        EXPECT_EQ(sp.blit_scaled(&dst, KEY, 0, 0, n, d), INVALID_PARAM) << n << "/" << d;
        EXPECT_EQ(sp.blit_shaded_scaled(&dst, KEY, 0, 0, n, d, table), INVALID_PARAM) << n << "/" << d;
    }
    EXPECT_EQ(dst.get_pixel(0, 0), 200);
}

// draw and fill_shape take no ratio and follow the global one, so two pixels become four.
// blit_scaled uses its own 1/1 for that one call, and the global 2/1 is in force again afterwards.
TEST_F(Blit, GlobalRatioAndScaledFormsRestoringIt) {
    sprite sp;
    make_sprite(sp, {{1, 2}});
    set_blit_scale(2, 1);
    ASSERT_EQ(sp.draw(&dst, 0, 0), OK);
    EXPECT_EQ(row_of(dst, 1, 0, 5), (std::vector<uint8_t>{1, 1, 2, 2, 200}));
    ASSERT_EQ(sp.blit_scaled(&dst, KEY, 0, 4, 1, 1), OK);
    int32_t n = 0, d = 0;
    get_blit_scale(n, d);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(row_of(dst, 4, 0, 3), (std::vector<uint8_t>{1, 2, 200}));
    ASSERT_EQ(sp.fill_shape(&dst, 0, 8, 33), OK);
    EXPECT_EQ(row_of(dst, 9, 0, 5), (std::vector<uint8_t>{33, 33, 33, 33, 200}));
}

TEST(BlitLarge, WideAndFarClippedSpritesStayInsideTheirTables) {
    // A row of 3000 pixels: well past any fixed table of 800 entries.
    std::vector<uint8_t> row(3000);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(10 + i % 200);
    sprite sp;
    make_sprite(sp, {row, row});
    surface dst;
    ASSERT_EQ(dst.create(1000, 8), OK);
    struct large_case {
        int32_t n, d, x;
        int32_t source_at_column_0;  // the source column that lands on destination column 0
        int32_t source_per_column;   // 0: enlarging by 4
    };
    // The source column at destination column 0 is the hidden width turned back into source
    // pixels: 1000 x 2 = 2000, 2500 x 1 = 2500 and 9000 / 4 = 2250.
    const large_case cases[] = {
        {1, 2, -1000, 2000, 2},  // 500 hidden destination columns
        {1, 1, -2500, 2500, 1},
        {4, 1, -9000, 2250, 0},  // 9000 hidden destination columns
    };
    for (const auto& c : cases) {
        dst.clear(0);
        ASSERT_EQ(sp.blit_scaled(&dst, KEY, c.x, 0, c.n, c.d), OK);
        // 400 columns stay within the 3000 source pixels in each case; the furthest one reached is
        // 2500 + 399 = 2899.
        for (int32_t x = 0; x < 400; ++x) {
            const int32_t source = c.source_per_column ? c.source_at_column_0 + x * c.source_per_column
                                                       : c.source_at_column_0 + x / 4;
            const int expected = source < 3000 ? row[static_cast<size_t>(source)] : 0;
            ASSERT_EQ(dst.get_pixel(x, 0), expected) << c.n << "/" << c.d << " column " << x;
        }
    }
    // A ratio far below 1/255: every 300th row and column.
    std::vector<std::vector<uint8_t>> big(601, std::vector<uint8_t>(601, 1));
    // At 1/300 the draw steps from source pixel 0 to pixel 300, so this one must land on
    // destination (1, 1).
    big[300][300] = 2;
    big[600][0] = 3;
    sprite tall;
    make_sprite(tall, big);
    dst.clear(0);
    set_blit_scale(1, 1);
    ASSERT_EQ(tall.blit_scaled(&dst, KEY, 0, 0, 1, 300), OK);
    EXPECT_EQ(dst.get_pixel(0, 0), 1);
    EXPECT_EQ(dst.get_pixel(1, 1), 2);
    // A third row and column would take source pixel (600, 600), which is 1, so a 0 here shows
    // that the drawing stopped at two.
    EXPECT_EQ(dst.get_pixel(2, 2), 0) << "601 x (1/300) is 2 wide";
}

}  // namespace
