/** @file command_chain.h Who commands a unit, the unit nearest a point, and the report of a captured unit. */
#pragma once
#include <cstdint>

/// Distance found by the last nearest_unit call (32767 when nothing was found).
extern int32_t nearest_unit_distance;

/// Slot of the unit's commander (the unit itself for a commander); -1 for a battery, a
/// unit with no commander slot before it, or one its nearest commander does not command.
int32_t find_commander(int32_t side, int32_t slot);

/// Slot of the side's unit nearest (x, y), -1 when none lies within 32766. Filter -1 takes
/// every kind, 0..127 that kind only, 128 + k every kind but k.
int32_t nearest_unit(int32_t side, int32_t x, int32_t y, int32_t filter);

/// Appends to text_buffer the name a report gives a unit: "name (brigade of ...)" for a
/// unit with a commander, the battery wording for a battery, else its name.
void append_unit_report_head(int32_t side, int32_t slot);

/// Reports the capture of a unit to the player and marks it captured (broken, changed).
void report_unit_captured(int32_t side, int32_t slot);
