/** @file unit_art.h The battle's figure, flag and panel pictures, cut from the generated sheets in the order the art layout gives. */
#pragma once
#include <cstdint>

#include "game/battle/art_layout.h"

namespace vorlak {
class sprite;
}

/// Every array is filled by load_battle_art; a missing sheet leaves its pieces empty
/// (placeholders that draw nothing). Facing f is the screen facing 0-7.
struct battle_unit_art {
    /// Infantry of each side: 20 phase rows (march 0-5, run 6-11, stand 12-19) x 8 facings.
    vorlak::sprite* infantry[2][20][art::FACINGS];
    /// Guns and crews of each side: 8 rows x 8 facings (art::gun_row).
    vorlak::sprite* guns[2][8][art::FACINGS];
    vorlak::sprite* crews[2][8][art::FACINGS];
    /// Cavalry horses of each side: gallop rows 0-5, standing row 6.
    vorlak::sprite* horses[2][7][art::FACINGS];
    /// Mounted troopers of each side.
    vorlak::sprite* riders[2][art::FACINGS];
    /// Generals of each side: [facing][variant 0-3].
    vorlak::sprite* generals[2][art::FACINGS][4];
    /// The general's horse (both sides): gallop [phase][facing], standing [facing].
    vorlak::sprite* general_gallop[6][art::FACINGS];
    vorlak::sprite* general_stand[art::FACINGS];
    vorlak::sprite* limber[art::FACINGS];
    /// "flags2.pcx" and "flagglow.pcx": 64 frames each (art::FLAG_* for the marks).
    vorlak::sprite* flags[64];
    vorlak::sprite* flag_glow[64];
    /// "stuff.pcx": 8 markers (0-1 the sides' broken-commander flags), 8 small objects (4 a
    /// lost gun), 4 level chevrons.
    vorlak::sprite* markers[8];
    vorlak::sprite* objects[8];
    vorlak::sprite* level_markers[4];
    /// "north.pcx": per side the 8 compass directions then the 2 off-screen marker frames
    /// (the language's), then 16 more.
    vorlak::sprite* compass[2][10];
    vorlak::sprite* compass_extra[16];
    /// "hglass.pcx": three per side; "icons2.pcx": the 12 status icons per side.
    vorlak::sprite* hourglass[2][3];
    vorlak::sprite* status_icons[2][12];
    /// "icons.pcx", the battle report's art: per side the arm icons (infantry, artillery,
    /// cavalry, commanders), the lost-unit icons by unit kind (4-7 darker copies of 0-3), and
    /// the victor's medals, one per level.
    vorlak::sprite* arm_icons[2][4];
    vorlak::sprite* lost_unit_icons[2][8];
    vorlak::sprite* level_medals[2][3];
};
extern battle_unit_art unit_art;

/// Empties the award list, resets the battle tables, loads the view's sheets and cuts every
/// figure, flag and panel sheet from the current folder (language `language` 0-2 for the
/// compass markers). Returns the number of sheets missing.
int32_t load_battle_art(int language);
