/** @file tutorial_popup.cpp Showing a section's popup, with the zoom box at the pointer, and recording its buttons. */
#include "game/shell/tutorial_popup.h"

#include "game/battle/battle_services.h"
#include "game/battle/command_bar_art.h"
#include "game/model/battle_tables.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"
#include "game/shell/tutorial_placement.h"
#include "game/battle/zoom_box.h"
#include "vorlak/core/pump.h"
#include "plat/window.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/sprite.h"

namespace {
/// The popup was hidden while another screen covered the battle.
bool g_window_hidden = false;
}  // namespace

void tutorial_popup::on_command(int32_t id) {
    tutorial_popup_pressed(id);
    text_dialog::on_command(id);
}

void tutorial_popup_pressed(int32_t id) {
    tutorial_runtime& rt = tutorial_rt();
    paused = 0;
    rt.pressed = id < 0 ? 0 : id;
    if (rt.popup && rt.popup->hwnd() != 0) {
        // A popup the player dragged elsewhere keeps that place for the next ones; one left
        // where it was put lets each popup take its own (at the top, or beside the pointer).
        const vorlak::rect* at = rt.popup->rect();
        int32_t x = at->left, y = at->top;
        if (x == rt.popup->dialog_x && y == rt.popup->dialog_y) {
            checkpoint("tutorial_button");
            return;
        }
        // Kept inside the screen: the smaller of the left edge and the right edge less the width.
        const int32_t w = rt.popup->width(), h = rt.popup->height();
        if (x > 800 - w) x = 800 - w;
        if (y > 600 - h) y = 600 - h;
        rt.popup_x = x < 0 ? 0 : x;
        rt.popup_y = y < 0 ? 0 : y;
    }
    checkpoint("tutorial_button");
}

int32_t tutorial_show_popup(const char* section, const char* file) {
    tutorial_runtime& rt = tutorial_rt();
    if (!(scenario_flags & 1) || !rt.table || !rt.popup) return 1;
    if (!section || !*section) return 16;
    uint32_t flags = 0x14000;
    if (rt.no_ok) {
        paused = 1;
        flags = 0x4000;
    }
    const bool pointing = rt.pointer_x >= 0;
    tutor_placement place{};
    int32_t tutor_w = 198, tutor_h = 198;
    if (pointing) {
        // The tutor and his text stand aside from what the text speaks of ("this brigade").
        const vorlak::sprite* picture = zoom_box::state().picture;
        if (picture && picture->source_width() > 0) tutor_w = picture->source_width();
        if (picture && picture->source_height() > 0) tutor_h = picture->source_height();
        place = place_tutor(rt.pointer_x, rt.pointer_y, tutorial_focus(), tutor_w, tutor_h);
        flags &= ~0x4000u;
    }
    tutorial_popup& popup = *rt.popup;
    int32_t result = popup.parse(file ? file : rt.name.c_str(), section, -1, nullptr, flags);
    if (result == 0) {
        popup.set_position(rt.popup_x, rt.popup_y);
        // The lessons speak in the game's second font, text and buttons alike.
        if (vorlak::font* f = game_font(2); f && f->handle() != 0) {
            popup.set_fonts(f, nullptr, nullptr);
            popup.set_button_fonts(f, nullptr, nullptr);
        }
        if (pointing && rt.popup_x == vorlak::DIALOG_POSITION_KEEP) {
            // In the tutor's column, not over his box, and clear of the status line: the text's
            // height in this language, frame and title included, decides where it fits.
            int32_t text_h = 0;
            if (popup.execute(1, nullptr) == 0) {
                const int32_t frame = popup.title().empty() ? 2 * popup.border_width() : popup.border_width() + popup.title_height();
                text_h = popup.dialog_height + frame;
            }
            popup.set_position(place.text_x, place_tutor_text(place, tutorial_focus(), tutor_w, tutor_h, text_h));
        }
        if (pointing) zoom_box::open(place.box_x, place.box_y, -1, -1);
        const int32_t icon = rt.popup_icon;
        if (icon >= 0 && icon < 40 && command_bar_art.symbols[0][icon][0].width() > 0)
            popup.set_picture(&command_bar_art.symbols[player_side == 1 ? 1 : 0][icon][0]);
        rt.pressed = -1;
        // A popup that holds the battle until it is answered has a checkpoint of its own.
        checkpoint((flags & 0x4000u) ? "tutorial_popup" : "tutorial_modal");
        // The dialog's own answer is not the section's: its buttons reach on_command.
        popup.execute(0, harness_held_idle);
    }
    if (pointing) zoom_box::close();
    flush_input();
    return result;
}

void tutorial_free_popup() {
    tutorial_runtime& rt = tutorial_rt();
    if (rt.popup) rt.popup->reset();
    g_window_hidden = false;
    if (zoom_box::state().shown) zoom_box::close();
}

void tutorial_update_popup() {
    // A modeless popup takes its clicks through the battle's message pumps; nothing more
    // is needed here than letting waiting messages through.
    if (tutorial_rt().popup && tutorial_rt().popup->hwnd() != 0) vorlak::pump_other_messages();
}

int32_t tutorial_hide_window() {
    tutorial_runtime& rt = tutorial_rt();
    if (!rt.popup || rt.popup->hwnd() == 0 || !plat::is_visible(rt.popup->hwnd())) return 0;
    rt.popup->hide();
    g_window_hidden = true;
    return 1;
}

void tutorial_show_window() {
    if (!g_window_hidden) return;
    g_window_hidden = false;
    // A popup answered or freed meanwhile stays away.
    tutorial_runtime& rt = tutorial_rt();
    if (rt.popup && rt.popup->hwnd() != 0) rt.popup->show();
}
