/** @file battle_tables_io.h Little-endian bytes of the battle records, as saved games and game messages carry them. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/model/battle_tables.h"
#include "vorlak/core/result.h"

constexpr size_t UNIT_RECORD_BYTES = 436;
constexpr size_t COMMAND_RECORD_BYTES = 44;
constexpr size_t PLACE_RECORD_BYTES = 36;
constexpr size_t SCENARIO_ENTRY_BYTES = 48;
constexpr size_t BATTLE_TALLY_BYTES = 200;

// Writers fill exactly the record's byte count and return it, or 0 when `size` is too
// small (nothing written). Readers fail with INVALID_PARAM on a short buffer or null
// argument and leave the record untouched.

size_t write_unit_record(const unit_record& unit, uint8_t* out, size_t size);
vorlak::result read_unit_record(const uint8_t* in, size_t size, unit_record& unit);

/// The first 64 bytes of a unit (id through last_send_ms), what a unit update carries.
size_t write_unit_update(const unit_record& unit, uint8_t* out, size_t size);
/// Overwrites the first 64 bytes of a unit from an update; the rest stays.
vorlak::result read_unit_update(const uint8_t* in, size_t size, unit_record& unit);

size_t write_command_record(const command_record& command, uint8_t* out, size_t size);
vorlak::result read_command_record(const uint8_t* in, size_t size, command_record& command);

size_t write_place_record(const place_record& place, uint8_t* out, size_t size);
vorlak::result read_place_record(const uint8_t* in, size_t size, place_record& place);

size_t write_scenario_entry(const scenario_unit_entry& entry, uint8_t* out, size_t size);
vorlak::result read_scenario_entry(const uint8_t* in, size_t size, scenario_unit_entry& entry);

/// The 50 tally integers in index order (side x 5 + kind) x 5 + column.
size_t write_battle_tally(const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS],
                          uint8_t* out, size_t size);
vorlak::result read_battle_tally(const uint8_t* in, size_t size,
                                 int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS]);
