/** @file command_bar_art.h The pictures of the command bar and the unit panel: the order buttons, the eye, the bar backgrounds and the terrain strips. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/sprite.h"

constexpr int UNIT_SYMBOLS = 34;  ///< command bar symbols 0-33 (33 the eye)
constexpr int EYE_SYMBOL = 33;

/// Cut once per battle; a sheet that is missing leaves its pieces without pixels, and a
/// piece without pixels is not drawn.
struct command_bar_art_set {
    vorlak::sprite symbols[2][40][3];   ///< [side][symbol][normal, lit, grey (side 0 only)]
    vorlak::sprite bar_background[2];
    vorlak::sprite strips[10];
};
extern command_bar_art_set command_bar_art;

/// Loads the command bar's and the panel's sheets from the current folder and makes the
/// bar's hit surface; once per battle, from the battle art loader. Returns the number of
/// sheets missing.
int32_t load_unit_sprites();

/// Left edges of the symbols on their sheets; entry 34 is the eye's width.
extern int32_t unit_symbol_left[35];
/// Width of symbol f (0-33).
int32_t unit_symbol_width(int f);
/// Height of symbol f's sheet (63, 71, 63, 70 for the eye).
int32_t unit_symbol_height(int f);
