/** @file verdict_test.cpp The battle report's reckoning: points from losses, objectives and reserves, the leading side, the winner and the level. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_fixture.h"
#include "game/battle/battle_menus.h"
#include "game/battle/view_state.h"
#include "game/model/battle_globals.h"
#include "game/model/sound_names.h"

namespace {

TEST(VictoryLevel, BoundariesFromTheUnionsView) {
    struct row {
        int32_t u, c, level;
    };
    const row rows[] = {
        {100, 100, -1},  // a tie goes to the Confederates
        {101, 100, 1},   {150, 100, 1},  // 2U = 3C exactly: level 1
        {151, 100, 2},   {200, 100, 2},  // U = 2C exactly: level 2
        {201, 100, 3},   {100, 150, -1}, {100, 151, -2}, {100, 200, -2}, {100, 201, -3},
        {0, 0, -1},      {5, 0, 3},      {0, 5, -3},
    };
    for (const row& r : rows) EXPECT_EQ(victory_level_of(r.u, r.c), r.level) << r.u << " vs " << r.c;
}

class Verdict : public battle_fixture {
protected:
    void SetUp() override {
        battle_fixture::SetUp();
        game_clock = 700 * TICKS_PER_MINUTE;
        elapsed_minutes = 100;
        minutes_to_end = 80;
    }
};

TEST_F(Verdict, PointsFromLossesObjectivesAndCommittedReserves) {
    // Union losses: 30 infantry by fire, 4 guns' crews, 5 cavalry in melee.
    battle_tally[0][1][1] = 30;
    battle_tally[0][2][2] = 4;
    battle_tally[0][3][3] = 5;
    battle_tally[0][1][4] = 999;  // not a loss counter the report reads
    battle_tally[1][1][2] = 10;
    add_place(0, 1000, 1000, 5, "Key", 0);
    add_place(1, 2000, 2000, 3, "Minor", 1);
    add_place(2, 3000, 3000, 2, "Nobody's");
    // A committed Confederate reserve battery with its line's value, and one still held.
    const int committed = add_unit(1, UNIT_ARTILLERY, 5000, 5000, 100, 0x21A, 1);
    unit_table[1][committed].scenario_index() = 0;
    scenario_unit_list[0].initial_side = 1;
    scenario_unit_list[0].slot = static_cast<int16_t>(committed);
    scenario_unit_list[0].reserve = 40;
    const int held = add_unit(1, UNIT_ARTILLERY, 6000, 5000, 100, 0x21B, 1);
    unit_table[1][held].flags |= 0x40000000;
    unit_table[1][held].scenario_index() = 1;
    scenario_unit_list[1].initial_side = 1;
    scenario_unit_list[1].slot = static_cast<int16_t>(held);
    scenario_unit_list[1].reserve = 70;

    battle_reckoning r;
    reckon_battle(0, r);
    EXPECT_EQ(r.loss_points[0], 30 + 3 * 4 + 2 * 5);
    EXPECT_EQ(r.loss_points[1], 10);
    EXPECT_EQ(r.objective_value[0], 5);
    EXPECT_EQ(r.objective_value[1], 3);
    EXPECT_EQ(r.key_value[0], 5);
    EXPECT_EQ(r.key_value[1], 0);
    EXPECT_EQ(r.reserve_cost[0], 0);
    EXPECT_EQ(r.reserve_cost[1], 40);
    EXPECT_EQ(r.points[0], 10 + 500);
    EXPECT_EQ(r.points[1], 52 + 300 - 40);
    EXPECT_EQ(r.men[1][UNIT_ARTILLERY], 100) << "the held battery's men are not counted";

    player_side = 1;
    EXPECT_EQ(evaluate_battle_report(0), 1);
    EXPECT_EQ(score_margin, 312 - 510);
    EXPECT_EQ(battle_winner, 0) << "the key objective decides the winner";
    EXPECT_EQ(victory_state, -1) << "before the last part of the battle";

    // A head marked 0x2000 has its reserve value cleared by the report.
    unit_table[1][committed].flags |= 0x2000;
    reckon_battle(0, r);
    EXPECT_EQ(scenario_unit_list[0].reserve, 0);
    EXPECT_EQ(r.reserve_cost[1], 0);
}

TEST_F(Verdict, ARandomBattleCountsNoObjectivesInItsFirstQuarterHourExceptAtTheEnd) {
    battle_mode_flags = 8;
    add_place(0, 1000, 1000, 5, "Key", 1);
    game_clock = 615 * TICKS_PER_MINUTE;
    battle_reckoning r;
    reckon_battle(0, r);
    EXPECT_EQ(r.objective_value[1], 0);
    reckon_battle(1, r);
    EXPECT_EQ(r.objective_value[1], 5);
    game_clock = 616 * TICKS_PER_MINUTE;
    reckon_battle(0, r);
    EXPECT_EQ(r.objective_value[1], 5);
}

TEST_F(Verdict, LeadingSideOnlyLateAndOnlyWhenTheOtherHoldsNothing) {
    struct row {
        const char* what;
        int elapsed, to_end;
        int s0_losses, s1_losses;   // infantry losses of each side
        int men0, men1;             // men of one infantry regiment per side
        int held_by_1;              // value of a place side 1 holds (0 none)
        int32_t expected;
    };
    const row rows[] = {
        {"union decisive", 100, 80, 0, 1000, 400, 100, 0, 2},
        {"union ahead, not twice the points", 100, 80, 300, 500, 400, 100, 0, 0},
        {"too early", 80, 100, 0, 1000, 400, 100, 0, -1},
        {"union ahead but the enemy holds ground", 100, 80, 0, 1000, 400, 100, 1, -1},
        {"union ahead but not twice the fighting strength", 100, 80, 0, 1000, 400, 250, 0, -1},
        {"confederates decisive", 100, 80, 1000, 0, 100, 400, 0, 3},
        {"confederates ahead", 100, 80, 500, 300, 100, 400, 0, 1},
    };
    for (const row& r : rows) {
        reset_battle_tables();
        for (auto& p : place_table) p.value = 0;
        elapsed_minutes = r.elapsed;
        minutes_to_end = r.to_end;
        battle_tally[0][1][1] = r.s0_losses;
        battle_tally[1][1][1] = r.s1_losses;
        add_unit(0, UNIT_INFANTRY, 1000, 1000, r.men0, 0x111, 1);
        add_unit(1, UNIT_INFANTRY, 9000, 9000, r.men1, 0x211, 1);
        if (r.held_by_1) add_place(3, 5000, 5000, r.held_by_1, "Hill", 1);
        evaluate_battle_report(-1);
        EXPECT_EQ(victory_state, r.expected) << r.what;
    }
}

TEST_F(Verdict, WinnerOnEqualKeyObjectives) {
    add_place(0, 1000, 1000, 5, "East", 0);
    add_place(1, 2000, 2000, 5, "West", 1);
    battle_tally[1][1][1] = 10;  // the Union has more points
    evaluate_battle_report(-1);
    EXPECT_EQ(battle_winner, 0) << "no draw branch: the points decide";
    battle_tally[1][1][1] = 0;
    evaluate_battle_report(-1);
    EXPECT_EQ(battle_winner, 1) << "equal points: the Confederates";
    campaign_next_scenario[2] = 12;
    evaluate_battle_report(-1);
    EXPECT_EQ(battle_winner, -1) << "a campaign with a draw branch";
}

TEST_F(Verdict, LostUnitsAndEffectiveStrength) {
    const int captured = add_unit(0, UNIT_INFANTRY, 1000, 1000, 300, 0x111, 1);
    unit_table[0][captured].flags |= 0x2000000;
    add_unit(0, UNIT_INFANTRY, 1000, 1000, 15, 0x111, 1);  // too few men to count as a unit
    const int shaken = add_unit(0, UNIT_INFANTRY, 1000, 1000, 200, 0x111, 1);
    unit_table[0][shaken].morale = 100;
    unit_table[0][shaken].stress = 60;
    const int broken = add_unit(0, UNIT_INFANTRY, 1000, 1000, 500, 0x111, 3);
    (void)broken;
    const int emptied = add_unit(0, UNIT_INFANTRY, 1000, 1000, 200, 0x111, 1);
    unit_table[0][emptied].kind = UNIT_NONE;  // taken prisoner and gone; its flags stay
    unit_table[0][emptied].flags = 0x2000000;
    battle_reckoning r;
    reckon_battle(0, r);
    EXPECT_EQ(r.lost_units[0], 3);
    // The captured one (300 x 100 / 100), the small one (15) and the shaken one (200 x 40 / 100).
    EXPECT_EQ(r.effective[0], 300 + 15 + 80);
}

TEST_F(Verdict, TheEndReckoningRemembersLevelPlacesAndCommanders) {
    add_place(7, 1000, 1000, 5, "Key", 0);
    add_place(9, 2000, 2000, 2, "Minor", 1);
    add_unit(0, UNIT_COMMANDER, 1000, 1000, 20, 0x111, 1);
    add_unit(0, UNIT_COMMANDER, 1000, 1000, 20, 0x110, 1);  // a division's general is not listed
    add_unit(1, UNIT_COMMANDER, 1000, 1000, 20, 0x212, 1);
    game_clock = battle_deadline;
    EXPECT_EQ(evaluate_battle_report(1), 0) << "the deadline has come";
    EXPECT_EQ(victory_level, 3) << "500 against 200 points: more than twice";
    EXPECT_EQ(used_objectives[0], 7);
    EXPECT_EQ(used_objectives[1], 9);
    EXPECT_EQ(used_objectives[2], -1);
    EXPECT_EQ(used_forces[0][0], 0x111);
    EXPECT_EQ(used_forces[0][1], -1);
    EXPECT_EQ(used_forces[1][0], 0x212);
    battle_ended = 1;
    EXPECT_EQ(evaluate_battle_report(1), 1) << "a continued battle may go on";
}

TEST_F(Verdict, EndingNowLeavesEachPlaceWithTheSideThatHoldsIt) {
    // "End the battle now" in a lesson whose whole field is shown for a while (its show-all
    // switch) and with the map key's show-all: the lesson's switch gives no place away, so
    // the report credits the bridge to whoever holds it and the battle ends only on a lead;
    // the map key still hands every valued place to the player.
    const struct row {
        const char* what;
        int32_t map_key, lesson_switch;
        uint8_t bridge_owner;
        int32_t elapsed, to_end;  ///< a lead counts only once the end is nearer than the start
        bool ends;
        uint8_t bridge_after;
    } rows[] = {
        {"lesson, enemy at the bridge", 0, 1, 1, 40, 50, false, 1},
        {"lesson, enemy at the bridge, late", 0, 1, 1, 70, 20, false, 1},
        {"lesson, bridge ours, late", 0, 1, 0, 70, 20, true, 0},
        {"map key, enemy at the bridge", 1, 0, 1, 40, 50, true, 0},
    };
    battle_menu_hooks saved = battle_menu_calls;
    // The asking report: the report's own evaluation, answered with its leading side.
    battle_menu_calls.show_battle_report = [](int32_t) {
        evaluate_battle_report(0);
        return victory_state;
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        reset_battle_tables();
        scenario_flags = 1;
        scenario_start_minute = 600;
        scenario_end_minute = 690;
        game_clock = (600 + r.elapsed) * TICKS_PER_MINUTE;
        battle_deadline = 690 * TICKS_PER_MINUTE;
        elapsed_minutes = r.elapsed;
        minutes_to_end = r.to_end;
        battle_end_code = 0;
        show_all_mode = r.map_key;
        tutorial_show_all = r.lesson_switch;
        add_place(134, 14592, 23808, 5, "Stone Bridge", r.bridge_owner);
        add_place(81, 17152, 23808, 2, "Church Row", 0);
        add_unit(0, UNIT_INFANTRY, 17000, 23800, 400, 0x112, 1);
        rec.log.sounds.clear();
        EXPECT_EQ(end_battle_now(), r.ends ? 1 : 0);
        EXPECT_EQ(battle_end_code, r.ends ? 1 : 0);
        EXPECT_EQ(place_table[134].owner, r.bridge_after);
        const std::vector<int> sounds = sound_ids();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SOUND_NOSIR), r.ends ? 0 : 1);
        // What the end report then counts: the bridge for its holder.
        battle_reckoning k;
        reckon_battle(1, k);
        EXPECT_EQ(k.objective_value[r.bridge_after], r.bridge_after == 0 ? 7 : 5);
        EXPECT_EQ(k.key_value[r.bridge_after], 5);
        EXPECT_EQ(k.key_value[1 - r.bridge_after], 0);
    }
    battle_menu_calls = saved;
    scenario_flags = 0;
    show_all_mode = 0;
    tutorial_show_all = 0;
}

}  // namespace
