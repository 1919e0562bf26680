/** @file view_message_log.cpp Drawing the four-line message log over the battlefield. */
#include "game/battle/view_message_log.h"

#include <cstring>

#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

// Draws the message log in two passes: the first counts the lines still due, which settles font
// and spacing for the whole block, and the second draws them and uses up one showing of each.
message_log_font_set message_log_fonts;

int32_t draw_message_log(int32_t top) {
    int32_t y = scale_from_320(top);
    if (battle_screen == nullptr) return y;
    // Leaving before the countdown means that a blinked-off tick costs no line a showing.
    if ((game_clock & 3) == 0 && !paused) return y;
    int32_t showing = 0;
    for (int k = 0; k < MESSAGE_LINES; ++k) showing += message_counters[k] > 0 && message_lines[k][0] != '\0';
    if (showing == 0) return y;
    vorlak::font* f = showing > 1 ? message_log_fonts.several : message_log_fonts.one;
    const int32_t step = showing > 1 ? 14 : 20;
    vorlak::set_plain_style(*battle_screen, 251, 1, 0, 1);
    for (int k = 0; k < MESSAGE_LINES; ++k) {
        // A skipped line does not advance y, so the lines close up: two showing lines end 28
        // pixels below the start, wherever they sit in the array.
        if (message_counters[k] <= 0 || message_lines[k][0] == '\0') continue;
        const auto length = static_cast<int32_t>(std::strlen(message_lines[k]));
        if (f != nullptr)
            vorlak::draw_text_hcentered_with_font(*battle_screen, f, message_lines[k], 400, y, 0, length);
        else
            vorlak::draw_text_hcentered(*battle_screen, message_lines[k], 400, y, 0, length);
        --message_counters[k];
        y += step;
    }
    return y;
}
