/** @file scroll_bar_input.cpp The scroll bar's mouse, arrow and key handling with its reports and the fixed-rate auto-repeat. */
#include <algorithm>

#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace detail {
// Turns mouse, arrow and key events into changes of position_ and reports them to the parent
// first, then to the callback. A press in the trough pages repeatedly, kept going by mouse moves
// that on_mouse_move posts to its own window; a press on the thumb drags it; held arrows arrive
// through on_child_held. Paging and arrows share the timer state in repeat_due. A receiver may
// destroy the bar, so after a report the handlers check that it still exists before touching a
// member.
void set_scroll_key_flag(int32_t value);
}  // namespace detail

namespace {

// The right and bottom edges lie outside: at a width of 16, x = 15 is in and x = 16 is not.
bool inside_bar(const window& w, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w.client_width() && y < w.client_height();
}

}  // namespace

// The values are copied first because on_scroll may destroy the bar; the callback is then skipped.
void scroll_bar::report_change() {
    const plat::hwnd h = hwnd();
    const int32_t id = id_;
    const int32_t value = reported();
    const scroll_callback fn = change_callback_;
    if (window* p = parent()) {
        set_current_window(p);
        p->on_scroll(id, value);
        if (!detail::still_alive(this, h)) return;
    }
    if (fn) fn(id, value);
}

void scroll_bar::report_end() {
    const plat::hwnd h = hwnd();
    const int32_t id = id_;
    const int32_t value = reported();
    const scroll_callback fn = end_callback_;
    if (window* p = parent()) {
        set_current_window(p);
        p->on_scroll_end(id, value);
        if (!detail::still_alive(this, h)) return;
    }
    if (fn) fn(id, value);
}

bool scroll_bar::repeat_due(int32_t delay) {
    // One step at the press, the next `delay` later, then one per interval: the rate does not
    // depend on how fast the message loop turns, and a late pass takes one step, not a burst.
    const uint32_t now = plat::now_ms();
    // With a delay of 500 and a press at 1000, steps fall due at 1000, 1500, 1550 and so on.
    if (!repeating_) {
        repeating_ = 1;
        repeat_start_ = last_step_ = now;
        return true;
    }
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past
    // zero.
    if (now - repeat_start_ < uint32_t(delay)) return false;
    if (repeating_ == 1 || now - last_step_ >= SCROLL_REPEAT_INTERVAL_MS) {
        repeating_ = 2;  // the delay is over
        last_step_ = now;
        return true;
    }
    return false;
}

// A press on the thumb, its edges included, leaves the direction at 0, which on_mouse_move treats
// as a drag.
void scroll_bar::on_left_down(int32_t x, int32_t y) {
    const vorlak::rect t = thumb_rect();
    const int32_t along = is_horizontal() ? x : y;
    const int32_t before = is_horizontal() ? t.left : t.top;
    const int32_t after = is_horizontal() ? t.right : t.bottom;
    page_direction_ = 0;
    if (along < before) page_direction_ = -1;
    if (along > after) page_direction_ = 1;
    // on_mouse_move ignores calls while this window lacks the mouse capture, so the redirect has
    // to start before the call below.
    begin_mouse_redirect();
    if (page_direction_ != 0) {
        // With the repeat cleared, repeat_due answers true at once and the first page step comes
        // with the press.
        repeating_ = 0;
        on_mouse_move(x, y);
    }
}

void scroll_bar::on_mouse_move(int32_t x, int32_t y) {
    const plat::hwnd h = hwnd();
    if (h == 0 || plat::get_capture() != h || !inside_bar(*this, x, y)) return;
    detail::set_scroll_key_flag(0);
    const int32_t old = position_;
    const bool horizontal = is_horizontal();
    const int32_t along = horizontal ? x : y;
    if (page_direction_ == 0) {
        const int32_t s = rect_width(thumb_);
        const int32_t c = along - s - (outline_ != -1 ? 1 : 0);
        const int64_t travel = int64_t(length()) - 3 * int64_t(s) - (outline_ != -1 ? 2 : 0);
        // A bar too short for its arrows and thumb has no travel: the position is the minimum.
        int64_t value = minimum_;
        // The value is the one whose thumb would be centred on the pointer. With length 200, a
        // 16-pixel thumb, no outline and range 0 to 168, a pointer at 100 gives c = 84 and 168 *
        // (84 - 8) / 152 = 84.
        if (travel > 0) value += (int64_t(maximum_) - minimum_) * (int64_t(c) - s / 2) / travel;
        position_ = int32_t(std::clamp<int64_t>(value, minimum_, maximum_));
        drag_point_ = c;
    } else {
        if (repeat_due(2 * SCROLL_REPEAT_DELAY_MS)) {
            const vorlak::rect t = thumb_;
            // Paging stops once the thumb has reached the pointer, even with the button still
            // down.
            const bool beyond = page_direction_ > 0 ? along > (horizontal ? t.right : t.bottom)
                                                    : along < (horizontal ? t.left : t.top);
            if (beyond) {
                // Added in 64 bits so that a large page step cannot overflow before the clamp.
                const int64_t moved = int64_t(position_) + int64_t(page_direction_) * page_step_;
                position_ = int32_t(std::clamp<int64_t>(moved, minimum_, maximum_));
            }
        }
        // Keep the repeat going while the button is held: a move to where the pointer is.
        if (plat::async_key_down(plat::VK_LBUTTON))
            plat::post_message(h, plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::make_point_param(x, y));
    }
    if (position_ != old) {
        report_change();
        if (!detail::still_alive(this, h)) return;
    }
    redraw();
    flush();
}

void scroll_bar::on_left_up(int32_t, int32_t) {
    repeating_ = 0;
    redraw();
    flush();
    end_mouse_redirect();
}

void scroll_bar::on_click(int32_t, int32_t) {
    const plat::hwnd h = hwnd();
    detail::set_scroll_key_flag(0);
    repeating_ = 0;
    report_end();
    if (!detail::still_alive(this, h)) return;
    // Without a drag point the redraw puts the thumb where the position says.
    drag_point_ = -1;
    redraw();
    flush();
}

// An arrow moves the position by one whatever the page step; at the end of the range nothing
// changes and nothing is reported.
void scroll_bar::on_child_held(int32_t id) {
    const plat::hwnd h = hwnd();
    if (!repeat_due(SCROLL_REPEAT_DELAY_MS)) return;
    detail::set_scroll_key_flag(0);
    const int32_t old = position_;
    if (id == 1 && position_ > minimum_) --position_;
    if (id == 2 && position_ < maximum_) ++position_;
    if (position_ != old) {
        report_change();
        if (!detail::still_alive(this, h)) return;
    }
    drag_point_ = -1;
    redraw();
    flush();
}

void scroll_bar::on_command(int32_t) {
    const plat::hwnd h = hwnd();
    repeating_ = 0;
    detail::set_scroll_key_flag(0);
    report_end();
    if (!detail::still_alive(this, h)) return;
    drag_point_ = -1;
    redraw();
}

// Horizontal bars take End and Home, vertical bars Page Up and Page Down; other keys return 0. A
// key counts as a finished action: report_end runs without report_change, even if the position
// stayed the same.
int32_t scroll_bar::on_char(int32_t, int32_t key) {
    // Set before the report, so a receiver can read scroll_key_flag during it.
    detail::set_scroll_key_flag(1);
    const plat::hwnd h = hwnd();
    const bool horizontal = is_horizontal();
    if (horizontal && key == int32_t(plat::VK_END)) {
        position_ = maximum_;
    } else if (horizontal && key == int32_t(plat::VK_HOME)) {
        position_ = minimum_;
    } else if (!horizontal && key == int32_t(plat::VK_PRIOR)) {
        position_ = int32_t(std::max<int64_t>(int64_t(position_) - page_step_, minimum_));
    } else if (!horizontal && key == int32_t(plat::VK_NEXT)) {
        position_ = int32_t(std::min<int64_t>(int64_t(position_) + page_step_, maximum_));
    } else {
        return 0;
    }
    report_end();
    if (!detail::still_alive(this, h)) return 1;
    drag_point_ = -1;
    redraw();
    flush();
    return 1;
}

}  // namespace vorlak
