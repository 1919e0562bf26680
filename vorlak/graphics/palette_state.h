/** @file palette_state.h The library-wide screen palette state shared by the palette's own files. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/palette.h"

namespace vorlak {

/// What the library knows of the screen palette; one per process.
struct screen_palette_state {
    bool exists = false;
    bool system_mode = false;
    palette_entry entries[256] = {};
    palette* current = nullptr;
    uint32_t last_applied_serial = 0;
};

screen_palette_state& palette_state();

/// Writes entries first .. first + count - 1 (only those within 10-245) to the screen palette
/// and presents; nothing without a screen palette or in system palette mode.
void animate_entries(const palette_entry* entries, int first, int count);

}  // namespace vorlak
