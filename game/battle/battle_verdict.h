/** @file battle_verdict.h The battle report's reckoning without its pages: losses, objectives, reserves, points, the leading side and the winner. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// -1 none; otherwise bit 0 the leading side and bit 1 a decisive lead.
extern int32_t victory_state;
/// -1 none (a draw), 0 Union, 1 Confederates.
extern int32_t battle_winner;
/// -3..3 from the Union's view at the last end-of-battle reckoning (never 0 there); 0 before.
extern int32_t victory_level;
/// 1 once this machine holds the final table of a network battle that every machine holds:
/// the report then counts the players' tally copies as dealt, its own among them.
extern int32_t final_table_taken;
/// The players (bit i = player i) whose tally copies the final table counts, as its dealer
/// named them: every machine counts the same ones, whoever it has heard leave since. 0 when
/// the table named none (each machine then leaves out the players it holds as dropped).
extern uint8_t final_counted_players;
/// Lowest difficulty played after the battle's first ten minutes (scores use it).
extern int32_t lowest_difficulty;

/// Everything the report counts, per side.
struct battle_reckoning {
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];  ///< the tally the report uses
    int32_t losses[SIDE_COUNT][4];     ///< S by kind 1..3 (infantry, artillery, cavalry)
    int32_t men[SIDE_COUNT][4];        ///< men by kind, reserves not counted
    int32_t lost_units[SIDE_COUNT];
    uint8_t lost_kinds[SIDE_COUNT][16];  ///< the kinds of the first 16 lost units, for their icons
    int32_t effective[SIDE_COUNT];     ///< E: fighting value of the unbroken infantry
    int32_t loss_points[SIDE_COUNT];   ///< L
    int32_t objective_value[SIDE_COUNT];  ///< V
    int32_t key_value[SIDE_COUNT];     ///< K: objectives of the highest value
    int32_t reserve_cost[SIDE_COUNT];  ///< R: reserve values of committed reserves
    int32_t points[SIDE_COUNT];        ///< P = L(other) + 100 V - R
};

/// Counts the battle as the report does (mode 1 counts objectives even in a random
/// battle's first 15 minutes). Clears the reserve value of the scenario line of every
/// head unit marked 0x2000, as the report does.
void reckon_battle(int32_t mode, battle_reckoning& out);

/// The report's evaluation without drawing: sets victory_state, battle_winner and
/// score_margin (and, in mode 1, victory_level and the last battle's places and
/// commanders). 1 while the battle may go on, 0 once game_clock has reached the deadline
/// of a single-player battle that was not continued.
int32_t evaluate_battle_report(int32_t mode);

/// Victory level -3..3 (never 0) of Union points u against Confederate points c.
int32_t victory_level_of(int32_t u, int32_t c);
