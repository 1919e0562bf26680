/** @file terrain.h The terrain cells of the battlefield and its file "gmapc.pcx". */
#pragma once
#include <string>

#include "battlefield.h"

namespace datagen {

/// Lays the streams (water detail bits both ways) and the roads (road bits both ways).
void lay_water_and_roads(battlefield& field);

/// Covers the ground after the places are known: town, farms with their orchards and
/// fenced fields, woods, tree rows and the rocky crests.
void build_ground_cover(battlefield& field);

/// Writes the 26264-byte terrain file: 67 columns of 98 little-endian 32-bit cells.
bool write_terrain(const battlefield& field, const std::string& path);

} // namespace datagen
