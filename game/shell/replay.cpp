/** @file replay.cpp The replay: each frame of the battle history drawn over the battlefield view with its bar of controls, and the loop that plays it. */
#include "game/shell/replay.h"

#include <cstdio>
#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/screen_layout.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/shell/history.h"
#include "game/battle/input_record.h"
#include "game/shell/replay_art.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_services.h"
#include "plat/input.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

constexpr int32_t DRAW_SLOT = UNITS_PER_SIDE - 1;  // the slot each side draws the recorded units through
// These four flags must match the ones decode can set: draw_recorded_unit clears them in the slot
// before adding the recorded ones, so a flag missing here could stay set for a unit recorded
// without it.
constexpr uint32_t WORD_FLAG_BITS = 0x2000000u | 0x1000000u | 0x40u | 0x200000u;
constexpr int32_t PREF_REPLAY = 1 << 5;
// Six is the limit because a closing word has 12 bits for the owners, two for each objective.
constexpr int32_t OBJECTIVE_LABELS = 6;

/// One recorded unit, decoded.
struct recorded_unit {
    int32_t x, y, octant, formation, side, kind;
    uint32_t flags;
};

// Unpacks a word from the low bits up: y and x in ten bits each, octant in three, formation in
// two, side in one, kind in two, then four flags. An x field of 100 becomes 100 * 64 + 32 = 6432.
// Closing words have another layout and must not be passed here.
recorded_unit decode(uint32_t w) {
    recorded_unit u{};
    // The word keeps 64-unit steps; the middle of the step is the best guess of the place.
    u.y = static_cast<int32_t>(w & 0x3FF) * 64 + 32;
    u.x = static_cast<int32_t>((w >> 10) & 0x3FF) * 64 + 32;
    u.octant = static_cast<int32_t>((w >> 20) & 7);
    u.formation = static_cast<int32_t>((w >> 23) & 3);
    u.side = static_cast<int32_t>((w >> 25) & 1);
    u.kind = static_cast<int32_t>((w >> 26) & 3);
    u.flags = ((w >> 28) & 1 ? 0x2000000u : 0) | ((w >> 29) & 1 ? 0x1000000u : 0) | ((w >> 30) & 1 ? 0x40u : 0) |
              ((w >> 31) & 1 ? 0x200000u : 0);
    return u;
}

// Puts the recorded look into the side's drawing slot and draws that slot at the recorded place.
// Units off the view, and artillery while its toggle is off, are skipped before the slot is
// touched. Kind and formation stay in the slot until the next unit overwrites them;
// draw_replay_frame puts the real unit back.
void draw_recorded_unit(const recorded_unit& r) {
    if (r.kind == UNIT_ARTILLERY && !show_replay_artillery) return;
    int32_t sx = 0, sy = 0;
    if (!map_to_screen(r.x, r.y, sx, sy)) return;
    unit_record& slot = unit_table[r.side][DRAW_SLOT];
    const uint32_t kept = slot.flags;
    slot.kind = static_cast<uint8_t>(r.kind);
    slot.formation = static_cast<uint8_t>(r.formation);
    slot.pending_formation = static_cast<uint8_t>(r.formation);
    slot.flags = (kept & ~WORD_FLAG_BITS) | r.flags;
    // The octant fills the top three bits of a 32-bit angle and 0x10000000 adds half an octant, so
    // the facing is the middle of its step: octant 3 gives 0x70000000.
    draw_unit_footprint(r.side, DRAW_SLOT, r.x, r.y, static_cast<uint32_t>(r.octant) << 29 | 0x10000000u);
    slot.flags = kept;
}

int32_t owner_colour(int32_t owner) { return owner == 1 ? 249 : (owner == 0 ? 254 : 255); }

// Takes the owners from bits 16 to 27 of the closing word. The order of place_table and the test
// for a position and a value decide which two bits belong to which place, so changing either would
// give labels the wrong owners.
void draw_objective_labels(uint32_t closing) {
    const uint32_t owners = (closing >> 16) & 0xFFF;
    int32_t k = 0;
    for (int32_t i = 0; i < PLACE_COUNT && k < OBJECTIVE_LABELS; ++i) {
        const place_record& p = place_table[i];
        if (p.x < 0 || p.value == 0) continue;
        const int32_t owner = static_cast<int32_t>((owners >> (2 * k)) & 3);
        // Counted before the view test, since a place off the screen still uses up its two bits.
        // The third counted place reads bits 4 and 5 of owners whether or not the first two are
        // visible.
        ++k;
        int32_t sx = 0, sy = 0;
        if (!map_to_screen(p.x, p.y, sx, sy)) continue;
        char label[64];
        const int32_t ax = sx / 2, ay = sy / 2;  // layout units
        // At zoom 8 name and points share one line; further out they are split into two lines, 16
        // layout units apart.
        if (zoom_level > 7) {
            std::snprintf(label, sizeof label, "%s (%d %s)", p.name, p.value, vorlak::label_text(LABEL_VICTORY_POINTS));
            draw_design_text(*battle_screen, 1, label, ax, ay - 4, owner_colour(owner), true, true);
        } else {
            std::snprintf(label, sizeof label, "(%d %s)", p.value, vorlak::label_text(LABEL_VICTORY_POINTS));
            draw_design_text(*battle_screen, 3, label, ax, ay - 4, owner_colour(owner), true, true);
            draw_design_text(*battle_screen, 3, p.name, ax, ay + 12, 251, true, true);
        }
    }
}

// The low 16 bits of the closing word are the time. The text passes through the shared
// text_buffer, emptied first so that no older text can be drawn. The box starts at x 607, where
// the six 69-pixel buttons from x 193 end.
void draw_clock(uint32_t closing, int32_t margin) {
    text_buffer[0] = '\0';
    format_clock_time(static_cast<int32_t>(closing & 0xFFFF));
    vorlak::font* f = game_font(4);
    if (f == nullptr || f->handle() == 0) return;
    vorlak::set_fonts(*battle_screen, f, nullptr, nullptr);
    vorlak::set_plain_style(*battle_screen, 255, 0, 1, 1);
    vorlak::draw_text_centered_xywh(*battle_screen, text_buffer, 607, 564 - margin, 193, 36, 1 << 20);
}

// Tries the shell's hook, then the battle loop's, and reads the palette from the picture only when
// neither is set. If that load fails the palette stays as it is.
void restore_palette() {
    if (shell_hook_table.restore_battle_palette) shell_hook_table.restore_battle_palette();
    else if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
    else if (vorlak::load_picture_palette("stuff.pcx", &main_palette, 10, 236) == vorlak::OK) main_palette.apply();
}

// The mask wraps both ways round the eight directions: one eighth back from 0 is -1 & 7 = 7. A
// negative view_direction counts as 0, and preference bit 0x40 reverses the sense of the turn.
void turn(int32_t eighths) {
    if (interface_prefs & 0x40) eighths = -eighths;
    view_direction = ((view_direction < 0 ? 0 : view_direction) + eighths) & 7;
}

bool network_game() { return (network_mode & 1) != 0 || scenario_number == -2; }

/// A network game goes on around the replay: the other players' messages are taken, and
/// Backspace held down talks to everyone. `talking` keeps the voice's state between frames.
void keep_network_going(int32_t& talking) {
    if (!network_game()) return;
    if (battle_loop_calls.drain_game_messages) battle_loop_calls.drain_game_messages();
    const int32_t talk = plat::async_key_down(plat::VK_BACK) ? 2 : 0;
    // The voice is called only when the key's state changes, not on each frame it is held.
    if (talk != talking && battle_loop_calls.voice) battle_loop_calls.voice(talk);
    talking = talk;
}

/// One frame's input; 1 when it changed something: the next frame is then drawn where the
/// input left the replay, without a step.
int32_t take_input(replay_controls& c, int32_t margin) {
    pump_mouse_input();
    vorlak::pump_key_message();
    int32_t redraw = 0;
    if (input_record.button == 1) {
        const int32_t px = input_record.pixel_x, py = input_record.pixel_y;
        // Clears the click so that the next frame does not act on it again.
        input_record.button = 0;
        // The bar's row is 44 pixels high: 556 to 599 without a margin, 516 to 559 with the
        // network game's 40. Above it a click moves the view, below it a click opens the chat.
        if (py >= 556 - margin && py < 600 - margin) {
            redraw = replay_bar_click(c, px);
        } else if (py < 556 - margin) {
            screen_to_map(input_record.design_x, input_record.design_y, view_centre.x, view_centre.y);
            redraw = 1;
        } else if (network_game() && shell_hook_table.open_chat) {
            shell_hook_table.open_chat();  // the chat band below the bar
            redraw = 1;
        }
    }
    int32_t ch = take_char();
    const int32_t full_key = take_key();
    const int32_t key = full_key & 0xFFFF;
    // While the line is being typed, and for Enter always, the characters are the chat's.
    if (ch != 0 && network_game() && battle_loop_calls.chat_key) {
        // 255 means the chat took the character. Clearing ch then keeps replay_character from
        // seeing it, so a "p" typed into a message does not pause the replay.
        if (battle_loop_calls.chat_key(ch, full_key) == 255) {
            ch = 0;
            redraw = 1;
        }
    }
    if (ch != 0) {
        if (replay_character(c, ch)) redraw = 1;
    } else {
        // Keys count only when no character is left to handle. Up sets direction 0 outright, while
        // the others turn from the present direction by one, two or four eighths.
        switch (key) {
        case plat::VK_UP: view_direction = 0; redraw = 1; break;
        case plat::VK_LEFT: turn(-1); redraw = 1; break;
        case plat::VK_RIGHT: turn(1); redraw = 1; break;
        case plat::VK_NEXT: turn(2); redraw = 1; break;
        case plat::VK_END: turn(-2); redraw = 1; break;
        case plat::VK_DOWN: turn(4); redraw = 1; break;
        default: break;
        }
    }
    return redraw;
}

}  // namespace

void draw_replay_frame(const replay_controls& c, const std::vector<int32_t>& starts, int32_t margin, int32_t stop_lit) {
    if (battle_screen == nullptr || c.frame < 0 || c.frame >= static_cast<int32_t>(starts.size())) return;
    // The drawing slots stand for the recorded units; whatever they hold comes back after.
    const unit_record kept_slots[SIDE_COUNT] = {unit_table[0][DRAW_SLOT], unit_table[1][DRAW_SLOT]};
    // Both slots start blank, so the recorded units inherit no flags or other fields from the
    // units that really hold them.
    for (auto& side : unit_table) {
        side[DRAW_SLOT] = unit_record{};
        side[DRAW_SLOT].id = -1;
        side[DRAW_SLOT].kind = UNIT_NONE;
        side[DRAW_SLOT].pending_formation = 255;
    }
    const int32_t kept_running = overlay_input.replay_running;
    overlay_input.replay_running = 1;
    draw_terrain_view(view_centre.x, view_centre.y);
    restore_sprite_queue();
    int32_t i = starts[static_cast<size_t>(c.frame)];
    // Unit words run up to the frame's closing word. The compare is unsigned because a word with
    // bit 31 set would be negative as int32_t and pass for a unit.
    for (; i < history_count && static_cast<uint32_t>(history_buffer[i]) < HISTORY_CLOSING; ++i)
        draw_recorded_unit(decode(static_cast<uint32_t>(history_buffer[i])));
    const uint32_t closing = i < history_count ? static_cast<uint32_t>(history_buffer[i]) : HISTORY_CLOSING;
    draw_sprite_queue();
    vorlak::set_blit_scale(1, 1);
    replay_bar_state bar{};
    bar.mode = c.mode;
    bar.paused = c.paused;
    bar.stop_lit = stop_lit;
    bar.artillery = show_replay_artillery;
    bar.objectives = show_replay_objectives;
    draw_replay_bar(*battle_screen, bar, margin);
    draw_clock(closing, margin);
    if (show_replay_objectives) draw_objective_labels(closing);
    if (network_game() && shell_hook_table.draw_chat_bar) shell_hook_table.draw_chat_bar();
    // Puts back the caller's value rather than 0, since run_replay keeps the flag set across all
    // its frames.
    overlay_input.replay_running = kept_running;
    unit_table[0][DRAW_SLOT] = kept_slots[0];
    unit_table[1][DRAW_SLOT] = kept_slots[1];
}

// Each round draws, presents, waits, then takes input, and steps only if the input changed
// nothing. The frame starts are worked out once, so the history must not change while the loop
// runs. The early returns come before any shared state is altered.
void run_replay() {
    if (history_count <= 0 || battle_screen == nullptr) return;
    const std::vector<int32_t> starts = history_frame_starts(history_buffer, history_count);
    if (starts.empty()) return;
    const int32_t margin = network_game() ? 40 : 0;
    restore_palette();
    load_replay_art();
    const int32_t kept_prefs = interface_prefs;
    interface_prefs |= PREF_REPLAY;
    zoom_level = 8;
    replay_controls c;
    c.frame_count = static_cast<int32_t>(starts.size());
    replay_running = 1;
    overlay_input.replay_running = 1;
    // Set on entry and again on exit, so that the key from before the replay does not carry into
    // it, nor the replay's key out of it.
    terrain_cache_key.x = -1;
    flush_input();
    checkpoint("replay_started");
    int32_t blink = 0, talking = 0;
    while (c.running) {
        const bool at_end = c.frame == 0 || c.frame == c.frame_count - 1;
        // The stop button is lit on every other drawing while the replay stands at its first or
        // last frame.
        draw_replay_frame(c, starts, margin, blink && at_end);
        present_screen();
        blink ^= 1;
        const int32_t wait = replay_frame_wait(c);
        // Without a wait the messages are pumped here instead, so the window still answers during
        // a wind.
        if (wait > 0) wait_hundredths(wait, 0);
        else vorlak::pump_all_messages();
        if (quit_flag) break;
        keep_network_going(talking);
        if (!take_input(c, margin)) step_replay(c);
    }
    // Ends the talk if Backspace is still held when the loop is left; no later frame would notice
    // its release.
    if (talking && battle_loop_calls.voice) battle_loop_calls.voice(0);
    interface_prefs = kept_prefs;
    replay_running = 0;
    overlay_input.replay_running = 0;
    terrain_cache_key.x = -1;
    vorlak::set_blit_scale(1, 1);
    flush_input();
    checkpoint("replay_ended");
}
