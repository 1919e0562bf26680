/** @file tutorial_placement.cpp Keeping the tutor's box and his text off what the text speaks of: the units or the place a section points at, as the view shows them. */
#include "game/shell/tutorial_placement.h"

#include <algorithm>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"

namespace {

constexpr int32_t SCREEN_W = 800, SCREEN_H = 600;
/// The gap kept between the box, the screen's edge and the focus.
constexpr int32_t GAP = 8;
/// Room around a figure for its body, and above it for a flag and a name.
constexpr int32_t FIGURE_MARGIN_X = 16, FIGURE_MARGIN_Y = 32;
/// Room around a point that stands for a place: the bridge or the houses drawn there, and
/// its name and value written beside it.
constexpr int32_t PLACE_MARGIN_X = 140, PLACE_MARGIN_Y = 48;
/// The text box's width, as the lessons describe it (300) with its frame.
constexpr int32_t TEXT_W = 316;

screen_rect g_focus;

bool overlaps(const screen_rect& a, const screen_rect& b) {
    return !a.empty() && !b.empty() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

screen_rect box_at(int32_t x, int32_t y, int32_t w, int32_t h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

}  // namespace

void screen_rect::add(int32_t x, int32_t y, int32_t margin_x, int32_t margin_y) {
    const screen_rect r{x - margin_x, y - margin_y, x + margin_x, y + margin_y};
    if (empty()) {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

tutor_placement place_tutor(int32_t x, int32_t y, const screen_rect& focus, int32_t box_w, int32_t box_h) {
    tutor_placement p{x, y, 0};
    const int32_t half_w = box_w / 2, half_h = box_h / 2;
    if (overlaps(box_at(x, y, box_w, box_h), focus)) {
        // The side with more room beside the focus; the box in the middle of the text's
        // column there, or nearer the edge when the focus leaves less room.
        const bool left = focus.left >= SCREEN_W - 1 - focus.right;
        const int32_t column = GAP + TEXT_W / 2;
        p.box_x = left ? std::min(column, focus.left - GAP - half_w) : std::max(SCREEN_W - column, focus.right + GAP + half_w);
    }
    p.box_x = std::clamp(p.box_x, half_w, SCREEN_W - half_w);
    p.box_y = std::clamp(p.box_y, half_h, SCREEN_H - half_h);
    // The text in the box's column: beside the edge on that side, under or over the box.
    if (p.box_x < SCREEN_W / 2)
        p.text_x = std::max(GAP, p.box_x - TEXT_W / 2);
    else
        p.text_x = -std::max(GAP, SCREEN_W - (p.box_x + TEXT_W / 2));
    return p;
}

int32_t place_tutor_text(tutor_placement& p, const screen_rect& focus, int32_t box_w, int32_t box_h, int32_t text_h) {
    // The text keeps a gap from the tutor's box, which stands whole on the screen.
    const int32_t half = box_h / 2 + GAP;
    // Above the box where the view above it is roomy and the text fits there.
    if (p.box_y - half >= 200 && p.box_y - half - text_h >= 0) return -(SCREEN_H - (p.box_y - half));
    const int32_t overflow = p.box_y + half + text_h - STATUS_STRIP_TOP;
    if (overflow > 0) {
        // Raised by what the text lacks below, never off the screen nor onto the focus.
        int32_t raised = std::max(box_h / 2, p.box_y - overflow);
        while (raised < p.box_y && overlaps(box_at(p.box_x, raised, box_w, box_h), focus)) ++raised;
        p.box_y = raised;
    }
    return p.box_y + half;
}

bool map_point_on_screen(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    int32_t sx = 0, sy = 0;
    if (!map_to_screen(x, y, sx, sy)) return false;
    // The view is projected in 640 x 480 and drawn on the 800 x 600 screen.
    px = sx * 5 / 4;
    py = sy * 5 / 4;
    return true;
}

screen_rect& tutorial_focus() { return g_focus; }

void focus_on_units(int32_t side, int32_t slot) {
    g_focus = {};
    if (!valid_unit_ref(side, slot)) return;
    const int32_t id = unit_table[side][slot].id;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (!u.is_used() || u.id != id) continue;
        int32_t px = 0, py = 0;
        if (map_point_on_screen(u.x, u.y, px, py)) g_focus.add(px, py, FIGURE_MARGIN_X, FIGURE_MARGIN_Y);
        const int32_t figures = std::min(unit_figure_count(u), static_cast<int32_t>(FIGURE_SLOTS));
        for (int32_t f = 0; f < figures; ++f)
            if (u.figure_state[f] != 0 && map_point_on_screen(u.figure_x[f], u.figure_y[f], px, py))
                g_focus.add(px, py, FIGURE_MARGIN_X, FIGURE_MARGIN_Y);
    }
}

void focus_on_point(int32_t x, int32_t y) {
    g_focus = {};
    int32_t px = 0, py = 0;
    if (map_point_on_screen(x, y, px, py)) g_focus.add(px, py, PLACE_MARGIN_X, PLACE_MARGIN_Y);
}
