/** @file window_object.cpp Construction, destruction and the default event slots of the window base class. */
#include <algorithm>
#include <cstdlib>

#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace detail {

// Builds window objects, tears them down and supplies their default event slots. The constructor
// enters the object in a shared list and takes a reference on the window class; the destructor
// runs destroy, then undoes both. While system windows exist, their user data leads back to the
// object, and destroy clears it before they go. Code that has called out to a handler relies on
// these two records to learn whether the object is still there.
std::vector<window*>& live_windows() {
    static std::vector<window*> all;
    return all;
}

// The pointer is compared and not dereferenced, so it may already dangle. With a handle, a
// destroyed window counts as gone even if its object still exists, because destroy has cleared the
// user data.
bool still_alive(const window* w, plat::hwnd h) {
    if (h == 0) {
        const auto& all = live_windows();
        return std::find(all.begin(), all.end(), w) != all.end();
    }
    return plat::is_window(h) && window_from_hwnd(h) == w;
}

bool passes_modal_filter(const window* w) {
    const window* m = modal_window();
    if (m == nullptr || w == m) return true;
    // The frame is preferred because title buttons and own scroll bars live in it, beside the
    // client window, and would fail a test against the client alone.
    const plat::hwnd outer = m->frame_hwnd() ? m->frame_hwnd() : m->hwnd();
    return outer != 0 && w->hwnd() != 0 && plat::is_child_of(outer, w->hwnd());
}

}  // namespace detail

window* window_from_hwnd(plat::hwnd w) {
    if (w == 0 || !plat::is_window(w)) return nullptr;
    return reinterpret_cast<window*>(plat::get_window_user_data(w));
}

window::window() {
    frame_ = library_frame_defaults();
    detail::live_windows().push_back(this);
    // The result can be ignored here: the reference counts even when the system refuses the class,
    // so the destructor's release stays balanced.
    register_window_class();
}

window::~window() {
    // Any derived part is already gone, so this is the base teardown. It comes before the class
    // reference is dropped, so the system windows are gone when the last reference unregisters the
    // class.
    window::destroy();
    auto& all = detail::live_windows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    unregister_window_class();
}

void window::destroy() {
    hide();
    if (style_ & WINDOW_FOCUS_CHILD) leave_parent_focus();
    const plat::hwnd client = hwnd_;
    if (client != 0 && plat::is_window(client)) {
        pump_window_messages(client, frame_hwnd_);
        // Children's objects go first; windows living in the frame (title buttons, own scroll
        // bars, the menu bar) are not below the client window and are handled further down.
        // Each child is looked up again because destroying one may take others with it.
        for (plat::hwnd child : plat::child_windows(client, true)) {
            window* w = window_from_hwnd(child);
            // A child's frame carries the same object as its client window. Matching on the client
            // handle destroys the object through one of them, and a handle that died with an
            // earlier child gives null.
            if (w != nullptr && w != this && w->hwnd_ == child) w->destroy();
        }
    }
    forget_window_references(this);
    if (client != 0) {
        // Messages sent while the system window is being destroyed now find no object and cannot
        // reach this half-dismantled one.
        plat::set_window_user_data(client, 0);
        plat::destroy_window(client);
    }
    custom_cursor_ = nullptr;
    system_cursor_ = 0;
    realized_palette_serial_ = 0;
    delete_title_buttons();
    delete vscroll_bar_;
    delete hscroll_bar_;
    // The pointers are nulled because destroy runs again from the destructor after an explicit
    // call, and deleting null does nothing.
    vscroll_bar_ = hscroll_bar_ = nullptr;
    if (frame_hwnd_ != 0) {
        plat::set_window_user_data(frame_hwnd_, 0);
        plat::destroy_window(frame_hwnd_);
    }
    hwnd_ = frame_hwnd_ = 0;
    dc_ = 0;
    focus_list_.clear();
    menu_ = nullptr;
    frame_ = library_frame_defaults();
    // The title is released with free, so whatever stores title_ must allocate it with malloc or a
    // relative of it.
    std::free(title_);
    title_ = nullptr;
    background_color_ = 0;
    style_ = 0;
    parent_ = nullptr;
    dc_clip_set_ = false;
    caption_height_ = resize_border_ = 0;
    client_rect_ = outer_rect_ = clip_rect_ = vorlak::rect{};
    callbacks = window_callbacks{};
}

void window::delete_title_buttons() {
    delete close_button_;
    delete maximize_button_;
    delete minimize_button_;
    close_button_ = maximize_button_ = minimize_button_ = nullptr;
}

void window::get_rect(vorlak::rect* out) const {
    if (out) *out = outer_rect_;
}
void window::get_client_rect(vorlak::rect* out) const {
    if (out) *out = client_rect_;
}
void window::get_clip_rect(vorlak::rect* out) const {
    if (out) *out = clip_rect_;
}

void window::set_title_shadow(int32_t index, int32_t dx, int32_t dy) {
    frame_.title_shadow_color = index;
    frame_.title_shadow_dx = dx;
    frame_.title_shadow_dy = dy;
}

void window::set_frame_line_colors(int32_t light, int32_t dark) {
    frame_.frame_light_color = light;
    frame_.frame_dark_color = dark;
}

// Default slots: nothing happens, key handlers report "not handled", the modal loop goes on.
void window::on_size(int32_t, int32_t) {}
void window::on_close() {}
void window::on_mouse_move(int32_t, int32_t) {}
void window::on_click(int32_t, int32_t) {}
void window::on_left_down(int32_t, int32_t) {}
void window::on_left_up(int32_t, int32_t) {}
void window::on_right_click(int32_t, int32_t) {}
void window::on_right_down(int32_t, int32_t) {}
void window::on_right_up(int32_t, int32_t) {}
int32_t window::on_char(int32_t, int32_t) { return 0; }
int32_t window::on_key_down(int32_t) { return 0; }
int32_t window::on_key_up(int32_t) { return 0; }
void window::on_left_double_click(int32_t, int32_t) {}
void window::on_right_double_click(int32_t, int32_t) {}
void window::on_child_held(int32_t) {}
void window::on_child_released(int32_t) {}
void window::on_child_pressed(int32_t) {}
void window::on_command(int32_t) {}
void window::on_scroll_end(int32_t, int32_t) {}
void window::on_scroll(int32_t, int32_t) {}
void window::on_reserved(int32_t) {}
void window::on_focus(int32_t) {}
void window::on_close_box() {}
void window::on_child_changed(int32_t) {}
void window::on_child_activated(int32_t) {}
int32_t window::modal_tick() { return 1; }
void window::redraw() {}
void window::flush() {}

}  // namespace vorlak
