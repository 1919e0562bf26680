/** @file shell_services.cpp Where a map point lies on the full-screen overview picture. */
#include "game/shell/shell_services.h"

bool world_to_overview_xy(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const int64_t ox = static_cast<int64_t>(x) * 425 / 67 / 512 + 175;
    const int64_t oy = static_cast<int64_t>(y) * 412 / 67 / 512;
    sx = static_cast<int32_t>(ox);
    sy = static_cast<int32_t>(oy);
    return ox >= 0 && ox < 800 && oy >= 0 && oy < 600;
}
