/** @file vorlak_picture.h The library's own picture "vorlak.pcx": list icons, choice and check box images, arrow and title-button glyphs. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

/// Size of the picture. Everything not drawn is colour 9, the key colour of the cut images.
constexpr int VORLAK_PICTURE_WIDTH = 68;
constexpr int VORLAK_PICTURE_HEIGHT = 124;

/// Where the library cuts its images (top-left corners; icons 16 x 16, glyphs 10 x 10, the
/// others 32 x 32).
struct image_place {
    const char* name;
    int x, y, size;
};
constexpr image_place VORLAK_IMAGES[] = {
    {"folder icon", 1, 1, 16},   {"file icon", 18, 1, 16},   {"parent icon", 35, 1, 16},
    {"connect icon", 1, 18, 16}, {"choice off", 1, 35, 32},  {"choice on", 34, 35, 32},
    {"check box", 1, 68, 32},    {"check mark", 34, 68, 32},
    {"left arrow", 1, 102, 10},  {"up arrow", 12, 102, 10},  {"right arrow", 23, 102, 10},
    {"down arrow", 34, 102, 10}, {"close glyph", 1, 113, 10}, {"maximise glyph", 12, 113, 10},
    {"restore glyph", 23, 113, 10}, {"minimise glyph", 34, 113, 10},
};

/// The picture as screen palette indices, row by row. It uses only the twenty fixed colours
/// (0-9 and 246-255), so it looks the same whatever palette a program has set.
std::vector<uint8_t> vorlak_picture_pixels();

/// The PCX bytes of the picture. The library loads it into colours 10 and up, adding 10 to
/// every stored value: a screen colour c is stored as c - 10 (mod 256), and the file's own
/// palette gives each stored value the colour it shows on the screen.
std::string vorlak_picture_pcx();

/// Writes the picture; false when the file cannot be written.
bool write_vorlak_picture(const std::string& path);

} // namespace datagen
