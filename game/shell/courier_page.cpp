/** @file courier_page.cpp The courier log page: the messages newest first, each marked read, a click jumping to a message's place. */
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/labels.h"

namespace {

// The lowest bit of a message's clock is its read mark, so it is cleared before formatting: 19201
// shows the time of 19200.
std::string clock_of(int32_t clock) {
    text_buffer[0] = '\0';
    format_clock_time(clock & ~1);
    return text_buffer;
}

void draw_courier_log() {
    page_background(player_side == 1 ? "COURIERCSA.PCX" : "COURIERUSA.PCX", 248);
    const char* title = vorlak::label_text(61);
    page_text_centred(12, title ? title : "", 400, 4, 0);
    // Rows from an earlier drawing are forgotten, so a click cannot hit a message that is not on
    // the page now.
    for (courier_message& m : courier_log.entries) m.screen_line = -1;
    int32_t y = 44;
    if (courier_log.write_position >= 0) {
        for (int32_t i = 1; i <= COURIER_MESSAGES; ++i) {
            // The newest message lies just before write_position. Adding the size keeps the index
            // from going negative: position 0 with i = 1 gives the last entry.
            courier_message& m = courier_log.entries[(courier_log.write_position - i + COURIER_MESSAGES) % COURIER_MESSAGES];
            if (m.text[0] == '\0') continue;
            page_text(9, clock_of(m.clock).c_str(), 20, y, 248);
            // The colour must be chosen before the mark is set below, or a new message would never
            // show as unread.
            page_text(9, m.text, 100, y, (m.clock & 1) ? 248 : 0);
            m.clock |= 1;
            m.screen_line = y;
            y += 20;
        }
    }
    page_button(328, 531, "RETURNTOSCENARIO", 178);
    page_present();
}

}  // namespace

int32_t courier_log_click(int32_t x, int32_t y) {
    (void)x;
    for (int32_t i = 1; i <= COURIER_MESSAGES; ++i) {
        if (courier_log.write_position < 0) break;
        const courier_message& m = courier_log.entries[(courier_log.write_position - i + COURIER_MESSAGES) % COURIER_MESSAGES];
        // A row covers 20 pixels from its screen_line: with the first at 44, y = 63 still hits it
        // and y = 64 belongs to the next.
        if (m.screen_line < 0 || y < m.screen_line || y >= m.screen_line + 20) continue;
        // With a of 0 or 1 the pair is a side and slot, and the view goes to where that unit
        // stands now; otherwise it is a map point, and negative values move nothing.
        if (m.a == 0 || m.a == 1) {
            if (m.b >= 0 && m.b < UNITS_PER_SIDE && unit_table[m.a][m.b].is_used())
                view_request = {unit_table[m.a][m.b].x, unit_table[m.a][m.b].y};
        } else if (m.a >= 0 && m.b >= 0) {
            view_request = {m.a, m.b};
        }
        return 1;
    }
    return 0;
}

void show_courier_log() {
    draw_courier_log();
    checkpoint("courier_log");
    // A network game returns at once with the page marked as open, instead of waiting here for an
    // answer.
    if (network_mode != 0) {
        overlay_screen = 3;
        return;
    }
    if (page_wait(nullptr, nullptr) == PAGE_CLICK) courier_log_click(input_record.pixel_x, input_record.pixel_y);
}
