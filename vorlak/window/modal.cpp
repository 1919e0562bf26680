/** @file modal.cpp The modal stack and its loop, showing and hiding a window. */
#include "plat/input.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

result window::run_modal(idle_function idle) {
    // A full stack is refused where the caller sees it, rather than looking like a choice.
    if (modal_count() >= MODAL_STACK_DEPTH) return OUT_OF_RESOURCES;
    // A window that cannot be shown could never receive what ends its loop.
    if (hwnd_ == 0 || !plat::is_window(hwnd_)) return NOT_INITED;
    detail::modal_push(this);
    plat::release_capture();
    show();
    // The object may be destroyed by a handler; destroy takes it off the stack, so the first
    // test ends the loop before the object is touched again.
    while (modal_window() == this && modal_tick() != 0 && (idle == nullptr || idle() != 0)) pump_message();
    pump_all_messages();
    return OK;
}

void window::end_modal() { detail::modal_pop_if_top(this); }

void window::show() {
    if (hwnd_ == 0 || !plat::is_window(hwnd_)) return;
    const plat::hwnd h = hwnd_;
    size_event(client_width(), client_height());
    if (!detail::still_alive(this, h)) return;
    redraw();
    if (!detail::still_alive(this, h)) return;
    const window_part_hooks& parts = window_parts();
    if (menu_ != nullptr && parts.menu_bar_window != nullptr) {
        if (window* bar = parts.menu_bar_window(menu_)) bar->redraw();
        if (!detail::still_alive(this, h)) return;
    }
    if (focus_list_.count() > 0) {
        focus_list_.current()->on_focus(1);
        if (!detail::still_alive(this, h)) return;
    }
    const plat::hwnd outer = frame_hwnd_ != 0 ? frame_hwnd_ : hwnd_;
    plat::show_window(outer, plat::SW_SHOW);
    plat::bring_to_top(outer);
}

void window::hide() {
    if (hwnd_ == 0 || !plat::is_visible(hwnd_)) return;
    const plat::hwnd client = hwnd_;
    const plat::hwnd frame = frame_hwnd_;
    if (plat::get_capture() == client) plat::release_capture();
    for (plat::hwnd child : plat::child_windows(client, true)) {
        if (plat::get_capture() == child) plat::release_capture();
        window* w = window_from_hwnd(child);
        if (w != nullptr && w == modal_window()) w->end_modal();
    }
    // Keyboard input waiting in the queue is bound to a system window only when it is taken,
    // and hiding hands the keyboard to another window: what was typed for this one is dropped
    // while it still is the receiver.
    discard_window_input(client, frame);
    plat::show_window(frame != 0 ? frame : client, plat::SW_HIDE);
    if (modal_window() == this) end_modal();
    discard_window_input(client, frame);
    pump_window_messages(client, frame);
    pump_paint_messages();
}

}  // namespace vorlak
