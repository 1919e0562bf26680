/** @file unit_art.h The pictures of the units and of the bottom panel: figures, guns, horses, generals, flags, the command bar's buttons, the panel's strips, compass, hourglass and icons. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/sprite.h"

constexpr int UNIT_SYMBOLS = 34;  ///< command bar symbols 0-33 (33 the eye)
constexpr int EYE_SYMBOL = 33;

/// Every sheet cut once into one static set; a sheet that is missing leaves its pieces empty
/// (a sprite without pixels draws nothing), so a missing picture is never drawn wrong.
struct unit_art_set {
    vorlak::sprite flags[64];           ///< "flags2.pcx"
    vorlak::sprite flag_glow[64];       ///< "flagglow.pcx"
    vorlak::sprite infantry[2][160];    ///< [side][8 * phase + facing], phases 0-19
    vorlak::sprite guns[2][64];         ///< [side][8 * row + facing]
    vorlak::sprite crews[2][64];
    vorlak::sprite horse[2][48];        ///< cavalry gallop [side][8 * phase + facing]
    vorlak::sprite general_gallop[48];  ///< the general's horse, phases 0-5
    vorlak::sprite cavstand[48];        ///< rows: standing horses, riders, the general's standing horse
    vorlak::sprite general[2][40];      ///< [side][8 * variant + facing]; side 1 row 4 the limber
    vorlak::sprite stuff[20];           ///< 8 side markers, 8 small pictures, 4 level markers
    vorlak::sprite bursts[16];          ///< "explode.pcx"
    vorlak::sprite compass[2][10];      ///< [side]: 8 directions, 2 off-screen marker frames
    vorlak::sprite hourglass[2][3];
    vorlak::sprite icons[2][12];        ///< the panel's status icons
    vorlak::sprite symbols[2][40][3];   ///< [side][symbol][normal, lit, grey (side 0 only)]
    vorlak::sprite bar_background[2];
    vorlak::sprite strips[10];
};
extern unit_art_set unit_art;

/// Loads every sheet of the set from the current folder and makes the command bar's hit
/// surface; once per battle, from the battle art loader. Returns the number of sheets
/// missing.
int32_t load_unit_sprites();

/// Left edges of the symbols on their sheets; entry 34 is the eye's width.
extern int32_t unit_symbol_left[35];
/// Width of symbol f (0-33).
int32_t unit_symbol_width(int f);
/// Height of symbol f's sheet (63, 71, 63, 70 for the eye).
int32_t unit_symbol_height(int f);
