/** @file high_ground_memo.h High ground searches kept for as long as the ground they were made on. */
#pragma once
#include <cstdint>

/// Forgets every kept search unless the height grid, the terrain types and the relief
/// setting are byte for byte those the searches were made on. Call it before a run of
/// remembered_high_ground calls: within the run the ground must not change.
void check_high_ground_memo();

/// find_high_ground(x, y, r, out_x, out_y, w), answered from a search kept since the last
/// check_high_ground_memo when the same one was made then.
int32_t remembered_high_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w);
