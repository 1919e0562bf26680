/** @file view_projection_test.cpp The projection between map and screen, its inverse by search, and turning quads. */
#include <cstdlib>

#include "view_fixture.h"

namespace {

using projection = view_fixture;

TEST_F(projection, PointsAtOrBehindTheEyeLeaveTheOutputsAlone) {
    // Zoom 7: f = 48 * 8 - depth / 27 reaches 0 at a depth of 10368, that is 20736 map units
    // toward the viewer facing north.
    struct probe {
        int32_t dy;
        projection_result expected;
    };
    const probe probes[] = {{20736, PROJECTED_BEHIND}, {20737, PROJECTED_BEHIND}, {40000, PROJECTED_BEHIND},
                            {20735, PROJECTED_OFF}, {0, PROJECTED_ON}};
    for (const probe& p : probes) {
        int32_t sx = 12345, sy = 54321;
        EXPECT_EQ(project_point(CENTRE_X, CENTRE_Y + p.dy, sx, sy), p.expected) << p.dy;
        EXPECT_EQ(map_to_screen(CENTRE_X, CENTRE_Y + p.dy, sx, sy), p.expected == PROJECTED_ON ? 1 : 0);
        if (p.expected == PROJECTED_BEHIND) {
            EXPECT_EQ(sx, 12345) << p.dy;
            EXPECT_EQ(sy, 54321) << p.dy;
        } else {
            EXPECT_NE(sy, 54321) << p.dy;
        }
    }
}

TEST_F(projection, TheScreenEndsAt639And479) {
    // Facing north on flat ground at depth 0, f = 384: sx = dx * 32 / 384 + 320, truncated
    // toward zero.
    int32_t sx = 0, sy = 0;
    EXPECT_EQ(map_to_screen(CENTRE_X + 3839, CENTRE_Y, sx, sy), 1);
    EXPECT_EQ(sx, 639);
    EXPECT_EQ(map_to_screen(CENTRE_X + 3840, CENTRE_Y, sx, sy), 0);
    EXPECT_EQ(sx, 640);
    EXPECT_EQ(map_to_screen(CENTRE_X - 3851, CENTRE_Y, sx, sy), 1);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(map_to_screen(CENTRE_X - 3852, CENTRE_Y, sx, sy), 0);
    EXPECT_EQ(sx, -1);
    // Walking toward the viewer, the first point on row 480 is off and the last on 479 on.
    bool saw_479 = false, saw_480 = false;
    for (int32_t dy = 0; dy < 20000; ++dy) {
        const int on = map_to_screen(CENTRE_X, CENTRE_Y + dy, sx, sy);
        EXPECT_EQ(on, sy < 480 ? 1 : 0) << dy;
        saw_479 |= sy == 479 && on == 1;
        saw_480 |= sy == 480 && on == 0;
        if (sy > 480) break;
    }
    EXPECT_TRUE(saw_479);
    EXPECT_TRUE(saw_480);
}

TEST_F(projection, QuarterTurnsUseTheTableAndTheOverrideTheSine) {
    raise_hills();
    for (int32_t direction = 0; direction < 8; ++direction) {
        look(7, direction);
        for (int32_t i = 0; i < 40; ++i) {
            const int32_t x = CENTRE_X + (i * 977) % 4000 - 2000;
            const int32_t y = CENTRE_Y + (i * 1499) % 4000 - 2000;
            int32_t tx = 0, ty = 0, ox = 0, oy = 0;
            view_angle_override = -1;
            const projection_result table = project_point(x, y, tx, ty);
            view_angle_override = static_cast<int32_t>(static_cast<uint32_t>(direction) << 29);
            const projection_result sine = project_point(x, y, ox, oy);
            view_angle_override = -1;
            ASSERT_EQ(table, sine) << direction << " " << i;
            if (direction & 1) {
                // Odd directions take the sine path either way.
                EXPECT_EQ(tx, ox);
                EXPECT_EQ(ty, oy);
            } else {
                EXPECT_LE(std::abs(tx - ox), 1) << direction << " " << i;
                EXPECT_LE(std::abs(ty - oy), 1) << direction << " " << i;
            }
        }
    }
    // The table itself on flat ground: facing east, a point to the south lies to the right.
    clear_terrain();
    look(7, 2);
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(map_to_screen(CENTRE_X, CENTRE_Y + 1200, sx, sy), 1);
    EXPECT_EQ(sx, 420);
    EXPECT_EQ(sy, 240);
    // Facing south, east lies to the left and north toward the viewer.
    look(7, 4);
    ASSERT_EQ(map_to_screen(CENTRE_X + 1200, CENTRE_Y, sx, sy), 1);
    EXPECT_EQ(sx, 220);
    EXPECT_EQ(sy, 240);
    ASSERT_EQ(map_to_screen(CENTRE_X, CENTRE_Y - 1000, sx, sy), 1);
    EXPECT_GT(sy, 240);
}

TEST_F(projection, ScreenToMapRoundTripsAtEveryZoomAndDirection) {
    for (int hilly = 0; hilly < 2; ++hilly) {
        if (hilly) raise_hills();
        for (int32_t zoom = 1; zoom <= 9; ++zoom) {
            for (int32_t direction = 0; direction < 8; ++direction) {
                look(zoom, direction);
                for (int32_t a = 10; a <= 310; a += 60) {
                    for (int32_t b = 20; b <= 230; b += 42) {
                        int32_t x = 0, y = 0, sx = 0, sy = 0;
                        screen_to_map(a, b, x, y);
                        ASSERT_NE(project_point(x, y, sx, sy), PROJECTED_BEHIND);
                        EXPECT_LE(std::abs(sx / 2 - a), 2) << "hilly " << hilly << " zoom " << zoom << " dir "
                                                          << direction << " at " << a << "," << b;
                        EXPECT_LE(std::abs(sy / 2 - b), 2) << "hilly " << hilly << " zoom " << zoom << " dir "
                                                          << direction << " at " << a << "," << b;
                    }
                }
            }
        }
    }
}

TEST_F(projection, ScreenToMapStepsAwayFromGuessesBehindTheEye) {
    // Below the screen the first guess lies behind the eye (at zoom 7 from layout row 336
    // on); the search must step away from the viewer until it finds a projectable point,
    // then settle on it.
    for (int32_t direction = 0; direction < 8; direction += 2) {
        look(7, direction);
        int32_t x = 0, y = 0, sx = 0, sy = 0;
        screen_to_map(160, 340, x, y);
        ASSERT_NE(project_point(x, y, sx, sy), PROJECTED_BEHIND) << direction;
        EXPECT_LE(std::abs(sy / 2 - 340), 2) << direction;
        EXPECT_LT(screen_to_map_iterations, 100) << direction;
    }
}

TEST_F(projection, ScreenToMapGivesUpAfter100Iterations) {
    // Far above the horizon: no ground point shows there, so the search walks away from the
    // viewer (north) for 100 steps of at least 2 x 48 and returns where it stands.
    int32_t x = 0, y = 0;
    screen_to_map(160, -1000, x, y);
    EXPECT_EQ(screen_to_map_iterations, 100);
    EXPECT_EQ(x, CENTRE_X);
    EXPECT_LE(y, CENTRE_Y + 2 * 48 * (-1000 - 120) - 100 * 2 * 48);
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(project_point(x, y, sx, sy), PROJECTED_OFF);
    EXPECT_LT(sy, 0);
}

TEST_F(projection, ZoomIsKeptInRange) {
    int32_t sx = 0, sy = 0;
    for (int32_t zoom : {0, -3, 13, 1000}) {
        zoom_level = zoom;
        aim_view(CENTRE_X, CENTRE_Y);
        map_to_screen(CENTRE_X, CENTRE_Y, sx, sy);
        EXPECT_GE(zoom_level, 1) << zoom;
        EXPECT_LE(zoom_level, 12) << zoom;
    }
}

TEST_F(projection, OverviewZoomsWithoutTheirPieceShowNothing) {
    ASSERT_EQ(view_overview.world_to_map_view, nullptr);
    look(10, 0);
    int32_t sx = 7, sy = 7, x = 0, y = 0;
    EXPECT_EQ(map_to_screen(CENTRE_X, CENTRE_Y, sx, sy), 0);
    EXPECT_EQ(sx, 7);
    screen_to_map(160, 120, x, y);
    EXPECT_EQ(x, CENTRE_X);
    EXPECT_EQ(y, CENTRE_Y);
}

TEST_F(projection, RotateQuadTurnsTheRingUnlessTheTintIsDrawn) {
    vorlak::corner p[4] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
    int32_t s[4] = {10, 11, 12, 13};
    rotate_quad(p, s);
    EXPECT_EQ(p[0].x, 2);
    EXPECT_EQ(p[3].x, 0);
    EXPECT_EQ(s[0], 11);
    EXPECT_EQ(s[3], 10);
    line_of_sight_request = 1;
    rotate_quad(p, s);
    line_of_sight_request = 0;
    EXPECT_EQ(p[0].x, 2);
    EXPECT_EQ(s[0], 11);
}

}  // namespace
