/** @file random_battle_spread_test.cpp Pushing the armies of a random battle apart after their deployment. */
#include <gtest/gtest.h>

#include "game/model/random_battle.h"
#include "simulation_fixture.h"

namespace {

class SpreadTest : public simulation_fixture {
protected:
    void SetUp() override {
        simulation_fixture::SetUp();
        battle_mode_flags = 8;
        random_battle_type = 1;     // too near: below 1920
        battle_axis = ANGLE_NORTH;  // side 0 faces north, side 1 south
    }
    void TearDown() override {
        battle_mode_flags = 0;
        simulation_fixture::TearDown();
    }
};

TEST_F(SpreadTest, AttackersFallBackAlongTheAxisUntilNobodyIsTooNear) {
    struct row {
        int kind;
        bool side0_moves, side1_moves;
    };
    for (const row r : {row{RANDOM_KIND_U_DEFEND, false, true}, row{RANDOM_KIND_C_DEFEND, true, false},
                        row{RANDOM_KIND_MEETING, true, true}}) {
        SetUp();
        random_battle_kind = r.kind;
        const int a = add_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
        const int b = add_unit(1, UNIT_INFANTRY, 17000, 24000, 400, 0x211, 8, 1);
        unit(1, b).dest_x = 17000;
        unit(1, b).dest_y = 23000;
        const int32_t fig_y = unit(1, b).figure_y[1];
        spread_opposing_units();
        const unit_record& u0 = unit(0, a);
        const unit_record& u1 = unit(1, b);
        EXPECT_GE(approx_distance(u1.x - u0.x, u1.y - u0.y), 1920) << r.kind;
        EXPECT_EQ(u0.y != 25000, r.side0_moves) << r.kind;
        EXPECT_EQ(u1.y != 24000, r.side1_moves) << r.kind;
        EXPECT_GE(u0.y, 25000);  // side 0 goes back (south), side 1 north
        EXPECT_LE(u1.y, 24000);
        EXPECT_EQ(u0.x, 17000);
        // Destination and figures go with the unit; the moved side loses its mark.
        EXPECT_EQ(u1.dest_y - u1.y, 23000 - 24000);
        EXPECT_EQ(u1.figure_y[1] - u1.y, fig_y - 24000);
        if (r.side1_moves) {
            EXPECT_EQ(u1.flags & 0x100000, 0u);
        }
        if (!r.side0_moves) {
            EXPECT_NE(u0.flags & 0x100000, 0u);  // the defender keeps its mark
        }
    }
}

TEST_F(SpreadTest, AnEnemyBehindTheLineCountsAsTooNear) {
    random_battle_kind = RANDOM_KIND_U_DEFEND;
    const int a = add_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    // Far away, but south of side 0, which faces north: behind it.
    const int b = add_unit(1, UNIT_INFANTRY, 17000, 30000, 400, 0x211, 8, 1);
    spread_opposing_units();
    EXPECT_LT(unit(1, b).y, unit(0, a).y);
    EXPECT_GE(unit(0, a).y - unit(1, b).y, 1920);
}

TEST_F(SpreadTest, AnInfantryRegimentMarksItsBrigadeFromTheCommanderOn) {
    random_battle_kind = RANDOM_KIND_C_DEFEND;  // side 1 keeps its marks
    const int far = add_unit(1, UNIT_INFANTRY, 5000, 10000, 400, 0x311, 8, 1);
    const int head = add_unit(1, UNIT_COMMANDER, 17000, 20000, 40, 0x211, 8, 1);
    const int first = add_unit(1, UNIT_INFANTRY, 16000, 20000, 400, 0x211, 8, 1);
    const int second = add_unit(1, UNIT_INFANTRY, 17000, 24000, 400, 0x211, 8, 1);
    add_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    spread_opposing_units();
    EXPECT_NE(unit(1, second).flags & 0x100000, 0u);
    EXPECT_NE(unit(1, first).flags & 0x100000, 0u);
    EXPECT_NE(unit(1, head).flags & 0x100000, 0u);
    EXPECT_EQ(unit(1, far).flags & 0x100000, 0u);
}

TEST_F(SpreadTest, PushingEndsAndKeepsUnitsOnTheMapWhenTheyCannotSeparate) {
    random_battle_kind = RANDOM_KIND_MEETING;
    // Side 1 stands south of side 0 and both face the wrong way: every round finds them
    // too near, and the map's edges stop the pushing.
    const int a = add_unit(0, UNIT_INFANTRY, 17000, 600, 400, 0x111, 0, 1);
    const int b = add_unit(1, UNIT_INFANTRY, 17000, 49800, 400, 0x211, 8, 1);
    battle_axis = ANGLE_SOUTH;
    spread_opposing_units();
    for (const unit_record* u : {&unit(0, a), &unit(1, b)}) {
        EXPECT_GE(u->y, 0);
        EXPECT_LT(u->y, 98 * 512);
        for (int n = 0; n < 10; ++n) {
            EXPECT_GE(u->figure_y[n], 0);
            EXPECT_LT(u->figure_y[n], 98 * 512);
        }
    }
}

TEST_F(SpreadTest, NothingMovesOutsideARandomBattle) {
    battle_mode_flags = 0;
    random_battle_kind = RANDOM_KIND_MEETING;
    const int a = add_unit(0, UNIT_INFANTRY, 17000, 25000, 400, 0x111, 0, 1);
    add_unit(1, UNIT_INFANTRY, 17000, 24500, 400, 0x211, 8, 1);
    spread_opposing_units();
    EXPECT_EQ(unit(0, a).y, 25000);
}

}  // namespace
