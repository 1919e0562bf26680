/** @file edge_scroll_repeat.cpp The view that keeps scrolling, drawn frame by frame, while the pointer rests at the screen's edge in a single-player battle. */
#include "game/battle/battle_input.h"

#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "vorlak/core/pump.h"

namespace {

/// One frame of the scroll lasts at least one pacing slice of the battle, so that the view
/// crosses the field at the same speed on a fast machine as on a slow one.
constexpr uint32_t FRAME_MS = 16;

/// A key, a button or a close request the player gave meanwhile: the scroll stops and leaves
/// it where it is, in its order, for the battle's own input pass.
bool player_input_waits() {
    if (quit_flag || key_state.last_key != 0 || key_state.last_char != 0) return true;
    plat::message m;
    return plat::peek_message(m, 0, vorlak::KEYBOARD_FIRST, vorlak::KEYBOARD_LAST, plat::PM_NOREMOVE) ||
           plat::peek_message(m, 0, plat::WM_LBUTTONDOWN, vorlak::MOUSE_LAST, plat::PM_NOREMOVE) ||
           plat::peek_message(m, 0, plat::WM_SYSCOMMAND, plat::WM_SYSCOMMAND, plat::PM_NOREMOVE);
}

/// The pointer where it is now (the input record keeps where the last click was), one step.
int32_t step_at_pointer() {
    const plat::point p = plat::cursor_pos();
    return edge_scroll_and_hover(p.x * 2 / 5, p.y * 2 / 5, held_modifiers());
}

/// Waits out the rest of the frame begun at `began` while the program's other messages (the
/// timers, the sound and network services, a close) and the scripted player go on; false
/// when input arrived meanwhile.
bool rest_of_frame(uint32_t began) {
    for (;;) {
        vorlak::pump_other_messages();
        harness_service();
        if (player_input_waits()) return false;
        const uint32_t spent = plat::now_ms() - began;
        if (spent >= FRAME_MS) return true;
        plat::sleep_ms(FRAME_MS - spent < 4 ? FRAME_MS - spent : 4);
    }
}

}  // namespace

int32_t scroll_while_at_edge() {
    int32_t frames = 0;
    if (!step_at_pointer()) return frames;
    // A network battle takes this one step, which the next sub-step draws: the other
    // machines must not wait on this one's scrolling.
    if (network_battle()) return frames;
    for (;;) {
        // At the map's border the view cannot follow the pointer: the battle goes on, or it
        // would stand still for as long as the pointer rested there.
        if (view_request.x == view_centre.x && view_request.y == view_centre.y) return frames;
        const uint32_t began = plat::now_ms();
        const map_point before = view_centre;
        draw_view_now();
        ++frames;
        if (view_centre.x == before.x && view_centre.y == before.y) return frames;  // no view to move
        if (!rest_of_frame(began)) return frames;
        if (!step_at_pointer()) return frames;
    }
}
