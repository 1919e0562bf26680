/** @file label_spread.cpp Spreads text labels that would overlap. */
#include "game/shell/label_spread.h"

#include <cstddef>

#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

bool overlap(const label_box& a, const label_box& b) {
    const int32_t al = a.x - a.width / 2, bl = b.x - b.width / 2;
    return al < bl + b.width && bl < al + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool free_at(const std::vector<label_box>& labels, std::size_t placed, const std::vector<label_box>& keep_clear,
             const label_box& b) {
    for (std::size_t k = 0; k < placed; ++k)
        if (overlap(labels[k], b)) return false;
    for (const label_box& mark : keep_clear)
        if (overlap(mark, b)) return false;
    return true;
}

}  // namespace

void spread_labels(std::vector<label_box>& labels, int32_t max_steps) { spread_labels(labels, {}, max_steps); }

namespace {

/// Half-widths a label may slide aside at most.
constexpr int32_t SLIDE_STEPS = 3;

bool inside(const label_room* room, const label_box& b) {
    if (room == nullptr) return true;
    const int32_t left = b.x - b.width / 2;
    return left >= room->left && left + b.width <= room->right && b.y >= room->top && b.y + b.height <= room->bottom;
}

/// The nearest free place above or below `asked` within `max_steps` (and the room), above first.
bool free_place(const std::vector<label_box>& labels, std::size_t i, const std::vector<label_box>& keep_clear,
                const label_room* room, const label_box& asked, int32_t max_steps, label_box& found) {
    if (free_at(labels, i, keep_clear, asked)) {
        found = asked;
        return true;
    }
    // Nearest free place first, above before below: the name stays by its unit.
    for (int32_t step = 1; step <= max_steps; ++step) {
        label_box up = asked, down = asked;
        up.y -= step * asked.height;
        down.y += step * asked.height;
        if (inside(room, up) && free_at(labels, i, keep_clear, up)) {
            found = up;
            return true;
        }
        if (inside(room, down) && free_at(labels, i, keep_clear, down)) {
            found = down;
            return true;
        }
    }
    return false;
}

void spread(std::vector<label_box>& labels, const std::vector<label_box>& keep_clear, int32_t max_steps,
            const label_room* room) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const label_box asked = labels[i];
        label_box found = asked;
        if (free_place(labels, i, keep_clear, room, asked, max_steps, found)) {
            labels[i] = found;
            continue;
        }
        if (room == nullptr) continue;
        // Aside by half its width at a time, nearest first: the first step still has what it
        // names under it, the later ones stand beside a mark that covers the place.
        const int32_t slide = asked.width / 2 - 1;
        bool placed = slide <= 0;
        for (int32_t k = 1; k <= SLIDE_STEPS && !placed; ++k)
            for (const int32_t dx : {k * slide, -k * slide}) {
                label_box moved = asked;
                moved.x += dx;
                if (!inside(room, {moved.x, room->top, moved.width, 0})) continue;
                if (free_place(labels, i, keep_clear, room, moved, max_steps, found)) {
                    labels[i] = found;
                    placed = true;
                    break;
                }
            }
        // No room clear of the marks: clear of the other labels at least, over a mark rather
        // than over another name.
        if (!placed && free_place(labels, i, {}, room, asked, max_steps, found)) labels[i] = found;
    }
}

}  // namespace

void spread_labels(std::vector<label_box>& labels, const std::vector<label_box>& keep_clear, int32_t max_steps) {
    spread(labels, keep_clear, max_steps, nullptr);
}

void spread_labels(std::vector<label_box>& labels, const std::vector<label_box>& keep_clear, int32_t max_steps,
                   const label_room& room) {
    spread(labels, keep_clear, max_steps, &room);
}

label_box sprite_ink_box(vorlak::sprite& s, int32_t x, int32_t y) {
    const int32_t w = s.width(), h = s.height();
    if (!s.has_pixels() || w <= 0 || h <= 0) return {x, y, 0, 0};
    // Drawn once on black and once on white: a pixel the sprite sets reads the same on both.
    vorlak::surface dark, light;
    if (dark.create(w, h) != vorlak::OK || light.create(w, h) != vorlak::OK) return {x + s.left_trim() + w / 2, y + s.top_trim(), w, h};
    dark.clear(0);
    light.clear(255);
    // A trimmed sprite draws its pixels where its untrimmed area would put them.
    s.draw(&dark, -s.left_trim(), -s.top_trim());
    s.draw(&light, -s.left_trim(), -s.top_trim());
    int32_t left = w, right = -1, top = h, bottom = -1;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) {
            if (dark.get_pixel(col, row) != light.get_pixel(col, row)) continue;
            left = col < left ? col : left;
            right = col > right ? col : right;
            top = row < top ? row : top;
            bottom = row > bottom ? row : bottom;
        }
    if (right < 0) return {x, y, 0, 0};
    const int32_t width = right - left + 1;
    return {x + s.left_trim() + left + width / 2, y + s.top_trim() + top, width, bottom - top + 1};
}
