/** @file front_end.h The main menu: one pass of it and everything its choice runs, with the campaign loop that follows a battle. */
#pragma once
#include <cstdint>

#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"

namespace vorlak {
class palette;
class surface;
}

/// Rows of the main menu, top to bottom.
enum menu_row : int32_t {
    MENU_SINGLE_BATTLE = 0,
    MENU_CAMPAIGN = 1,
    MENU_TUTORIAL = 2,
    MENU_MULTIPLAYER = 3,
    MENU_LOAD_GAME = 4,
    MENU_QUIT = 5,
};
constexpr int32_t MENU_ROW_HEIGHT = 75;

/// Kept by the film screen: set once a film has started, cleared when it is asked for or stopped.
extern int32_t film_completed;
/// The campaign's current script or scenario file name ("c00.dlg", "marro03.scn").
extern char campaign_script_name[16];
/// The surface behind the screen that keeps the menu art and the save strip.
vorlak::surface& menu_back_surface();

/// Darkening tables built by the menu pass: 0 Union overview map, 1 Confederate overview
/// map, 2 list map, 3 popup art; null outside 0..3.
const uint8_t* darkening_table(int32_t which);

/// Top of row 0 and the menu column for a side.
int32_t menu_top(int32_t side);
int32_t menu_column_x(int32_t side);
int32_t menu_column_width(int32_t side);

/// The row the pointer's pixel y points at (0..5).
int32_t menu_row_at(int32_t side, int32_t pixel_y);

/// The selection loop of the menu (art loaded): returns the confirmed row. Whenever the
/// selection changes the old row is restored and the new one highlighted.
int32_t run_menu_selection(int32_t side);

/// One pass of the main menu and what its choice runs. Called while quit_flag is clear.
void run_front_end();

/// Loads scenario `scenario` (0..99, or -1 for the picker's default choice: the last
/// scenario played, else scenario 0) as the picker does once a scenario is chosen, without
/// any screen: the side is `side` (or player_side when -1), difficulty kept when -1. 1 when
/// a battle is loaded, 0 when the file is missing or unreadable.
int32_t start_configured_scenario(int32_t scenario, int32_t side, int32_t difficulty);

/// The battle start: clock, events, briefing, then run_battle (repeated for tutorials that
/// follow each other), then what follows a battle.
void start_battle_and_follow();

/// A saved network game dealt out by the set-up: the battle loop goes on from the loaded
/// clock, deadline and units, without the start of a new battle; then what follows a battle.
void go_on_with_saved_network_battle();

/// What follows any battle: the next scenario by the winner, the campaign's end, or the menu.
void after_battle();
/// The campaign loop over scripts and scenario files while quit_flag is clear.
void run_campaign_loop();

