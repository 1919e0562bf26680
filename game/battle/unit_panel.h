/** @file unit_panel.h The panel under the command bar: terrain strip, compass, clock or hourglass, icons, bars and the unit's title line. */
#pragma once
#include <cstdint>
#include <string>

struct unit_record;

/// Draws the panel of that unit on battle_screen; the title line stands at layout y - 1.
void draw_unit_panel(int side, int slot, int x, int y);

/// The panel's strip for the ground types t and g under a unit (0-9).
int terrain_strip_for(int t, int g);
/// The compass picture (of the player's side's row) the panel shows for a unit: the view's
/// direction 0-7, or the off-screen marker 8-9.
int panel_compass_picture(const unit_record& u);
/// Remaining game minutes to the deadline, -2 on the deadline's last tick.
int hourglass_minutes();
/// Rows of the hourglass's upper and lower parts for r minutes left (r clamped to -2..45).
void hourglass_rows(int r, int& top_rows, int& bottom_rows);
/// The hands' bearings at a clock.
uint32_t minute_hand_bearing(int32_t clock);
uint32_t hour_hand_bearing(int32_t clock);
/// The panel's title line of a unit, built in text_buffer for `language` (0 English, 1 French).
void build_unit_title(int side, int slot, int language);
/// Corps name of a corps digit ("" beyond the table).
const char* corps_name(int digit);

/// The title line as the panel can show it in `room` pixels: the panel's own font (3) when
/// the whole line fits, else the largest smaller font of the set in which it does (8, 9, 10),
/// else the smallest with the line cut after its last whole word that fits, and "...".
struct panel_title_fit {
    int32_t font = 3;
    std::string text;
};
panel_title_fit fit_panel_title(const char* text, int32_t room, int32_t (*width_in)(int32_t font, const char* text));
/// Pixels the title line of a unit that is not a commander may take: from its left end to
/// two layout units short of the leftmost icon of the right-hand group (or of the clock).
int32_t panel_title_room(int32_t text_x, int32_t right_icons_left);
