/** @file list_pictures.h The scenario picker's pictures: "listmap.pcx" (list panel, buttons, overview map) and "listicon.pcx" (24 battle markers). */
#pragma once
#include <string>

#include "battlefield.h"

namespace datagen {

/// The list screen's picture (800 x 600): a parchment panel for the list and its heading, two
/// buttons, and the battlefield from above at the overview map's scale on the right.
bool write_list_map(const battlefield& field, const std::string& path);

/// The icon sheet (800 x 600, colour 10 clear): 24 markers of 125 x 127 in 4 rows of 6 from
/// (25, 42): blue arrows from the eight directions, two sizes of a burst in both pairs of
/// four, grey arrows from the eight directions.
bool write_list_icons(const std::string& path);

}  // namespace datagen
