/** @file movement_test.cpp Units marching, wheeling, facing about, following roads and obeying facing orders. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/model/movement.h"
#include "simulation_fixture.h"

namespace {

constexpr int32_t MOVE_X = 8448;
constexpr int32_t MOVE_Y = 16640;

int32_t distance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return approx_distance(x1 - x0, y1 - y0); }

void run_ticks(int side, int slot, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        unit_move_tick(side, slot);
        ++game_clock;
    }
}

/// Ticks until the unit has no destination, at most `limit`; the count, or -1.
int ticks_to_arrive(int side, int slot, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (unit_table[side][slot].dest_x == -1) return i;
        unit_move_tick(side, slot);
        ++game_clock;
    }
    return -1;
}

class Movement : public simulation_fixture {
protected:
    void SetUp() override {
        simulation_fixture::SetUp();
        human_side_mask = 1;  // side 0 is the player's: no computer shortcuts
    }
};

TEST_F(Movement, BatteryInLineOnlyAsksToLimber) {
    const int slot = add_unit(0, UNIT_ARTILLERY, MOVE_X, MOVE_Y, 120, 0x230, 0, 1);
    unit_record& u = unit(0, slot);
    u.dest_x = MOVE_X + 3000;
    u.dest_y = MOVE_Y;
    run_ticks(0, slot, 20);
    EXPECT_EQ(u.x, MOVE_X);
    EXPECT_EQ(u.y, MOVE_Y);
    EXPECT_EQ(u.pending_formation, 0);
    EXPECT_EQ(u.formation, 1);
}

TEST_F(Movement, ColumnMarchesStraightAndArrives) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 4, 0);  // facing east
    unit_record& u = unit(0, slot);
    u.dest_x = MOVE_X + 3000;
    u.dest_y = MOVE_Y;
    const int ticks = ticks_to_arrive(0, slot, 1000);
    ASSERT_GT(ticks, 0);
    // 13 or 14 map units a tick (40 / 3 with the clock term).
    EXPECT_GE(ticks, 3000 / 14);
    EXPECT_LE(ticks, 3000 / 12 + 5);  // the fixed-point sine truncates a step by 1
    EXPECT_LT(distance(u.x, u.y, MOVE_X + 3000, MOVE_Y), 40);
    EXPECT_EQ(u.x, u.figure_x[0]);
    EXPECT_EQ(u.y, u.figure_y[0]);
    // The column snakes: figure 2 trails figure 0 at about 80 map units.
    EXPECT_NEAR(distance(u.figure_x[0], u.figure_y[0], u.figure_x[2], u.figure_y[2]), 80, 25);
    // Arrival by the local player's own unit marks it for the others.
    EXPECT_TRUE(u.flags & 0x80000000u);
}

TEST_F(Movement, LineWheelsBeforeItMarches) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);  // line facing north
    unit_record& u = unit(0, slot);
    u.dest_x = MOVE_X + 2000;  // due east: a right wheel of 90 degrees
    u.dest_y = MOVE_Y;
    unit_move_tick(0, slot);
    ++game_clock;
    EXPECT_LT(std::abs(angle_difference(u.heading, ANGLE_EAST)), 0x01000000);
    EXPECT_FALSE(u.flags & 0x80000) << "a wheel is not a face-about";
    // The line re-forms around its pivot before it advances.
    const int32_t x_after_wheel = u.x;
    run_ticks(0, slot, 3);
    EXPECT_EQ(u.x, x_after_wheel);
    const int ticks = ticks_to_arrive(0, slot, 2000);
    ASSERT_GT(ticks, 0);
    EXPECT_LT(distance(u.x, u.y, MOVE_X + 2000, MOVE_Y), 40);
    EXPECT_LT(std::abs(angle_difference(u.heading, ANGLE_EAST)), 0x01000000);
}

TEST_F(Movement, SmallChangesOfDirectionNeedNoWheel) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);
    unit_record& u = unit(0, slot);
    u.dest_x = MOVE_X + 1000;  // about 27 degrees right of north
    u.dest_y = MOVE_Y - 2000;
    unit_move_tick(0, slot);
    EXPECT_NE(u.y, MOVE_Y) << "a formed line under 45 degrees off marches at once";
}

TEST_F(Movement, LineFacesAboutAndKeepsItsGround) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);  // 10 figures facing north
    unit_record& u = unit(0, slot);
    int32_t before_x[FIGURE_SLOTS];
    int32_t before_y[FIGURE_SLOTS];
    for (int i = 0; i < FIGURE_SLOTS; ++i) {
        figure_offset(u.x, u.y, u.formation, u.heading, i, before_x[i], before_y[i], 0, slot);
    }
    u.dest_x = MOVE_X;  // straight behind
    u.dest_y = MOVE_Y + 2000;
    unit_move_tick(0, slot);
    EXPECT_EQ(u.heading, ANGLE_SOUTH);
    EXPECT_TRUE(u.flags & 0x80000);
    // The front rank of the line (figures 0-4) stands where it stood; the rank behind is
    // now in front.
    for (int i : {0, 1, 2, 3, 4}) {
        int32_t px = 0;
        int32_t py = 0;
        figure_offset(u.x, u.y, u.formation, u.heading, i, px, py, 0, slot);
        EXPECT_LE(distance(px, py, before_x[i], before_y[i]), 2) << "figure " << i;
    }
    for (int i : {5, 6, 7, 8, 9}) {
        int32_t px = 0;
        int32_t py = 0;
        figure_offset(u.x, u.y, u.formation, u.heading, i, px, py, 0, slot);
        EXPECT_NEAR(py, before_y[i] - 160, 2) << "figure " << i;
        EXPECT_NEAR(px, before_x[i], 2) << "figure " << i;
    }
    const int ticks = ticks_to_arrive(0, slot, 2000);
    ASSERT_GT(ticks, 0);
    EXPECT_LT(distance(u.x, u.y, MOVE_X, MOVE_Y + 2000), 40);
}

TEST_F(Movement, BatteryFacingAboutKeepsItsScenarioByte) {
    const int slot = add_unit(0, UNIT_ARTILLERY, MOVE_X, MOVE_Y, 300, 0x230, 0, 1);
    unit_record& u = unit(0, slot);
    u.scenario_index() = 77;
    about_face(0, slot);
    EXPECT_EQ(u.heading, ANGLE_SOUTH);
    for (int i = 0; i < FIGURE_SLOTS - 1; ++i) {
        EXPECT_EQ(u.figure_facing[i], 0x80);
        EXPECT_EQ(u.prev_figure_facing[i], 0x80);
    }
    EXPECT_EQ(u.scenario_index(), 77);
    about_face(0, slot);
    EXPECT_EQ(u.heading, ANGLE_NORTH);
    EXPECT_FALSE(u.flags & 0x80000);
}

TEST_F(Movement, FacingOrderTurnsALineWithoutMarching) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);
    unit_record& u = unit(0, slot);
    u.flags |= 0x1;
    u.dest_x = MOVE_X + 1732;  // 60 degrees right of north
    u.dest_y = MOVE_Y - 1000;
    const int ticks = ticks_to_arrive(0, slot, 300);
    ASSERT_GT(ticks, 0);
    EXPECT_FALSE(u.flags & 0x1);
    EXPECT_EQ(u.x, MOVE_X);
    EXPECT_EQ(u.y, MOVE_Y);
    EXPECT_LT(std::abs(angle_difference(u.heading, 0x2AAAAAAAu)), 0x02000000);
}

TEST_F(Movement, FacingOrderOfAColumnIsTakenAtOnce) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 0);
    unit_record& u = unit(0, slot);
    u.flags |= 0x1;
    u.dest_x = MOVE_X + 2000;
    u.dest_y = MOVE_Y;
    unit_move_tick(0, slot);
    EXPECT_EQ(u.dest_x, -1);
    EXPECT_FALSE(u.flags & 0x1);
    EXPECT_EQ(u.heading, ANGLE_EAST);
}

TEST_F(Movement, FallingBackUnitKeepsItsHeadingAndStopsNearItsGoal) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);
    unit_record& u = unit(0, slot);
    u.flags |= 0x8000;
    u.dest_x = MOVE_X;
    u.dest_y = MOVE_Y + 640;
    const int ticks = ticks_to_arrive(0, slot, 2000);
    ASSERT_GT(ticks, 0);
    EXPECT_EQ(u.heading, ANGLE_NORTH);
    EXPECT_FALSE(u.flags & 0x8000);
    const int32_t left = distance(u.x, u.y, MOVE_X, MOVE_Y + 640);
    EXPECT_LT(left, 80);
    EXPECT_GE(left, 20) << "a falling-back unit stops within 80, not at the point";
}

TEST_F(Movement, BrokenUnitRunsOffTheMapSafely) {
    const int slot = add_unit(0, UNIT_INFANTRY, 300, 300, 400, 0x111, 0, 3);
    unit_record& u = unit(0, slot);
    u.dest_x = -5000;
    u.dest_y = -5000;
    for (int i = 0; i < 600 && u.dest_x != -1; ++i) {
        unit_move_tick(0, slot);
        ++game_clock;
    }
    EXPECT_LT(u.x, 0);
    EXPECT_LT(u.y, 0);
}

TEST_F(Movement, TurningAFigureTakesAnEighthOfATurnPerTick) {
    const int slot = add_unit(0, UNIT_INFANTRY, MOVE_X, MOVE_Y, 400, 0x111, 0, 1);
    unit_record& u = unit(0, slot);
    EXPECT_EQ(turn_figure(0, slot, 3, ANGLE_SOUTH, 10, 1), 1);
    EXPECT_TRUE(u.figure_facing[3] == 32 || u.figure_facing[3] == 224);
    const int32_t x_before = u.figure_x[3];
    const int32_t y_before = u.figure_y[3];
    EXPECT_EQ(u.figure_y[3], y_before);
    turn_figure(0, slot, 3, ANGLE_SOUTH, 10, 1);
    turn_figure(0, slot, 3, ANGLE_SOUTH, 10, 1);
    EXPECT_EQ(u.figure_x[3], x_before) << "no step while still turning";
    // Within 45 degrees the figure takes the heading and steps.
    EXPECT_EQ(turn_figure(0, slot, 3, ANGLE_SOUTH, 10, 1), 1);
    EXPECT_EQ(u.figure_facing[3], 0x80);
    EXPECT_EQ(u.figure_y[3], y_before + 10);
    EXPECT_TRUE(u.flags & 0x800);
    // At rest with no step: 0 and the ready pose when visible and ready.
    u.flags |= 0x80;
    u.ready_figures = 10;
    EXPECT_EQ(turn_figure(0, slot, 3, ANGLE_SOUTH, 0, 1), 0);
    EXPECT_EQ(u.figure_state[3] & 0x1F, 13);
}

// A road east along row 5 from column 5 to column 10, then bending south-east down the
// diagonal to cell (15, 10). Road bits are symmetric between neighbouring cells.
void build_bent_road() {
    auto cell = [](int cx, int cy) { return cx * TERRAIN_ROWS + cy; };
    for (int cx = 5; cx <= 10; ++cx) {
        if (cx < 10) road_grid[cell(cx, 5)] |= 1 << 2;  // east
        if (cx > 5) road_grid[cell(cx, 5)] |= 1 << 6;   // west
    }
    for (int k = 0; k <= 5; ++k) {
        if (k < 5) road_grid[cell(10 + k, 5 + k)] |= 1 << 3;  // south-east
        if (k > 0) road_grid[cell(10 + k, 5 + k)] |= 1 << 7;  // north-west
    }
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = std::clamp(t, 0.0, 1.0);
    const double dx = px - (ax + t * vx);
    const double dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

int32_t centre(int cell) { return cell * 512 + 256; }

// Distance from a point to the road through the cell centres.
int32_t off_road(int32_t x, int32_t y) {
    const double a = segment_distance(x, y, centre(5), centre(5), centre(10), centre(5));
    const double b = segment_distance(x, y, centre(10), centre(5), centre(15), centre(10));
    return static_cast<int32_t>(std::min(a, b));
}

TEST_F(Movement, ColumnFollowsABentRoadAndArrives) {
    build_bent_road();
    // A brigade commander ordering a road column, his regiment in column at the road's start.
    const int c = add_unit(0, UNIT_COMMANDER, 3 * 512, 3 * 512, 20, 0x111, 0, 4);
    const int slot = add_unit(0, UNIT_INFANTRY, 5 * 512 + 256, 5 * 512 + 256, 400, 0x111, 4, 0);
    ASSERT_EQ(c, 0);
    unit_record& u = unit(0, slot);
    const int32_t goal_x = centre(15);
    const int32_t goal_y = centre(10);
    u.dest_x = goal_x;
    u.dest_y = goal_y;
    int32_t worst = 0;
    int ticks = 0;
    for (; ticks < 3000 && u.dest_x != -1; ++ticks) {
        update_all_units(0);
        ++game_clock;
        worst = std::max(worst, off_road(u.x, u.y));
    }
    ASSERT_EQ(u.dest_x, -1) << "the column never arrived";
    EXPECT_LT(distance(u.x, u.y, goal_x, goal_y), 40);
    // The straight line to the goal passes more than 1100 map units from the bend; the
    // column stayed on the road.
    EXPECT_LT(worst, 200);
    // On the road it marches at 60 / 3 = 20 a tick (19 after the sine's truncation), faster
    // than the 13 of open ground: the road is about 5 + 7 cells long.
    EXPECT_LT(ticks, 12 * 512 / 15);
}

TEST_F(Movement, ColumnWithoutRoadOrderCutsAcrossTheFields) {
    build_bent_road();
    add_unit(0, UNIT_COMMANDER, 3 * 512, 3 * 512, 20, 0x111, 0, 1);  // not a road column
    const int slot = add_unit(0, UNIT_INFANTRY, 5 * 512 + 256, 5 * 512 + 256, 400, 0x111, 4, 0);
    unit_record& u = unit(0, slot);
    u.dest_x = centre(15);
    u.dest_y = centre(10);
    int32_t worst = 0;
    for (int i = 0; i < 3000 && u.dest_x != -1; ++i) {
        update_all_units(0);
        ++game_clock;
        worst = std::max(worst, off_road(u.x, u.y));
    }
    EXPECT_EQ(u.dest_x, -1);
    EXPECT_GT(worst, 900);
}

}  // namespace
