/** @file pcx_writer.h The 256-colour run-length PCX files of the generated pictures. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "art_palette.h"

namespace datagen {

/// The PCX bytes of a picture in screen colours (`pixels` row by row, `width` x `height`).
/// Screen colour c is stored as c - 10, so that the transparent colour 10 is stored as 0, and
/// the file's colour v is `screen_colours[v + 10]` to match. Rows are padded to an even
/// length with `pad_colour` (the transparent colour of the picture).
std::string encode_pcx_pixels(int width, int height, const std::vector<uint8_t>& pixels,
                              const palette_table& screen_colours, int pad_colour = 10);

}  // namespace datagen
