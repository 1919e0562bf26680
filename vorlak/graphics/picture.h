/** @file picture.h Picture files: PCX reading and writing, BMP writing, language picture names. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorlak/core/result.h"

namespace vorlak {

class palette;
class surface;

/// Text that may stand in front of the PCX data of a picture file.
constexpr char PICTURE_TAG[] = "kettles hum on a wednesday";
constexpr size_t PICTURE_TAG_LENGTH = sizeof(PICTURE_TAG) - 1;

/// Bytes skipped after the tag besides the tag itself: 1 in the game program (its files carry
/// one byte more), 0 in the lobby plug-in. The game's value is the default.
void set_picture_tag_extra(size_t bytes);
size_t picture_tag_extra();

/// Whether the picture loaders present the loaded surface through its owner (on at start).
void set_present_on_load(bool on);
bool present_on_load();

/// Size limits of the reader.
constexpr size_t PCX_HEADER_SIZE = 128;
constexpr size_t PCX_PALETTE_SIZE = 768;
constexpr int32_t PCX_MAX_SIDE = 16384;

/// The name a picture is opened under: a name without "." after its first character gets the
/// language's extension (1 French ".pcf", 2 German ".pcg", else ".pcx"). False when the
/// result (with its terminator) does not fit `out_size` bytes or the name is null.
bool complete_picture_name(const char* name, int language_id, char* out, size_t out_size);

/// Loads the picture into a temporary surface so that only its effect on the palette remains.
result load_picture_palette(const char* name, palette* target, int32_t first_colour,
                            int32_t count);

/// The PCX file bytes of a surface: 128-byte header (pitch pixels wide, 8 bits, one plane),
/// run-length rows (each row's runs end with the row), marker 12 and 768 colour bytes.
/// Empty when the surface has no pixels.
std::vector<uint8_t> encode_pcx(const surface& source);

/// The BMP file bytes of a surface (bottom-up rows of pitch bytes, 256 colours); empty when
/// the surface has no pixels.
std::vector<uint8_t> encode_bmp(const surface& source);

}  // namespace vorlak
