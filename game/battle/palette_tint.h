/** @file palette_tint.h The time-of-day tint of the battle palette. */
#pragma once

namespace vorlak {
class palette;
}

/// Saturation, then contrast, then the red, green and blue percents times the brightness,
/// each step clamped to 0..255, over entries 10-235 of `target` (236-245 are the interface's
/// and keep their colours); entries 10-245 are written back and the palette applied.
/// All arguments are percents (100 changes nothing).
void tint_palette(vorlak::palette& target, int red, int green, int blue, int brightness, int saturation, int contrast);
