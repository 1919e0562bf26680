/** @file flat_map_transform_test.cpp The flat map transform: view bounds and the round trip back to map units. */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/shell/flat_map_transform.h"

namespace {

// Sends a grid of map points to the view and back, under four settings of the shared shift, scale
// and origin, and bounds the error by what integer division can lose.
TEST(FlatMapTransform, RoundTripLandsWithinOneViewUnit) {
    struct setting {
        int32_t shift, scale, ox, oy;
    };
    const setting settings[] = {{4, 3, 0, 0}, {4, 7, 5000, 3000}, {7, 1, 0, 0}, {5, 2, 1200, 800}};
    for (const setting& st : settings) {
        map_view_shift = st.shift;
        map_view_scale = st.scale;
        map_view_origin[0] = st.ox;
        // For shift 4 and scale 3 this gives (512 / 22 + 2) * 3 = 75 map units across, and (256 /
        // 13 + 2) * 3 = 63 down.
        map_view_origin[1] = st.oy;
        // One step of the 320-unit view in map units, plus rounding of the two divisions.
        const int32_t tol_x = ((1 << (st.shift + 5)) / 22 + 2) * st.scale;
        const int32_t tol_y = ((1 << (st.shift + 4)) / 13 + 2) * st.scale;
        // Odd strides make the samples fall at varying offsets within a view step.
        for (int32_t x = st.ox; x < st.ox + 20000; x += 1237)
            for (int32_t y = st.oy; y < st.oy + 15000; y += 977) {
                int32_t sx = 0, sy = 0;
                // A point outside the view has no position to invert, so it is skipped.
                if (!world_to_map_view(x, y, sx, sy)) continue;
                int32_t bx = 0, by = 0;
                // The forward transform answers in 640 x 480 units but the inverse takes 320 x
                // 240, hence the halving.
                map_view_to_world(sx / 2, sy / 2, bx, by);
                EXPECT_LE(std::abs(bx - x), tol_x) << st.shift << "/" << st.scale << " x " << x;
                EXPECT_LE(std::abs(by - y), tol_y) << st.shift << "/" << st.scale << " y " << y;
            }
    }
    // These globals outlive the test.
    map_view_shift = 0;
    map_view_scale = 1;
    map_view_origin[0] = map_view_origin[1] = 0;
}

TEST(FlatMapTransform, PointsOutsideTheViewAreReported) {
    map_view_shift = 7;
    map_view_scale = 1;
    map_view_origin[0] = map_view_origin[1] = 0;
    int32_t sx = 0, sy = 0;
    EXPECT_EQ(world_to_map_view(-1024, -1024, sx, sy), 1);  // the view's corner
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    // One coordinate stays at 0, inside the view, so the other alone causes the refusal.
    EXPECT_EQ(world_to_map_view(-1100, 0, sx, sy), 0);
    EXPECT_EQ(world_to_map_view(0, 2000000, sx, sy), 0);
    EXPECT_EQ(world_to_map_view(2000000, 0, sx, sy), 0);
}

}  // namespace
