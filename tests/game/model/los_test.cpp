/** @file los_test.cpp Line of sight over flat ground, cover, hiding cells and hills, at every difficulty. */
#include <gtest/gtest.h>

#include "game/model/battle_tables.h"
#include "game/model/terrain.h"
#include "game/shell/shell_services.h"

namespace {

constexpr int32_t cell_centre(int32_t c) { return c * 512 + 256; }

// Observer at cell (5, 10); the target 4096 units east. The first split point lies at
// +2048; the obstacles tested next lie at +1024 (cell 7) and +3072 (cell 11).
constexpr int32_t LOS_OX = cell_centre(5);
constexpr int32_t LOS_OY = cell_centre(10);
constexpr int32_t TX = LOS_OX + 4096;
constexpr int32_t FIRST_OBSTACLE_CELL = (LOS_OX + 1024) / 512;

enum class ground { flat, cover_16_at_midpoint, cover_8_at_midpoint, cover_32_at_midpoint, target_in_type_8,
                    target_in_type_16, target_feature_bit, hill_between, target_on_hill };

void build(ground g) {
    clear_terrain();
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
    EXPECT_TRUE(line_of_sight(LOS_OX, LOS_OY, LOS_OX + 9000, LOS_OY));
    tutorial_show_all = 0;
    EXPECT_FALSE(line_of_sight(LOS_OX, LOS_OY, TX, LOS_OY));
}

TEST_F(LineOfSightTest, SightIsSymmetricOnOpenGround) {
    build(ground::hill_between);
    difficulty = 0;
    EXPECT_EQ(line_of_sight(LOS_OX, LOS_OY, TX, LOS_OY), line_of_sight(TX, LOS_OY, LOS_OX, LOS_OY));
    EXPECT_FALSE(line_of_sight(TX, LOS_OY, LOS_OX, LOS_OY));
}

}  // namespace
