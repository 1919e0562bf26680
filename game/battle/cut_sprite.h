/** @file cut_sprite.h Cutting one battle sprite from a sheet: the battle's transparent colour, pixels from the battle's sprite arena. */
#pragma once
#include <cstdint>

namespace vorlak {
class sprite;
class surface;
}

/// Cuts (x, y, width, height) of `sheet` into `sprite` with the battle's transparent colour
/// (its key-coloured borders trimmed), its pixels taken from the battle's sprite arena while
/// that has room. A cell that cannot be cut (outside the sheet, or all transparent) leaves a
/// placeholder of the cell's size that draws nothing. The cut's result: 0 when it was cut.
int32_t cut_sprite(vorlak::sprite* sprite, vorlak::surface* sheet, int32_t x, int32_t y, int32_t width, int32_t height);
