/** @file zoom_box.cpp The growing and shrinking tutor box over a saved piece of the screen. */
#include "game/battle/zoom_box.h"

#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/main_window.h"
#include "plat/clock.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

// Plays a picture growing from a point over the main window and shrinking back, against one saved
// copy of the screen beneath it. The picture and its colours go into the shared state before
// opening, because the opening step reads the picture's size. Opening saves the covered rectangle
// and raises the half-size step by step; closing walks the same half-size back down, restores the
// rectangle and frees the copy.
zoom_box_state g_box;
vorlak::surface g_saved;
int32_t g_left = 0, g_top = 0;
int32_t g_half = 0;
int32_t g_step_ms = 100;

// Messages are pumped at least once even with a pause of 0. The signed difference keeps the wait
// right when the millisecond counter wraps.
void pause_step() {
    const uint32_t until = plat::now_ms() + static_cast<uint32_t>(g_step_ms);
    do {
        vorlak::pump_other_messages();
        if (g_step_ms > 0) plat::sleep_ms(10);
    } while (static_cast<int32_t>(plat::now_ms() - until) < 0 && g_step_ms > 0);
}

void restore_background() {
    if (g_box.target && g_saved.has_pixels())
        g_saved.copy_to(g_box.target, 0, 0, g_left, g_top, g_saved.width(), g_saved.height());
}

}  // namespace

namespace zoom_box {

zoom_box_state& state() { return g_box; }
void set_step_ms(int32_t ms) { g_step_ms = ms < 0 ? 0 : ms; }
int32_t step_ms() { return g_step_ms; }

void draw_step(int32_t half) {
    if (!g_box.target) return;
    restore_background();
    if (g_box.picture && half > 0) {
        const int32_t source = g_box.picture->source_width() > 0 ? g_box.picture->source_width() : 198;
        // A 198 wide box has step 99 / 6 = 16, so its half-size runs 16 to 96 and the picture is
        // drawn 32 to 192 pixels wide.
        int32_t size = 2 * half;
        if (size > source) size = source;  // the colour table cannot enlarge
        g_box.picture->blit_remapped_scaled(g_box.target, g_box.picture->colour_key(), g_box.x - size / 2, g_box.y - size / 2, size, source,
                                            g_box.colours);
    }
    present_screen();
}

void open(int32_t x, int32_t y, int32_t width, int32_t height) {
    // The old box must go first, or its picture would be saved as part of the new background.
    if (g_box.shown) close();
    g_box.target = &main_window;
    // The picture's size before its transparent border was trimmed: the box scales the whole.
    const int32_t picture_w = g_box.picture && g_box.picture->source_width() > 0 ? g_box.picture->source_width() : 198;
    const int32_t picture_h = g_box.picture && g_box.picture->source_height() > 0 ? g_box.picture->source_height() : 198;
    g_box.width = width < 0 ? picture_w : width;
    g_box.height = height < 0 ? picture_h : height;
    g_box.x = x;
    g_box.y = y;
    // The saved piece is the part of the box that lies on the screen.
    g_left = x - g_box.width / 2;
    g_top = y - g_box.height / 2;
    // Taken from the unclipped corner; after the clipping below, a box over the left or top edge
    // would reach too far.
    int32_t right = g_left + g_box.width, bottom = g_top + g_box.height;
    if (g_left < 0) g_left = 0;
    if (g_top < 0) g_top = 0;
    if (right > g_box.target->width()) right = g_box.target->width();
    if (bottom > g_box.target->height()) bottom = g_box.target->height();
    // With nothing on the screen or no memory for the copy, shown stays 0 and a later close does
    // nothing.
    if (right <= g_left || bottom <= g_top || g_saved.create(right - g_left, bottom - g_top) != vorlak::OK) {
        g_saved.release();
        return;
    }
    g_box.target->copy_to(&g_saved, g_left, g_top, 0, 0, right - g_left, bottom - g_top);
    g_box.step = (g_box.width / 2) / 6;
    g_half = g_box.step;
    for (int32_t i = 0; i < 6; ++i) {
        draw_step(g_half);
        pause_step();
        // The last pass leaves the half-size at what was drawn, so closing starts one step below
        // it.
        if (i < 5) g_half += g_box.step;
    }
    g_box.shown = 1;
}

void close() {
    if (!g_box.shown) return;
    // From 96 five steps lead to 16; the last small picture is removed by the restore, not by a
    // draw at size 0.
    for (int32_t i = 0; i < 5; ++i) {
        g_half -= g_box.step;
        draw_step(g_half);
        pause_step();
    }
    restore_background();
    present_screen();
    g_saved.release();
    g_box.shown = 0;
}

}  // namespace zoom_box
