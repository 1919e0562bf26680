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

// ---- the fast forms against the plain rules --------------------------------------------------

// Heights as the plain rules read them: bilinear with both weights, edges held, 64-bit floor
// modulo for the transposed micro-relief. The inline elevation and the sampling have to give
// exactly these numbers on every grid and at every point.
int64_t plain_floor_mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

int32_t plain_blend(int64_t ix, int64_t fx, int64_t iy, int64_t fy) {
    const int64_t c00 = height_grid[ix * HEIGHT_ROWS + iy];
    const int64_t c01 = height_grid[ix * HEIGHT_ROWS + iy + 1];
    const int64_t c10 = height_grid[(ix + 1) * HEIGHT_ROWS + iy];
    const int64_t c11 = height_grid[(ix + 1) * HEIGHT_ROWS + iy + 1];
    const int64_t top = c00 * (256 - fx) + c10 * fx;
    const int64_t bottom = c01 * (256 - fx) + c11 * fx;
    return static_cast<int32_t>((top * (256 - fy) + bottom * fy) >> 11);
}

int32_t plain_clamped(int64_t a, int64_t b) {
    int64_t ix = a >> 8, fx = a & 255, iy = b >> 8, fy = b & 255;
    if (ix < 0) ix = 0, fx = 0;
    if (ix > TERRAIN_COLUMNS - 2) ix = TERRAIN_COLUMNS - 2, fx = 0;
    if (iy < 0) iy = 0, fy = 0;
    if (iy > TERRAIN_ROWS - 2) iy = TERRAIN_ROWS - 2, fy = 0;
    return plain_blend(ix, fx, iy, fy);
}

int32_t plain_wrapped(int64_t a, int64_t b) {
    const int64_t wa = plain_floor_mod(a, TERRAIN_COLUMNS * 256);
    const int64_t wb = plain_floor_mod(b, TERRAIN_ROWS * 256);
    return plain_blend(wa >> 8, wa & 255, wb >> 8, wb & 255);
}

int32_t plain_elevation(int32_t x, int32_t y) {
    const int64_t a = (int64_t{x} - 256) >> 1;
    const int64_t b = (int64_t{y} - 256) >> 1;
    int32_t g = 16 * plain_clamped(a, b);
    if ((interface_prefs & PREF_NO_MICRO_RELIEF) == 0) {
        const int32_t micro = plain_wrapped(2 * b, 2 * a);
        g -= 3 * (micro < 0 ? 0 : (micro > 255 ? 255 : micro));
    }
    return g / 48 - 42;
}

// Heights 0..35 spread by a fixed generator, with the copied last column and row.
void fill_rough_heights(uint32_t seed) {
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x)
        for (int32_t y = 0; y < HEIGHT_ROWS; ++y) {
            seed = seed * 1664525u + 1013904223u;
            height_grid[x * HEIGHT_ROWS + y] = static_cast<uint8_t>((seed >> 16) % (HEIGHT_MAX + 1));
        }
    for (int32_t y = 0; y < HEIGHT_ROWS; ++y) height_grid[(HEIGHT_COLUMNS - 1) * HEIGHT_ROWS + y] = height_grid[y];
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x)
        height_grid[x * HEIGHT_ROWS + HEIGHT_ROWS - 1] = height_grid[x * HEIGHT_ROWS];
}

TEST_F(TerrainTest, GroundElevationKeepsThePlainRulesEverywhere) {
    // Each side of the inner part's edges, the map's edges, the 32-bit way's limits, the
    // extremes; then a sweep over and around the whole map with strides prime to 512.
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -(1 << 24) - 1, -(1 << 24), -(1 << 24) + 1,
                             -513, -1, 0, 1, 255, 256, 257, 511, 512, 17151 * 2, 25087 * 2,
                             34047, 34048, 34049, 34303, 34304, 34305, 49919, 49920, 49921,
                             50175, 50176, 50177, (1 << 24) - 1, 1 << 24, INT32_MAX - 1, INT32_MAX};
    for (uint32_t seed : {1u, 77u}) {
        fill_rough_heights(seed);
        for (int32_t prefs : {0, PREF_NO_MICRO_RELIEF}) {
            interface_prefs = prefs;
            for (int32_t x : edges)
                for (int32_t y : edges) ASSERT_EQ(ground_elevation(x, y), plain_elevation(x, y)) << x << "," << y;
            for (int32_t x = -1300; x < 35600; x += 41)
                for (int32_t y = -1300; y < 51500; y += 59)
                    ASSERT_EQ(ground_elevation(x, y), plain_elevation(x, y)) << x << "," << y << " prefs " << prefs;
        }
    }
    // The tallest grid: the micro-relief's cap and the largest products.
    fill_heights(HEIGHT_MAX);
    for (int32_t x = 0; x < 34304; x += 97) ASSERT_EQ(ground_elevation(x, 777), plain_elevation(x, 777)) << x;
}

TEST_F(TerrainTest, SampleHeightKeepsThePlainBlend) {
    fill_rough_heights(5);
    const int32_t edges[] = {INT32_MIN, -(67 * 256) - 1, -256, -1, 0, 1, 255, 256, 65 * 256 + 255,
                             66 * 256, 96 * 256 + 255, 97 * 256, 98 * 256, INT32_MAX};
    for (int32_t a : edges)
        for (int32_t b : edges) {
            ASSERT_EQ(sample_height(a, b, HEIGHT_CLAMP), plain_clamped(a, b)) << a << "," << b;
            ASSERT_EQ(sample_height(a, b, HEIGHT_WRAP), plain_wrapped(a, b)) << a << "," << b;
        }
    for (int32_t a = -600; a < 18000; a += 13)
        for (int32_t b = -600; b < 26000; b += 101) {
            ASSERT_EQ(sample_height(a, b, HEIGHT_CLAMP), plain_clamped(a, b)) << a << "," << b;
            ASSERT_EQ(sample_height(a, b, HEIGHT_WRAP), plain_wrapped(a, b)) << a << "," << b;
        }
}

TEST(OnScreen, BoundsOfTheProjectionSpace) {
    EXPECT_TRUE(on_screen(0, 0));
    EXPECT_TRUE(on_screen(639, 479));
    EXPECT_FALSE(on_screen(640, 10));
    EXPECT_FALSE(on_screen(10, 480));
    EXPECT_FALSE(on_screen(-1, 10));
}

}  // namespace
