/** @file view_message_log.h Drawing the four-line message log over the battlefield. */
#pragma once
#include <cstdint>

namespace vorlak {
class font;
}

/// The fonts of the message log: "Times New Roman Bold" 14 when several lines show, 18 for
/// one. Set by the program's start-up; while absent the screen's own font draws.
struct message_log_font_set {
    vorlak::font* several = nullptr;
    vorlak::font* one = nullptr;
};
extern message_log_font_set message_log_fonts;

/// Draws the lines that still have showings left, centred, from layout row `top` down, and
/// counts their showings down. Nothing on ticks whose clock is a multiple of 4 unless the
/// game is paused (the lines blink off then). Returns the pixel y below the last line.
int32_t draw_message_log(int32_t top);
