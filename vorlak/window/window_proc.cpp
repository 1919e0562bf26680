/** @file window_proc.cpp The two window procedures: messages of client and frame windows turned into event deliveries. */
#include "plat/cursor.h"
#include "plat/dc.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_events.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

// Turns system messages into event calls on window objects. Both procedures look up the object by
// handle, offer the message to common_message and then deal with what is particular to client or
// frame. Keys go to the modal window or else the key window, whichever system window received
// them; mouse input goes to the redirect target if there is one and must pass the modal filter.
// Event handlers may destroy the window they run on, so handles are saved first and still_alive is
// asked before the object is used again.
constexpr int32_t KEYPAD_FIRST = 96;
constexpr int32_t KEYPAD_LAST = 111;

plat::hwnd outer_of(const window* w) { return w->frame_hwnd() != 0 ? w->frame_hwnd() : w->hwnd(); }

// A count of 0 or 1 passes; 2 or more means the system merged several presses into one message.
bool repeated(intptr_t lparam) { return (lparam & plat::KEYDATA_REPEAT_MASK) >= 2; }

// Null when nothing is modal and no key window is set; callers must then leave the object alone.
window* keyboard_receiver() {
    window* m = modal_window();
    return m != nullptr ? m : key_window();
}

// The modifiers are added to the code as numbers, so A with Shift held gives 65 + KEY_SHIFT.
int32_t key_with_modifiers(uintptr_t vk) {
    int32_t key = int32_t(vk & 0xFFFF);
    if (plat::key_down_at_message(plat::VK_SHIFT)) key += KEY_SHIFT;
    if (plat::key_down_at_message(plat::VK_CONTROL)) key += KEY_CTRL;
    if (plat::key_down_at_message(plat::VK_MENU)) key += KEY_ALT;
    return key;
}

void keyboard_rule(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // Repeats that piled up while the program was busy are dropped; single presses and the
    // first auto-repeat pass.
    if (repeated(lparam)) return;
    window* r = keyboard_receiver();
    if (r == nullptr) return;
    const int32_t key = key_with_modifiers(wparam);
    // A release leaves the stored last key alone, so last_key keeps naming the latest press.
    if (msg == plat::WM_KEYUP) {
        r->key_up_event(key);
        return;
    }
    // Stored before delivery because character_rule later pairs the character with this code; the
    // character message itself does not carry it.
    detail::set_last_key(key);
    // Both handles are copied now because key_down_event may destroy the receiver. Below that call
    // only the handles are used, not r.
    const plat::hwnd client = r->hwnd();
    const plat::hwnd frame = r->frame_hwnd();
    if (client != 0 && plat::is_window(client)) {
        key_press_scope press;
        r->key_down_event(key);
    }
    if (key >= KEYPAD_FIRST && key <= KEYPAD_LAST) {
        // The keypad's characters are not typed; the character message was queued for the
        // system window that got the key, which need not be the receiver's.
        plat::remove_messages(h, plat::WM_CHAR, plat::WM_CHAR);
        if (client != 0) plat::remove_messages(client, plat::WM_CHAR, plat::WM_CHAR);
        if (frame != 0) plat::remove_messages(frame, plat::WM_CHAR, plat::WM_CHAR);
    } else {
        pump_char_messages();
    }
}

void character_rule(intptr_t wparam, intptr_t lparam) {
    if (repeated(lparam)) return;
    window* r = keyboard_receiver();
    if (r == nullptr) return;
    const plat::hwnd h = r->hwnd();
    // The byte is sign-extended, so handlers see codes from 128 up as negative: 0x41 stays 65, but
    // 0xE9 arrives as -23.
    const int32_t character = int8_t(uint8_t(wparam & 0xFF));
    const int32_t key = last_key();
    // The scroll bars get the character before the window does, and a non-zero answer ends the
    // delivery. A bar's handler may also destroy its owner, hence the check after each offer.
    if (r->vscroll_bar() != nullptr && r->vscroll_bar()->on_char(character, key) != 0) return;
    if (!detail::still_alive(r, h)) return;
    if (r->hscroll_bar() != nullptr && r->hscroll_bar()->on_char(character, key) != 0) return;
    if (!detail::still_alive(r, h)) return;
    r->char_event(character, key);
}

intptr_t system_key_rule(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    window* r = keyboard_receiver();
    // Without a usable receiver the message stays with the window that got it and takes the
    // system's default course.
    if (r == nullptr || r->hwnd() == 0 || !plat::is_window(r->hwnd()))
        return plat::default_window_proc(h, msg, wparam, lparam);
    // Keys typed with Alt reach the receiver as plain key messages; the system still sees
    // them so that Alt+F4 keeps working.
    plat::post_message(r->hwnd(), msg == plat::WM_SYSKEYDOWN ? plat::WM_KEYDOWN : plat::WM_KEYUP, wparam, lparam);
    // Default handling runs on the receiver's window instead of h, so a system command made from
    // the key concerns the window that has the keyboard. The posted copy comes back later through
    // keyboard_rule.
    return plat::default_window_proc(r->hwnd(), msg, wparam, lparam);
}

// The far edges are excluded: a client 100 wide takes x from 0 to 99.
bool inside_client(const window* w, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w->client_width() && y < w->client_height();
}

intptr_t mouse_rule(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    int32_t x = plat::param_x(lparam);
    int32_t y = plat::param_y(lparam);
    plat::hwnd target = h;
    const plat::hwnd redirect = mouse_redirect();
    const bool redirected = redirect != 0 && plat::is_window(redirect);
    if (redirected && redirect != h) {
        // The point goes through screen coordinates. If the client origin of h is at screen (100,
        // 50) and that of the redirect target at (140, 60), then (45, 15) becomes (145, 65) and
        // finally (5, 5).
        const plat::point at = plat::screen_to_client(redirect, plat::client_to_screen(h, {x, y}));
        x = at.x;
        y = at.y;
        target = redirect;
    }
    window* w = window_from_hwnd(target);
    if (w == nullptr) return 0;
    // The filter is applied to the final target, after redirection, so a redirect does not get
    // round the modal window.
    if (!detail::passes_modal_filter(w)) return 0;
    const plat::hwnd wh = w->hwnd();
    switch (msg) {
    case plat::WM_MOUSEMOVE:
        // Moves outside the client area can arrive through mouse capture and are not reported. A
        // redirected move is let through, so a held control can follow the pointer past its own
        // edge.
        if (!redirected && !inside_client(w, x, y)) return plat::default_window_proc(h, msg, wparam, lparam);
        w->mouse_event(mouse_kind::move, x, y);
        return plat::default_window_proc(h, msg, wparam, lparam);
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONDBLCLK: {
        const bool left = msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONDBLCLK;
        const bool dbl = msg == plat::WM_LBUTTONDBLCLK || msg == plat::WM_RBUTTONDBLCLK;
        // Raising the window and changing the focus child both come before the press is delivered.
        // Either may run code that destroys the window, so each is followed by a check.
        plat::bring_to_top(outer_of(w));
        if (!detail::still_alive(w, wh)) return 0;
        if (w->parent() != nullptr) {
            w->parent()->set_focus_child(w);
            if (!detail::still_alive(w, wh)) return 0;
        }
        // Capture brings the release to this window even when the pointer has left it, and the
        // button-up case uses it to recognise a press that began here.
        plat::set_capture(wh);
        // A double click is reported in addition to the button-down event, not in place of it.
        // With WINDOW_NO_DOUBLE_CLICKS the second press arrives as a plain button-down.
        if (dbl && !(w->style() & WINDOW_NO_DOUBLE_CLICKS)) {
            w->mouse_event(left ? mouse_kind::left_double_click : mouse_kind::right_double_click, x, y);
            if (!detail::still_alive(w, wh)) return 0;
        }
        w->mouse_event(left ? mouse_kind::left_down : mouse_kind::right_down, x, y);
        return 0;
    }
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP: {
        const bool left = msg == plat::WM_LBUTTONUP;
        // Read before the release below, which would clear it. A click needs both the capture and
        // a pointer still inside, so dragging out and letting go yields just the button-up event.
        const bool held = plat::get_capture() == wh;
        plat::release_capture();
        if (held && inside_client(w, x, y)) {
            w->mouse_event(left ? mouse_kind::click : mouse_kind::right_click, x, y);
            if (!detail::still_alive(w, wh)) return 0;
        }
        w->mouse_event(left ? mouse_kind::left_up : mouse_kind::right_up, x, y);
        return 0;
    }
    default:
        return plat::default_window_proc(h, msg, wparam, lparam);
    }
}

intptr_t cursor_rule(window* w, plat::hwnd h, uintptr_t wparam, intptr_t lparam) {
    // The hit code is the signed low word; without the sign extension, negative codes would turn
    // into large positive ones.
    const intptr_t hit = int16_t(uint16_t(uint32_t(lparam) & 0xFFFF));
    if (w == nullptr || hit != plat::HT_CLIENT || w->hwnd() != h)
        return plat::default_window_proc(h, plat::WM_SETCURSOR, wparam, lparam);
    if (w->custom_cursor() != nullptr && w->custom_cursor()->handle() != 0) {
        plat::set_cursor(w->custom_cursor()->handle());
    } else {
        // A system cursor that cannot be loaded falls back to the arrow.
        plat::cursor_handle c = plat::load_system_cursor(w->system_cursor() != 0 ? w->system_cursor() : plat::CURSOR_ARROW);
        plat::set_cursor(c != 0 ? c : plat::load_system_cursor(plat::CURSOR_ARROW));
    }
    // A non-zero answer tells the system the cursor is set, so it does not replace it with the
    // class cursor.
    return 1;
}

// While a window is modal, no other window may rise above it; a window that keeps its place
// never rises.
void protect_z_order(plat::hwnd h, intptr_t lparam) {
    auto* pos = reinterpret_cast<plat::window_pos*>(lparam);
    // A change that leaves the stacking order alone needs no guarding.
    if (pos == nullptr || (pos->flags & plat::SWP_NOZORDER)) return;
    const window* w = window_from_hwnd(h);
    if (w != nullptr && (w->style() & WINDOW_KEEP_Z_ORDER)) {
        pos->flags |= plat::SWP_NOZORDER;
        return;
    }
    const window* m = modal_window();
    // Only a request for the very top is held back; placing a window behind a given one passes.
    if (m == nullptr || w == m || pos->insert_after != plat::HWND_TOP || m->hwnd() == h) return;
    if (w != nullptr && detail::passes_modal_filter(w)) return;
    // Just the restacking is cancelled; a move or resize in the same request still takes place.
    pos->flags |= plat::SWP_NOZORDER;
}

void paint_client(window* w, plat::hwnd h) {
    const plat::paint_info p = plat::begin_paint(h);
    if (p.dc != 0) plat::dc_fill_rect(p.dc, p.area, w->background_color());
    // Painting is ended even when no device context was obtained, so that each begin_paint has its
    // matching end.
    plat::end_paint(h, p);
}

intptr_t frame_hit_test(plat::hwnd h, uintptr_t wparam, intptr_t lparam) {
    window* w = window_from_hwnd(h);
    if (w == nullptr) return plat::HT_NOWHERE;
    if (w->frame_hwnd() != h) return plat::default_window_proc(h, plat::WM_NCHITTEST, wparam, lparam);
    const plat::hwnd redirect = mouse_redirect();
    // While another window holds the mouse redirect, the frame's own sizing and caption zones are
    // switched off. A redirect to this window's own client leaves them active.
    if (redirect != 0 && redirect != w->hwnd()) return plat::default_window_proc(h, plat::WM_NCHITTEST, wparam, lparam);
    if (!detail::passes_modal_filter(w)) return plat::HT_NOWHERE;
    const plat::point p = plat::screen_to_client(h, {plat::param_x(lparam), plat::param_y(lparam)});
    const int32_t x = p.x, y = p.y;
    const uint32_t style = w->style();
    if (style & WINDOW_RESIZABLE) {
        const int32_t b = w->resize_border();
        const int32_t wd = w->width(), ht = w->height();
        // Corners are tested before edges, since an edge test would also match there. With a
        // border of 4 on a 200 by 100 frame, (2, 2) is the top left corner, (2, 50) the left edge
        // and (198, 50) the right edge.
        if (x < b && y < b) return plat::HT_TOPLEFT;
        if (x < b && y > ht - b) return plat::HT_BOTTOMLEFT;
        if (x > wd - b && y < b) return plat::HT_TOPRIGHT;
        if (x > wd - b && y > ht - b) return plat::HT_BOTTOMRIGHT;
        if (x < b) return plat::HT_LEFT;
        if (y < b) return plat::HT_TOP;
        if (x > wd - b) return plat::HT_RIGHT;
        if (y > ht - b) return plat::HT_BOTTOM;
    }
    if (style & WINDOW_FRAMED) {
        // Answering caption lets the system drag the window. A framed window offers just its
        // caption strip for this; an unframed one with WINDOW_BORDER_DRAG offers whatever the
        // sizing border has not claimed.
        if (w->caption_height() != 0 && y < w->caption_height()) return plat::HT_CAPTION;
    } else if (style & WINDOW_BORDER_DRAG) {
        return plat::HT_CAPTION;
    }
    return plat::default_window_proc(h, plat::WM_NCHITTEST, wparam, lparam);
}

bool is_mouse_message(uint32_t msg) {
    return msg == plat::WM_MOUSEMOVE || msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONUP ||
           msg == plat::WM_LBUTTONDBLCLK || msg == plat::WM_RBUTTONDOWN || msg == plat::WM_RBUTTONUP ||
           msg == plat::WM_RBUTTONDBLCLK;
}

// Handling both procedures share; true when the message was handled, with its answer.
bool common_message(window* w, plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam, intptr_t& answer) {
    answer = 0;
    switch (msg) {
    case plat::WM_ACTIVATE:
        // A window activated while minimised does not update its palette.
        if (w != nullptr && wparam != plat::WA_INACTIVE && !plat::is_iconic(h)) w->update_palette();
        answer = plat::default_window_proc(h, msg, wparam, lparam);
        return true;
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
        keyboard_rule(h, msg, wparam, lparam);
        return true;
    case plat::WM_CHAR:
        character_rule(intptr_t(wparam), lparam);
        return true;
    case plat::WM_SYSKEYDOWN:
    case plat::WM_SYSKEYUP:
        answer = system_key_rule(h, msg, wparam, lparam);
        return true;
    // The low four bits of a system command are used by the system itself, so they are masked off
    // before comparing.
    case plat::WM_SYSCOMMAND:
        // The close command belongs to the window object on either of its system windows:
        // letting the system close the frame would pull the windows from under the object.
        if (w != nullptr && (wparam & 0xFFF0) == plat::SC_CLOSE) {
            w->close_event();
            return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace

intptr_t window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    window* w = window_from_hwnd(h);
    intptr_t answer = 0;
    // This comes before the null check because keyboard messages are routed to the receiver and do
    // not need an object on h.
    if (common_message(w, h, msg, wparam, lparam, answer)) return answer;
    if (w == nullptr) return plat::default_window_proc(h, msg, wparam, lparam);
    switch (msg) {
    case plat::WM_PAINT:
        paint_client(w, h);
        return 0;
    case plat::WM_MOVE:
        return 0;
    case plat::WM_SIZE:
        // The kept rectangles are refreshed first, as the size event reads its width and height
        // from them.
        w->update_rects();
        w->size_event(w->client_width(), w->client_height());
        return 0;
    case plat::WM_WINDOWPOSCHANGING:
        // The flags must be changed before default handling sees the structure.
        protect_z_order(h, lparam);
        return plat::default_window_proc(h, msg, wparam, lparam);
    case plat::WM_SETCURSOR:
        return cursor_rule(w, h, wparam, lparam);
    default:
        if (is_mouse_message(msg)) return mouse_rule(h, msg, wparam, lparam);
        return plat::default_window_proc(h, msg, wparam, lparam);
    }
}

intptr_t frame_window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    window* w = window_from_hwnd(h);
    intptr_t answer = 0;
    if (common_message(w, h, msg, wparam, lparam, answer)) return answer;
    // Asked ahead of the null check because frame_hit_test has its own answer for a frame without
    // an object.
    if (msg == plat::WM_NCHITTEST) return frame_hit_test(h, wparam, lparam);
    if (w == nullptr) return plat::default_window_proc(h, msg, wparam, lparam);
    switch (msg) {
    case plat::WM_PAINT: {
        const plat::paint_info p = plat::begin_paint(h);
        const vorlak::rect area{p.area.left, p.area.top, p.area.right, p.area.bottom};
        w->draw_frame(&area);
        plat::end_paint(h, p);
        return 0;
    }
    case plat::WM_SIZE: {
        // A minimised frame keeps its client window as it was.
        if (wparam == plat::SIZE_MINIMIZED || w->hwnd() == 0) return 0;
        int32_t cw = plat::param_x(lparam);
        int32_t ch = plat::param_y(lparam);
        // The two values go in as the frame's new size and come out as the client's, which can
        // fall below zero on a very small frame and is therefore clamped in the call below.
        w->client_size_from_outer(&cw, &ch);
        if (plat::set_window_pos(w->hwnd(), plat::HWND_TOP, 0, 0, cw > 0 ? cw : 0, ch > 0 ? ch : 0,
                                 plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE)) {
            w->update_rects();
            if (w->menu() != nullptr && window_parts().menu_bar_follow_parent != nullptr)
                window_parts().menu_bar_follow_parent(w->menu());
        }
        return 0;
    }
    case plat::WM_WINDOWPOSCHANGING:
        protect_z_order(h, lparam);
        return 0;
    case plat::WM_WINDOWPOSCHANGED:
        w->update_rects();
        // Default handling of this message is what makes the system send WM_SIZE and WM_MOVE;
        // without it the WM_SIZE case above would not run and the client would not follow its
        // frame.
        return plat::default_window_proc(h, msg, wparam, lparam);
    default:
        return plat::default_window_proc(h, msg, wparam, lparam);
    }
}

}  // namespace vorlak
