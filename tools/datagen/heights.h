/** @file heights.h The height map of the battlefield and its file "newelevs.txt". */
#pragma once
#include <string>

#include "battlefield.h"

namespace datagen {

/// Fills `field.height` from the plan: plain, ridges, hills and the stream valleys.
void build_heights(battlefield& field);

/// The character of a height step: '0'..'9' then 'a'..'z'.
char height_char(int step);

/// Writes the height file (98 rows of 67 characters, CR LF); false when it cannot be written.
bool write_heights(const battlefield& field, const std::string& path);

} // namespace datagen
