/** @file art_layout_cuts.h The cut list of every battle sheet, in the order the loaders take the cells. */
#pragma once
#include "art_layout.h"

namespace art {

/// Every cut of a sheet in loading order. `language` 0-2 picks the language's cells where a
/// sheet holds several ("north.pcx", "eyeball.pcx"). Where the cells' places were open,
/// the choice is written beside the sheet.
inline std::vector<cut> sheet_cuts(sheet_id id, int language = 0) {
    std::vector<cut> out;
    using detail::grid;
    switch (id) {
    case GTEX3: grid(out, 0, 0, 32, 40, 32, 32, 5, 3); break;
    case TEXTURE:
    case RTEX3: grid(out, 0, 0, 160, 160, 160, 160, 4, 3); break;
    case DIFBOX: out = {{331, 261, 225, 132}, {331, 125, 225, 132}}; break;
    case REPLAY:
        for (int y : {1, 37}) grid(out, 1, y, 69, 0, 67, 34, 6, 1);
        for (int y : {78, 139}) grid(out, 1, y, 69, 0, 67, 58, 2, 1);
        break;
    case SCENICONS:
        // Ours: each panel stacks its title, three small and one narrow picture, then its
        // three large pictures; the others stand in columns to the right.
        for (int px : {2, 167}) {
            out.push_back({px, 2, 163, 46});
            grid(out, px, 50, 36, 0, 33, 27, 3, 1);
            grid(out, px, 80, 0, 100, 136, 99, 1, 3);
            out.push_back({px + 110, 50, 16, 27});
        }
        out.push_back({332, 2, 112, 49});
        grid(out, 332, 53, 0, 50, 103, 49, 1, 3);
        for (int i = 0; i < 4; ++i) out.push_back({450, 2 + 12 * i, 22 + 11 * i, 9});
        for (int i = 0; i < 7; ++i) out.push_back({450, 52 + 21 * i, 80, 16 + i % 4});
        out.push_back({640, 310, 119, 103});
        out.push_back({760, 310, 134, 68});
        out.push_back({895, 310, 119, 103});
        for (int y : {242, 293}) grid(out, 415, y, 69, 0, 69, 51, 3, 1);
        break;
    case ICONS2:
        for (int y : {289, 311}) grid(out, 0, y, 25, 0, 24, 22, 12, 1);
        out.push_back({0, 0, 64, 64});
        out.push_back({0, 17, 640, 16});
        // Ours: sixteen pairs, eight a row from y 100, then two pairs at x 160 below them.
        for (int i = 0; i < 16; ++i) grid(out, 80 * (i % 8), 100 + 45 * (i / 8), 40, 0, 40, 40, 2, 1);
        for (int y : {200, 245}) grid(out, 160, y, 40, 0, 40, 40, 2, 1);
        break;
    case ICONS:
        out.push_back({1, 160, 126, 20});
        grid(out, 1, 180, 25, 0, 24, 24, 8, 1);
        grid(out, 1, 204, 16, 16, 15, 15, 8, 2);  // ours: eight a row, rows at y 204 and 220
        grid(out, 1, 1, 45, 50, 44, 48, 3, 2);    // ours: the victor's level medals, a row a side
        break;
    case UMARCH: case URUN: case CMARCH: case CRUN: grid(out, 0, 0, 58, 58, 57, 57, 8, 6); break;
    case USTAND: case CSTAND: grid(out, 0, 0, 58, 58, 57, 57, 8, STAND_ROWS); break;
    case HGLASS: grid(out, 0, 0, 48, 84, 47, 82, 3, 2); break;
    case UN1: case UN2: case UR1: case UR2: case CN1: case CN2: case CR1: case CR2:
        grid(out, 0, 0, 110, 110, 109, 109, 6, 4);
        break;
    case UN3: case UR3: case CN3: case CR3: grid(out, 0, 0, 110, 110, 109, 109, 4, 4); break;
    case CVHORUS: case CVHORCS: case UGENHORS: case CGENHORS: case CAVSTAND:
        grid(out, 0, 0, 100, 100, 99, 99, 8, 6);
        break;
    case USGEN: grid(out, 0, 0, 100, 100, 99, 99, 8, 4); break;
    case CSGEN: grid(out, 0, 0, 100, 100, 99, 99, 8, 5); break;
    case TREES:
        for (int i = 0; i < 8; ++i) out.push_back({1 + 95 * (i % 4), 1 + 120 * (i / 4), 94, 94});
        break;
    case HOUSES: case HOUSES2: case HOUSES3: grid(out, 0, 0, 100, 100, 99, 99, 4, 4); break;
    case BLDG: case BLDG2: grid(out, 0, 0, 150, 150, 149, 149, 4, 4); break;
    case FLAGS2: case FLAGGLOW: grid(out, 0, 0, 50, 55, 50, 55, 16, 4); break;
    case NORTH: {
        // Ten per side: eight directions on a 47 x 48 grid, then the two marker frames from
        // x 376; French markers sit 96 lower, German ones also 94 to the right.
        const int mx = 376 + (language == 2 ? 94 : 0);
        const int my = language == 0 ? 0 : 96;
        for (int side = 0; side < 2; ++side) {
            grid(out, 0, 48 * side, 47, 0, 47, 48, 8, 1);
            grid(out, mx, my + 48 * side, 47, 0, 47, 48, 2, 1);
        }
        grid(out, 0, 96, 47, 48, 47, 48, 8, 2);
        break;
    }
    case EXPLODE:
        grid(out, 0, 94, 47, 0, 46, 46, 8, 1);
        grid(out, 0, 47, 47, 0, 46, 46, 8, 1);
        break;
    case STUFF2:
        for (int i = 0; i < 8; ++i) out.push_back({1 + 159 * (i % 4), i < 4 ? 201 : 280, 158, 78});
        break;
    case STUFF:
        grid(out, 1, 40, 48, 0, 47, 48, 8, 1);
        grid(out, 0, 160, 40, 0, 39, 39, 8, 1);
        grid(out, 0, 120, 80, 0, 79, 39, 4, 1);
        break;
    case REGIMENT: case ARTILLRY: case BRIGADE: {
        const int s = id - REGIMENT;
        for (int f = 11 * s; f < 11 * s + 11; ++f)
            for (int row = 0; row < 4; ++row) out.push_back(unit_symbol_cut(f, row));
        break;
    }
    case GREYREGT: case GREYART: case GREYBRIG: {
        const int s = id - GREYREGT;
        for (int f = 11 * s; f < 11 * s + 11; ++f) out.push_back(unit_symbol_cut(f, 0));
        break;
    }
    case EYEBALL: out.push_back({language == 0 ? 89 : (language == 1 ? 0 : 178), 0, 88, 88}); break;
    case TERRBIG:
        out.push_back({0, 0, 800, 47});
        out.push_back({0, 48, 800, 47});
        for (int k = 0; k < 10; ++k) out.push_back({0, 97 + 26 * k, 696, 25});
        break;
    case SHEET_COUNT: break;
    }
    return out;
}

}  // namespace art
