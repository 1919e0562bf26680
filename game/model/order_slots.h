/** @file order_slots.h Formation slot tables of the brigade orders and the search that matches regiments to slots. */
#pragma once
#include <cstdint>

/// Order codes 0..6 have slot tables; slots 0..11.
constexpr int ORDER_CODES = 7;
constexpr int FORMATION_SLOTS = 12;
/// Only the last this many regiments of an order are matched to slots by the search; the
/// ones before keep the slots in list order.
constexpr int PERMUTED_SLOTS = 5;

/// Lateral offset of a slot in the table (x 240 map units, positive right of the heading).
/// Codes outside 0..6 read as 0; slots above 11 as 11; slot -1 is the leader's own place.
int slot_lateral_units(int order, int slot);
/// Depth offset of a slot in the table (x 120 map units, negative behind the leader).
int slot_depth_units(int order, int slot);

/// Slots for `n` listed units (n <= FORMATION_SLOTS) from the distance matrix d[unit][slot]:
/// units before the last five keep their own index; the last min(n, 5) are matched over
/// the last slots by the permutation with the lowest score (longest way - 640 x ways
/// below 20), ties going to the lower sum of ways and then to the first permutation found
/// counting upward with the first permuted unit's slot as the lowest digit.
void assign_formation_slots(const int32_t d[FORMATION_SLOTS][FORMATION_SLOTS], int n,
                            int slots[FORMATION_SLOTS]);
