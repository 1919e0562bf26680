/** @file battle_globals.cpp The battle's shared state beside its tables, and the reset of the tables before a battle. */
#include "game/model/battle_globals.h"

#include <cstring>

#include "game/model/battle_tables.h"
#include "game/model/model_hooks.h"
#include "game/model/posture.h"

char text_buffer[TEXT_BUFFER_SIZE];
int32_t selected_unit = -1;
map_point jump_point = {-1, -1};
map_point view_request = {-1, -1};
int32_t minutes_to_end = 30;
int32_t minutes_left = 30;
int32_t battle_end_handled = 0;
int32_t quarter_hour = 0;
int32_t battle_ended = 0;
int32_t paused = 0;
int32_t game_speed = 1;
int32_t view_direction = -1;
int32_t zoom_level = 7;
battle_date battle_day = {-1, 0, 0, 0};
uint8_t shade_table[256];

void reset_battle_tables() {
    clear_unit_tables();
    std::memset(battle_tally, 0, sizeof battle_tally);
    for (auto& place : place_table) place.value = 0;
    // The computer opponent's memory of the last battle goes with the tables, so that a
    // battle plays the same whatever ran before it in the process.
    reset_computer_opponent();
    // Tips, queued sounds, shell flights and the history (a new battle records its own; a
    // loaded one brings its history along).
    if (model_hook_table.clear_screen_state) model_hook_table.clear_screen_state();
}
