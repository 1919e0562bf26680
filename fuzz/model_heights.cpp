/** @file model_heights.cpp Fuzz target: a refused height file leaves the grid as it was, an accepted one holds the heights it writes, and the elevation of any point. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/map_files.h"
#include "game/model/terrain.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/log_file.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The height characters every reading of the file agrees on, lowest first.
constexpr char HEIGHT_CHARACTERS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int32_t HEIGHT_CHARACTER_COUNT = 36;

uint8_t byte_at(const uint8_t* data, size_t size, size_t i) { return size ? data[i % size] : 0; }

/// A well-formed height file drawn from the input: every cell a height character, with
/// comment lines, longer rows and bare line feeds where the input's bits say.
std::string drawn_height_file(const uint8_t* data, size_t size, uint8_t (&heights)[TERRAIN_CELLS]) {
    std::string file;
    for (int32_t row = 0; row < TERRAIN_ROWS; ++row) {
        const uint8_t shape = byte_at(data, size, static_cast<size_t>(row) * 7 + 3);
        const char* end = (shape & 1) ? "\n" : "\r\n";
        if (shape & 2) file += std::string("* row ") + std::to_string(row) + end;
        for (int32_t col = 0; col < TERRAIN_COLUMNS; ++col) {
            const int32_t h = byte_at(data, size, static_cast<size_t>(col * TERRAIN_ROWS + row)) % HEIGHT_CHARACTER_COUNT;
            heights[col * TERRAIN_ROWS + row] = static_cast<uint8_t>(h);
            file += HEIGHT_CHARACTERS[h];
        }
        if (shape & 4) file += "9z";  // characters past the 67th are not heights
        file += end;
    }
    return file;
}

/// The extra column and row repeat the first ones.
void check_wrapped_edges() {
    for (int32_t row = 0; row < HEIGHT_ROWS; ++row)
        check(height_grid[TERRAIN_COLUMNS * HEIGHT_ROWS + row] == height_grid[row]);
    for (int32_t col = 0; col < HEIGHT_COLUMNS; ++col)
        check(height_grid[col * HEIGHT_ROWS + TERRAIN_ROWS] == height_grid[col * HEIGHT_ROWS]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    // A file that is well formed is taken as written: every grid point, and the height the
    // model samples there, is the file's.
    uint8_t heights[TERRAIN_CELLS];
    check(parse_heights("newelevs.txt", drawn_height_file(data, size, heights)) == vorlak::OK);
    for (int32_t col = 0; col < TERRAIN_COLUMNS; ++col)
        for (int32_t row = 0; row < TERRAIN_ROWS; ++row) {
            check(height_grid[col * HEIGHT_ROWS + row] == heights[col * TERRAIN_ROWS + row]);
            check(sample_height(col * 256, row * 256, HEIGHT_WRAP) == heights[col * TERRAIN_ROWS + row] * 32);
        }
    check_wrapped_edges();

    // The input itself: refused, the grid stays as the drawn file left it.
    uint8_t before[sizeof height_grid];
    std::memcpy(before, height_grid, sizeof before);
    const std::string content(reinterpret_cast<const char*>(data), size);
    const vorlak::result r = parse_heights("newelevs.txt", content);
    check(r == vorlak::OK || r == vorlak::INVALID_TEXT);
    if (r != vorlak::OK) check(std::memcmp(before, height_grid, sizeof before) == 0);
    check_wrapped_edges();

    // Sample points taken from the input, on and far off the map, with and without the
    // micro-relief.
    for (size_t at = 0; at + 8 <= size && at < 256; at += 8) {
        int32_t x;
        int32_t y;
        std::memcpy(&x, data + at, 4);
        std::memcpy(&y, data + at + 4, 4);
        interface_prefs = (x & 1) ? PREF_NO_MICRO_RELIEF : 0;
        ground_elevation(x, y);
        ground_elevation_coarse(y, x);
        sample_height(x, y, HEIGHT_WRAP);
        sample_height(x, y, HEIGHT_CLAMP);
    }
    interface_prefs = 0;
    return 0;
}
