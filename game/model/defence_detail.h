/** @file defence_detail.h Steps of the defensive planning shared between its sources: valuing, thinning and
 * dealing positions. */
#pragma once
#include <cstdint>

namespace defence_detail {

/// Values the positions against reserves and the enemy front and moves each to the high
/// ground near it.
void value_positions(int32_t side);
/// Removes one of every two positions closer than 960 while more positions than commands
/// remain, then drops the least valuable ones beyond what `k` commands need. `wanted` is
/// the number of positions the planning aims at.
void thin_positions(int32_t k, int32_t wanted);
/// Deals the remaining positions to the side's commands without a posture, best pair first.
void deal_positions(int32_t side);

}  // namespace defence_detail
