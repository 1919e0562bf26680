/** @file battle_tables_check.h The rules the battle tables keep in play, checked over the live tables or over tables read from a file before they are taken. */
#pragma once
#include <cstdint>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/terrain.h"

// Units may be pushed off the field's edge, but never far: every position the tables hold
// (units, figures, destinations, plan targets, deployment points, places) lies within the
// field widened by this margin, so that no distance or projection of two of them overflows.
constexpr int32_t FIELD_MARGIN = 20000;
constexpr int32_t FIELD_MIN = -FIELD_MARGIN;
constexpr int32_t FIELD_MAX_X = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS + FIELD_MARGIN;
constexpr int32_t FIELD_MAX_Y = TERRAIN_ROWS * TERRAIN_CELL_UNITS + FIELD_MARGIN;

// A file starts a battle nearer the field than play may take it: every position a file
// gives lies within this narrower margin, so that the destinations the first decisions set
// from it (a march ahead, a formation slot, a retreat: all within a few thousand units of a
// unit or its commander) and the walking of the ticks after stay inside FIELD_MARGIN. The
// battles themselves keep within a few thousand units of the field.
constexpr int32_t FILE_MARGIN = 8192;
constexpr int32_t FILE_MIN = -FILE_MARGIN;
constexpr int32_t FILE_MAX_X = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS + FILE_MARGIN;
constexpr int32_t FILE_MAX_Y = TERRAIN_ROWS * TERRAIN_CELL_UNITS + FILE_MARGIN;

/// Men a unit or an order-of-battle line can hold at most (the largest line, scaled by a
/// scenario's strength percent of at most 255 and reinforced by stragglers).
constexpr int32_t TABLE_MAX_MEN = 4000;
/// Casualties one unit can inflict in a battle; far above any battle, far below overflow
/// of the sums over both armies.
constexpr int32_t TABLE_MAX_INFLICTED = 1000000;

/// Reports a commander's counters may have gathered in a file: a brigade counts one per
/// regiment and decision, and a commander held back keeps counting; battles stay far below
/// this, and the sums and multiples the plans take of it (the entrenchment sum, four per
/// report, times 240) stay far from overflow.
constexpr int32_t BRIGADE_COUNT_MAX = 1000000;
/// A formation code a unit of this kind can hold: regiments and batteries 0..4, commanders
/// the order codes 0..6.
int32_t max_formation(uint8_t kind);

/// The tables one check looks at: the live ones (battle_tables_now) or a copy being read.
struct battle_tables_ref {
    const unit_record (*units)[UNITS_PER_SIDE];
    const command_record (*commands)[COMMANDS_PER_SIDE];
    const place_record* places;
    const scenario_unit_entry* entries;
    const int32_t (*tally)[TALLY_KINDS][TALLY_COLUMNS];
    const int32_t (*pending_arrivals)[2];
    const int32_t (*initial_strength)[OOB_LINE_COUNT];
};

/// The live tables of battle_tables.h.
battle_tables_ref battle_tables_now();

/// What a check holds the tables to. In play, counters that only grow (men a unit has hit,
/// the tallies) need only be positive; tables read from a file must also keep such counters
/// far below where a battle could make them overflow, so a file starts no nearer the edge
/// than a battle does. A unit a peer sends in the battle may stand wherever play may take it
/// (the play band), but its counters are held to a file's bounds: a peer's word is outside
/// input like a file's.
enum class table_check { IN_PLAY, FROM_FILE, FROM_PEER };

/// The first broken rule of the tables, or an empty text when they are sound: kinds,
/// strengths, figures, names, targets, commands and scenario lines pointing at slots that
/// exist, positions on or near the field, place owners, tallies and arrivals.
std::string check_battle_tables(const battle_tables_ref& tables, table_check mode = table_check::IN_PLAY);

/// The first broken rule of one unit slot of the tables (an empty slot keeps none), or an
/// empty text: what check_battle_tables holds every slot to, for one record taken alone.
std::string check_unit(const battle_tables_ref& tables, int side, int slot, table_check mode);

/// The first broken rule of one scenario line (index `i`), or an empty text.
std::string check_scenario_entry(const scenario_unit_entry& e, int i, table_check mode);
/// The first broken rule of one place (index `i`), or an empty text.
std::string check_place(const place_record& p, int i, table_check mode);
/// The first broken rule of a tally of both sides' losses, or an empty text: no count below
/// 0, and (outside play) none above every man a side could field, so that the report's sums
/// and weights over every player's copy stay far from overflow.
std::string check_tally(const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS], table_check mode);

/// True when `v` is -1 (none) or a position coordinate inside the widened field.
inline bool position_or_none(int32_t v, int32_t max) { return v == -1 || (v >= FIELD_MIN && v <= max); }
inline bool position_inside(int32_t v, int32_t max) { return v >= FIELD_MIN && v <= max; }
