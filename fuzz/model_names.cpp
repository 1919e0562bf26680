/** @file model_names.cpp Fuzz target: the place file reader. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    const std::string content(reinterpret_cast<const char*>(data), size);
    parse_place_names("names.txt", content);
    // Every name the reader stored must still end inside its field.
    for (const place_record& place : place_table)
        if (std::memchr(place.name, 0, sizeof place.name) == nullptr) __builtin_trap();
    return 0;
}
