/** @file briefing.h The overview map, panning the battle view, the battle palette and the objectives fly-over before a battle. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/label_spread.h"

/// Loads the side's overview map into the screen with every place's name, keeps a copy in
/// work_surface and presents it.
void show_overview_map();
namespace vorlak {
class surface;
}
/// The copy of the overview map behind the screen (the fly-over zooms out of it).
vorlak::surface& overview_surface();
/// The overview map as loaded, before its names were written on it.
vorlak::surface& overview_bare_surface();
/// The left end of a place name `width` pixels wide at overview point x: centred on it, but
/// whole inside the map's area of the picture.
int32_t overview_name_left(int32_t sx, int32_t width);
/// The part of the overview picture names may be written in: the map's own area, clear of
/// its frame.
label_room overview_name_room();

/// A place's name on the overview map: the place and the box it is written in (screen
/// pixels, right and bottom exclusive).
struct overview_name {
    int32_t place;
    int32_t left, top, right, bottom;
};
/// The names the overview map writes (the valley's 26 principal places and every valued
/// one): each centred on its point and whole within the map's area; where that would meet a
/// name placed before it (valued places first) or one of `keep_clear` (the briefing's
/// markers), beside its point within a line's height, clear where such a place is, else
/// where it covers least. A place whose name a marker already writes (one of `marked`) is
/// not named twice.
std::vector<overview_name> overview_place_names(const std::vector<label_box>& keep_clear = {},
                                                const std::vector<std::string>& marked = {});
/// Writes overview_place_names(keep_clear, marked) onto the screen; gives the boxes written,
/// which the markers' names keep clear of.
std::vector<label_box> draw_overview_names(const std::vector<label_box>& keep_clear = {}, const std::vector<std::string>& marked = {});

/// Draws the battle view centred on (x, y) with its overlay (nothing while the battle
/// screen's calls are absent).
void draw_briefing_view(int32_t x, int32_t y);
/// Steps of a pan over (dx, dy) map units: distance * 2 / 640, 1 to 20.
int32_t pan_steps(int32_t dx, int32_t dy);
/// Moves the battle view to (x, y) in pan_steps steps, drawing each; 1 when the player
/// interrupted (the view then jumps there), 0 after all steps.
int32_t pan_map_to(int32_t x, int32_t y);

/// Tint of the battle palette for a battle starting at `minute` of the day, in percents of
/// red, green and blue: warm before 10:00, blue after 18:00, else none (all 100).
void battle_tint_for_minute(int32_t minute, int32_t& red, int32_t& green, int32_t& blue);
/// Reloads "stuff.pcx" into the main palette, tints it by the start time and applies it.
void restore_battle_palette();

/// The stops of the fly-over for a side: -1 (the objectives), the slots of the formation
/// heads that get a stop at the current difficulty, then 200 (the summary).
std::vector<int32_t> briefing_stops(int32_t side);
/// The fly-over over the objectives and the side's formations, with spoken words.
void play_objectives_briefing(int32_t side);
