/** @file courier_log.cpp The courier log's ring: appending a report and emptying it. */
#include "game/model/courier_log.h"

#include <cstdio>
#include <cstring>

#include "game/model/battle_tables.h"
#include "game/model/message_log.h"
#include "game/model/service_recorder.h"

courier_ring courier_log = {{}, -1};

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
