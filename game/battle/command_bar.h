/** @file command_bar.h The row of order buttons above the unit panel, and the click on it. */
#pragma once
#include <cstdint>
#include <vector>

#include "vorlak/core/rect.h"

namespace vorlak {
class surface;
}

constexpr int COMMAND_BAR_ENTRIES = 16;
constexpr int BUTTON_NORMAL = -1, BUTTON_LIT = 255, BUTTON_GREY = 248;
/// The bar's bottom pixel row.
constexpr int COMMAND_BAR_BOTTOM = 558;

/// Symbols left to right, ended by -1, and their states.
extern int32_t command_bar_symbols[COMMAND_BAR_ENTRIES];
extern int32_t command_bar_states[COMMAND_BAR_ENTRIES];
extern int32_t command_bar_left;
/// The key code the last command_bar_hit produced, -1 none.
extern int32_t command_bar_key_code;
/// The key characters of the 34 symbols.
extern const char command_bar_keys[35];
/// A copy of the bar (800 x 80, background 0) for exact hit tests.
extern vorlak::surface command_bar_surface;
void create_command_bar_surface();

/// Virtual-key codes the bar hands to the battle input.
constexpr int32_t KEY_PGUP = 33, KEY_HOME = 36, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_F5 = 116,
                  KEY_F6 = 117;

/// Fills command_bar_symbols and states for the selected unit of `side` (no drawing).
void build_command_bar(int side, int slot);
/// Builds the bar for the player's selected unit and draws it on battle_screen and the hit
/// surface; leaves the blit scale at 5:4.
void update_command_bar();
/// The screen pixels each button of the bar last drawn covers, left to right.
std::vector<vorlak::rect> command_bar_button_boxes();
/// The key character of the button under layout point (x, y) clicked with `button`
/// (1 left, 2 right), 255 for none; sets command_bar_key_code.
int command_bar_hit(int x, int y, int button);

/// Where the right button's help goes (tip number, layout x, y); absent: no tip.
extern void (*command_bar_help_tip)(int32_t tip, int32_t x, int32_t y);
