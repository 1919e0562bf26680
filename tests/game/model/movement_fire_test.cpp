/** @file movement_fire_test.cpp The figures' load-and-fire cycle inside the movement tick. */
#include <gtest/gtest.h>

#include "game/model/movement.h"
#include "simulation_fixture.h"

namespace {

// Runs single movement ticks and checks what they do to the figures' loading cycle and to the
// target. place() sets up a shooter of side 0 and its target 400 to the north; a test then writes
// figure_anim by hand, sets game_clock and calls unit_move_tick. In a figure_anim byte the low
// four bits are the loading stage, which runs down towards the shot, and bits 0x70 are a
// countdown. The clock has to be set before the tick, since infantry figures fire or reload only
// at their own moment in a round of eight ticks.
constexpr int32_t FIRE_X = 8448;
constexpr int32_t FIRE_Y = 16640;

class LoadAndFire : public simulation_fixture {
protected:
    void place(int kind, int formation) {
        s = add_unit(0, kind, FIRE_X, FIRE_Y, 400, 0x111, 0, formation);
        t = add_unit(1, UNIT_INFANTRY, FIRE_X, FIRE_Y - 400, 400, 0x211, 8, 1);
        unit(0, s).target = static_cast<int16_t>(t);
        unit(0, s).flags |= 0x80;
        unit(0, s).ready_figures = 10;
    }
    /// A clock at which figures 0 and 1 have their firing moment.
    int32_t firing_clock() const { return (8 - s) & 7; }
    // Both slots are set by place(), which must run before firing_clock(): the clock is chosen so
    // that clock + s is a multiple of 8, for example 5 for slot 3.
    int s = -1;
    int t = -1;
};

TEST_F(LoadAndFire, OnlyOneFigureStartsReloadingPerTick) {
    place(UNIT_INFANTRY, 1);
    for (int i = 0; i < FIGURE_SLOTS; ++i) unit(0, s).figure_anim[i] = 0;  // all loaded
    game_clock = firing_clock();
    unit_move_tick(0, s);
    // A figure at stage 0 goes back up to 5 or more to begin a new cycle; the exact start is left
    // open here.
    EXPECT_GE(unit(0, s).figure_anim[0] & 0x0F, 5);
    EXPECT_EQ(unit(0, s).figure_anim[1] & 0x0F, 0) << "the pass ended at figure 0";
}

TEST_F(LoadAndFire, EntrenchedOrMeleeUnitsReloadTogether) {
    for (uint32_t flag : {0x1000u, 0x100000u}) {
        // Clears the units of the first round, so that the second flag is tested on a new pair.
        reset_battle_tables();
        place(UNIT_INFANTRY, 1);
        unit(0, s).flags |= flag;
        for (int i = 0; i < FIGURE_SLOTS; ++i) unit(0, s).figure_anim[i] = 0;
        game_clock = firing_clock();
        unit_move_tick(0, s);
        if (flag == 0x1000u) {
            EXPECT_GE(unit(0, s).figure_anim[0] & 0x0F, 5);
            EXPECT_GE(unit(0, s).figure_anim[1] & 0x0F, 5);
        } else {
            // In melee a figure only gets back to stage 3.
            EXPECT_EQ(unit(0, s).figure_anim[0], 3);
            EXPECT_EQ(unit(0, s).figure_anim[1], 3);
        }
    }
}

TEST_F(LoadAndFire, AFigureFiresWhenItsCycleRunsOut) {
    place(UNIT_INFANTRY, 1);
    unit(0, s).figure_anim[0] = 1;
    unit(0, s).figure_anim[1] = 4;
    game_clock = firing_clock();
    unit_move_tick(0, s);
    // Figure 0 was at stage 1, the last before the shot. Figure 1 only moves on from 4 to 3.
    EXPECT_EQ(unit(0, s).figure_anim[0], 0x70) << "fired: countdown 7, stage 0";
    EXPECT_EQ(unit(0, s).figure_anim[1], 3);
    EXPECT_TRUE(unit(1, t).flags & 0x180) << "the target was fired at";
    // Between firing moments nothing is fired.
    const uint32_t flags = unit(1, t).flags = 0;
    unit(0, s).figure_anim[2] = 1;
    game_clock = firing_clock() + 1;
    unit_move_tick(0, s);
    EXPECT_EQ(unit(1, t).flags, flags);
    EXPECT_EQ(unit(0, s).figure_anim[2] & 0x0F, 1);
}

TEST_F(LoadAndFire, HoldFireKeepsTheLastStage) {
    place(UNIT_INFANTRY, 1);
    unit(0, s).flags |= 0x10000000;
    unit(0, s).figure_anim[0] = 1;
    game_clock = firing_clock();
    unit_move_tick(0, s);
    // The figure waits at stage 1; it neither fires nor starts a new cycle.
    EXPECT_EQ(unit(0, s).figure_anim[0], 1);
    EXPECT_EQ(unit(1, t).flags & 0x180, 0u);
}

TEST_F(LoadAndFire, BatteryInLineFiresAtStageTwoAndFacesItsTarget) {
    place(UNIT_ARTILLERY, 1);
    unit(1, t).x = FIRE_X + 1000;  // east of the guns
    unit(1, t).y = FIRE_Y;
    for (int i = 0; i < 3; ++i) unit(0, s).figure_anim[i] = 2;
    game_clock = 5;
    unit_move_tick(0, s);
    // Facings are bytes with 256 to a full turn, so 0x40 is east, where the target was moved.
    EXPECT_EQ(unit(0, s).figure_facing[0], 0x40);
    // Guns fire one stage earlier than infantry, so the shot leaves stage 1 under the countdown of
    // 7.
    EXPECT_EQ(unit(0, s).figure_anim[0], 0x70 | 1);
    EXPECT_TRUE(unit(1, t).flags & 0x180);
    // A limbered battery does not fire.
    unit(1, t).flags = 0;
    // The target's flags were cleared first, or the shot from the line would still show in the
    // check below.
    unit(0, s).formation = 0;
    unit(0, s).figure_anim[0] = 2;
    unit_move_tick(0, s);
    EXPECT_EQ(unit(1, t).flags & 0x180, 0u);
}

TEST_F(LoadAndFire, AWaveringBatteryRecoils) {
    place(UNIT_ARTILLERY, 1);
    unit(0, s).flags |= 0x800000;
    unit(0, s).figure_anim[0] = 2;
    // Guns 1 and 2 are kept away from stage 2, so that gun 0 alone is due to fire.
    unit(0, s).figure_anim[1] = 9;
    unit(0, s).figure_anim[2] = 9;
    unit_move_tick(0, s);
    EXPECT_EQ(unit(0, s).y, FIRE_Y + 79) << "80 back from a heading north (the sine truncates)";
    EXPECT_EQ(unit(0, s).figure_y[0], unit(0, s).y);
}

TEST_F(LoadAndFire, AnEmptiedTargetIsDropped) {
    place(UNIT_INFANTRY, 1);
    unit(1, t).kind = UNIT_NONE;
    // Every figure is due to fire, so an unchanged stage shows that the target was dropped before
    // any shot.
    for (int i = 0; i < FIGURE_SLOTS; ++i) unit(0, s).figure_anim[i] = 1;
    game_clock = firing_clock();
    unit_move_tick(0, s);
    EXPECT_EQ(unit(0, s).target, -1);
    EXPECT_EQ(unit(0, s).figure_anim[0], 1) << "nothing fired";
    // A slot number outside the table is dropped too.
    unit(0, s).target = 250;
    unit_move_tick(0, s);
    EXPECT_EQ(unit(0, s).target, -1);
}

TEST_F(LoadAndFire, MarchingFiguresDoNotFire) {
    place(UNIT_INFANTRY, 0);  // a column
    unit(0, s).dest_x = FIRE_X;
    unit(0, s).dest_y = FIRE_Y + 3000;
    unit(0, s).heading = ANGLE_SOUTH;
    for (int i = 0; i < FIGURE_SLOTS; ++i) {
        // 0x80 is south, the same as the unit's heading. With stage 1 and the firing clock set as
        // well, the march is what holds the fire.
        unit(0, s).figure_facing[i] = 0x80;
        unit(0, s).figure_anim[i] = 1;
    }
    game_clock = firing_clock();
    unit_move_tick(0, s);
    EXPECT_EQ(unit(1, t).flags & 0x180, 0u);
}

TEST_F(LoadAndFire, CountdownRunsDownEveryTick) {
    place(UNIT_INFANTRY, 1);  // engaged: its figures keep their cycle while it stands
    unit(0, s).figure_anim[4] = 0x72;
    game_clock = 1;  // not figure 4's firing moment
    unit_move_tick(0, s);
    // Only the countdown is compared: it goes from 7 to 6 although figure 4 may not fire in this
    // tick.
    EXPECT_EQ(unit(0, s).figure_anim[4] & 0x70, 0x60);
}

TEST_F(LoadAndFire, CommandersWordsAreNotAnimated) {
    const int c = add_unit(0, UNIT_COMMANDER, FIRE_X, FIRE_Y, 20, 0x110, 0, 1);
    // Read as a cycle byte, 0x35 would be countdown 3 at stage 5, so a tick that ran the figures'
    // cycle on it would change it.
    unit(0, c).brigade_last_count(5) = 0x35;
    unit(0, c).brigade_count(3) = 12345;
    // Sixteen ticks are two full rounds of eight, so every firing moment comes up twice.
    for (int tick = 0; tick < 16; ++tick) {
        game_clock = tick;
        unit_move_tick(0, c);
    }
    EXPECT_EQ(unit(0, c).brigade_last_count(5), 0x35);
    EXPECT_EQ(unit(0, c).brigade_count(3), 12345);
}

}  // namespace
