/** @file simulation_test.cpp The per-tick step: who moves, who decides on which tick, which sides plan. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/simulation.h"
#include "simulation_fixture.h"

namespace {

// Runs update_all_units with recording hooks in place of the unit and side decisions, then
// compares what was recorded with the expected calls. The fixture points events at its own log and
// installs both hooks; each hook appends one step_event, so the log holds the calls in the order
// they were made. A test sets game_clock, since the clock picks which slots decide, steps one side
// or both, and reads the log or the unit tables. The log grows across steps, so tests that step
// repeatedly clear it in between. The last test does without the fixture and installs no hooks.
struct step_event {
    std::string what;  // "decide" or "plan"
    int side;
    int slot;
    int32_t clock;
    int32_t x_at_decision;
};

// The hooks receive only side and slot, so they reach the running test's log through this pointer.
// It must be set before any step that calls them.
std::vector<step_event>* events = nullptr;

void record_decision(int32_t side, int32_t slot) {
    // The position is copied at the moment of the call, so a test can compare it with the unit's
    // position after the tick.
    events->push_back({"decide", side, slot, game_clock, unit_table[side][slot].x});
}

// A plan belongs to no unit, so slot -1 marks it and it shows up as "plan0:-1" in the order test.
void record_plan(int32_t side) { events->push_back({"plan", side, -1, game_clock, 0}); }

class SimulationStep : public simulation_fixture {
protected:
    void SetUp() override {
        simulation_fixture::SetUp();
        // Hooks and pointer are set after the base set-up, so nothing done there can replace them.
        events = &log;
        unit_decide_step = record_decision;
        side_plan_step = record_plan;
    }
    void TearDown() override {
        // The log is a member and dies with the fixture, so the pointer must not outlive it.
        events = nullptr;
        simulation_fixture::TearDown();
    }
    std::vector<step_event> log;
};

// Units in slots 0, 3, 8 and 11 of side 0 and 1 and 11 of side 1; slot 5 of side 0 was
// emptied (kind 255) but still carries flags, as a capture leaves it.
void place_phase_units() {
    // All twelve slots are filled first because the code counts on creation order giving the slot
    // number; the unwanted ones are emptied afterwards.
    for (int slot = 0; slot < 12; ++slot) {
        create_unit(0, UNIT_INFANTRY, 5000 + slot * 300, 5000, 400, 0x111, 0, 1);
    }
    for (int slot = 0; slot < 12; ++slot) {
        if (slot != 0 && slot != 3 && slot != 5 && slot != 8 && slot != 11) {
            unit_table[0][slot].kind = UNIT_NONE;
            unit_table[0][slot].flags = 0;
        }
    }
    unit_table[0][5].kind = UNIT_NONE;
    // Flags and a destination stay behind on purpose: a step that looked at them without checking
    // the kind would treat this slot as a live unit.
    unit_table[0][5].flags = 0x2000000;
    unit_table[0][5].dest_x = 9000;
    unit_table[0][5].dest_y = 9000;
    create_unit(1, UNIT_INFANTRY, 5000, 20000, 400, 0x211, 8, 1);
    create_unit(1, UNIT_INFANTRY, 5300, 20000, 400, 0x211, 8, 1);
    for (int slot = 2; slot < 12; ++slot) create_unit(1, UNIT_INFANTRY, 5000, 20000, 400, 0x211, 8, 1);
    for (int slot = 0; slot < 12; ++slot) {
        if (slot != 1 && slot != 11) {
            unit_table[1][slot].kind = UNIT_NONE;
            unit_table[1][slot].flags = 0;
        }
    }
}

TEST_F(SimulationStep, PhaseTableOverSixteenTicks) {
    place_phase_units();
    // Expected decisions per tick: a slot decides when game_clock % 8 == slot % 8.
    struct expected_tick {
        int32_t clock;
        std::vector<std::pair<int, int>> decisions;  // (side, slot) in call order
    };
    // Slot 11 shares phase 3 with slot 3, since 11 % 8 = 3, so both decide on ticks 3 and 11.
    // Ticks 5 and 13 would be the turn of emptied slot 5 and must stay blank.
    const expected_tick table[] = {
        {0, {{0, 0}, {0, 8}}},  {1, {{1, 1}}},  {2, {}},        {3, {{0, 3}, {0, 11}, {1, 11}}},
        {4, {}},                {5, {}},        {6, {}},        {7, {}},
        {8, {{0, 0}, {0, 8}}},  {9, {{1, 1}}},  {10, {}},       {11, {{0, 3}, {0, 11}, {1, 11}}},
        {12, {}},               {13, {}},       {14, {}},       {15, {}},
    };
    for (const expected_tick& tick : table) {
        game_clock = tick.clock;
        log.clear();
        // Side -1 steps both sides; 0 or 1 steps just that one.
        update_all_units(-1);
        std::vector<std::pair<int, int>> decided;
        for (const auto& e : log)
            if (e.what == "decide") decided.emplace_back(e.side, e.slot);
        EXPECT_EQ(decided, tick.decisions) << "tick " << tick.clock;
    }
    // The emptied slot kept its order and was never moved.
    EXPECT_EQ(unit_table[0][5].dest_x, 9000);
    EXPECT_EQ(unit_table[0][5].kind, UNIT_NONE);
}

TEST_F(SimulationStep, SideZeroCompletesWithItsPlanBeforeSideOne) {
    place_phase_units();
    // On tick 3 both sides have a unit due (slots 3 and 11 against slot 11), so the order between
    // the sides becomes visible.
    game_clock = 3;
    update_all_units(-1);
    std::vector<std::string> order;
    for (const auto& e : log) order.push_back(e.what + std::to_string(e.side) + ":" + std::to_string(e.slot));
    const std::vector<std::string> expected = {"decide0:3", "decide0:11", "plan0:-1", "decide1:11",
                                               "plan1:-1"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(sim_stepped, 1);
}

TEST_F(SimulationStep, OneSideStepsOnlyThatSide) {
    place_phase_units();
    game_clock = 3;
    // The chained assignment puts the marker -77 in both places; moving the unit would overwrite
    // the one in the table.
    const int32_t x_before = unit_table[1][11].prev_figure_x[0] = -77;
    update_all_units(0);
    for (const auto& e : log) EXPECT_EQ(e.side, 0) << e.what;
    // Side 1 was not moved either: its previous-tick copy was not refreshed.
    EXPECT_EQ(unit_table[1][11].prev_figure_x[0], x_before);
    log.clear();
    update_all_units(1);
    // The loop below would pass on an empty log, so this first proves that side 1 did step.
    ASSERT_FALSE(log.empty());
    for (const auto& e : log) EXPECT_EQ(e.side, 1) << e.what;
}

TEST_F(SimulationStep, MovementComesBeforeTheDecisionOfTheSameTick) {
    const int slot = add_unit(0, UNIT_INFANTRY, 8000, 8000, 400, 0x111, 8, 0);  // column facing south
    unit_table[0][slot].dest_x = 8000;
    unit_table[0][slot].dest_y = 12000;
    game_clock = slot;  // its decision phase
    const int32_t y_before = unit_table[0][slot].y;
    update_all_units(0);
    // One decision and the plan of side 0, as this is the only unit added.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].what, "decide");
    EXPECT_GT(unit_table[0][slot].y, y_before);
    EXPECT_EQ(log[0].x_at_decision, unit_table[0][slot].x);
}

TEST_F(SimulationStep, SidePlanRunsOnlyForComputerSides) {
    struct plan_case {
        // Bit 0 stands for side 0 and bit 1 for side 1: mask 2 with mode 0 leaves only side 0 to
        // plan.
        int32_t human_mask;
        // With 0 the mask alone decides. With 1 neither side plans, even at mask 0. With 3 the
        // mask counts again: mask 1 lets side 1 plan.
        int32_t net_mode;
        bool plan0;
        bool plan1;
    };
    const plan_case cases[] = {
        {0, 0, true, true},     // single player, computer against computer
        {1, 0, false, true},    // the player has side 0
        {2, 0, true, false},
        {3, 0, false, false},
        {0, 1, false, false},   // network game: every side has a player somewhere
        {1, 1, false, false},
        {1, 3, false, true},    // network game with an unplayed side 1
        {3, 3, false, false},
    };
    for (const plan_case& c : cases) {
        human_side_mask = c.human_mask;
        network_mode = c.net_mode;
        log.clear();
        update_all_units(-1);
        bool planned[2] = {false, false};
        for (const auto& e : log)
            if (e.what == "plan") planned[e.side] = true;
        EXPECT_EQ(planned[0], c.plan0) << "mask " << c.human_mask << " mode " << c.net_mode;
        EXPECT_EQ(planned[1], c.plan1) << "mask " << c.human_mask << " mode " << c.net_mode;
    }
}

void empty_next_slot(int32_t side, int32_t slot) {
    events->push_back({"decide", side, slot, game_clock, 0});
    // The bound keeps the last slot from writing past the side's row.
    if (slot + 1 < UNITS_PER_SIDE) unit_table[side][slot + 1].kind = UNIT_NONE;
}

TEST_F(SimulationStep, AUnitEmptiedDuringTheStepIsNotVisited) {
    add_unit(0, UNIT_INFANTRY, 8000, 8000, 400, 0x111, 0, 1);
    add_unit(0, UNIT_INFANTRY, 8300, 8000, 400, 0x111, 0, 1);
    unit_table[0][1].prev_figure_x[0] = -5;
    unit_decide_step = empty_next_slot;
    game_clock = 0;
    update_all_units(0);
    // Slot 1 is not due on tick 0 anyway, so the untouched -5 is the telling check: slot 0 must
    // finish its decision before slot 1 is moved, and the kind must be read only then.
    EXPECT_EQ(unit_table[0][1].prev_figure_x[0], -5);
    for (const auto& e : log) EXPECT_NE(e.slot, 1);
}

TEST(SimulationWithoutDecisions, StepsWithNoDecisionRulesInstalled) {
    // No fixture runs here, so the test resets the tables, terrain and hooks itself.
    reset_battle_tables();
    clear_terrain();
    unit_decide_step = nullptr;
    side_plan_step = nullptr;
    const int slot = create_unit(0, UNIT_INFANTRY, 8000, 8000, 400, 0x111, 8, 0);
    unit_table[0][slot].dest_x = 8000;
    unit_table[0][slot].dest_y = 9000;
    sim_stepped = 0;
    // The global clock is the loop variable, and eight ticks bring every slot's decision phase
    // round once.
    for (game_clock = 0; game_clock < 8; ++game_clock) update_all_units(-1);
    // Still 1 after eight steps: it is a flag, not a count.
    EXPECT_EQ(sim_stepped, 1);
    EXPECT_GT(unit_table[0][slot].y, 8000);
}

}  // namespace
