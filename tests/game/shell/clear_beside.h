/** @file clear_beside.h For the names' tests: whether a name had a clear place straight beside what it names. */
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/name_beside.h"

/// True when one of the four places straight beside `anchor` (to its right, its left, above
/// and below it, a pixel off) holds a box the size of `name` whole within `room` and meeting
/// none of `others`: a name left over something had no such place, or it stands wrongly.
inline bool clear_place_beside(const label_box& name, const label_box& anchor, const std::vector<label_box>& others,
                               const label_room& room) {
    const int32_t w = name.width, h = name.height;
    const int32_t left = anchor.x - anchor.width / 2, right = left + anchor.width;
    const int32_t top = anchor.y, bottom = anchor.y + anchor.height, middle = anchor.y + anchor.height / 2;
    const int32_t lefts[] = {right + 1, left - 1 - w, anchor.x - w / 2, anchor.x - w / 2};
    const int32_t tops[] = {middle - h / 2, middle - h / 2, top - 1 - h, bottom + 1};
    for (int32_t k = 0; k < 4; ++k) {
        if (lefts[k] < room.left || lefts[k] + w > room.right || tops[k] < room.top || tops[k] + h > room.bottom) continue;
        if (covered_pixels({lefts[k] + w / 2, tops[k], w, h}, others) == 0) return true;
    }
    return false;
}
