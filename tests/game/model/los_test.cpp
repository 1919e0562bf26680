/** @file los_test.cpp Line of sight over flat ground, cover, hiding cells and hills, at every difficulty. */
#include <gtest/gtest.h>

#include "game/model/battle_tables.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

// The added 256 puts a point in the middle of its 512-unit cell: cell 5 gives 2816, cell 10 gives
// 5376.
constexpr int32_t cell_centre(int32_t c) { return c * 512 + 256; }

// Observer at cell (5, 10); the target 4096 units east. The first split point lies at
// +2048; the obstacles tested next lie at +1024 (cell 7) and +3072 (cell 11).
constexpr int32_t LOS_OX = cell_centre(5);
constexpr int32_t LOS_OY = cell_centre(10);
constexpr int32_t TX = LOS_OX + 4096;
// 2816 + 1024 is 3840, and 3840 / 512 truncates to 7. The first split point, x = 4864, falls in
// cell 9 instead, so cover placed here is met only by the second round of splits.
constexpr int32_t FIRST_OBSTACLE_CELL = (LOS_OX + 1024) / 512;

enum class ground { flat, cover_16_at_midpoint, cover_8_at_midpoint, cover_32_at_midpoint, target_in_type_8,
                    target_in_type_16, target_feature_bit, hill_between, target_on_hill };

void build(ground g) {
    clear_terrain();
    // Terrain cells are stored column by column. `height_grid` has a different column stride,
    // HEIGHT_ROWS, and must not be indexed with this helper.
    auto cell = [](int32_t cx, int32_t cy) { return cx * TERRAIN_ROWS + cy; };
    switch (g) {
    case ground::flat: break;
    case ground::cover_16_at_midpoint: terrain_type_grid[cell(FIRST_OBSTACLE_CELL, 10)] = 16; break;
    case ground::cover_8_at_midpoint: terrain_type_grid[cell(FIRST_OBSTACLE_CELL, 10)] = 8; break;
    case ground::cover_32_at_midpoint: terrain_type_grid[cell(FIRST_OBSTACLE_CELL, 10)] = 32; break;
    case ground::target_in_type_8: terrain_type_grid[cell(TX / 512, 10)] = 8; break;
    case ground::target_in_type_16: terrain_type_grid[cell(TX / 512, 10)] = 16; break;
    case ground::target_feature_bit: terrain_feature_grid[cell(TX / 512, 10)] = 1; break;
    case ground::hill_between:
        // Columns 8 to 10 are raised over their whole length, so the first split point, in column
        // 9, already stands on the hill.
        for (int32_t x = 8; x <= 10; ++x)
            for (int32_t y = 0; y < HEIGHT_ROWS; ++y) height_grid[x * HEIGHT_ROWS + y] = 12;
        break;
    case ground::target_on_hill:
        // Observer and target both high, a small rise between them that they see across.
        for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x)
            for (int32_t y = 0; y < HEIGHT_ROWS; ++y) height_grid[x * HEIGHT_ROWS + y] = (x == 5 || x == 13) ? 20 : 2;
        break;
    }
}

struct los_case {
    const char* what;
    ground g;
    int32_t target_x;
    bool visible[4];  // by difficulty 0..3
};

class LineOfSightTest : public ::testing::Test {
protected:
    // These globals outlive a test, so they are zeroed before and after it. `difficulty` is only
    // reset in TearDown; a test that depends on it must set it itself.
    void SetUp() override {
        interface_prefs = 0;
        scenario_flags = 0;
        tutorial_show_all = 0;
    }
    void TearDown() override {
        clear_terrain();
        difficulty = 0;
        scenario_flags = 0;
        tutorial_show_all = 0;
    }
};

TEST_F(LineOfSightTest, Table) {
    const los_case cases[] = {
        {"flat ground, 4096 away", ground::flat, TX, {true, true, true, true}},
        {"type 16 at a tested midpoint (+32)", ground::cover_16_at_midpoint, TX, {true, true, false, false}},
        {"type 8 at a tested midpoint (+20)", ground::cover_8_at_midpoint, TX, {true, true, true, true}},
        {"type 32 at a tested midpoint (+8)", ground::cover_32_at_midpoint, TX, {true, true, true, true}},
        {"target hides in a type 8 cell", ground::target_in_type_8, TX, {true, false, false, false}},
        {"target hides in a type 16 cell", ground::target_in_type_16, TX, {true, false, false, false}},
        {"target hides in a feature-bit cell", ground::target_feature_bit, TX, {true, false, false, false}},
        {"a hill between", ground::hill_between, TX, {false, false, false, false}},
        {"from hill to hill over a valley", ground::target_on_hill, TX, {true, true, true, true}},
        {"the hill is no matter below 480", ground::hill_between, LOS_OX + 479, {true, true, true, true}},
        {"a hiding cell is no matter below 480", ground::target_in_type_16, LOS_OX + 479, {true, true, true, true}},
        {"flat ground, exactly 5120 away", ground::flat, LOS_OX + 5120, {true, true, true, true}},
        {"flat ground, 5121 away", ground::flat, LOS_OX + 5121, {false, false, false, false}},
        {"flat ground, far off the map", ground::flat, INT32_MAX, {false, false, false, false}},
    };
    for (const los_case& c : cases) {
        build(c.g);
        for (int32_t d = 0; d < 4; ++d) {
            difficulty = d;
            EXPECT_EQ(line_of_sight(LOS_OX, LOS_OY, c.target_x, LOS_OY), c.visible[d]) << c.what << " at difficulty " << d;
        }
    }
}

TEST_F(LineOfSightTest, ObstacleHeightsAndTolerancesOfOneSegment) {
    build(ground::flat);
    // Flat ground: obstacles at 4 * -42 = -168, the tolerance decides how much rise passes.
    const int32_t tolerance[4] = {78, 48, 30, 24};
    // A length of 1000 is split once: its halves of 500 are under 512 and pass untested, so a
    // single comparison is measured. At difficulty 0 both eyes at -246 plus 78 reach exactly -168
    // and pass; at -247 they reach -169 and are blocked.
    for (int32_t d = 0; d < 4; ++d) {
        difficulty = d;
        EXPECT_TRUE(los_segment(LOS_OX, LOS_OY, -168 - tolerance[d], LOS_OX + 1000, LOS_OY, -168 - tolerance[d])) << d;
        EXPECT_FALSE(los_segment(LOS_OX, LOS_OY, -169 - tolerance[d], LOS_OX + 1000, LOS_OY, -169 - tolerance[d])) << d;
    }
}

TEST_F(LineOfSightTest, TutorialShowAllSeesEverything) {
    build(ground::hill_between);
    difficulty = 3;
    scenario_flags = 1;
    tutorial_show_all = 1;
    // The target is beyond the 5120 limit and behind the hill, so the switch has to override both.
    EXPECT_TRUE(line_of_sight(LOS_OX, LOS_OY, LOS_OX + 9000, LOS_OY));
    tutorial_show_all = 0;
    // `scenario_flags` is still 1 and the target is within range, so with the switch off it is the
    // hill that blocks.
    EXPECT_FALSE(line_of_sight(LOS_OX, LOS_OY, TX, LOS_OY));
}

TEST_F(LineOfSightTest, SightIsSymmetricOnOpenGround) {
    build(ground::hill_between);
    difficulty = 0;
    EXPECT_EQ(line_of_sight(LOS_OX, LOS_OY, TX, LOS_OY), line_of_sight(TX, LOS_OY, LOS_OX, LOS_OY));
    // Equality alone would also hold if both directions saw through the hill, so the shared answer
    // is pinned to blocked.
    EXPECT_FALSE(line_of_sight(TX, LOS_OY, LOS_OX, LOS_OY));
}

// The sight rules as one plain recursion, every part asking for itself whether it is too
// short: what the sight line did before the short parts were settled by their parent.
bool plain_segment(int32_t xa, int32_t ya, int32_t ea, int32_t xb, int32_t yb, int32_t eb) {
    // Widening before the subtraction keeps the difference of two distant 32-bit positions from
    // overflowing.
    const int64_t dx = int64_t{xa} - xb, dy = int64_t{ya} - yb;
    const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // Length is estimated as the longer axis plus half the shorter, without a square root: 3000 by
    // 4000 counts as 5500.
    const int64_t d = (ax > ay ? ax + ay / 2 : ay + ax / 2);
    if (d < 512) return true;
    // Each end is halved before adding so that the sum cannot overflow. Two odd ends lose one
    // unit: 3 and 5 give 1 + 2 = 3, not 4.
    const int32_t mx = xb / 2 + xa / 2, my = yb / 2 + ya / 2;
    const uint8_t type = terrain_type_at(mx, my);
    const int32_t bonus = type == 8 ? 5 : (type == 16 ? 8 : (type == 32 ? 2 : 0));
    const int32_t obstacle = 4 * (ground_elevation(mx, my) + bonus);
    const int32_t level = difficulty < 0 ? 0 : (difficulty > 3 ? 3 : difficulty);
    // The mean eye height plus the tolerance must reach the obstacle; equal heights pass.
    // Difficulties 0 to 3 give tolerances of 78, 48, 30 and 24.
    if ((int64_t{ea} + eb) / 2 + 6 * (3 - level) * (3 - level) + 24 < obstacle) return false;
    // Both halves continue from the obstacle's top, not from the straight line's height there, so
    // later tests depend on earlier obstacles.
    return plain_segment(xa, ya, ea, mx, my, obstacle) && plain_segment(xb, yb, eb, mx, my, obstacle);
}

TEST_F(LineOfSightTest, SightLinesKeepThePlainRecursionOverRoughGround) {
    // Rough heights and scattered cover: sight lines of every length and direction, seen and
    // blocked, at each difficulty.
    uint32_t seed = 99;
    // The fixed start value repeats the same ground and lines on every run. Callers shift the
    // result down because the low bits of such a generator repeat quickly.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (uint8_t& h : height_grid) h = static_cast<uint8_t>((next() >> 16) % 8);
    // About one cell in five gets cover, and the shift by 0, 1 or 2 makes it type 8, 16 or 32.
    for (uint8_t& t : terrain_type_grid) t = static_cast<uint8_t>((next() >> 16) % 5 == 0 ? 8 << ((next() >> 16) % 3) : 0);
    int seen = 0, blocked = 0;
    for (int level = 0; level <= 3; ++level) {
        difficulty = level;
        for (int i = 0; i < 3000; ++i) {
            // 34304 is 67 * 512 and 50176 is 98 * 512, so every line starts on the map. Its end,
            // up to 5500 away on each axis, may lie outside.
            const int32_t x1 = static_cast<int32_t>((next() >> 8) % 34304), y1 = static_cast<int32_t>((next() >> 8) % 50176);
            const int32_t x2 = x1 + static_cast<int32_t>((next() >> 8) % 11000) - 5500;
            const int32_t y2 = y1 + static_cast<int32_t>((next() >> 8) % 11000) - 5500;
            // Eyes from a little under the ground to well above it.
            const int32_t e1 = 4 * ground_elevation(x1, y1) + static_cast<int32_t>((next() >> 8) % 300) - 100;
            const int32_t e2 = 4 * ground_elevation(x2, y2) + static_cast<int32_t>((next() >> 8) % 300) - 100;
            const bool part = los_segment(x1, y1, e1, x2, y2, e2);
            ASSERT_EQ(part, plain_segment(x1, y1, e1, x2, y2, e2)) << x1 << "," << y1 << " " << x2 << "," << y2;
            (part ? seen : blocked)++;
        }
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(seen, 1000);
    EXPECT_GT(blocked, 1000);
}

}  // namespace
