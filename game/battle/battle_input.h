/** @file battle_input.h The player's commands on the battle screen: edge scrolling and hover, click routing, the key map and its state. */
#pragma once
#include <cstdint>

#include "game/battle/unit_overlay.h"

extern int32_t pending_key;         ///< key code a menu posts for the next input pass, -1 none
extern int32_t zoom_before_overview;
extern int32_t zoom_click_mode;     ///< the next battlefield click zooms out instead of selecting
// hover_unit, selection_flash, line_of_sight_mode, place_label_mode and the order drag's
// state are read by the overlay pass and declared with it.

constexpr int VISITED_MAX = 16;
struct visited_list {
    int32_t count = 0;
    int32_t slots[VISITED_MAX];
    int32_t kind_filter = -1;
};
extern visited_list visited_units;

/// Unit flag masks the keys use.
constexpr uint32_t UF_CHANGED = 0x80000000u;
constexpr uint32_t UF_RESERVE = 0x40000000u;
constexpr uint32_t UF_RELEASED = 0x20000u;
constexpr uint32_t UF_FALLING_BACK = 0x8000u;
constexpr uint32_t UF_ORDER_MODES = 0xC000u;
constexpr uint32_t UF_OWN_ACCORD = 0x10u;
constexpr uint32_t ORDER_BITS_KEEP = 0xFB5F7FBCu;

/// Edge of the 320 x 240 layout the point lies on: 0 top, 1 top right ... 7 top left; -1 none.
int32_t edge_direction(int32_t x, int32_t y);
/// The scroll target from view_centre toward edge `edge` seen in view direction `dir`, at zoom
/// scale `scale`, kept inside the map.
void edge_scroll_target(int32_t edge, int32_t dir, int32_t scale, int32_t& x, int32_t& y);
/// One scroll step toward the edge under the layout point (view_request moves) and the hover
/// unit; 1 when it scrolled.
int32_t edge_scroll_and_hover(int32_t layout_x, int32_t layout_y, int32_t modifiers);
/// Scrolls toward the edge under the pointer. In single player every step is drawn at once
/// and the pointer read again, until it leaves the edge, the view reaches the map's border,
/// or a key, a button or a close request arrives (left queued for the input pass); in a
/// network battle one step, drawn by the next sub-step. Returns the frames it drew.
int32_t scroll_while_at_edge();

/// The click stored in input_record.
void handle_battle_click();
/// Edge scroll and hover, then one key; 1 when a key was handled.
int32_t take_battle_input();
/// The key map for one character and key code (either may be 0; a double click may be set).
void dispatch_battle_key(int32_t c, int32_t key, int32_t double_click);
/// The selected slot when it holds a unit of the player's side, else -1.
int32_t selected_used_slot();
/// A formation byte as an order: a halted commander's 255 becomes -1.
inline int32_t order_of_formation(uint8_t formation) { return formation == 255 ? -1 : formation; }
/// The keys that open screens or draw at once ('#', '?', '@', 'L', 'S', F5 to F10); 1 when
/// `c` or `key` was one of them.
int32_t screen_key(int32_t c, int32_t key);
/// Turns the view by `eighths` in four drawn frames (three on the way, the last at the new
/// direction); without a view the direction only changes.
void turn_view_animated(int32_t eighths);
/// Draws the view (around view_request, else the view centre) and its overlay at once.
void draw_view_now();
/// The modifier keys held now, as the key-code bits (Shift 0x10000, Ctrl 0x20000, Alt 0x40000).
int32_t held_modifiers();
/// Forgets the pointer's place: edge scrolling waits until the pointer moves or comes from
/// inside the screen (a battle starts with it wherever the menu left it).
void reset_edge_scroll();

/// The reserve prompt for the unit in text_buffer (its section by the scenario line's reserve
/// value, with the army commander, the unit's name and kind and the cost as parameters),
/// ended by a line break; 0 when no text could be had.
int32_t build_reserve_prompt(int32_t side, int32_t slot);

/// Installs the click and input handlers in the battle loop.
void install_battle_input();
/// The keys of the saved games and the flat map (S save, L load, @ whole field) through the
/// menu hooks; 1 when `c` was one of them.
int32_t saved_game_key(int32_t c);
