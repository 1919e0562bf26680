/** @file window_events.cpp Delivery of events to a window: size, close, mouse, characters and keys down its focus chain. */
#include <utility>
#include <vector>

#include "plat/window.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_events.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

// The (0, key) character events handed out during the key press being delivered, with their
// results: a window that is reached again by the same press (from its parent's delivery and
// from its own) answers from here instead of seeing the event twice.
std::vector<std::pair<const window*, int32_t>>* g_zero_chars = nullptr;

// Null means that no key press is being delivered or that this window has no result yet. The
// pointer leads into the vector, so read it before another result is added.
const int32_t* delivered_zero_char(const window* w) {
    if (g_zero_chars == nullptr) return nullptr;
    for (const auto& [who, res] : *g_zero_chars)
        if (who == w) return &res;
    return nullptr;
}

constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_TAB = 9;

}  // namespace

// With only_if_none a scope inside a running key press joins that press and its list. Without it a
// fresh list is opened even inside another press, which hides the outer results until this scope
// ends.
key_press_scope::key_press_scope(bool only_if_none) : outer_(g_zero_chars) {
    if (only_if_none && g_zero_chars != nullptr) return;
    g_zero_chars = &delivered_;
    opened_ = true;
}

key_press_scope::~key_press_scope() {
    // The list lives in this object, so the global must stop pointing to it here. Scopes have to
    // end in reverse order of opening for the right outer list to return; a scope that only joined
    // restores nothing.
    if (opened_) g_zero_chars = outer_;
}

// Places the scroll bars, then tells the callback, then on_size(), and last lays out the title
// buttons. With the client at (4, 20), a size of 300 x 200 and a bar of 16, the vertical bar goes
// to (304, 20) and is 16 x 200.
void window::size_event(int32_t width, int32_t height) {
    // Kept because a callback may destroy the window: still_alive() compares against this handle,
    // and no member may be touched after a callback until it has agreed.
    const plat::hwnd h = hwnd_;
    set_current_window(this);
    // Own scroll bars sit right of and below the client area, inside the frame.
    const int32_t bar = window_parts().scroll_bar_size;
    if (vscroll_bar_ != nullptr) {
        vscroll_bar_->move(client_rect_.left + width, client_rect_.top);
        vscroll_bar_->resize(bar, height, 0);
    }
    if (hscroll_bar_ != nullptr) {
        hscroll_bar_->move(client_rect_.left, client_rect_.top + height);
        hscroll_bar_->resize(width, bar, 0);
    }
    if (callbacks.size != nullptr) {
        callbacks.size(width, height);
        if (!detail::still_alive(this, h)) return;
    }
    on_size(width, height);
    if (!detail::still_alive(this, h)) return;
    layout_title_buttons();
}

// The callback runs before on_close(), which is skipped if the callback already destroyed the
// window.
void window::close_event() {
    const plat::hwnd h = hwnd_;
    set_current_window(this);
    if (callbacks.close != nullptr) {
        callbacks.close();
        if (!detail::still_alive(this, h)) return;
    }
    on_close();
}

// Events stopped by the modal filter or sent to an inert window are dropped without a trace.
// Otherwise the callback comes first and the window's own handler second.
void window::mouse_event(mouse_kind kind, int32_t x, int32_t y) {
    if (!detail::passes_modal_filter(this)) return;
    if (style_ & WINDOW_INERT) return;
    const plat::hwnd h = hwnd_;
    set_current_window(this);
    point_callback cb = nullptr;
    switch (kind) {
    case mouse_kind::move: cb = callbacks.mouse_move; break;
    case mouse_kind::click: cb = callbacks.left_click; break;
    case mouse_kind::left_down: cb = callbacks.left_down; break;
    case mouse_kind::left_up: cb = callbacks.left_up; break;
    case mouse_kind::right_click: cb = callbacks.right_click; break;
    case mouse_kind::right_down: cb = callbacks.right_down; break;
    case mouse_kind::right_up: cb = callbacks.right_up; break;
    case mouse_kind::left_double_click: cb = callbacks.left_double_click; break;
    case mouse_kind::right_double_click: cb = callbacks.right_double_click; break;
    }
    if (cb != nullptr) {
        cb(x, y);
        if (!detail::still_alive(this, h)) return;
    }
    // A second switch is needed because the liveness check has to stand between the callback and
    // the handler.
    switch (kind) {
    case mouse_kind::move: on_mouse_move(x, y); break;
    case mouse_kind::click: on_click(x, y); break;
    case mouse_kind::left_down: on_left_down(x, y); break;
    case mouse_kind::left_up: on_left_up(x, y); break;
    case mouse_kind::right_click: on_right_click(x, y); break;
    case mouse_kind::right_down: on_right_down(x, y); break;
    case mouse_kind::right_up: on_right_up(x, y); break;
    case mouse_kind::left_double_click: on_left_double_click(x, y); break;
    case mouse_kind::right_double_click: on_right_double_click(x, y); break;
    }
}

// Offers a character to the menu bar, then the focused window below, then this window's callback
// and on_char(). Nonzero means handled and stops the windows further out from running their own
// handlers. Key presses without a character come as character 0 and are delivered once per press.
int32_t window::char_event(int32_t character, int32_t key) {
    if (style_ & WINDOW_INERT) return 0;
    if (character == 0) {
        if (const int32_t* earlier = delivered_zero_char(this)) return *earlier;
    }
    const plat::hwnd h = hwnd_;
    // The menu bar sees the keys first: its accelerators, and Enter and Escape of an open menu.
    if (menu_ != nullptr && window_parts().menu_bar_char != nullptr) {
        const int32_t taken = window_parts().menu_bar_char(menu_, character, key);
        // A window destroyed by the menu command also counts as handled, since nothing is left to
        // deliver to.
        if (!detail::still_alive(this, h) || taken != 0) return 1;
    }
    // Enter, Shift+Enter and Escape are commands at every level, outermost first. Only the
    // typed character counts: Shift+Enter also reaches here as a key without character
    // (modifier bits included), and one press must not raise the command twice.
    if (character != 0 && (key == KEY_ENTER || key == KEY_ENTER + KEY_SHIFT || key == KEY_ESCAPE)) {
        set_current_window(this);
        // The command does not use up the character: it still goes down the focus chain, where
        // each window reached raises its own command, and then to the handlers below.
        on_command(key == KEY_ESCAPE ? COMMAND_CANCEL : COMMAND_OK);
        if (!detail::still_alive(this, h)) return 1;
    }
    if (focus_list_.count() > 0) {
        window* focused = focus_list_.current();
        // Tab moves the focus on and is not passed to the focused window, but this window's own
        // handlers still see it.
        if (key == KEY_TAB) {
            focused->focus_next();
        } else {
            const int32_t handled = focused->char_event(character, key);
            if (!detail::still_alive(this, h)) return 1;
            if (handled != 0) {
                // Recorded so that a second arrival in the same press returns 1 at once and does
                // not go down the chain again.
                if (character == 0 && g_zero_chars != nullptr) g_zero_chars->emplace_back(this, 1);
                return 1;
            }
        }
        if (!detail::still_alive(this, h)) return 1;
    }
    set_current_window(this);
    int32_t res = 0;
    if (callbacks.character != nullptr) {
        res = callbacks.character(character, key);
        if (!detail::still_alive(this, h)) return res;
    }
    res += on_char(character, key);
    // A result of 0 is recorded too, or an unhandled key would reach the handlers twice.
    if (character == 0 && g_zero_chars != nullptr) g_zero_chars->emplace_back(this, res);
    return res;
}

// Goes from the inside out: the focused window with its scroll bars, then this window's scroll
// bars, then the key callback and on_key_down(). The first nonzero answer from a scroll bar or the
// focused window ends the delivery.
int32_t window::key_down_event(int32_t key) {
    if (style_ & WINDOW_INERT) return 0;
    // A call from outside the keyboard rule is a key press of its own.
    key_press_scope press(true);
    const plat::hwnd h = hwnd_;
    // Only keys that yield no character are also handed on as a (0, key) character event.
    const bool no_char = key_to_char(key) == 0;
    bool char_given = false;
    if (focus_list_.count() > 0) {
        window* c = focus_list_.current();
        const plat::hwnd ch = c->hwnd_;
        if (c->vscroll_bar_ != nullptr) {
            // A scroll bar gets the key before its window, so a key it uses never reaches the
            // window's handlers.
            if (c->vscroll_bar_->on_char(0, key) != 0) return 1;
            if (!detail::still_alive(c, ch)) return 1;
            if (no_char) {
                c->char_event(0, key);
                char_given = true;
            }
        }
        if (detail::still_alive(c, ch) && c->hscroll_bar_ != nullptr) {
            if (c->hscroll_bar_->on_char(0, key) != 0) return 1;
            if (!detail::still_alive(c, ch)) return 1;
            if (!char_given && no_char) c->char_event(0, key);
        }
        // char_given stays false here, so this window's own char_event() below may run and pass
        // the key to c again. If c recorded a result for this press, it answers from the list
        // without seeing the event twice.
        if (detail::still_alive(c, ch) && c->vscroll_bar_ == nullptr && c->hscroll_bar_ == nullptr && no_char)
            c->char_event(0, key);
        if (detail::still_alive(c, ch) && c->key_down_event(key) != 0) return 1;
        if (!detail::still_alive(this, h)) return 1;
    }
    if (vscroll_bar_ != nullptr) {
        if (vscroll_bar_->on_char(0, key) != 0) return 1;
        if (!detail::still_alive(this, h)) return 1;
        if (!char_given && no_char) {
            char_event(0, key);
            char_given = true;
            if (!detail::still_alive(this, h)) return 1;
        }
    }
    if (hscroll_bar_ != nullptr) {
        if (hscroll_bar_->on_char(0, key) != 0) return 1;
        if (!detail::still_alive(this, h)) return 1;
        if (!char_given && no_char) {
            char_event(0, key);
            if (!detail::still_alive(this, h)) return 1;
        }
    }
    // Only in this case, without scroll bars, does a nonzero character result end the delivery;
    // with bars the key callback still follows.
    if (vscroll_bar_ == nullptr && hscroll_bar_ == nullptr && !char_given && no_char) {
        if (char_event(0, key) != 0) return 1;
        if (!detail::still_alive(this, h)) return 1;
    }
    // Set again because delivery to the focused window made that one current.
    set_current_window(this);
    int32_t res = 0;
    if (callbacks.key_down != nullptr) {
        res = callbacks.key_down(key);
        if (!detail::still_alive(this, h)) return res;
    }
    return res + on_key_down(key);
}

// Follows the same inside-out order as key_down_event(), but without scroll bars or character
// events. A nonzero answer from the focused window keeps the key from this one.
int32_t window::key_up_event(int32_t key) {
    if (style_ & WINDOW_INERT) return 0;
    const plat::hwnd h = hwnd_;
    if (focus_list_.count() > 0) {
        if (focus_list_.current()->key_up_event(key) != 0) return 1;
        if (!detail::still_alive(this, h)) return 1;
    }
    set_current_window(this);
    int32_t res = 0;
    if (callbacks.key_up != nullptr) {
        res = callbacks.key_up(key);
        if (!detail::still_alive(this, h)) return res;
    }
    return res + on_key_up(key);
}

}  // namespace vorlak
