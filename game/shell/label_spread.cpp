/** @file label_spread.cpp Spreads text labels that would overlap. */
#include "game/shell/label_spread.h"

#include <cstddef>

namespace {

bool overlap(const label_box& a, const label_box& b) {
    const int32_t al = a.x - a.width / 2, bl = b.x - b.width / 2;
    return al < bl + b.width && bl < al + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool free_at(const std::vector<label_box>& labels, std::size_t placed, const label_box& b) {
    for (std::size_t k = 0; k < placed; ++k)
        if (overlap(labels[k], b)) return false;
    return true;
}

}  // namespace

void spread_labels(std::vector<label_box>& labels, int32_t max_steps) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const label_box asked = labels[i];
        if (free_at(labels, i, asked)) continue;
        // Nearest free place first, above before below: the name stays by its unit.
        for (int32_t step = 1; step <= max_steps; ++step) {
            label_box up = asked, down = asked;
            up.y -= step * asked.height;
            down.y += step * asked.height;
            if (free_at(labels, i, up)) {
                labels[i] = up;
                break;
            }
            if (free_at(labels, i, down)) {
                labels[i] = down;
                break;
            }
        }
    }
}
