/** @file end_table.h The final table of a network battle: every client's end report to the host, and the one table the host deals at the end, from which every machine reports. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"

// Wire layouts (little-endian, byte 0 the type):
//   GM_END_REPORT (client to all, guaranteed), END_REPORT_BYTES:
//     4 the client's final tally (200) | 204 the reserve value (i16) of every scenario line 0..199
//   GM_FINAL_TABLE + part (host to all), part 0..3: the units of side part / 2, slots
//     (part % 2) x 100 .. + 99, each the 64-byte head and the unit's scenario line (u8, 255 none);
//     part 4: 1 players | 2 the players counted (bit i = player i; 0 names none) | 4 the tally (200) of players 0..7 | 1604 the owner byte of places
//     0..181 | 1786 per scenario line 0..199: reserve i16, head slot i16, first side u8
constexpr uint8_t GM_END_REPORT = 17;
constexpr uint8_t GM_FINAL_TABLE = 61;
constexpr int FINAL_TABLE_PARTS = 5;
constexpr int FINAL_UNIT_PARTS = 4;
constexpr int FINAL_UNITS_PER_PART = UNITS_PER_SIDE / 2;
constexpr size_t FINAL_UNIT_BYTES = UNIT_UPDATE_BYTES + 1;
constexpr size_t FINAL_UNIT_PART_BYTES = 4 + FINAL_UNITS_PER_PART * FINAL_UNIT_BYTES;
constexpr size_t FINAL_LINE_BYTES = 5;
constexpr size_t FINAL_REST_BYTES = 1786 + SCENARIO_ENTRY_COUNT * FINAL_LINE_BYTES;
constexpr size_t END_REPORT_BYTES = 204 + 2 * SCENARIO_ENTRY_COUNT;
/// The barrier step of the table's part n (the end exchange's steps, no progress line).
constexpr int32_t FINAL_TABLE_STEP = 80;

/// A client's end report: its tally and reserve values as they stand, to every machine (a
/// client that becomes host has them too).
std::vector<uint8_t> encode_end_report();
/// The host's table part as it stands now: the host's own units, the others' as their owners
/// last sent them, the tallies (each client's as it reported it at the end), the place owners,
/// and the reserve values (a line's from the player who owns its head).
std::vector<uint8_t> encode_final_part(int32_t part);

/// Takes GM_END_REPORT or a GM_FINAL_TABLE part. An end report is kept only from a client
/// (not the host itself); a part only from the session's host while the end exchange runs.
/// Every value is checked before anything is taken; 1 when taken.
int32_t take_end_message(int32_t sender, bool from_host, const uint8_t* data, size_t size);
/// True for the types take_end_message reads.
bool is_end_message(uint8_t type);

/// Bits of the clients whose end report arrived.
uint8_t end_reports_in();
/// Bits of the table parts taken.
uint32_t final_parts_in();
/// Lays the part's bytes over this machine's tables (the host deals its own table to itself
/// the same way); false when a value is out of range, nothing then taken.
bool lay_final_part(const uint8_t* data, size_t size);

/// What every machine must hold alike at the end, as one hash and as its parts: the units
/// (heads and lines), the tallies of the players the table counts, the place owners, the reserve values
/// and the points of the report.
uint64_t final_state_hash();
std::string final_state_parts();

/// The bytes of the table part this machine laid, as its dealer sent them (empty when it has
/// none): a client made the host during the end deals again what it holds.
const std::vector<uint8_t>& laid_final_part(int32_t part);

/// Forgets which parts were taken (a new host deals them again); the bytes laid stay.
void forget_dealt_parts();

/// Forgets the reports and the table (a new battle).
void reset_end_table();
