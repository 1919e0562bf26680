/** @file terrain_test.cpp Height sampling, ground elevation and the bounded terrain accessors. */
#include <gtest/gtest.h>

#include <climits>

#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_terrain();
        interface_prefs = 0;
    }
    void TearDown() override {
        clear_terrain();
        interface_prefs = 0;
    }
    static void set_column(int32_t x, uint8_t h) {
        for (int32_t y = 0; y < HEIGHT_ROWS; ++y) height_grid[x * HEIGHT_ROWS + y] = h;
    }
    static void fill_heights(uint8_t h) {
        for (uint8_t& v : height_grid) v = h;
    }
};

TEST_F(TerrainTest, ClampModeDropsTheFractionAtTheFarEdge) {
    set_column(65, 10);
    set_column(66, 20);
    // ix = 66 clamps to column 65 with no fraction.
    EXPECT_EQ(sample_height(66 * 256 + 200, 5 * 256, HEIGHT_CLAMP), 10 * 32);
    // ix = 65 with fraction 255 is nearly column 66.
    EXPECT_EQ(sample_height(65 * 256 + 255, 5 * 256, HEIGHT_CLAMP), ((10 * 1 + 20 * 255) * 256) >> 11);
    // Far beyond the map on every side the edge columns are read, never past them.
    EXPECT_EQ(sample_height(INT32_MAX, INT32_MAX, HEIGHT_CLAMP), 10 * 32);
    EXPECT_EQ(sample_height(INT32_MIN, INT32_MIN, HEIGHT_CLAMP), 0);
}

TEST_F(TerrainTest, BilinearInterpolationRunsAlongBothAxes) {
    // Height grows along x only: a transposed reading would see a flat row.
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) set_column(x, static_cast<uint8_t>(x % 36));
    EXPECT_EQ(sample_height(3 * 256 + 128, 40 * 256 + 77, HEIGHT_CLAMP), (3 * 128 + 4 * 128) * 256 >> 11);
    EXPECT_EQ(sample_height(30 * 256 + 77, 3 * 256, HEIGHT_CLAMP), (30 * 179 + 31 * 77) * 256 >> 11);
}

TEST_F(TerrainTest, WrapModeUsesAFloorModulo) {
    set_column(66, 7);
    // Column 67 repeats column 0 (0 here), as the map reader makes it.
    EXPECT_EQ(sample_height(-256, 0, HEIGHT_WRAP), 7 * 32);             // ix -1 wraps to 66
    EXPECT_EQ(sample_height(-256 - 67 * 256, 3, HEIGHT_WRAP), 7 * 32);  // and so does ix -68
    EXPECT_EQ(sample_height(66 * 256 + 128, 0, HEIGHT_WRAP), (7 * 128 * 256) >> 11);
    EXPECT_EQ(sample_height(67 * 256, 98 * 256, HEIGHT_WRAP), 0);        // 67 wraps to 0
}

TEST_F(TerrainTest, GroundElevationOfAFlatField) {
    EXPECT_EQ(ground_elevation(10000, 10000), -42);
    fill_heights(3);
    // 16 * 96 = 1536; the micro-relief takes 3 * 96 of it.
    EXPECT_EQ(ground_elevation(10000, 10000), (1536 - 288) / 48 - 42);
    interface_prefs = PREF_NO_MICRO_RELIEF;
    EXPECT_EQ(ground_elevation(10000, 10000), 1536 / 48 - 42);
    EXPECT_EQ(ground_elevation_coarse(10000, 10000), (1536 / 48 - 42) / 16);
}

TEST_F(TerrainTest, MicroReliefIsCappedAt255) {
    fill_heights(35);  // 35 * 32 = 1120, far over the cap
    EXPECT_EQ(ground_elevation(20000, 20000), (16 * 1120 - 3 * 255) / 48 - 42);
}

TEST_F(TerrainTest, PointsNearAndOffTheEdgeAreSafe) {
    fill_heights(5);
    const int32_t expected = ground_elevation(10000, 10000);
    const int32_t points[][2] = {{0, 0},           {100, 255},          {-1, -1},
                                 {-100000, 40000}, {34303, 50175},      {34304, 50176},
                                 {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    for (const auto& p : points) EXPECT_EQ(ground_elevation(p[0], p[1]), expected) << p[0] << "," << p[1];
}

TEST_F(TerrainTest, AccessorsReadTheCellUnderAPoint) {
    // A distinct byte per cell catches swapped axes.
    for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x)
        for (int32_t y = 0; y < TERRAIN_ROWS; ++y) {
            const int32_t i = x * TERRAIN_ROWS + y;
            terrain_type_grid[i] = static_cast<uint8_t>(x + 1);
            terrain_feature_grid[i] = static_cast<uint8_t>(y + 1);
            road_grid[i] = static_cast<uint8_t>(x ^ y);
            terrain_detail_grid[i] = static_cast<uint8_t>(200 - y);
        }
    EXPECT_EQ(terrain_type_at(5 * 512, 9 * 512 + 511), 6);
    EXPECT_EQ(terrain_feature_at(5 * 512 + 511, 9 * 512), 10);
    EXPECT_EQ(road_bits_at(66 * 512 + 511, 97 * 512 + 511), 66 ^ 97);
    EXPECT_EQ(terrain_detail_at(0, 0), 200);
    EXPECT_EQ(terrain_index(3 * 512, 4 * 512), 3 * 98 + 4);
}

TEST_F(TerrainTest, OffTheMapIsOpenGroundWithoutRoads) {
    for (uint8_t& v : terrain_type_grid) v = 16;
    for (uint8_t& v : terrain_feature_grid) v = 1;
    for (uint8_t& v : road_grid) v = 0xFF;
    const int32_t off[][2] = {{-1, 100},     {100, -1},        {34304, 100}, {100, 50176},
                              {INT32_MIN, 0}, {0, INT32_MAX}, {-512, -512}};
    for (const auto& p : off) {
        EXPECT_EQ(terrain_index(p[0], p[1]), -1);
        EXPECT_EQ(terrain_type_at(p[0], p[1]), 0);
        EXPECT_EQ(terrain_feature_at(p[0], p[1]), 0);
        EXPECT_EQ(road_bits_at(p[0], p[1]), 0);
        EXPECT_EQ(terrain_detail_at(p[0], p[1]), 0);
    }
    EXPECT_EQ(terrain_type_at(34303, 50175), 16);
}

TEST(OnScreen, BoundsOfTheProjectionSpace) {
    EXPECT_TRUE(on_screen(0, 0));
    EXPECT_TRUE(on_screen(639, 479));
    EXPECT_FALSE(on_screen(640, 10));
    EXPECT_FALSE(on_screen(10, 480));
    EXPECT_FALSE(on_screen(-1, 10));
}

}  // namespace
