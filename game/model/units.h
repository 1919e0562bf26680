/** @file units.h Creating units, placing their figures, and restarting a loaded battle. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// Creates a unit in the first free slot of the side (kind 255 and flags 0). `facing` is in
/// sixteenths of a circle. Division and corps commanders get 40 more men for their staff.
/// Returns the slot, or -1 when the side is full or an argument is out of range.
int create_unit(int side, int kind, int32_t x, int32_t y, int men, int32_t id, int facing,
                int formation);

/// Place of figure n of unit (side, slot) if it stood at (x, y) with that formation and
/// heading. Column figures from the third on follow the current place of the figure two
/// ahead, so the unit's figure arrays must hold the figures before n.
void figure_offset(int32_t x, int32_t y, int formation, uint32_t heading, int n, int32_t& fx,
                   int32_t& fy, int side, int slot);

/// Figures a unit may show: figure_count(men) limited by figure_limit(kind).
int unit_figure_count(const unit_record& unit);

/// Puts a loaded battle back to its scenario start without reading the scenario again.
void reset_battle_to_start();
