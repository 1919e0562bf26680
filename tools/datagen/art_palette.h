/** @file art_palette.h The battle palette: the colour ramps every battle sheet is drawn in. */
#pragma once
#include <array>
#include <cstdint>

#include "game/battle/art_layout.h"

namespace datagen {

struct rgb {
    uint8_t r, g, b;
};
using palette_table = std::array<rgb, 256>;

/// All 256 screen colours; 0-9 and 246-255 are the system's fixed colours.
const palette_table& battle_palette();

/// Colour of ramp `r` at light level t (0 darkest .. 1 lightest), as a screen index.
inline int ramp_colour(const art::ramp& r, double t) {
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return r.first + static_cast<int>(t * (r.count - 1) + 0.5);
}

}  // namespace datagen
