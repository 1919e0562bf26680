/** @file label_placement.cpp The first-fit placement of map labels around their points. */
#include "game/shell/label_placement.h"

namespace {

bool overlaps(const label_box& a, const label_box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const label_box& a, const label_box& area) {
    return a.left >= area.left && a.top >= area.top && a.right <= area.right && a.bottom <= area.bottom;
}

}  // namespace

std::vector<label_box> place_labels(const std::vector<label_request>& wanted, const label_box& area,
                                    const std::vector<label_box>& taken) {
    std::vector<label_box> out;
    std::vector<label_box> busy = taken;
    for (const label_request& r : wanted) {
        const int32_t w = r.width, h = r.height, gap = 4;
        // Offsets of the box's centre from the point: on it, just above or below, beside it,
        // then the diagonals and a line farther out.
        const int32_t spots[][2] = {
            {0, 0},          {0, -h},        {0, h},          {w / 2 + gap, 0}, {-(w / 2 + gap), 0},
            {w / 2 + gap, -h}, {-(w / 2 + gap), -h}, {w / 2 + gap, h}, {-(w / 2 + gap), h},
            {0, -2 * h},     {0, 2 * h},
        };
        label_box found;
        for (const auto& s : spots) {
            label_box b;
            b.left = r.x + s[0] - w / 2;
            b.top = r.y + s[1] - h / 2;
            b.right = b.left + w;
            b.bottom = b.top + h;
            if (!inside(b, area)) continue;
            bool free = true;
            for (const label_box& o : busy)
                if (overlaps(b, o)) {
                    free = false;
                    break;
                }
            if (!free) continue;
            b.placed = true;
            found = b;
            break;
        }
        if (found.placed) busy.push_back(found);
        out.push_back(found);
    }
    return out;
}
