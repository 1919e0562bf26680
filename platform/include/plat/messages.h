/** @file messages.h Window messages: their numbers, the queue, sending, posting and peeking. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

// Message numbers the programs rely on.
constexpr uint32_t WM_NULL = 0;
constexpr uint32_t WM_CREATE = 1;
constexpr uint32_t WM_DESTROY = 2;
constexpr uint32_t WM_MOVE = 3;
constexpr uint32_t WM_SIZE = 5;
constexpr uint32_t WM_ACTIVATE = 6;
constexpr uint32_t WM_SETFOCUS = 7;
constexpr uint32_t WM_KILLFOCUS = 8;
constexpr uint32_t WM_PAINT = 15;
constexpr uint32_t WM_CLOSE = 16;
constexpr uint32_t WM_SHOWWINDOW = 24;
constexpr uint32_t WM_SETCURSOR = 32;
constexpr uint32_t WM_WINDOWPOSCHANGING = 70;
constexpr uint32_t WM_WINDOWPOSCHANGED = 71;
constexpr uint32_t WM_NCHITTEST = 132;
constexpr uint32_t WM_NCMOUSEMOVE = 160;
constexpr uint32_t WM_NCLBUTTONDOWN = 161;
constexpr uint32_t WM_NCLBUTTONUP = 162;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 163;
constexpr uint32_t WM_NCRBUTTONDOWN = 164;
constexpr uint32_t WM_NCRBUTTONUP = 165;
constexpr uint32_t WM_NCRBUTTONDBLCLK = 166;
constexpr uint32_t WM_KEYDOWN = 256;
constexpr uint32_t WM_KEYUP = 257;
constexpr uint32_t WM_CHAR = 258;
constexpr uint32_t WM_SYSKEYDOWN = 260;
constexpr uint32_t WM_SYSKEYUP = 261;
constexpr uint32_t WM_SYSCHAR = 262;
constexpr uint32_t WM_SYSCOMMAND = 274;
constexpr uint32_t WM_TIMER = 275;
constexpr uint32_t WM_MOUSEMOVE = 512;
constexpr uint32_t WM_LBUTTONDOWN = 513;
constexpr uint32_t WM_LBUTTONUP = 514;
constexpr uint32_t WM_LBUTTONDBLCLK = 515;
constexpr uint32_t WM_RBUTTONDOWN = 516;
constexpr uint32_t WM_RBUTTONUP = 517;
constexpr uint32_t WM_RBUTTONDBLCLK = 518;
constexpr uint32_t WM_MBUTTONDOWN = 519;
constexpr uint32_t WM_MBUTTONUP = 520;
constexpr uint32_t WM_MBUTTONDBLCLK = 521;
/// First number free for the programs' own messages (the library uses 1025).
constexpr uint32_t WM_USER = 1024;

/// WM_SYSCOMMAND first parameter: the close request (Alt+F4, the OS window's close box).
constexpr uintptr_t SC_CLOSE = 0xF060;

/// WM_SIZE first parameter.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

/// WM_ACTIVATE first parameter.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

/// Hit-test codes (answer of WM_NCHITTEST, first parameter of the non-client mouse messages).
constexpr intptr_t HT_NOWHERE = 0;
constexpr intptr_t HT_CLIENT = 1;
constexpr intptr_t HT_CAPTION = 2;
constexpr intptr_t HT_LEFT = 10;
constexpr intptr_t HT_RIGHT = 11;
constexpr intptr_t HT_TOP = 12;
constexpr intptr_t HT_TOPLEFT = 13;
constexpr intptr_t HT_TOPRIGHT = 14;
constexpr intptr_t HT_BOTTOM = 15;
constexpr intptr_t HT_BOTTOMLEFT = 16;
constexpr intptr_t HT_BOTTOMRIGHT = 17;

/// Mouse message first parameter: buttons and modifier keys down when it happened.
constexpr uintptr_t MK_LBUTTON = 0x1;
constexpr uintptr_t MK_RBUTTON = 0x2;
constexpr uintptr_t MK_SHIFT = 0x4;
constexpr uintptr_t MK_CONTROL = 0x8;
constexpr uintptr_t MK_MBUTTON = 0x10;

/// Key message second parameter: repeat count in the low 16 bits, then these flags.
constexpr intptr_t KEYDATA_REPEAT_MASK = 0xFFFF;
constexpr intptr_t KEYDATA_ALT_DOWN = intptr_t(1) << 29;
constexpr intptr_t KEYDATA_WAS_DOWN = intptr_t(1) << 30;
constexpr intptr_t KEYDATA_RELEASED = intptr_t(1) << 31;

/// Modifier state carried by every queued message (the keys held when it happened).
constexpr uint32_t MOD_SHIFT = 0x1;
constexpr uint32_t MOD_CTRL = 0x2;
constexpr uint32_t MOD_ALT = 0x4;
constexpr uint32_t MOD_LBUTTON = 0x10;
constexpr uint32_t MOD_RBUTTON = 0x20;
constexpr uint32_t MOD_MBUTTON = 0x40;

/// One message. Mouse messages carry client coordinates packed in `lparam`
/// (make_point_param); non-client ones carry screen coordinates.
struct message {
    hwnd window = 0;
    uint32_t id = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
    uint32_t time = 0;       ///< clock of the layer when it happened
    point pt{};              ///< pointer position on the screen when it happened
    uint32_t modifiers = 0;  ///< MOD_* held when it happened
    /// Key-down messages: the Windows-1252 character the key types with these modifiers,
    /// -1 for none; translate_message turns it into a character message.
    int32_t character = -1;
};

/// Packs a point as the programs expect (x low 16 bits, y high 16 bits, both signed).
constexpr intptr_t make_point_param(int32_t x, int32_t y) {
    return intptr_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
constexpr int32_t param_x(intptr_t lparam) { return int16_t(uint16_t(uint32_t(lparam) & 0xFFFF)); }
constexpr int32_t param_y(intptr_t lparam) { return int16_t(uint16_t(uint32_t(lparam) >> 16)); }

/// A window procedure; subclassing swaps it and calls the old one through call_window_proc.
using window_proc = intptr_t (*)(hwnd window, uint32_t msg, uintptr_t wparam, intptr_t lparam);

/// Calls the window's procedure now and returns its answer (0 for a stale handle).
intptr_t send_message(hwnd window, uint32_t msg, uintptr_t wparam = 0, intptr_t lparam = 0);
intptr_t call_window_proc(window_proc proc, hwnd window, uint32_t msg, uintptr_t wparam, intptr_t lparam);
/// The processing a procedure falls back on (closing, caption drags, cursors, hit tests...).
intptr_t default_window_proc(hwnd window, uint32_t msg, uintptr_t wparam, intptr_t lparam);

/// Queues a message for the window (0: for the thread). Safe from any thread. A message
/// for a window destroyed meanwhile is dropped when it reaches the front.
bool post_message(hwnd window, uint32_t msg, uintptr_t wparam = 0, intptr_t lparam = 0);

/// peek_message flags.
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

/// Looks for the first message for `window` (0: any) whose number lies in first..last
/// (0..0: any): posted messages first, then input in arrival order, then paint messages of
/// windows with an invalid region, then due window timers. Never waits. Polls the back end
/// for input and presents the screen when it changed.
bool peek_message(message& out, hwnd window, uint32_t first, uint32_t last, uint32_t flags);

/// Key-down messages that type a character queue the character message (WM_CHAR, or
/// WM_SYSCHAR with Alt) right behind themselves. True when one was queued. A key-down with
/// no recorded character (one posted by code) types key_character of its key and modifiers
/// (nothing for a WM_KEYDOWN with Alt); a posted key-down taken from the queue carries the
/// modifiers of the message last taken (message_modifiers).
bool translate_message(const message& msg);
/// Hands the message to its window's procedure; the answer, 0 for a stale window.
intptr_t dispatch_message(const message& msg);

/// Removes queued posted messages for `window` (0: any) in first..last (0..0 any)
/// whose first parameter equals `*wparam` when given; returns how many went.
int remove_messages(hwnd window, uint32_t first, uint32_t last, const uintptr_t* wparam = nullptr);

/// A hook that sees every mouse message as it is taken from the queue and may swallow it
/// (return true): it is then neither returned nor dispatched.
using mouse_hook = bool (*)(const message& msg);
mouse_hook set_mouse_hook(mouse_hook hook);

/// The modifiers of the message last taken from the queue (what GetKeyState would tell).
uint32_t message_modifiers();

}  // namespace plat
