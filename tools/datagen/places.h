/** @file places.h The named places of the battlefield and their file "names.txt". */
#pragma once
#include <string>
#include <vector>

#include "battlefield.h"

namespace datagen {

/// Names the heights, woods, crossings and bridges of the plan and sites the farms on
/// good ground near the roads; needs the heights, water and roads already laid.
/// False (with a message on stderr) when the plan breaks a rule of the place file.
bool build_places(battlefield& field);

/// One picture row: what the cells show, with the place letters and digits written in.
std::string picture_row(const battlefield& field, int y);

/// Reads place marks back from picture rows exactly as the game does; index -> (column, row).
std::vector<std::pair<int, std::pair<int, int>>> decode_picture(const std::vector<std::string>& rows);

/// Writes the place file: comment, 98 picture rows, then one name line per place.
/// False when the picture does not read back as the places it was drawn from.
bool write_names(const battlefield& field, const std::string& path);

} // namespace datagen
