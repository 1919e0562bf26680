/** @file flat_map_transform.cpp The flat map's transform between map units and its view. */
#include "game/shell/flat_map_transform.h"

// Converts points between map units and the flat map's view; both directions read the shared
// shift, scale and origin, so set these first.
int32_t map_view_shift = 0;
int32_t map_view_scale = 1;
int32_t map_view_origin[2] = {0, 0};

namespace {
// A zero or negative scale counts as 1, so the forward division cannot hit zero.
int32_t scale_or_one() { return map_view_scale > 0 ? map_view_scale : 1; }
}  // namespace

int world_to_map_view(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const int64_t a = scale_or_one();
    const int s = map_view_shift;
    sx = static_cast<int32_t>(((int64_t{x} - map_view_origin[0] + 1024) * 22 >> (s + 4)) / a);
    sy = static_cast<int32_t>(((int64_t{y} - map_view_origin[1] + 1024) * 13 >> (s + 3)) / a);
    return sx >= 0 && sx <= 639 && sy >= 0 && sy <= 479 ? 1 : 0;
}

void map_view_to_world(int32_t sx, int32_t sy, int32_t& x, int32_t& y) {
    const int64_t a = scale_or_one();
    const int s = map_view_shift;
    // Shifts one bit further than the forward way because sx is in half-resolution units: at shift
    // 7, scale 1, origin 0, x 1024 gives pixel 22, and sx 11 gives 1024 back.
    x = static_cast<int32_t>((int64_t{sx} << (s + 5)) / 22 * a + map_view_origin[0] - 1024);
    y = static_cast<int32_t>((int64_t{sy} << (s + 4)) / 13 * a + map_view_origin[1] - 1024);
}
