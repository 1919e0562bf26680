/** @file flat_map_transform.h The flat (overhead) map's transform between map units and its 640 x 480 view. */
#pragma once
#include <cstdint>

/// Shift s, scale a (1 at start) and origin (ox, oy) of the flat map: a map point (x, y)
/// lies at ((x - ox + 1024) * 22 >> (s + 4)) / a, ((y - oy + 1024) * 13 >> (s + 3)) / a.
extern int32_t map_view_shift;
extern int32_t map_view_scale;
extern int32_t map_view_origin[2];

/// 1 when the map point falls inside the 640 x 480 view (sx, sy set either way), else 0.
int world_to_map_view(int32_t x, int32_t y, int32_t& sx, int32_t& sy);
/// A point of the view in 320 x 240 units back to map units.
void map_view_to_world(int32_t sx, int32_t sy, int32_t& x, int32_t& y);
