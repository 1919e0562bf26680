/** @file load_settle.cpp After a load: the computer opponent's memory forgotten, the generator seeded from the file's bytes and the rest of what no file holds let go. */
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/place_control.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/tips.h"
#include "game/model/battle_tables.h"
#include "game/model/defence_positions.h"
#include "game/model/influence_maps.h"
#include "game/model/posture.h"
#include "game/shell/save_game.h"
#include "vorlak/core/random.h"

uint32_t saved_game_seed(const std::vector<uint8_t>& bytes) {
    // FNV-1a over the whole file: any saved field that differs gives another sequence.
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

void settle_saved_game(const std::vector<uint8_t>& bytes) {
    // Only a load comes here, never a save: the loaded battle replans from the file's tables
    // so that every process loading the file plays the same battle, while a save leaves the
    // running battle's plans and generator untouched.
    // The computer opponent's memory between assessments: postures, the planning clock,
    // remembered directions, the dealt positions and the influence maps. Forgotten, the
    // next decision step plans afresh from the tables alone.
    reset_computer_opponent();
    defence_objective_count = 0;
    defence_position_count = 0;
    std::memset(defence_objectives, 0, sizeof defence_objectives);
    std::memset(defence_positions, 0, sizeof defence_positions);
    for (uint8_t* map : {attack_map, defence_map, spread_buffer, enemy_fire_map, enemy_strength_map, own_strength_map})
        std::memset(map, 0, TERRAIN_CELLS);
    for (int32_t* map : {target_map, enemy_defence_map, coarse_buffer})
        std::memset(map, 0, sizeof(int32_t) * COARSE_BLOCKS);
    enemy_centre = {0, 0};
    enemy_front_heading = 0;
    attraction_max = 0;
    std::memset(command_heading, 0, sizeof command_heading);
    std::memset(command_heading_value, 0, sizeof command_heading_value);
    ai_command_value = 0;
    vorlak::random_seed(saved_game_seed(bytes));
}

void forget_unsaved_battle_state() {
    // The loop's end and verdict state: the next report decides again from the tables.
    battle_end_code = 0;
    battle_end_handled = 0;
    battle_ended = 0;
    status_flags = 0;
    victory_state = -1;
    battle_winner = -1;
    victory_level = 0;
    quarter_hour = (game_clock + 160) / 480 % QUARTER_HOURS_PER_DAY;
    battle_day.hour = game_clock / (60 * TICKS_PER_MINUTE) % 24;

    // What the screen shows of the old battle goes with it.
    reset_tips();
    clear_shell_effects();
    post_message_line("");
}
