/** @file edge_scroll_repeat.cpp The view that keeps scrolling, drawn frame by frame, while the pointer rests at the screen's edge in a single-player battle. */
#include "game/battle/battle_input.h"

#include "game/battle/battle_loop.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "vorlak/core/pump.h"

namespace {

/// One scrolled frame lasts as long as a frame of the battle itself at its speed (the
/// loop's 16 ms slices of one sub-step), so the view moves one step per drawn frame as the
/// loop moves it in a network battle, on a fast machine as on a slow one, and a player can
/// stop it where he wants. The fastest speed paces no ticks; its frames scroll at the pace
/// of the fastest paced one.
uint32_t scroll_frame_ms() {
    const int32_t slices = slices_for_speed(game_speed > 2 ? 2 : game_speed);
    return 16u * static_cast<uint32_t>(slices);
}

/// A close request (or a quit already decided) stops the scroll. Keys and clicks do not:
/// they wait in their order for the battle's input pass, and the view goes on scrolling
/// while the pointer stays at the edge.
bool close_requested() {
    if (quit_flag) return true;
    plat::message m;
    return plat::peek_message(m, 0, plat::WM_SYSCOMMAND, plat::WM_SYSCOMMAND, plat::PM_NOREMOVE);
}

/// The pointer where it is now (the input record keeps where the last click was), one step.
int32_t step_at_pointer() {
    const plat::point p = plat::cursor_pos();
    return edge_scroll_and_hover(p.x * 2 / 5, p.y * 2 / 5, held_modifiers());
}

/// Waits out the rest of the frame begun at `began` while the program's other messages (the
/// timers, the sound and network services, a close) and the scripted player go on; false
/// when the program is asked to close meanwhile.
bool rest_of_frame(uint32_t began) {
    const uint32_t frame_ms = scroll_frame_ms();
    for (;;) {
        vorlak::pump_other_messages();
        harness_service();
        if (close_requested()) return false;
        const uint32_t spent = plat::now_ms() - began;
        if (spent >= frame_ms) return true;
        plat::sleep_ms(frame_ms - spent < 4 ? frame_ms - spent : 4);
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
