/** @file battle_report.cpp The battle report: the status page during a battle and the end-of-battle page with its verdict, awards and choices. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/palette_tint.h"
#include "game/battle/unit_art.h"
#include "game/model/reserves.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/text_lookup.h"
#include "game/model/scenario.h"
#include "game/model/units.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_rules.h"
#include "game/shell/report_steps.h"
#include "game/shell/save_game.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "plat/input.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"

int32_t report_asking = 0;

namespace {

constexpr int32_t SIDE_COLOUR[2] = {4, 1};
constexpr int32_t ARM_LABEL[4] = {0, 38, 40, 39};
constexpr int32_t ARM_WEIGHT[4] = {0, 1, 3, 2};

std::string label(int32_t n) { return vorlak::label_text(n) ? vorlak::label_text(n) : ""; }

std::string date_text(int32_t day, int32_t month, int32_t year) {
    text_buffer[0] = '\0';
    format_date(day, month, year);
    return text_buffer;
}

bool random_battle() { return (battle_mode_flags & 8) != 0; }

/// The lines under the losses of one column: the other side's committed reserves and the
/// places the other side holds.
struct column_line {
    std::string text;
    std::string value;
};

std::vector<column_line> column_lines(int32_t mode, int32_t side, const battle_reckoning& r, int32_t highest) {
    std::vector<column_line> lines;
    const int32_t other = 1 - side;
    // In a single-player status page only the player's own committed reserves are listed
    // (in the opponent's column); they count in every case.
    const bool list_reserves = !(mode == 0 && network_mode == 0) || other == player_side;
    for (int32_t slot = 0; list_reserves && slot < UNITS_PER_SIDE; ++slot) {
        const int16_t* value = reserve_value_of(other, slot);
        if (!value) continue;
        const unit_record& u = unit_table[other][slot];
        if ((u.flags & 0x40000000) || *value <= 0) continue;
        vorlak::set_text_param(0, u.name);
        char buffer[128];
        vorlak::expand_text_params(label(u.kind == UNIT_COMMANDER ? 156 : 155).c_str(), buffer);
        lines.push_back({buffer, "-" + std::to_string(*value)});
    }
    const bool opening = random_battle() && elapsed_minutes <= 15 && mode != 1;
    if (!opening)
        for (const place_record& p : place_table) {
            if (p.x == -1 || p.value == 0 || p.owner != other) continue;
            std::string v = "+" + std::to_string(100 * p.value);
            if (p.value == highest) v += "*";
            lines.push_back({p.name, v});
        }
    (void)r;
    return lines;
}

/// Up to 16 icons of the lost units, by kind, in a row from `left` that stays left of
/// `right` (closer together when many).
void draw_lost_unit_icons(int32_t side, const battle_reckoning& r, int32_t left, int32_t right, int32_t y) {
    const int32_t count = r.lost_units[side] < 16 ? r.lost_units[side] : 16;
    if (count <= 0) return;
    int32_t step = count > 1 ? (right - left - 15) / (count - 1) : 16;
    step = step > 16 ? 16 : step < 6 ? 6 : step;
    for (int32_t i = 0; i < count; ++i)
        if (vorlak::sprite* icon = unit_art.lost_unit_icons[side][r.lost_kinds[side][i] & 3])
            icon->draw(&main_window, left + step * i, y);
}

void draw_column(int32_t mode, int32_t side, const battle_reckoning& r, int32_t highest, const report_row_layout& row) {
    const int32_t x0 = report_column_x(side);
    const int32_t right = x0 + REPORT_COLUMN_WIDTH;
    const int32_t colour = SIDE_COLOUR[side];
    page_text_centred(13, label(side == 0 ? 206 : 207).c_str(), x0 + REPORT_COLUMN_WIDTH / 2, 96, colour);
    int32_t y = 128;
    for (int32_t kind = 1; kind <= 3; ++kind, y += 26) {
        const int64_t lost = r.losses[side][kind];
        const int64_t all = lost + r.men[side][kind];
        if (vorlak::sprite* icon = unit_art.arm_icons[side][kind - 1]) icon->draw(&main_window, x0, y - 4);
        page_text(row.label_font, label(ARM_LABEL[kind]).c_str(), row.label_x, y, colour);
        main_window.fill_rect_xywh(row.bar_x, y + 1, 72, 15, 248);
        const int32_t filled = all > 0 ? static_cast<int32_t>(72 * lost / all) : 0;
        main_window.fill_rect_xywh(row.bar_x, y + 1, filled, 15, colour);
        vorlak::rect frame{row.bar_x, y + 1, row.bar_x + 72, y + 16};
        main_window.draw_flat_frame(&frame, 0);
        const std::string count = report_count_text(lost, all);
        page_text(row.number_font, count.c_str(), row.count_right - page_text_width(row.number_font, count.c_str()),
                  y, 0);
        const std::string weighted = std::to_string(lost * ARM_WEIGHT[kind]);
        page_text(row.number_font, weighted.c_str(),
                  row.weighted_right - page_text_width(row.number_font, weighted.c_str()), y, 0);
        page_text(row.number_font, ("x " + std::to_string(ARM_WEIGHT[kind])).c_str(), row.factor_x, y, 0);
    }
    main_window.draw_hline(x0, right, y, 0);
    y += 6;
    page_text(8, label(side == 0 ? 209 : 208).c_str(), x0, y, colour);
    const std::string loss = std::to_string(r.loss_points[side]);
    page_text(8, loss.c_str(), right - page_text_width(8, loss.c_str()), y, 0);
    y += 24;
    const int32_t after = page_text(8, (label(210) + " " + std::to_string(r.lost_units[side])).c_str(), x0, y, colour);
    draw_lost_unit_icons(side, r, after + 8, right, y + 2);
    y += 26;
    const std::vector<column_line> lines = column_lines(mode, side, r, highest);
    const int32_t step = 22 - (lines.size() > 6 ? 8 : lines.size() > 3 ? 4 : 0);
    for (const column_line& l : lines) {
        page_text(9, l.text.c_str(), x0 + 8, y, 0);
        page_text(9, l.value.c_str(), right - page_text_width(9, l.value.c_str()), y, 0);
        y += step;
    }
    main_window.draw_hline(x0, right, y + 2, 0);
    y += 8;
    // What this column adds up to is the other side's score: its line is written in that
    // side's colour, so that the Confederates' points never read as the Union's.
    const int32_t scorer = SIDE_COLOUR[1 - side];
    page_text(13, label(side == 0 ? 212 : 211).c_str(), x0, y, scorer);
    const std::string total = std::to_string(r.points[1 - side]);
    page_text(13, total.c_str(), right - page_text_width(13, total.c_str()), y, scorer);
    // A starred value is a key objective's: the column says so under its total.
    bool starred = false;
    for (const column_line& l : lines) starred = starred || (!l.value.empty() && l.value.back() == '*');
    if (starred) {
        text_buffer[0] = '\0';
        if (load_text("menu", "KEYOBJECTIVE", 0) == 0) page_text(9, text_buffer, x0 + 8, y + 24, 0);
    }
}

/// Valued places that nobody holds, between the columns (every valued place in a random
/// battle's first quarter hour on the status page).
void draw_open_places(int32_t mode) {
    const bool opening = random_battle() && elapsed_minutes <= 15 && mode == 0;
    int32_t y = mode == 0 ? 128 : 340;
    for (const place_record& p : place_table) {
        if (p.x == -1 || p.value == 0) continue;
        if (!opening && p.owner <= 1) continue;
        const std::string text = std::string(p.name) + ", +" + std::to_string(p.value) + "00";
        page_text_centred(9, text.c_str(), 400, y, 0);
        y += mode == 0 ? 24 : -24;
    }
}

void draw_heading(int32_t mode) {
    page_background("scenback.pcx", 248);
    page_text_centred(5, scenario_title, 400, 8, 0);
    std::string start = label(35) + " " + clock_time_text(scenario_start_minute * TICKS_PER_MINUTE) + ", " +
                        date_text(scenario_start_day, scenario_start_month, scenario_start_year);
    page_text_centred(3, start.c_str(), 400, 31, 0);
    std::string end = label(36) + " " + clock_time_text(scenario_end_minute * TICKS_PER_MINUTE) + "-" +
                      clock_time_text((scenario_end_minute + 30) * TICKS_PER_MINUTE) + ", " +
                      date_text(scenario_end_day, scenario_end_month, scenario_end_year);
    page_text_centred(3, end.c_str(), 400, 54, 0);
    page_text_centred(3, clock_time_text(game_clock).c_str(), 400, 577, 0);
    // A random battle keeps the description of the last scenario file read (the picker's
    // list reads them all): it is not this battle's, and not shown.
    if ((mode == 1 || scenario_number == -1) && !random_battle()) {
        std::string description = label(55) + ": " + scenario_briefing[0];
        if (scenario_briefing[1][0]) description += std::string(" ") + scenario_briefing[1];
        page_text_wrapped(6, description.c_str(), 400, 74, 160, 14, 0);
    }
}

}  // namespace

std::string report_count_text(int64_t lost, int64_t all) {
    if (lost < 1000 || all < 1000) return std::to_string(lost) + " " + label(219) + " " + std::to_string(all);
    return std::to_string(lost) + "/" + std::to_string(all);
}

report_row_layout report_row_layout_of(int32_t x0, const std::vector<std::string>& counts,
                                        const std::vector<std::string>& weighted) {
    // Laid out from the column's right edge leftwards, each value's column as wide as the
    // widest value it shows, so that no value can run into the next; the bar goes where the
    // numbers leave room. The page's fonts first; smaller ones only when the numbers need
    // them (the Arial of the map's names last, for the largest armies in the longer words).
    static const struct {
        int32_t label, number;
    } fonts[] = {{9, 9}, {10, 9}, {9, 10}, {10, 10}, {10, 1}, {1, 1}};
    const int32_t right = x0 + REPORT_COLUMN_WIDTH;
    auto widest = [](int32_t font, const std::vector<std::string>& texts) {
        int32_t most = 0;
        for (const std::string& t : texts) {
            const int32_t w = page_text_width(font, t.c_str());
            most = w > most ? w : most;
        }
        return most;
    };
    std::vector<std::string> arms, factors;
    for (int32_t kind = 1; kind <= 3; ++kind) {
        arms.push_back(label(ARM_LABEL[kind]));
        factors.push_back("x " + std::to_string(ARM_WEIGHT[kind]));
    }
    report_row_layout row{};
    for (const auto& f : fonts) {
        row.label_x = x0 + REPORT_LABEL_OFFSET;
        row.label_font = f.label;
        row.number_font = f.number;
        row.factor_x = right - widest(f.number, factors);
        row.weighted_right = row.factor_x - REPORT_FACTOR_GAP;
        row.count_right = row.weighted_right - widest(f.number, weighted) - REPORT_VALUE_GAP;
        row.bar_x = row.count_right - widest(f.number, counts) - REPORT_BAR_GAP - REPORT_BAR_WIDTH;
        if (row.bar_x >= row.label_x + widest(f.label, arms) + REPORT_BAR_GAP) break;
    }
    return row;
}

void draw_battle_report_page(int32_t mode, report_state& state) {
    battle_reckoning r;
    reckon_battle(mode, r);
    int32_t highest = 0;
    for (const place_record& p : place_table)
        if (p.x != -1 && p.value > highest) highest = p.value;
    draw_heading(mode);
    // Both columns in one layout, made for the widest of their numbers.
    std::vector<std::string> counts, weighted;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 1; kind <= 3; ++kind) {
            const int64_t lost = r.losses[side][kind];
            counts.push_back(report_count_text(lost, lost + r.men[side][kind]));
            weighted.push_back(std::to_string(lost * ARM_WEIGHT[kind]));
        }
    for (int32_t side = 0; side < 2; ++side)
        draw_column(mode, side, r, highest, report_row_layout_of(report_column_x(side), counts, weighted));
    draw_open_places(mode);
    state.reckoning = r;
    if (mode == 1) {
        const int32_t level = victory_level;
        const int32_t verdict = level > 0 ? 216 - level : 219 + level;
        page_text_centred(5, label(verdict).c_str(), 400, 381, level > 0 ? 4 : 1);
    }
}

int32_t show_battle_report(int32_t mode) {
    if (mode < 0) return evaluate_battle_report(-1);
    const int32_t m = mode > 1 ? 1 : mode;
    int32_t result = evaluate_battle_report(m);
    report_state state;
    if (m == 1) fade_to_report_tint();
    draw_battle_report_page(m, state);
    if (m == 0) {
        checkpoint("battle_report");
        page_button(318, 522, "RETURNTOSCENARIO", 178);
        page_present();
        flush_input();
        if (report_asking) return result;
        if (network_mode == 0) {
            page_wait(nullptr, nullptr);
            return result;
        }
        overlay_screen = 2;  // the battle loop keeps the page up
        return result;
    }
    return run_end_report(state, result);
}
