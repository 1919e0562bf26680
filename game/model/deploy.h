/** @file deploy.h Bringing an order-of-battle entry onto the field, and the places nearest a point. */
#pragma once
#include <cstdint>
#include <vector>

#include "game/model/order_of_battle.h"

/// A brigade has at most this many regiments: one per formation slot.
constexpr int32_t MAX_BRIGADE_REGIMENTS = OOB_MAX_REGIMENTS;

/// Creates the units of one order-of-battle entry: a commander with the regiments that
/// follow him (placed in his formation), or a single unit. `id` with bits 12 and up set
/// (10 + n there) picks the n-th line with the id's low 12 bits, alone. The destination
/// and order come from scenario_unit_list[entry_index]. Returns the head unit's slot, or -1
/// when the file cannot be read, holds no such entry, the brigade has more than 12
/// regiments (each with a log line) or the side has no free slot.
int32_t deploy_oob_entry(const char* path, int32_t side, int32_t id, int32_t origin, int32_t x, int32_t y,
                         int32_t formation, int32_t facing, int32_t strength, uint32_t line_flags,
                         int32_t entry_index);

/// The same on records already read; `path` names the file in reports.
int32_t deploy_oob_records(const std::vector<oob_record>& records, const char* path, int32_t side, int32_t id,
                           int32_t origin, int32_t x, int32_t y, int32_t formation, int32_t facing,
                           int32_t strength, uint32_t line_flags, int32_t entry_index);

/// Index of the record an entry's id names (see deploy_oob_entry), -1 when none; `nth` tells
/// whether the id picked the n-th line of its number.
int32_t find_oob_record(const std::vector<oob_record>& records, int32_t id, bool& nth);

/// The place (lowest index among equals) nearest to a point, -1 when no place has a position.
int32_t nearest_place(int32_t x, int32_t y);
/// The same among the places 0 .. n * 26 - 1.
int32_t nearest_place_among(int32_t x, int32_t y, int32_t n);
