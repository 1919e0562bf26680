/** @file message_log.cpp The four message lines and the announcements that post them. */
#include "game/model/message_log.h"

#include <cstdio>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/courier_log.h"
#include "game/model/service_recorder.h"

// Keeps recent battle messages in parallel arrays of text and countdown, the newest at the highest
// index. The announcing functions take their words from the shared text_buffer, so a caller fills
// it before calling them; they post the line and then set jump_point. Posting and clearing both
// leave an entry in the service recorder when one is current.
char message_lines[MESSAGE_LINES][MESSAGE_LINE_LENGTH];
int32_t message_counters[MESSAGE_LINES];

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
            // Index 1 goes first, so each line is copied up before the next one overwrites it.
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
        // Range alone tells a unit from a point: (1, 0) means slot 0 of side 1, (600, 0) a map
        // point.
        jump_point = {unit_table[a][b].x, unit_table[a][b].y};
    } else {
        jump_point = {a, b};
    }
}

void announce_at_unit(int32_t a, int32_t b) {
    add_courier_message(text_buffer, a, b);
    announce_and_mark(a, b);
}
