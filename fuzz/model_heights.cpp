/** @file model_heights.cpp Fuzz target: the height file reader and the elevation of any point. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/map_files.h"
#include "game/model/terrain.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    const std::string content(reinterpret_cast<const char*>(data), size);
    parse_heights("newelevs.txt", content);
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
