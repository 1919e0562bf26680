/** @file scenario_picker.h The screen on which the player chooses a battle: scenario list with preview, random battles by type or code, tutorials; and loading the choice. */
#pragma once
#include <cstdint>

#include "vorlak/window/window.h"

namespace vorlak {
class drawn_window;
class font;
class palette;
}  // namespace vorlak

/// Scenario positions of the list; positions 0..23 show the scenarios of
/// scenario_display_order, the others their own number.
constexpr int32_t PICKER_POSITIONS = 90;
constexpr int32_t PICKER_ORDERED_POSITIONS = 24;
extern const int32_t scenario_display_order[PICKER_ORDERED_POSITIONS];

/// Keys of the list's rows besides the positions 0..89.
constexpr int32_t PICKER_RANDOM_ROW = -1;
constexpr int32_t PICKER_SAVED_GAME_ROW = -2;

/// Keys that end the list screen.
constexpr int32_t PICKER_KEY_ENTER = 13;
constexpr int32_t PICKER_KEY_ESCAPE = 27;
constexpr int32_t PICKER_KEY_OPTIONS = 'O';

/// The preview's step.
constexpr uint32_t PICKER_TICK_MS = 333;

/// The icon sheet: 24 icons of 125 x 127 in 4 rows of 6 from (25, 42); colour 10 is clear.
constexpr int32_t PICKER_ICON_WIDTH = 125;
constexpr int32_t PICKER_ICON_HEIGHT = 127;
constexpr int32_t PICKER_ICON_LEFT = 25;
constexpr int32_t PICKER_ICON_TOP = 42;
constexpr int32_t PICKER_ICON_KEY = 10;

/// The two buttons of the list screen (their art is part of "listmap.pcx").
constexpr int32_t PICKER_BUTTON_Y = 513;
constexpr int32_t PICKER_BUTTON_X[2] = {28, 233};
constexpr int32_t PICKER_BUTTON_WIDTH = 109;
constexpr int32_t PICKER_BUTTON_HEIGHT = 56;

/// The selected list position, PICKER_RANDOM_ROW for the random row.
extern int32_t picker_selection;

/// Where the picker draws and how it waits. The screen is an 800 x 600 drawn window (the main
/// window in the program); the palette takes the pictures' colours (null: none); the font
/// draws the heading, rows and captions; `idle`, when set, is called once per pass of every loop of the picker
/// and of its prompts, and 0 from it backs out of the list (tests drive the screen with it).
struct picker_setup {
    vorlak::drawn_window* screen = nullptr;
    vorlak::palette* palette = nullptr;
    vorlak::font* font = nullptr;
    vorlak::idle_function idle = nullptr;
    /// The place names on the map and the preview's briefing lines (null: `font`).
    vorlak::font* small_font = nullptr;
};
void set_picker_setup(const picker_setup& setup);
const picker_setup& current_picker_setup();

/// The scenario number a list position shows (tutorial mode: the position itself); -1
/// outside 0..89.
int32_t scenario_at_list_position(int32_t position, bool tutorial);
/// The list position that shows a scenario number (tutorial mode: the number itself); -1 for none.
int32_t list_position_of_scenario(int32_t scenario, bool tutorial);

/**
 * The picker: scenario -1 shows the list, 0..99 loads that scenario (a list position when it
 * comes from the list); side -1 asks with the side screen, 0 or 1 sets it; difficulty -1 runs
 * the opponent and options screen, otherwise it is set; direct non-zero loads the scenario
 * given without any screen. 1 when a battle is loaded, 0 when the player backed out or the
 * battle could not be made (the list then says so with "SCENARIOFAILED" and stays up; a direct
 * call just returns 0). A scenario number outside -1..99 gives 0.
 */
int32_t pick_scenario(int32_t scenario, int32_t side, int32_t difficulty, int32_t direct);

/// The random battle prompts: the type choice ("SELECTSCENARIOTYPE") and the code loop
/// ("ENTERCODE", "INVALIDCODE"). 1 with the type and the seed (or kind request) chosen, 0 when
/// the player backed out of the type choice.
int32_t ask_random_battle(int32_t& type, int32_t& seed);

/// Generates the random battle of that type and seed (or kind request) as the picker does
/// after the prompts; vorlak::OK or the generator's code.
int32_t make_picked_random_battle(int32_t type, int32_t seed);
