/** @file window_cursor.cpp A window's cursor, the mouse redirect and the window's own scroll bars as seen from the window. */
#include "plat/cursor.h"
#include "plat/input.h"
#include "plat/window.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

// Chooses the pointer shape for a window, directs mouse input to it and forwards scroll settings
// to its own scroll bars. A custom cursor and a system cursor exclude each other: setting one
// clears the other, and apply_cursor() then shows the result. The scroll methods go through the
// optional hooks of window_parts(), so they do nothing when the bar or the hook is absent.
constexpr int32_t FIRST_SYSTEM_CURSOR = 32512;
constexpr int32_t LAST_SYSTEM_CURSOR = 32650;

void show_system_cursor(int32_t id) {
    plat::cursor_handle c = plat::load_system_cursor(id);
    // A number inside the standard range that names no shape shows the arrow rather than
    // hiding the pointer.
    if (c == 0) c = plat::load_system_cursor(plat::CURSOR_ARROW);
    plat::set_cursor(c);
}

}  // namespace

// Stores the pointer and not a copy, so the cursor must outlive its use here. Null goes back to
// the arrow; a cursor without a handle is refused and the present one stays.
result window::set_cursor(cursor* c) {
    if (c != nullptr && c->handle() == 0) return NOT_INITED;
    custom_cursor_ = c;
    system_cursor_ = 0;
    apply_cursor();
    return OK;
}

// Only numbers from 32512 to 32650 are accepted, both ends included; a refused one leaves the
// present cursor in place.
result window::set_system_cursor(int32_t id) {
    if (id < FIRST_SYSTEM_CURSOR || id > LAST_SYSTEM_CURSOR) return INVALID_PARAM;
    system_cursor_ = id;
    custom_cursor_ = nullptr;
    apply_cursor();
    return OK;
}

void window::apply_cursor() {
    if (custom_cursor_ != nullptr) {
        plat::set_cursor(custom_cursor_->handle());
        return;
    }
    // 0 means that no system cursor was chosen, which shows the arrow.
    show_system_cursor(system_cursor_ != 0 ? system_cursor_ : plat::CURSOR_ARROW);
}

// Without a system window this clears the redirect, since hwnd_ is then 0.
void window::begin_mouse_redirect() {
    detail::set_mouse_redirect(hwnd_);
    if (hwnd_ != 0) plat::set_capture(hwnd_);
}

void window::end_mouse_redirect() {
    // Only the window that holds the redirect may end it; one taken over by another window stays.
    if (hwnd_ != 0 && mouse_redirect() == hwnd_) detail::set_mouse_redirect(0);
}

void window::set_vscroll_pos(int32_t position) {
    if (vscroll_bar_ != nullptr && window_parts().scroll_set_position) window_parts().scroll_set_position(vscroll_bar_, position);
}
void window::set_hscroll_pos(int32_t position) {
    if (hscroll_bar_ != nullptr && window_parts().scroll_set_position) window_parts().scroll_set_position(hscroll_bar_, position);
}
// 0 can mean a bar at position 0 as well as no bar or no hook.
int32_t window::vscroll_pos() const {
    return vscroll_bar_ != nullptr && window_parts().scroll_position ? window_parts().scroll_position(vscroll_bar_) : 0;
}
int32_t window::hscroll_pos() const {
    return hscroll_bar_ != nullptr && window_parts().scroll_position ? window_parts().scroll_position(hscroll_bar_) : 0;
}
void window::set_vscroll_range(int32_t first, int32_t last) {
    if (vscroll_bar_ != nullptr && window_parts().scroll_set_range) window_parts().scroll_set_range(vscroll_bar_, first, last);
}
void window::set_hscroll_range(int32_t first, int32_t last) {
    if (hscroll_bar_ != nullptr && window_parts().scroll_set_range) window_parts().scroll_set_range(hscroll_bar_, first, last);
}
void window::set_vscroll_step(int32_t step) {
    if (vscroll_bar_ != nullptr && window_parts().scroll_set_step) window_parts().scroll_set_step(vscroll_bar_, step);
}
void window::set_hscroll_step(int32_t step) {
    if (hscroll_bar_ != nullptr && window_parts().scroll_set_step) window_parts().scroll_set_step(hscroll_bar_, step);
}

// Both bars get the same function, so a callback is shared by the vertical and the horizontal one.
void window::set_scroll_end_callback(scroll_callback fn) {
    const auto set = window_parts().scroll_set_end_callback;
    if (set == nullptr) return;
    if (vscroll_bar_ != nullptr) set(vscroll_bar_, fn);
    if (hscroll_bar_ != nullptr) set(hscroll_bar_, fn);
}

void window::set_scroll_change_callback(scroll_callback fn) {
    const auto set = window_parts().scroll_set_change_callback;
    if (set == nullptr) return;
    if (vscroll_bar_ != nullptr) set(vscroll_bar_, fn);
    if (hscroll_bar_ != nullptr) set(hscroll_bar_, fn);
}

}  // namespace vorlak
