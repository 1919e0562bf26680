/** @file input.h Keyboard and mouse: virtual-key codes, input state and input injection. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

// Virtual-key codes (letters are 'A'-'Z', digits '0'-'9').
constexpr uint32_t VK_LBUTTON = 0x01;
constexpr uint32_t VK_RBUTTON = 0x02;
constexpr uint32_t VK_MBUTTON = 0x04;
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;  ///< Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;  ///< Page Up
constexpr uint32_t VK_NEXT = 0x22;   ///< Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_NUMPAD0 = 0x60;  ///< keypad 0-9 are 96-105
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SEPARATOR = 0x6C;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;  ///< F1-F12 are 112-123
constexpr uint32_t VK_F4 = 0x73;
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_OEM_1 = 0xBA;       ///< ; :
constexpr uint32_t VK_OEM_PLUS = 0xBB;    ///< = +
constexpr uint32_t VK_OEM_COMMA = 0xBC;   ///< , <
constexpr uint32_t VK_OEM_MINUS = 0xBD;   ///< - _
constexpr uint32_t VK_OEM_PERIOD = 0xBE;  ///< . >
constexpr uint32_t VK_OEM_2 = 0xBF;       ///< / ?
constexpr uint32_t VK_OEM_3 = 0xC0;       ///< ` ~
constexpr uint32_t VK_OEM_4 = 0xDB;       ///< [ {
constexpr uint32_t VK_OEM_5 = 0xDC;       ///< \ |
constexpr uint32_t VK_OEM_6 = 0xDD;       ///< ] }
constexpr uint32_t VK_OEM_7 = 0xDE;       ///< ' "
/// A key of the layout that has no code of its own (accented letters, the symbols of other
/// layouts): only its character matters.
constexpr uint32_t VK_PACKET = 0xE7;

/// The character a key types without modifiers (letters upper case), 0 for none or for a
/// code outside 0-255 (so a code with modifier bits added has no character).
int vk_to_char(uint32_t code);

/// The Windows-1252 character a key types with these MOD_* modifiers on a US layout, -1 for
/// none: Enter 13, Esc 27, Tab 9, Backspace 8, Ctrl+letter 1-26, keypad digits and signs.
int32_t key_character(uint32_t vk, uint32_t modifiers);

/// Whether a key or mouse button (VK_*) is down now.
bool async_key_down(uint32_t vk);
/// Whether it was down when the message last taken from the queue happened.
bool key_down_at_message(uint32_t vk);
/// MOD_* of the keys and buttons down now.
uint32_t current_modifiers();

/// Pointer position on the screen; setting it also queues a mouse move.
point cursor_pos();
void set_cursor_pos(int32_t x, int32_t y);

// Input injection: back ends feed the OS input through these; headless tests script input
// with them ahead of time. Each event is stamped with the clock and the modifiers held.

/// A key pressed (or auto-repeated while down) or released; the character it types is
/// `character` when given (>= 0), else key_character of the key and the held modifiers.
void inject_key(uint32_t vk, bool down, int32_t character = -1);
/// The pointer moved to a screen point.
void inject_mouse_move(int32_t x, int32_t y);
/// button 0 left, 1 right, 2 middle; at the current pointer position.
void inject_mouse_button(int button, bool down);
/// The OS asks to close the program (the SDL window's close box): a close request for the
/// active top-level window.
void inject_close_request();
/// Names the window that receives the system's close request whatever has the keyboard (the
/// program's main window): a dialog open above it must not swallow the request to end the
/// program. 0, or a destroyed window, sends it to the active top-level window again.
void set_close_receiver(hwnd window);

/// Input events queued and not yet taken as messages (thread-safe; a host feeding a player's
/// input waits for it to be taken before the next step).
int queued_input();

/// Forgets queued input and held keys (tests start from a clean state with it).
void reset_input_state();

}  // namespace plat
