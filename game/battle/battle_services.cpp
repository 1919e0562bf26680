/** @file battle_services.cpp The battle screen's globals, table reset, sounds, message log and drawing entry points. */
#include "game/battle/battle_services.h"
#include "game/battle/popup_menu.h"
#include "game/battle/tips.h"

#include <cstdio>
#include <cstring>

#include "game/battle/battle_sound.h"
#include "game/battle/service_recorder.h"
#include "game/battle/sprite_queue.h"
#include "game/model/battle_tables.h"
#include "game/model/posture.h"
#include "game/shell/history.h"
#include "game/shell/shell_services.h"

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
char message_lines[MESSAGE_LINES][MESSAGE_LINE_LENGTH];
int32_t message_counters[MESSAGE_LINES];

void reset_battle_tables() {
    reset_tips();
    clear_unit_tables();
    reset_battle_sounds();
    std::memset(battle_tally, 0, sizeof battle_tally);
    for (auto& place : place_table) place.value = 0;
    // The computer opponent's memory of the last battle goes with the tables, so that a
    // battle plays the same whatever ran before it in the process.
    reset_computer_opponent();
    clear_shell_effects();
    // A new battle records its own history (a loaded one brings its history along).
    reset_history();
    // Queued sounds and the context tips join here once the battle screen keeps them.
}

void post_message_line(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        std::memset(message_lines, 0, sizeof message_lines);
        std::memset(message_counters, 0, sizeof message_counters);
        if (service_recorder* r = current_service_recorder()) r->message_lines.emplace_back();
        return;
    }
    // Lines still showing move up; the newest goes to the bottom.
    for (int k = 1; k < MESSAGE_LINES; ++k)
        if (message_counters[k] != 0 && message_lines[k][0] != '\0') {
            std::memcpy(message_lines[k - 1], message_lines[k], MESSAGE_LINE_LENGTH);
            message_counters[k - 1] = message_counters[k];
        }
    std::snprintf(message_lines[MESSAGE_LINES - 1], MESSAGE_LINE_LENGTH, "%s", text);
    message_counters[MESSAGE_LINES - 1] = paused ? 40 : 20;
    if (service_recorder* r = current_service_recorder())
        r->message_lines.emplace_back(message_lines[MESSAGE_LINES - 1]);
}

void announce_and_mark(int32_t a, int32_t b) {
    post_message_line(text_buffer);
    set_jump_point(a, b);
}

void set_jump_point(int32_t a, int32_t b) {
    if ((a == 0 || a == 1) && b >= 0 && b < UNITS_PER_SIDE) {
        jump_point = {unit_table[a][b].x, unit_table[a][b].y};
    } else {
        jump_point = {a, b};
    }
}

void announce_at_unit(int32_t a, int32_t b) {
    add_courier_message(text_buffer, a, b);
    announce_and_mark(a, b);
}


void show_context_tip(int side, int slot, uint32_t events) {
    if (!valid_unit_ref(side, slot)) return;
    if (!(human_side_mask & (1 << side)) || difficulty != 0) return;
    unit_table[side][slot].tip_events |= events;
    if (service_recorder* r = current_service_recorder()) {
        char line[48];
        std::snprintf(line, sizeof line, "%d,%d,%u", side, slot, events);
        r->context_tips.emplace_back(line);
    }
    offer_context_tip(side, slot, events);
}

int popup_menu_at(const char* text, int x, int y) { return popup_menu_choose(text, x, y); }

int wait_for_click_or_key(int) { return 1; }
