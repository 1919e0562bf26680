/** @file battle_globals.h The battle's shared state beside its tables: the text buffer, the selected unit, the clock counters and the view settings that the rules read. */
#pragma once
#include <cstdint>

constexpr int TEXT_BUFFER_SIZE = 4096;
extern char text_buffer[TEXT_BUFFER_SIZE];
extern int32_t selected_unit;     ///< slot of the local side's selected unit, -1 none

struct map_point {
    int32_t x;
    int32_t y;
};
extern map_point jump_point;      ///< place of the last announced event
extern map_point view_request;    ///< point the next frame is drawn around, x -1 none
extern int32_t minutes_to_end;    ///< -30..151, 30 at battle start
extern int32_t minutes_left;      ///< whole game minutes to battle_deadline, 30 at battle start
/// Set once the end report has been shown; cleared by every reserve countdown and a load.
extern int32_t battle_end_handled;
/// Quarter hour of the day, 0..95.
extern int32_t quarter_hour;
extern int32_t battle_ended;      ///< set when the battle is decided
extern int32_t paused;
extern int32_t game_speed;        ///< 0..3
extern int32_t view_direction;    ///< 0..7, -1 unset
extern int32_t zoom_level;

struct battle_date {
    int32_t day;
    int32_t month;
    int32_t year;
    int32_t hour;
};
extern battle_date battle_day;    ///< running date and hour of the battle clock
extern uint8_t shade_table[256];  ///< darkening colour table

/// Empties every battle table before a battle is loaded; keeps place positions, names and
/// owners and the scenario lines. The screens' own battle state goes with them
/// (model_hooks.h: clear_screen_state).
void reset_battle_tables();
