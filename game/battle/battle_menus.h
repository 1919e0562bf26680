/** @file battle_menus.h The seven in-battle menus under the menu bar, ending the battle now, giving up, and the hooks to the screens they open. */
#pragma once
#include <cstdint>

/// Screens of other pieces the menus open. A null entry is an absent piece: the entry then
/// does nothing (as told per entry).
struct battle_menu_hooks {
    int32_t (*save_game_dialog)(int32_t slot);
    int32_t (*load_game_dialog)(int32_t slot);   ///< 1 after a load
    void (*run_options_screen)();
    void (*preferences_screen)();
    /// The battle report; in asking mode (1) the victory result: -1 undecided, 0 or 2 a side-0
    /// victory, 1 or 3 a side-1 victory. Absent: undecided.
    int32_t (*show_battle_report)(int32_t mode);
    void (*run_order_of_battle)(int32_t side);
    void (*show_courier_log)();
    void (*overview_map_or_replay)(int32_t mode, int32_t flag);
    /// Shows a help text file as a page. Absent: nothing.
    void (*show_text_page)(const char* file);
    /// The credits pictures with the anthem. Absent: the closing cheer only.
    void (*show_credits)(int32_t side);
    /// Gives the local player command of a unit in a network battle. Absent: every unit is
    /// already the local player's.
    void (*assign_command_to_player)(int32_t side, int32_t slot, int32_t player);
    /// A click on a page kept up inside the battle loop (pixel point of the 800 x 600 screen
    /// for the order of battle and the courier log, layout point for the options); non-zero
    /// when the click closes the page. Absent: any click closes it.
    int32_t (*order_of_battle_click)(int32_t x, int32_t y);
    int32_t (*courier_log_click)(int32_t x, int32_t y);
    int32_t (*options_screen_click)(int32_t x, int32_t y);
};
extern battle_menu_hooks battle_menu_calls;

/// The menu under layout x (title x / 40); 1 when it ended the battle.
int32_t run_battle_menu(int32_t layout_x);
/// Where the Game menu's speed and place-name lists open (layout units): y 19, and x 71 or,
/// when the Game menu's box reaches that far, just beside it.
constexpr int32_t GAME_SUBMENU_X = 71, GAME_SUBMENU_Y = 19;
int32_t game_submenu_x();
/// Acts on entry `entry` of menu `menu` (0 GAME .. 6 BUGLECALLS); 1 when it ended the battle.
int32_t battle_menu_entry(int32_t menu, int32_t entry);
/// Ends the battle now when the report grants the player's side the victory (or every place
/// goes to the player while all is shown); 1 when it ended.
int32_t end_battle_now();
/// Every valued place goes to the other side and the battle ends.
void give_up_battle();
/// Sets the clocks so that the battle ends with this tick.
void finish_battle();
/// Draws the seven titles while the pointer is on the top strip; 1 while they are shown.
int32_t update_menu_bar(int32_t pointer_layout_y);
/// The WHEREIS text into `out` (at most `size` bytes, always terminated); `slots` gets the
/// slot of each listed commander (at most 16). Returns the commanders listed.
int32_t build_whereis_text(char* out, int32_t size, int32_t slots[16]);
