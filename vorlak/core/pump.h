/** @file pump.h The library's message pumps: polls that take one message, or one class of
 *  messages, from the queue and dispatch it; none of them ever waits. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace vorlak {

// Message classes by number.
constexpr uint32_t KEYBOARD_FIRST = 256, KEYBOARD_LAST = 264;
constexpr uint32_t MOUSE_FIRST = 512, MOUSE_LAST = 521;
constexpr uint32_t NOTIFY_FIRST = 2024, NOTIFY_LAST = 2044;

// Every pump but the notification pumps first runs service_movies and network_pump.
// A "one" form takes and dispatches one message (translated first) and returns 1, or 0 when
// none waits; an "all" form repeats it until none is left and returns how many it took.

int pump_message();  ///< any message
int pump_all_messages();

/// Messages of the window's client system window, else of its frame window (frame 0 for a
/// window without library frame); 0 when the client window is missing.
int pump_window_message(plat::hwnd client, plat::hwnd frame);
/// The same until none is left; then the mouse capture is released if the client holds it.
int pump_window_messages(plat::hwnd client, plat::hwnd frame);

/// The first message of the first non-empty range among 0-255, 265-511, 522-65535.
int pump_other_message();
int pump_other_messages();
int pump_paint_message();
int pump_paint_messages();
int pump_key_message();  ///< keyboard, 256-264
int pump_key_messages();
int pump_char_message();  ///< character, 258
int pump_char_messages();
int pump_mouse_message();  ///< mouse, 512-521
int pump_mouse_messages();
/// A mouse message; after a left (right) button press, that button's release queued for
/// the same window is taken and dispatched with it.
int pump_mouse_click();
int pump_mouse_clicks();
/// Library notifications (2024-2044 in the plug-in build); no movie or network service.
int pump_notify_message();
int pump_notify_messages();

/// Removes every queued keyboard message, then every mouse message, without dispatching;
/// the mouse capture is released after each class.
void discard_input();
/// The same for the messages of the window's client and frame windows; the capture is
/// released after each class when the client window holds it.
void discard_window_input(plat::hwnd client, plat::hwnd frame);

/// The game program splits the notifications in two bands by the state of the sound
/// engine's playback driver (2024-2029 held while it is suspended, 2030-2032 taken then and
/// dropped otherwise); the plug-in has no such rule. Off (plug-in rules) by default.
void set_game_notification_rules(bool on);
bool game_notification_rules();
/// The question "is the playback driver suspended?" (non-zero: yes). Without one installed
/// the driver counts as suspended, as a missing sound engine does.
void set_playback_suspended_query(int (*query)());

}  // namespace vorlak
