/** @file shell_services.cpp The shell's courier log, preferences and campaign globals, and its screens' answers while no screen is up. */
#include "game/shell/shell_services.h"

#include <cstdio>
#include <cstring>

#include "game/battle/battle_services.h"
#include "game/battle/service_recorder.h"
#include "game/model/battle_tables.h"

courier_ring courier_log = {{}, -1};
int32_t interface_prefs = 0;
int32_t opponent_style = 0;
int32_t score_margin = 0;
int32_t tutorial_show_all = 0;
int32_t contested_place = -1;
int32_t campaign_next_scenario[3] = {-1, -1, -1};
int32_t used_objectives[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t used_forces[2][32];

namespace {
// Commander ids are never -1, so an empty list is all -1.
struct used_forces_at_load {
    used_forces_at_load() {
        for (auto& side : used_forces)
            for (auto& id : side) id = -1;
    }
} const g_used_forces_at_load;
}  // namespace


bool world_to_overview_xy(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const int64_t ox = static_cast<int64_t>(x) * 425 / 67 / 512 + 175;
    const int64_t oy = static_cast<int64_t>(y) * 412 / 67 / 512;
    sx = static_cast<int32_t>(ox);
    sy = static_cast<int32_t>(oy);
    return ox >= 0 && ox < 800 && oy >= 0 && oy < 600;
}

void clear_courier_log() {
    for (auto& entry : courier_log.entries) {
        std::memset(&entry, 0, sizeof entry);
        entry.a = -1;
        entry.b = -1;
        entry.screen_line = -1;
    }
    courier_log.write_position = -1;
}

void add_courier_message(const char* text, int32_t a, int32_t b) {
    if (text == nullptr) text = "";
    if (courier_log.write_position < 0 || courier_log.write_position >= COURIER_MESSAGES) {
        clear_courier_log();
        courier_log.write_position = 0;
    }
    courier_message& entry = courier_log.entries[courier_log.write_position];
    std::snprintf(entry.text, sizeof entry.text, "%s", text);
    entry.a = a;
    entry.b = b;
    entry.clock = game_clock & ~1;  // bit 0 clear: not yet read
    entry.screen_line = -1;
    courier_log.write_position = (courier_log.write_position + 1) % COURIER_MESSAGES;

    if (service_recorder* r = current_service_recorder())
        r->courier_entries.push_back({entry.text, a, b, entry.clock});

    // A tutorial shows every report at once, with its place to jump to.
    if (scenario_flags & 1) {
        post_message_line(entry.text);
        set_jump_point(a, b);
    }
}
