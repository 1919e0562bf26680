/** @file name_beside.cpp Sets each name next to what it names. */
#include "game/shell/name_beside.h"

#include <algorithm>

namespace {

// Right and bottom lie one past the last pixel, so boxes that only share an edge do not overlap.
struct edges {
    int32_t left, top, right, bottom;
};

// A box's x is its middle and its y its top. Half the width rounds down: width 7 at x 10 spans 7
// to 14.
edges edges_of(const label_box& b) {
    const int32_t left = b.x - b.width / 2;
    return {left, b.y, left + b.width, b.y + b.height};
}

// Adds back the same rounded half that edges_of takes off, so odd widths return to the same left
// edge.
label_box box_at(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left + width / 2, top, width, height};
}

bool inside(const label_room& room, const label_box& b) {
    const edges e = edges_of(b);
    return e.left >= room.left && e.right <= room.right && e.top >= room.top && e.bottom <= room.bottom;
}

/// The places beside the anchor a gap of `g` off it, the nearest kind first: straight
/// beside it, then slid along its side, then at its corners.
void places_at_gap(const label_box& anchor, int32_t w, int32_t h, int32_t g, std::vector<label_box>& out) {
    const edges a = edges_of(anchor);
    const int32_t cx = anchor.x, cy = anchor.y + anchor.height / 2;
    const int32_t across[] = {0, -h / 2, h / 2};
    // The widest slide leaves the name two pixels past the anchor's middle: at width 40 it is 18
    // either way.
    const int32_t along[] = {0, -w / 4, w / 4, -(w / 2 - 2), w / 2 - 2};
    for (const int32_t s : across) {
        out.push_back(box_at(a.right + g, cy - h / 2 + s, w, h));
        out.push_back(box_at(a.left - g - w, cy - h / 2 + s, w, h));
    }
    for (const int32_t s : along) {
        out.push_back(box_at(cx + s - w / 2, a.top - g - h, w, h));
        out.push_back(box_at(cx + s - w / 2, a.bottom + g, w, h));
    }
    out.push_back(box_at(a.right + g, a.top - g - h, w, h));
    out.push_back(box_at(a.left - g - w, a.top - g - h, w, h));
    out.push_back(box_at(a.right + g, a.bottom + g, w, h));
    out.push_back(box_at(a.left - g - w, a.bottom + g, w, h));
}

}  // namespace

int32_t name_gap(const label_box& name, const label_box& anchor) {
    const edges n = edges_of(name), a = edges_of(anchor);
    // At most one difference is positive, depending on the side the name lies; spans that overlap
    // give 0.
    const int32_t dx = std::max({0, a.left - n.right, n.left - a.right});
    const int32_t dy = std::max({0, a.top - n.bottom, n.top - a.bottom});
    // The larger gap, not the sum, so a corner place 3 across and 3 down counts as 3 off.
    return std::max(dx, dy);
}

int32_t covered_pixels(const label_box& b, const std::vector<label_box>& marks) {
    const edges e = edges_of(b);
    int32_t covered = 0;
    for (const label_box& m : marks) {
        if (m.width <= 0 || m.height <= 0) continue;
        const edges o = edges_of(m);
        const int32_t w = std::min(e.right, o.right) - std::max(e.left, o.left);
        const int32_t h = std::min(e.bottom, o.bottom) - std::max(e.top, o.top);
        if (w > 0 && h > 0) covered += w * h;
    }
    return covered;
}

// Names are set greedily: an earlier one never moves for a later one, so the order of the wishes
// matters.
std::vector<label_box> place_names_beside(const std::vector<name_wish>& wishes, const std::vector<label_box>& marks,
                                          const label_room& room, int32_t reach) {
    std::vector<label_box> placed;
    std::vector<label_box> tried;
    // A name over another name reads as neither; over a mark it still reads.
    const auto cost = [&](const label_box& b) { return covered_pixels(b, marks) + 16 * covered_pixels(b, placed); };
    for (const name_wish& wish : wishes) {
        const label_box& asked = wish.asked;
        if (asked.width <= 0 || asked.height <= 0) {
            // An empty name still takes its entry, which keeps the result's indices in step with
            // the wishes.
            placed.push_back(asked);
            continue;
        }
        // With reach 6 and an asked place 9 off, places up to 9 off are tried.
        const int32_t far = std::max(reach, name_gap(asked, wish.anchor));
        tried.assign(1, asked);
        for (int32_t g = 1; g <= far; ++g) places_at_gap(wish.anchor, asked.width, asked.height, g, tried);
        label_box best = asked;
        int32_t least = cost(asked);
        for (const label_box& b : tried) {
            // A clear asked place stops the search here, before the room is checked, so it stands
            // even outside the room.
            if (least == 0) break;
            if (!inside(room, b) || name_gap(b, wish.anchor) > far) continue;
            const int32_t c = cost(b);
            // Candidates run from the smallest gap outwards, so the strict comparison leaves a tie
            // with the earlier, nearer place.
            if (c < least) best = b, least = c;
        }
        placed.push_back(best);
    }
    return placed;
}
