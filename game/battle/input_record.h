/** @file input_record.h What the main window's events leave for the screens to poll: the last click, the last key and character, and the polls over them. */
#pragma once
#include <cstdint>

/// The last click as the main window's events stored it.
struct input_record_fields {
    int32_t design_x;  ///< 320 x 240 design units (pixel * 2 / 5)
    int32_t design_y;
    int32_t pixel_x;
    int32_t pixel_y;
    int32_t button;     ///< 0 none, 1 left, 2 right; screens also write 1 for "confirmed"
    int32_t fresh;      ///< a click arrived since the last mouse pump
    int32_t double_click;
    int32_t press_x;    ///< where the last button went down, in design units
    int32_t press_y;
};
extern input_record_fields input_record;

/// Keys beside the click.
struct key_state_fields {
    int32_t last_key;     ///< virtual-key code | 0x10000 Shift | 0x20000 Ctrl | 0x40000 Alt; 0 none
    int32_t last_char;    ///< 0 none, and 0 for keypad digits so that they act as keys
    int32_t claim_latch;  ///< poll_key reported a key that nobody took yet
    int32_t mouse_held;   ///< bit 0 left, bit 1 right
    int32_t shift_enter;  ///< the last character came with Shift+Enter
};
extern key_state_fields key_state;

/// Set by the menu's quit row, a failed multiplayer set-up and the battle's quit question.
extern int32_t quit_flag;

/// Clears the click and key records (the program start and tests).
void reset_input_record();

/// The last key (with modifier bits) or 0; clears it.
int32_t take_key();
/// The last character or 0; clears it.
int32_t take_char();
/// 1 while neither a key nor a character waits, after one keyboard message and the other
/// messages were dispatched.
int32_t no_key_pending();
/// 1 when a key or character waits. A waiting key that the caller leaves untaken is
/// dropped by the next poll.
int32_t poll_key();
/// Drops every waiting key and character, dispatches the waiting mouse messages and
/// clears the button.
void flush_input();
/// Mouse moves dispatched; the button forgotten unless a click arrived since the last pump;
/// one mouse message dispatched; the fresh flag cleared.
void pump_mouse_input();
/// Waits n hundredths of a second, serving messages. Interruptible: a key, character or
/// click ends it early with 1 (input flushed). 0 after the full time and for n <= 0.
int32_t wait_hundredths(int32_t n, int32_t interruptible);
