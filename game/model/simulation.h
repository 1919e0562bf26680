/** @file simulation.h One simulation step of the battle: every unit moves, units decide on their phase, computer sides plan. */
#pragma once
#include <cstdint>

/// Set to 1 by every step; the view clears it after drawing the units and, while it is 0,
/// counts the figures' animation down itself so frames between steps keep moving.
extern int32_t sim_stepped;

/// One step for side 0, side 1, or both (-1): every occupied slot moves (slot order, side 0
/// first), each unit decides when (game_clock ^ slot) & 7 is 0, and a computer-played side
/// then gets its side plan.
void update_all_units(int32_t side);

/// The decision of one unit and the plan of one computer side: unit_decide and plan_side by
/// default. With a hook set to null a step moves and fires only; tests install their own to
/// watch the phases or to drive units by hand.
using unit_decide_fn = void (*)(int32_t side, int32_t slot);
using plan_side_fn = void (*)(int32_t side);
extern unit_decide_fn unit_decide_step;
extern plan_side_fn side_plan_step;
