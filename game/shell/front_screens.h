/** @file front_screens.h The screens between the menu and a battle: side, opposing general, battle options, preferences and hall of fame, with the rules their clicks follow. */
#pragma once
#include <cstdint>

// choose_side_screen, choose_opponent_and_options and run_options_screen are declared in
// shell_services.h (the battle model calls them too).

/// The general screens: 1 when the player backed out, else 0; they set difficulty 0-3.
int choose_union_general();
int choose_confederate_general();
/// The interface preferences (option bits 0-11 and the master volume); the caller saves.
void preferences_screen();
/// The hall of fame; -1 only shows it, another score is placed when it makes the table.
void hall_of_fame(int32_t score);

// ---- Rules of the screens' pointers and clicks (design units, 320 x 240) ----------------

/// The side under the pointer's pixel x: 1 on the left half (the Confederacy), else 0.
int32_t side_under_pointer(int32_t pixel_x);
/// The difficulty under the pointer on the Union (`side` 0) or Confederate generals' screen.
int32_t general_under_pointer(int32_t side, int32_t design_x, int32_t design_y);
/// Draws the options screen as it stands (art of the side the player fights, the chosen
/// cells lit, the opposing general).
void draw_options_screen();
/// One left click of the options screen: 1 when it leaves the screen, else 0.
int32_t options_screen_click(int32_t design_x, int32_t design_y);
/// The option pair columns: 0 left, 1 middle, 2 right, from the bits of pair A (shift 0) or
/// pair B (shift 2) of the battle options.
int32_t option_pair_column(int32_t options, int32_t shift);
/// One left click of the preferences: 1 when it leaves the screen, else 0.
int32_t preferences_click(int32_t design_x, int32_t design_y);
/// The click on the hall of fame's reset button (label 26).
bool hall_reset_click(int32_t design_x, int32_t design_y);

// ---- Input of the screens ---------------------------------------------------------------

struct screen_event {
    int32_t kind;  ///< 0 nothing (timeout), 1 left click, 2 right click, 3 key
    int32_t key;   ///< take_key's value
    int32_t character;
    int32_t design_x, design_y;
};
/// Waits for a click or a key (timeout_ms 0: no timeout), serving the messages.
screen_event wait_screen_event(uint32_t timeout_ms);
/// Waits until neither mouse button is held.
void wait_buttons_released();
