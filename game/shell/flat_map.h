/** @file flat_map.h The flat map of the battlefield and the replay of the battle history over the view: one entry point for both. */
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/label_spread.h"

namespace vorlak {
class font;
class surface;
}

/// Colour of the screen where no map picture lies.
constexpr int32_t FLAT_MAP_BACKGROUND = 195;

/// Shift > 0: draws the flat map around view_centre on battle_screen at that shift and
/// scale, sets the flat map transform and presents. Shift 0: runs the replay of the battle
/// history (nothing when the history is empty). The battle report starts the replay with
/// (0, 1), the map key shows the whole field with (7, 1).
void overview_map_or_replay(int32_t shift, int32_t scale);

/// The flat map onto `target` without presenting: the transform set from view_centre, the
/// two map pictures stretched over the area they cover, the place names over them.
void draw_flat_map(vorlak::surface& target, int32_t shift, int32_t scale);

/// One place's name on the flat map: the place, and its name's box (centred on x, its top
/// at y, in screen pixels).
struct flat_map_name {
    int32_t place;
    label_box box;
};

/// The names the flat map draws under its current transform, in `font`: the first 52 places
/// and every valued one that lies in the view, each centred on its point unless it would
/// meet a name placed before it (valued places first), then a line or more above or below.
std::vector<flat_map_name> flat_map_names(const vorlak::font& font);

/// The battlefield view's overview at zoom 10 and above: centred on the own army and scaled
/// to its extent. Installed as view_overview.draw_overview.
void draw_view_overview();

/// Installs the flat map into the view: the transform both ways and the overview drawing.
void install_flat_map_view();
