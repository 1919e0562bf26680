/** @file save_game_snapshot.h The staging copy of everything a saved game holds, and the check of the values it was read with. */
#pragma once
#include <cstdint>
#include <string>

#include "game/model/battle_tables.h"
#include "game/shell/history.h"
#include "game/shell/save_game.h"

struct game_snapshot {
    char header[SAVE_HEADER_BYTES];
    int32_t game_clock, difficulty, player_side;
    unit_record units[SIDE_COUNT][UNITS_PER_SIDE];
    scenario_unit_entry entries[SCENARIO_ENTRY_COUNT];
    command_record commands[SIDE_COUNT][COMMANDS_PER_SIDE];
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];
    place_record places[PLACE_COUNT];
    char title[64];
    int32_t start_minute, start_day, start_month, start_year;
    int32_t end_minute, end_day, end_month, end_year;
    int32_t human_side_mask, scenario_number;
    int8_t strength_percent[SIDE_COUNT][OOB_LINE_COUNT];
    int32_t initial_strength[SIDE_COUNT][OOB_LINE_COUNT];
    int32_t scenario_variant;
    int32_t history_count;
    int32_t history[HISTORY_LIMIT];
    int32_t elapsed_minutes, variant_option, battle_deadline;
    int32_t pending_arrivals[SIDE_COUNT][2];
    int32_t battle_mode_flags;
    saved_session_fields session;
    /// Saved values whose home is a global of the battle screen or the shell.
    struct {
        int32_t battle_start_minute, battle_day, battle_month, battle_year;
        int32_t selected_unit, view_centre_x, view_centre_y, zoom_level, view_direction;
        int32_t minutes_to_scenario_end, battle_options, random_battle_code;
        int32_t next_on_union_win, next_on_confederate_win, minutes_left, next_on_draw;
        int32_t variant_difficulty, lowest_difficulty;
    } live;
};


/// The first value of a read snapshot outside the range the game itself produces (clock,
/// dates, view, difficulties, campaign numbers, awards, history words, ...) or a broken rule
/// of its tables; empty when the snapshot may be taken.
std::string check_snapshot(const game_snapshot& snapshot);
