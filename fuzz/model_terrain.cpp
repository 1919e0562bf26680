/** @file model_terrain.cpp Fuzz target: a refused terrain file leaves the planes as they were, an accepted one holds its cells column by column; the cell accessors and line of sight. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/terrain.h"
#include "vorlak/core/log_file.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

/// Every cell's four bytes, lowest first, are its type, feature, road and detail, cells
/// running column by column; the accessors read them under the cell's map points.
void check_planes_hold(const std::string& bytes) {
    for (int32_t col = 0; col < TERRAIN_COLUMNS; ++col)
        for (int32_t row = 0; row < TERRAIN_ROWS; ++row) {
            const size_t at = static_cast<size_t>(col * TERRAIN_ROWS + row) * 4;
            const int32_t x = col * TERRAIN_CELL_UNITS + (row % 3) * 255;
            const int32_t y = row * TERRAIN_CELL_UNITS + 511 - (col % 3) * 255;
            check(terrain_type_at(x, y) == static_cast<uint8_t>(bytes[at]));
            check(terrain_feature_at(x, y) == static_cast<uint8_t>(bytes[at + 1]));
            check(road_bits_at(x, y) == static_cast<uint8_t>(bytes[at + 2]));
            check(terrain_detail_at(x, y) == static_cast<uint8_t>(bytes[at + 3]));
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A file of the right size is cut from any input, so that cell bytes vary: it is taken.
    std::string sized = bytes;
    sized.resize(TERRAIN_FILE_BYTES, '\x5a');
    check(parse_terrain_planes("gmapc.pcx", sized) == vorlak::OK);
    check_planes_hold(sized);
    // Off the map every plane reads open ground.
    check(terrain_type_at(-1, 0) == 0 && road_bits_at(0, TERRAIN_ROWS * TERRAIN_CELL_UNITS) == 0);
    check(terrain_feature_at(TERRAIN_COLUMNS * TERRAIN_CELL_UNITS, 0) == 0 && terrain_detail_at(0, -1) == 0);

    // The input itself: taken only at its exact size, else the planes stay as they were.
    const vorlak::result r = parse_terrain_planes("gmapc.pcx", bytes);
    check((r == vorlak::OK) == (size == static_cast<size_t>(TERRAIN_FILE_BYTES)));
    check_planes_hold(r == vorlak::OK ? bytes : sized);

    for (size_t at = 0; at + 16 <= size && at < 512; at += 16) {
        int32_t v[4];
        std::memcpy(v, data + at, sizeof v);
        terrain_type_at(v[0], v[1]);
        terrain_feature_at(v[1], v[0]);
        road_bits_at(v[2], v[3]);
        terrain_detail_at(v[3], v[2]);
        difficulty = static_cast<int32_t>(data[at] & 3);
        // Sight lines from points near the map, where the search does real work.
        line_of_sight(v[0] % 40000, v[1] % 55000, v[2] % 40000, v[3] % 55000);
    }
    difficulty = 0;
    return 0;
}
