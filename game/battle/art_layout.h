/** @file art_layout.h Where every battle picture sheet is cut, and how the battle palette is laid out; shared by tools/datagen and the art loaders. */
#pragma once
#include <cstdint>
#include <vector>

// This header is included by the data generator, which builds from the standard library
// alone: keep it free of any other dependency.

namespace art {

// ---- The battle palette -------------------------------------------------------------------
// Every battle sheet is stored with the same colour table: the file holds screen colour
// c as byte c - 10, and "stuff.pcx" carries the table the battle palette is loaded from.
// Screen entries 0-9 and 246-255 belong to the system and are never stored.
//
// The ground is drawn by adding a per-vertex shade to each texel, so the ground colours come
// in ramps (dark to light, one entry a step) and every texel of a ground tile sits far enough
// from its ramp's ends that the whole shade range of that tile stays inside the ramp.

constexpr int KEY_COLOUR = 10;         ///< transparent in every sprite and keyed tile
constexpr int SHADOW = 0;              ///< in sprites: darkens what lies below (stored as 246)
constexpr int OUTLINE = 11;            ///< the dark outline around figures and objects
constexpr int DARK_FIRST = 12;         ///< 12-17 near-black greys for shadows and hats
constexpr int LOS_BACKGROUND = 18;     ///< behind the terrain while the sight tint is drawn

struct ramp {
    int first;
    int count;
    constexpr int last() const { return first + count - 1; }
    constexpr bool holds(int c) const { return c >= first && c <= last(); }
};
constexpr ramp DARK_RAMP{DARK_FIRST, 6}; ///< leather, iron, black felt
constexpr ramp GRASS{19, 32};      ///< meadow, woods floor and foliage
constexpr ramp FIELD{51, 24};      ///< crops, stubble and straw
constexpr ramp GROUND{75, 24};     ///< bare earth, town yards and the unseen ground
constexpr ramp ROAD{99, 24};       ///< roads, wood and horse browns
constexpr ramp TINT{123, 24};      ///< GROUND + 48: ground a friendly unit blocks from the guns
constexpr int TINT_OFFSET = 48;    ///< the shade added to blocked ground
constexpr ramp BLUE{149, 6};       ///< Union coats and kepis
/// The Union's light blue: its title line on the unit panel, its gauges and its dots on the
/// flat map. It stands apart from the coat ramp, which is dark where a title must read.
constexpr int UNION_INK = 148;
constexpr ramp GREY{155, 8};       ///< Confederate coats, stone and smoke
constexpr ramp BUTTERNUT{163, 8};  ///< Confederate trousers and slouch hats
constexpr ramp SKIN{171, 6};
constexpr ramp BRICK{177, 9};      ///< brick, barns and the red of the flags
constexpr ramp FAR_GROUND{186, 22};///< flat colours of the far ground and the minimap relief
constexpr int VIEW_BACKGROUND = 203;   ///< behind the terrain: falls inside FAR_GROUND on purpose
constexpr int MINIMAP_FIELD = 208;
constexpr int MINIMAP_ROCKS = 39;      ///< inside GRASS: the minimap shows rocks as dark meadow
constexpr int MINIMAP_ROAD = 211;
constexpr ramp CREAM{212, 6};      ///< white paint, canvas, shirt and flag whites
constexpr ramp BRASS{218, 4};      ///< guns, buttons, the hourglass frame
constexpr ramp FIRE{222, 5};       ///< muzzle flashes and bursts, dark red to yellow
constexpr ramp WATER{227, 8};      ///< running water: the colour cycle turns these entries
constexpr ramp UI{235, 11};        ///< command bar and panels; 236-245 are not tinted by the time of day

/// Shade range each ground tile is drawn with (texel + shade stays in its ramp).
struct shade_range {
    int low;
    int high;
};
/// "gtex3.pcx" tile t (row * 5 + piece): the ranges the view applies to it.
constexpr shade_range ground_tile_shades(int tile) {
    if (tile <= 2) return {-14, 7};          // open ground, darkened off the map's edge
    if (tile <= 4) return {-5, 6};           // fields
    if (tile <= 9) return {-7, 7};           // woods floor and the edge overlays
    return {-4, 6};                          // town blocks and the unseen ground
}
/// The tile that also takes TINT_OFFSET on top of its shades.
constexpr int TINTED_TILE = 14;
/// Roads are shaded by half the lattice shade.
constexpr shade_range ROAD_TILE_SHADES{-3, 3};

// ---- The sheets --------------------------------------------------------------------------

struct cut {
    int x, y, w, h;
};

enum class sheet_use : uint8_t { textures, sprites };

struct sheet {
    const char* name;   ///< file name; without extension the language picks .pcx/.pcf/.pcg
    int width;
    int height;
    int colours;        ///< 246 or 236 (what the loader asks for)
    sheet_use use;
};

enum sheet_id : int {
    GTEX3, TEXTURE, RTEX3, DIFBOX, REPLAY, SCENICONS, ICONS2, ICONS,
    UMARCH, URUN, USTAND, CMARCH, CRUN, CSTAND, HGLASS,
    UN1, UN2, UR1, UR2, CN1, CN2, CR1, CR2, UN3, UR3, CN3, CR3,
    CVHORUS, CVHORCS, UGENHORS, CGENHORS, CAVSTAND, USGEN, CSGEN,
    TREES, HOUSES, HOUSES2, HOUSES3, BLDG, BLDG2, FLAGS2, FLAGGLOW, NORTH, EXPLODE, STUFF2, STUFF,
    REGIMENT, ARTILLRY, BRIGADE, GREYREGT, GREYART, GREYBRIG, EYEBALL, TERRBIG,
    SHEET_COUNT
};

// Sizes are ours: each picture is the smallest tidy size that holds its cuts.
inline constexpr sheet SHEETS[SHEET_COUNT] = {
    {"gtex3.pcx", 160, 112, 246, sheet_use::textures},
    {"texture.pcx", 640, 480, 246, sheet_use::textures},
    {"rtex3.pcx", 640, 480, 246, sheet_use::textures},
    {"difbox.pcx", 560, 400, 246, sheet_use::textures},
    {"replay.pcx", 416, 200, 246, sheet_use::sprites},
    {"scenicons.pcx", 1024, 420, 246, sheet_use::sprites},
    {"icons2.pcx", 640, 340, 236, sheet_use::sprites},
    {"icons.pcx", 256, 240, 236, sheet_use::sprites},
    {"umarch.pcx", 464, 348, 236, sheet_use::sprites},
    {"urun.pcx", 464, 348, 236, sheet_use::sprites},
    {"ustand.pcx", 464, 464, 236, sheet_use::sprites},
    {"cmarch.pcx", 464, 348, 236, sheet_use::sprites},
    {"crun.pcx", 464, 348, 236, sheet_use::sprites},
    {"cstand.pcx", 464, 464, 236, sheet_use::sprites},
    {"hglass.pcx", 144, 166, 236, sheet_use::sprites},
    {"un1.pcx", 660, 440, 236, sheet_use::sprites},
    {"un2.pcx", 660, 440, 236, sheet_use::sprites},
    {"ur1.pcx", 660, 440, 236, sheet_use::sprites},
    {"ur2.pcx", 660, 440, 236, sheet_use::sprites},
    {"cn1.pcx", 660, 440, 236, sheet_use::sprites},
    {"cn2.pcx", 660, 440, 236, sheet_use::sprites},
    {"cr1.pcx", 660, 440, 236, sheet_use::sprites},
    {"cr2.pcx", 660, 440, 236, sheet_use::sprites},
    {"un3.pcx", 440, 440, 236, sheet_use::sprites},
    {"ur3.pcx", 440, 440, 236, sheet_use::sprites},
    {"cn3.pcx", 440, 440, 236, sheet_use::sprites},
    {"cr3.pcx", 440, 440, 236, sheet_use::sprites},
    {"cvhorus.pcx", 800, 600, 236, sheet_use::sprites},
    {"cvhorcs.pcx", 800, 600, 236, sheet_use::sprites},
    {"ugenhors.pcx", 800, 600, 246, sheet_use::sprites},
    {"cgenhors.pcx", 800, 600, 246, sheet_use::sprites},
    {"cavstand.pcx", 800, 600, 246, sheet_use::sprites},
    {"usgen.pcx", 800, 400, 246, sheet_use::sprites},
    {"csgen.pcx", 800, 500, 246, sheet_use::sprites},
    {"trees.pcx", 384, 216, 246, sheet_use::sprites},
    {"houses.pcx", 400, 400, 246, sheet_use::sprites},
    {"houses2.pcx", 400, 400, 246, sheet_use::sprites},
    {"houses3.pcx", 400, 400, 246, sheet_use::sprites},
    {"bldg.pcx", 600, 600, 246, sheet_use::sprites},
    {"bldg2.pcx", 600, 600, 246, sheet_use::sprites},
    {"flags2.pcx", 800, 220, 246, sheet_use::sprites},
    {"flagglow.pcx", 800, 220, 246, sheet_use::sprites},
    {"north.pcx", 564, 192, 246, sheet_use::sprites},
    {"explode.pcx", 376, 141, 246, sheet_use::sprites},
    {"stuff2.pcx", 640, 360, 246, sheet_use::sprites},
    {"stuff.pcx", 640, 240, 246, sheet_use::sprites},
    {"regiment", 728, 268, 236, sheet_use::sprites},
    {"artillry", 600, 296, 236, sheet_use::sprites},
    {"brigade", 700, 268, 236, sheet_use::sprites},
    {"greyregt", 728, 268, 236, sheet_use::sprites},
    {"greyart", 600, 296, 236, sheet_use::sprites},
    {"greybrig", 700, 268, 236, sheet_use::sprites},
    {"eyeball.pcx", 266, 88, 236, sheet_use::sprites},
    {"terrbig", 800, 357, 236, sheet_use::sprites},
};

/// True for the sheets named without an extension: one file per language (.pcx, .pcf, .pcg).
constexpr bool has_language_variants(sheet_id id) {
    return id == REGIMENT || id == ARTILLRY || id == BRIGADE || id == GREYREGT || id == GREYART ||
           id == GREYBRIG || id == TERRBIG;
}

// ---- Frame order of the figure sheets ----------------------------------------------------
// Figure cells run 8 facings across (screen facing 0 = walking away from the viewer, then
// clockwise), one phase or variant per row.
constexpr int FACINGS = 8;

/// Infantry: rows of "?march" are phases 0-5, of "?run" 6-11, of "?stand" 12-19. The stand
/// sheet holds eight rows, two more than the march and run sheets: the figures index phases
/// 18 and 19 (melee and the ready stance) as well, so the sheet and its cut carry them.
enum infantry_phase : int {
    PHASE_STAND = 12,      ///< at rest, musket on the shoulder
    PHASE_FIRE = 13,       ///< standing, firing
    PHASE_KNEEL_FIRE = 14, ///< kneeling, firing
    PHASE_LOAD = 15,       ///< standing, ramming a charge
    PHASE_FALLEN = 16,     ///< lying on the ground (facings 0-3 used)
    PHASE_KNEEL = 17,      ///< kneeling, loading
    PHASE_MELEE = 18,      ///< bayonet thrust
    PHASE_READY = 19,      ///< musket levelled at the ready
};
constexpr int STAND_ROWS = 8;

/// Gun and crew tables: 8 rows x 8 facings per side, cut in order from ?n1, ?n2, ?n3 (guns)
/// and ?r1, ?r2, ?r3 (crews); 6 cells across, so row r facing f is cell (8r + f) of the
/// side's 64, counted across the three sheets.
enum gun_row : int {
    GUN_RAM = 0, GUN_SPONGE = 1, GUN_READY = 2, GUN_LOAD = 3, GUN_AIM = 4, GUN_FIRE = 5,
    GUN_HITCH = 6, GUN_LIMBERED = 7,
};

/// Horse and rider sheets (8 facings across, rows as listed):
/// "cvhorus.pcx" / "cvhorcs.pcx": the cavalry horse gallop, phases 0-5, side 0 / side 1.
/// "ugenhors.pcx" / "cgenhors.pcx": the general's horse gallop, phases 0-5 (a light bay /
///   a grey); the figures use "ugenhors.pcx" for both sides.
/// "cavstand.pcx": row 0 side 0 standing horse, 1 side 1 standing horse, 2 side 0 rider,
///   3 side 1 rider, 4 the general's standing horse, 5 a side 0 rider with his sabre raised.
/// "usgen.pcx" / "csgen.pcx": rows = general variants 0-3 (0 plain, 1 with a flag bearer,
///   2 with a field glass, 3 waving his hat); row 4 of "csgen.pcx" is the limber.
enum cavstand_row : int {
    CAV_STAND_HORSE_0 = 0, CAV_STAND_HORSE_1 = 1, CAV_RIDER_0 = 2, CAV_RIDER_1 = 3,
    CAV_GENERAL_STAND = 4, CAV_RIDER_SABRE = 5,
};

/// "flags2.pcx" / "flagglow.pcx": frame 16g + 8 side + k (g 0 infantry, 1 cavalry, 2 guns;
/// k 0 whole to 7 in shreds); 48 + side reserve marks, 50 the held mark, 51 + side another
/// player's unit, 53 the white flag, 54 + side commanders, 56 + side corps commanders.
constexpr int FLAG_RESERVE = 48, FLAG_HELD = 50, FLAG_OTHER_PLAYER = 51, FLAG_WHITE = 53,
              FLAG_COMMANDER = 54, FLAG_CORPS = 56;

// ---- Cut lists ---------------------------------------------------------------------------

namespace detail {
inline void grid(std::vector<cut>& out, int x0, int y0, int step_x, int step_y, int w, int h, int across,
                 int down) {
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) out.push_back({x0 + c * step_x, y0 + r * step_y, w, h});
}
}  // namespace detail

/// Left edges of the command bar symbols on their sheets (right edge = next entry).
inline constexpr int UNIT_SYMBOL_LEFT[35] = {0,   109, 186, 245, 306, 353, 410, 467, 524, 581, 647, 724,
                                             69,  138, 198, 258, 318, 365, 422, 482, 539, 596, 599, 70,
                                             130, 187, 256, 325, 382, 439, 496, 553, 610, 699, 81};
inline constexpr int UNIT_SYMBOL_ROW_BOTTOM[3][4] = {{63, 132, 198, 267}, {71, 147, 222, 296}, {64, 133, 201, 267}};
inline constexpr int UNIT_SYMBOL_HEIGHT[4] = {63, 71, 63, 70};

/// The extent of command bar symbol f (0-32) on its sheet, row j (0-3).
inline cut unit_symbol_cut(int f, int row) {
    const int s = f / 11;
    const int left = f == 0 ? 51 : (f % 11 == 0 ? 0 : UNIT_SYMBOL_LEFT[f]);
    const int right = UNIT_SYMBOL_LEFT[f + 1];
    const int bottom = UNIT_SYMBOL_ROW_BOTTOM[s][row];
    return {left, bottom - UNIT_SYMBOL_HEIGHT[s], right - left, UNIT_SYMBOL_HEIGHT[s]};
}

}  // namespace art

#include "art_layout_cuts.h"
