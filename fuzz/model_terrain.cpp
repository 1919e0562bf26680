/** @file model_terrain.cpp Fuzz target: the terrain file reader, the cell accessors and line of sight. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/terrain.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    parse_terrain_planes("gmapc.pcx", bytes);
    // A file of the right size is cut from any input too, so that cell bytes vary.
    std::string sized = bytes;
    sized.resize(TERRAIN_FILE_BYTES, '\0');
    parse_terrain_planes("gmapc.pcx", sized);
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
