/** @file colour_match_test.cpp Nearest-colour searches and the remap tables built from them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/remap.h"

using namespace vorlak;

namespace {

/// Distinct, well separated colours in the free range.
void distinct_colours(palette& p) {
    // The offset k is split into base-6 digits, so no two entries share a colour. Entry 53 has k =
    // 43, giving red 80, green 80 and blue 56. Different levels of a channel are at least 36
    // apart.
    for (int i = 10; i <= 245; ++i) {
        int k = i - 10;
        p.entries()[i] = {static_cast<uint8_t>(40 + (k % 6) * 40), static_cast<uint8_t>(40 + ((k / 6) % 6) * 40),
                          static_cast<uint8_t>(20 + (k / 36) * 36), PC_RESERVED | PC_NOCOLLAPSE};
    }
    p.new_serial();
}

// Searches answer NOT_INITED without the GDI palette, so it is created before each test; a test
// may therefore delete it without upsetting the next.
class ColourMatch : public ::testing::Test {
protected:
    void SetUp() override { create_gdi_palette(false); }
};

}  // namespace

TEST_F(ColourMatch, NearestBlackWithAndWithoutSkipping) {
    palette p;
    EXPECT_EQ(p.nearest_colour(0, 0, 0, false), 0);
    EXPECT_EQ(p.nearest_colour(0, 0, 0, true), 10);
    EXPECT_EQ(p.nearest_colour(255, 255, 255, false), 255);
    EXPECT_EQ(p.nearest_colour(190, 218, 190, false), 8) << "explicit entries match by their system colour";
    // Cycling entries are no candidates.
    ASSERT_EQ(p.add_cycle(1, 10, 5, 100), OK);
    // The cycle starts at 10 and holds 5 entries, 10 to 14, which leaves 15 as the first
    // candidate.
    EXPECT_EQ(p.nearest_colour(0, 0, 0, true), 15);
    delete_gdi_palette();
    EXPECT_EQ(p.nearest_colour(0, 0, 0, false), NOT_INITED);
}

TEST_F(ColourMatch, SearchWithEveryCandidateExcludedStillAnswersAnEntry) {
    palette p;
    // 236 entries from 10 on fill the whole range up to 245, so skipping the reserved colours
    // leaves no candidate at all. Callers still get a usable index, 255, rather than an error.
    ASSERT_EQ(p.add_cycle(1, 10, 236, 100), OK);
    const int found = p.nearest_colour(255, 255, 255, true);
    EXPECT_EQ(found, 255);
    hsv_colour white{-1, 0, 255.0 / 256.0};
    EXPECT_EQ(p.nearest_hsv(white, nullptr, true), 255);
}

TEST_F(ColourMatch, EveryBuilderLeavesEntriesOutsideItsRangeAlone) {
    palette p, other;
    distinct_colours(p);
    distinct_colours(other);
    // Inverting red makes the second palette differ from the first, so that blending with it or
    // matching against it has something to change.
    for (int i = 10; i <= 245; ++i) other.entries()[i].red = static_cast<uint8_t>(255 - other.entries()[i].red);
    const std::function<result(uint8_t*)> builders[] = {
        [&](uint8_t* t) { return p.build_brightness_table(t, 60, 40, -50); },
        [&](uint8_t* t) { return p.build_blend_table(&other, t, 60, 40, 1, 1); },
        [&](uint8_t* t) { return p.build_tint_table(100, t, 60, 40, 1, 1); },
        [&](uint8_t* t) { return p.build_match_table(&other, t, 60, 40); },
    };
    int which = 0;
    for (const auto& build : builders) {
        remap_table table;
        // The filler is 238, so an entry outside the range that a builder failed to write would
        // show up, except entry 238 itself. Builders must write the identity there, not merely
        // leave the bytes as they were.
        std::memset(table, 0xEE, sizeof table);
        ASSERT_EQ(build(table), OK) << which;
        int changed_inside = 0;
        for (int i = 0; i < 256; ++i) {
            if (i < 60 || i >= 100)
                EXPECT_EQ(table[i], i) << "builder " << which << " entry " << i;
            else
                changed_inside += table[i] != i;
        }
        EXPECT_GT(changed_inside, 0) << "builder " << which << " changed nothing in its range";
        ++which;
    }
}

TEST_F(ColourMatch, BrightnessTable) {
    palette p;
    distinct_colours(p);
    remap_table same;
    // With no change in brightness each colour's nearest match is itself, which holds only because
    // all the colours are distinct.
    ASSERT_EQ(p.build_brightness_table(same, 10, 236, 0), OK);
    for (int i = 10; i <= 245; ++i) ASSERT_EQ(same[i], i) << i;

    // Darkening never picks a brighter colour: the entry itself lies at distance value², so
    // whatever wins lies no higher; most entries find a darker one.
    remap_table dark;
    ASSERT_EQ(p.build_brightness_table(dark, 10, 236, -100), OK);
    auto value = [&](int i) {
        const palette_entry& e = p.entries()[i];
        // Adding 0 turns the bytes into int, so values compare and print as numbers rather than
        // characters.
        return std::max({e.red + 0, e.green + 0, e.blue + 0});
    };
    int darker = 0;
    for (int i = 10; i <= 245; ++i) {
        EXPECT_LE(value(dark[i]), value(i)) << i;
        EXPECT_TRUE(dark[i] >= 10 && dark[i] <= 245) << "reserved colours are skipped";
        darker += value(dark[i]) < value(i);
    }
    EXPECT_GT(darker, 150);

    remap_table untouched;
    // A known filler shows that a refused brightness amount leaves the caller's table unwritten.
    std::memset(untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(p.build_brightness_table(untouched, 10, 236, 101), INVALID_PARAM);
    EXPECT_EQ(p.build_brightness_table(untouched, 10, 236, -101), INVALID_PARAM);
    for (uint8_t v : untouched) ASSERT_EQ(v, 0x5A);
    EXPECT_EQ(p.build_brightness_table(nullptr, 10, 236, 0), NULL_ARGUMENT);
    // Start 200 with count 100 would run to entry 299, past the end of the table.
    EXPECT_EQ(p.build_brightness_table(untouched, 200, 100, 0), INVALID_PARAM);
}

TEST_F(ColourMatch, BlendWithWeightOneAndZeroFindsItselfOrAnEarlierTwin) {
    palette p, other;
    distinct_colours(p);
    p.entries()[150] = p.entries()[40];  // a twin further down
    remap_table table;
    // Weights 1 and 0 make the target the palette's own colour. Entries 40 and 150 are then
    // equally near, and the lower index wins, so 150 maps to 40.
    ASSERT_EQ(p.build_blend_table(&other, table, 10, 236, 1, 0), OK);
    for (int i = 10; i <= 245; ++i) {
        if (i == 150)
            EXPECT_EQ(table[i], 40);
        else
            EXPECT_EQ(table[i], i) << i;
    }
    EXPECT_EQ(p.build_blend_table(nullptr, table, 10, 236, 1, 0), NULL_ARGUMENT);
    EXPECT_EQ(p.build_blend_table(&other, table, 10, 236, 1, -1), INVALID_PARAM) << "weights summing to 0";
}

TEST_F(ColourMatch, BlendHalfwayFindsTheMixedColour) {
    palette p, other;
    distinct_colours(p);
    for (int i = 10; i <= 245; ++i) other.entries()[i] = {0, 0, 0, PC_RESERVED};
    // Entry 10 of p is (40, 40, 20); halfway to black is (20, 20, 10): make that entry 200.
    p.entries()[200] = {20, 20, 10, PC_RESERVED};
    remap_table table;
    // A count of 1 builds entry 10 alone; equal weights average (40, 40, 20) with black to (20,
    // 20, 10), which entry 200 matches exactly.
    ASSERT_EQ(p.build_blend_table(&other, table, 10, 1, 1, 1), OK);
    EXPECT_EQ(table[10], 200);
}

TEST_F(ColourMatch, TintLeavesCyclingEntriesAlone) {
    palette p;
    distinct_colours(p);
    // The two cycles cover 100 to 107, inside the tinted range of 10 to 209, and 240 to 242,
    // outside it.
    ASSERT_EQ(p.add_cycle(1, 100, 8, 100), OK);
    ASSERT_EQ(p.add_cycle(2, 240, 3, 100), OK);
    remap_table table;
    ASSERT_EQ(p.build_tint_table(20, table, 10, 200, 0, 1), OK);
    for (int i = 100; i < 108; ++i) EXPECT_EQ(table[i], i) << i;
    for (int i = 240; i < 243; ++i) EXPECT_EQ(table[i], i) << "cycles outside the range too";
    // With all the weight on the tint, the other entries take the tint colour itself.
    EXPECT_EQ(table[50], 20);
    EXPECT_EQ(table[200], 20);
    EXPECT_EQ(p.build_tint_table(20, nullptr, 10, 200, 0, 1), NULL_ARGUMENT);
}

TEST_F(ColourMatch, MatchTableFindsTheOtherPalettesEntry) {
    palette p, other;
    distinct_colours(p);
    // The other palette holds the same colours in reverse order.
    for (int i = 10; i <= 245; ++i) other.entries()[i] = p.entries()[255 - i];
    remap_table table;
    ASSERT_EQ(p.build_match_table(&other, table, 10, 236), OK);
    for (int i = 10; i <= 245; ++i) ASSERT_EQ(table[i], 255 - i) << i;
    EXPECT_EQ(p.build_match_table(nullptr, table, 10, 236), NULL_ARGUMENT);
}
