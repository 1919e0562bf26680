/** @file award_page.cpp The three battle awards: their boxes on the report, and each shown on the battlefield. */
#include <initializer_list>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/battle_awards.h"
#include "game/battle/harness.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_steps.h"

namespace {

const char* const AWARD_KEYS[3] = {"MOSTEFFECTIVEUNIT", "MOSTEFFECTIVEBRIGADE", "HARDESTFIGHTINGUNIT"};
const int32_t AWARD_BOX_X[3] = {318, 67, 569};
constexpr int32_t AWARD_BOX_Y = 469;

/// Box x of each award on the report; every box is this wide and high.
constexpr int32_t AWARD_BOX_WIDTH = 163;
constexpr int32_t AWARD_BOX_HEIGHT = 46;
/// Room for a line inside the box's frame.
constexpr int32_t AWARD_LINE_WIDTH = AWARD_BOX_WIDTH - 8;

/// The largest of the fonts (18-pixel bold down to the 10-pixel Arial) in which the text
/// stands on one line of the box.
int32_t fitting_font(const std::initializer_list<int32_t>& fonts, const std::string& text) {
    int32_t last = 0;
    for (int32_t font : fonts) {
        last = font;
        if (page_text_width(font, text.c_str()) <= AWARD_LINE_WIDTH) break;
    }
    return last;
}

}  // namespace

award_box_lines award_box_text(int32_t which, const battle_award& a) {
    award_box_lines lines;
    lines.title = menu_text(AWARD_KEYS[which < 0 || which > 2 ? 0 : which]);
    if (a.side < 0) {
        lines.unit = "-";
        return lines;
    }
    lines.unit = unit_table[a.side][a.slot].name;
    const int32_t head = brigade_commander_of(a.side, a.slot);
    if (head >= 0 && head != a.slot) lines.commander = std::string("(") + unit_table[a.side][head].name + ")";
    return lines;
}

void draw_award_box(int32_t which, const battle_award& a, int32_t x, int32_t y) {
    main_window.fill_rect_xywh(x, y, AWARD_BOX_WIDTH, AWARD_BOX_HEIGHT, 248);
    vorlak::rect frame{x, y, x + AWARD_BOX_WIDTH, y + AWARD_BOX_HEIGHT};
    main_window.draw_flat_frame(&frame, 0);
    // Three lines, each on its own in the largest font that keeps it inside the frame: the
    // award, the unit, its brigade's commander in brackets. A wrapped name could run out of
    // the box at the bottom.
    const award_box_lines lines = award_box_text(which, a);
    const int32_t centre = x + AWARD_BOX_WIDTH / 2;
    page_text_centred(fitting_font({9, 10, 1}, lines.title), lines.title.c_str(), centre, y + 3, 0);
    const int32_t ink = a.side == 1 ? 1 : 4;
    page_text_centred(fitting_font({10, 1}, lines.unit), lines.unit.c_str(), centre, y + 19, ink);
    if (!lines.commander.empty())
        page_text_centred(fitting_font({10, 1}, lines.commander), lines.commander.c_str(), centre, y + 31, ink);
}

namespace {

/// One award on the battlefield: the view on the unit at zoom 5, the box over it. An award
/// nobody won has no unit to show: over the report its box goes to its own place there,
/// below the verdict and clear of the heading; over an earlier award's battlefield it stands
/// where that award's did. True when the battlefield is on the screen afterwards.
bool show_one(int32_t which, const battle_award& a, bool over_field) {
    if (a.side >= 0) {
        const unit_record& u = unit_table[a.side][a.slot];
        zoom_level = 5;
        view_request = {u.x, u.y};
        if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(u.x, u.y);
        if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
        over_field = true;
    }
    if (over_field)
        draw_award_box(which, a, 318, 60);
    else
        draw_award_box(which, a, AWARD_BOX_X[which], AWARD_BOX_Y);
    page_present();
    checkpoint("award_shown");
    page_wait(nullptr, nullptr);
    return over_field;
}

}  // namespace

void draw_award_boxes() {
    const battle_award_set set = compute_battle_awards();
    for (int32_t i = 0; i < 3; ++i) draw_award_box(i, set.award[i], AWARD_BOX_X[i], AWARD_BOX_Y);
}

void show_battle_awards(int32_t mode) {
    if (mode == 0) {
        draw_award_boxes();
        return;
    }
    const battle_award_set set = compute_battle_awards();
    if (mode >= 1 && mode <= 3) {
        show_one(mode - 1, set.award[mode - 1], false);
        return;
    }
    if (mode == -1) {
        bool over_field = false;
        for (int32_t i = 0; i < 3; ++i) over_field = show_one(i, set.award[i], over_field);
    }
}
