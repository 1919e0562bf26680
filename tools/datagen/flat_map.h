/** @file flat_map.h The flat map of the battlefield seen from above: "gmapa.pcx" (its upper 600 rows) and "gmapb.pcx" (the rows below). */
#pragma once
#include <string>

#include "art_canvas.h"
#include "battlefield.h"

namespace datagen {

/// Pixels per terrain cell of the flat map: 12 pixels for every 512 map units.
constexpr int FLAT_MAP_CELL = 12;
/// Rows of the map in "gmapa.pcx"; "gmapb.pcx" holds the rest.
constexpr int FLAT_MAP_UPPER_ROWS = 600;

/// The whole map, MAP_COLUMNS x MAP_ROWS cells of FLAT_MAP_CELL pixels, in battle colours.
canvas draw_flat_map(const battlefield& field);

/// Writes the upper part ("gmapa.pcx") or the lower part ("gmapb.pcx") of the flat map.
bool write_flat_map_upper(const battlefield& field, const std::string& path);
bool write_flat_map_lower(const battlefield& field, const std::string& path);

}  // namespace datagen
