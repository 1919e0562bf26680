/** @file movement.h Figure movement: marching, wheeling, facing about, roads, poses and the load-and-fire cycle. */
#pragma once
#include <cstdint>

/// One tick of movement and firing of unit (side, slot); nothing for an empty or bad slot.
void unit_move_tick(int32_t side, int32_t slot);

/// Turns figure n toward heading h, or moves it `step` map units along h once it faces it.
/// walk 1 gives walking poses, 0 running ones. 1 when the figure turned or moved, 0 at rest.
int32_t turn_figure(int32_t side, int32_t slot, int32_t n, uint32_t h, int32_t step, int32_t walk);

/// Slope of the ground along the unit's way (toward its destination, else its heading):
/// elevation 40 ahead minus 40 behind, divided by 3.
int32_t front_slope(int32_t side, int32_t slot);

/// Turns the unit about where it stands; a battery turns its gun facings with it.
void about_face(int32_t side, int32_t slot);

/// Step of one moving figure this tick, in map units. `road_mode` is 0 off a road, else 2 or 3.
int32_t figure_step_size(int32_t side, int32_t slot, int32_t road_mode);
