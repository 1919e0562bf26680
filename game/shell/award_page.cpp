/** @file award_page.cpp The three battle awards: their boxes on the report, and each shown on the battlefield. */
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
/// Box x of each award on the report.
const int32_t AWARD_BOX_X[3] = {318, 67, 569};

std::string award_text(const battle_award& a) {
    if (a.side < 0) return "-";
    const unit_record& u = unit_table[a.side][a.slot];
    std::string text = u.name;
    const int32_t head = brigade_commander_of(a.side, a.slot);
    if (head >= 0 && head != a.slot) text += std::string(" (") + unit_table[a.side][head].name + ")";
    return text;
}

void draw_box(int32_t which, const battle_award& a, int32_t x, int32_t y) {
    main_window.fill_rect_xywh(x, y, 163, 46, 248);
    vorlak::rect frame{x, y, x + 163, y + 46};
    main_window.draw_flat_frame(&frame, 0);
    page_text_centred(9, menu_text(AWARD_KEYS[which]), x + 81, y + 3, 0);
    page_text_wrapped(10, award_text(a).c_str(), x + 81, y + 20, 155, 12, a.side == 1 ? 1 : 4);
}

/// One award on the battlefield: the view on the unit at zoom 5, the box over it.
void show_one(int32_t which, const battle_award& a) {
    if (a.side >= 0) {
        const unit_record& u = unit_table[a.side][a.slot];
        zoom_level = 5;
        view_request = {u.x, u.y};
        if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(u.x, u.y);
        if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
    }
    draw_box(which, a, 318, 60);
    page_present();
    checkpoint("award_shown");
    page_wait(nullptr, nullptr);
}

}  // namespace

void draw_award_boxes() {
    const battle_award_set set = compute_battle_awards();
    for (int32_t i = 0; i < 3; ++i) draw_box(i, set.award[i], AWARD_BOX_X[i], 469);
}

void show_battle_awards(int32_t mode) {
    if (mode == 0) {
        draw_award_boxes();
        return;
    }
    const battle_award_set set = compute_battle_awards();
    if (mode >= 1 && mode <= 3) {
        show_one(mode - 1, set.award[mode - 1]);
        return;
    }
    if (mode == -1)
        for (int32_t i = 0; i < 3; ++i) show_one(i, set.award[i]);
}
