/** @file input.cpp Keyboard and mouse state, key characters, focus, activation and capture. */
#include "plat/input.h"

#include <cstdio>
#include <cstdlib>

#include "backend_iface.h"
#include "input_state.h"
#include "plat/clock.h"
#include "plat/window.h"
#include "window_table.h"

namespace plat {
namespace detail {

// Holds keys, pointer, focus, activation and capture in one static record shared with the queue
// and default processing. The inject functions update it at once and then queue a raw event
// stamped with the time, pointer and modifiers of that moment, so the live state can run ahead of
// the message being handled. Focus and activation changes call window procedures directly, and
// since these may destroy windows, handles are looked up again before each further use.
input_state& input() {
    static input_state s;
    return s;
}

uint32_t modifiers_now() {
    const auto& k = input().keys;
    return (k[VK_SHIFT] ? MOD_SHIFT : 0) | (k[VK_CONTROL] ? MOD_CTRL : 0) | (k[VK_MENU] ? MOD_ALT : 0) |
           (k[VK_LBUTTON] ? MOD_LBUTTON : 0) | (k[VK_RBUTTON] ? MOD_RBUTTON : 0) |
           (k[VK_MBUTTON] ? MOD_MBUTTON : 0);
}

void set_active_window(hwnd top) {
    auto& s = input();
    // An unknown handle counts as 0, which leaves no window active.
    if (top && !find(top)) top = 0;
    if (s.active == top) return;
    const hwnd old = s.active;
    // Stored before anything is sent, so handlers already see the new window and a nested call for
    // it returns at once.
    s.active = top;
    if (old && find(old)) send_message(old, WM_ACTIVATE, WA_INACTIVE, intptr_t(top));
    if (top && find(top)) send_message(top, WM_ACTIVATE, WA_ACTIVE, intptr_t(old));
    // Focus follows activation unless it already lies on the window or, by is_child_of, within it.
    if (top && find(top) && s.focus != top && !is_child_of(top, s.focus)) set_focus(top);
}

// Clears each field that names the window, and ends a drag of it, without sending focus or
// activation messages.
void forget_window_input_state(hwnd h) {
    auto& s = input();
    if (s.capture == h) s.capture = 0;
    if (s.focus == h) s.focus = 0;
    if (s.close_receiver == h) s.close_receiver = 0;
    if (s.active == h) s.active = 0;
    if (s.tracking.window == h) s.tracking = {};
    if (s.last.window == h) s.last = {};
}

}  // namespace detail

using detail::find;
using detail::input;

int vk_to_char(uint32_t code) {
    if (code > 255) return 0;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return int(code);
    switch (code) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
    }
}

// Gives the character a key types, or -1 for none. Ctrl goes before Shift: letters with Ctrl
// become codes 1 to 26, so Ctrl+C gives 3 with or without Shift.
int32_t key_character(uint32_t vk, uint32_t modifiers) {
    const bool shift = modifiers & MOD_SHIFT;
    const bool ctrl = modifiers & MOD_CTRL;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return int32_t(vk - 'A' + 1);
        return int32_t(shift ? vk : vk - 'A' + 'a');
    }
    if (ctrl) {
        if (vk == VK_RETURN) return 10;  // Ctrl+Enter types a line feed
        if (vk == VK_BACK) return 127;
        if (vk == VK_OEM_4) return 27;
        if (vk == VK_OEM_5) return 28;
        if (vk == VK_OEM_6) return 29;
        // Other keys held with Ctrl type nothing, digits included.
        return -1;
    }
    // Comes before the Shift table, so the number pad types digits either way.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return int32_t('0' + (vk - VK_NUMPAD0));
    if (shift) {
        static const char digits[] = ")!@#$%^&*(";
        // The table is in key order, 0 to 9: Shift with 2 picks index 2, the '@'.
        if (vk >= '0' && vk <= '9') return digits[vk - '0'];
        switch (vk) {
        case VK_OEM_1: return ':';
        case VK_OEM_PLUS: return '+';
        case VK_OEM_COMMA: return '<';
        case VK_OEM_MINUS: return '_';
        case VK_OEM_PERIOD: return '>';
        case VK_OEM_2: return '?';
        case VK_OEM_3: return '~';
        case VK_OEM_4: return '{';
        case VK_OEM_5: return '|';
        case VK_OEM_6: return '}';
        case VK_OEM_7: return '"';
        default: break;
        }
    }
    const int c = vk_to_char(vk);
    return c ? c : -1;
}

bool async_key_down(uint32_t vk) { return vk < 256 && input().keys[vk]; }

// Messages record just the modifiers and mouse buttons; other keys are answered with their state
// right now, which may be newer than the message.
bool key_down_at_message(uint32_t vk) {
    const uint32_t m = input().message_modifiers;
    switch (vk) {
    case VK_SHIFT: return m & MOD_SHIFT;
    case VK_CONTROL: return m & MOD_CTRL;
    case VK_MENU: return m & MOD_ALT;
    case VK_LBUTTON: return m & MOD_LBUTTON;
    case VK_RBUTTON: return m & MOD_RBUTTON;
    case VK_MBUTTON: return m & MOD_MBUTTON;
    default: return async_key_down(vk);
    }
}

uint32_t current_modifiers() { return detail::modifiers_now(); }
uint32_t message_modifiers() { return input().message_modifiers; }

point cursor_pos() { return input().cursor; }

void set_cursor_pos(int32_t x, int32_t y) {
    detail::current_backend().warp_mouse(x, y);
    // Updates the stored pointer at once and queues a move, as if the mouse itself had gone there.
    inject_mouse_move(x, y);
}

void inject_key(uint32_t vk, bool down, int32_t character) {
    if (vk == 0 || vk > 255) return;
    auto& s = input();
    detail::raw_input e;
    e.kind = detail::raw_input::KEY;
    e.vk = vk;
    e.down = down;
    // Read before the table changes: it tells a repeat from a first press, and queue_input merges
    // repeats by it.
    e.was_down = s.keys[vk];
    s.keys[vk] = down;
    // Taken after the table changes, so pressing Shift reports Shift as held and releasing it does
    // not.
    e.modifiers = detail::modifiers_now();
    // A character supplied by the caller wins and is cut to one byte; a negative one means the key
    // and modifiers decide.
    if (down) e.character = character >= 0 ? (character & 0xFF) : key_character(vk, e.modifiers);
    e.time = now_ms();
    e.pt = s.cursor;
    detail::queue_input(e);
}

void inject_mouse_move(int32_t x, int32_t y) {
    auto& s = input();
    s.cursor = {x, y};
    detail::raw_input e;
    e.kind = detail::raw_input::MOVE;
    e.pt = s.cursor;
    e.time = now_ms();
    e.modifiers = detail::modifiers_now();
    detail::queue_input(e);
}

void inject_mouse_button(int button, bool down) {
    // Buttons 0, 1 and 2 are left, right and middle, the same order as the rows of the queue's
    // button tables.
    if (button < 0 || button > 2) return;
    auto& s = input();
    static constexpr uint32_t vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    s.keys[vks[button]] = down;
    detail::raw_input e;
    e.kind = detail::raw_input::BUTTON;
    e.button = button;
    e.down = down;
    e.pt = s.cursor;
    e.time = now_ms();
    e.modifiers = detail::modifiers_now();
    detail::queue_input(e);
}

// An unknown window clears the receiver, and close requests then go to the keyboard's target.
void set_close_receiver(hwnd window) { input().close_receiver = window && find(window) ? window : 0; }

void inject_close_request() {
    detail::raw_input e;
    e.kind = detail::raw_input::CLOSE;
    e.time = now_ms();
    e.pt = input().cursor;
    e.modifiers = detail::modifiers_now();
    detail::queue_input(e);
}

namespace detail {

void close_at_once_and_end() {
    // The OS display is gone: no input comes and nothing shows any more. The close request
    // reaches its receiver now, as the system's close would; whatever the receiver does, the
    // process ends here, before anything else asks for the lost display.
    const hwnd receiver = input().close_receiver;
    if (receiver && find(receiver)) send_message(get_top_level(receiver), WM_SYSCOMMAND, SC_CLOSE, 0);
    // _Exit runs no destructors or exit handlers and need not flush open streams, so they are
    // flushed by hand.
    std::fflush(nullptr);
    std::_Exit(3);
}

}  // namespace detail

// Returns the previous focus, or 0 when the new window is unknown and nothing changes. The field
// is set before the messages go out, so a handler asking for the focus gets the new window.
hwnd set_focus(hwnd h) {
    auto& s = input();
    if (h && !find(h)) return 0;
    const hwnd old = s.focus;
    if (old == h) return old;
    s.focus = h;
    if (old && find(old)) send_message(old, WM_KILLFOCUS, h, 0);
    // The WM_KILLFOCUS handler may have destroyed the new window.
    if (h && find(h)) send_message(h, WM_SETFOCUS, old, 0);
    return old;
}

// A stored handle whose window is gone reads as 0.
hwnd get_focus() { return find(input().focus) ? input().focus : 0; }
hwnd get_active_window() { return find(input().active) ? input().active : 0; }

hwnd set_capture(hwnd h) {
    auto& s = input();
    const hwnd old = find(s.capture) ? s.capture : 0;
    // An unknown window leaves the capture as it is; 0 clears it.
    if (h && !find(h)) return old;
    s.capture = h;
    return old;
}

bool release_capture() {
    input().capture = 0;
    return true;
}

hwnd get_capture() { return find(input().capture) ? input().capture : 0; }

}  // namespace plat
