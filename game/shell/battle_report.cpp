/** @file battle_report.cpp The battle report: the status page during a battle and the end-of-battle page with its verdict, awards and choices. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/game_fonts.h"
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
#include "vorlak/graphics/font.h"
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

/// Where the page's texts went, while a caller asks (null otherwise).
std::vector<report_text_box>* g_text_boxes = nullptr;

/// The height of a text's cell; its ink starts under the cell's leading.
int32_t font_height(int32_t font) {
    const vorlak::font* f = game_font(font);
    return f ? f->line_step() : 0;
}

int32_t font_leading(int32_t font) {
    const vorlak::font* f = game_font(font);
    return f ? f->internal_leading() : 0;
}

/// A text in `font` drawn at (left, top): its box from under the leading to the cell's foot.
void note_text(int32_t font, int32_t left, int32_t top, int32_t width, int32_t height, const std::string& text) {
    if (g_text_boxes && width > 0)
        g_text_boxes->push_back({left, top + font_leading(font), left + width, top + height, text});
}

/// page_text, remembering where the text stood; the x after it.
int32_t put_text(int32_t font, const std::string& text, int32_t x, int32_t y, int32_t colour) {
    const int32_t after = page_text(font, text.c_str(), x, y, colour);
    note_text(font, x, y, after - x, font_height(font), text);
    return after;
}

/// Right-aligned at `right`.
void put_text_right(int32_t font, const std::string& text, int32_t right, int32_t y, int32_t colour) {
    put_text(font, text, right - page_text_width(font, text.c_str()), y, colour);
}

void put_text_centred(int32_t font, const std::string& text, int32_t centre_x, int32_t y, int32_t colour) {
    page_text_centred(font, text.c_str(), centre_x, y, colour);
    const int32_t width = page_text_width(font, text.c_str());
    note_text(font, centre_x - width / 2, y, width, font_height(font), text);
}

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

/// Draws one side's column; returns the y under its lowest text.
int32_t draw_column(int32_t mode, int32_t side, const battle_reckoning& r, int32_t highest,
                    const report_row_layout& row) {
    const int32_t x0 = report_column_x(side);
    const int32_t right = x0 + REPORT_COLUMN_WIDTH;
    const int32_t colour = SIDE_COLOUR[side];
    put_text_centred(13, label(side == 0 ? 206 : 207), x0 + REPORT_COLUMN_WIDTH / 2, 96, colour);
    int32_t y = 128;
    for (int32_t kind = 1; kind <= 3; ++kind, y += 26) {
        const int64_t lost = r.losses[side][kind];
        const int64_t all = lost + r.men[side][kind];
        if (vorlak::sprite* icon = unit_art.arm_icons[side][kind - 1]) icon->draw(&main_window, x0, y - 4);
        put_text(row.label_font, label(ARM_LABEL[kind]), row.label_x, y, colour);
        if (row.bar_width > 0) {
            main_window.fill_rect_xywh(row.bar_x, y + 1, row.bar_width, 15, 248);
            const int32_t filled = all > 0 ? static_cast<int32_t>(row.bar_width * lost / all) : 0;
            main_window.fill_rect_xywh(row.bar_x, y + 1, filled, 15, colour);
            vorlak::rect frame{row.bar_x, y + 1, row.bar_x + row.bar_width, y + 16};
            main_window.draw_flat_frame(&frame, 0);
        }
        const std::string count = report_count_text(lost, all);
        put_text_right(row.number_font, count, row.count_right, y, 0);
        put_text_right(row.number_font, std::to_string(lost * ARM_WEIGHT[kind]), row.weighted_right, y, 0);
        put_text(row.number_font, "x " + std::to_string(ARM_WEIGHT[kind]), row.factor_x, y, 0);
    }
    main_window.draw_hline(x0, right, y, 0);
    y += 6;
    put_text(8, label(side == 0 ? 209 : 208), x0, y, colour);
    put_text_right(8, std::to_string(r.loss_points[side]), right, y, 0);
    y += 24;
    const int32_t after = put_text(8, label(210) + " " + std::to_string(r.lost_units[side]), x0, y, colour);
    draw_lost_unit_icons(side, r, after + 8, right, y + 2);
    y += 26;
    const std::vector<column_line> lines = column_lines(mode, side, r, highest);
    const int32_t step = 22 - (lines.size() > 6 ? 8 : lines.size() > 3 ? 4 : 0);
    for (const column_line& l : lines) {
        put_text(9, l.text, x0 + 8, y, 0);
        put_text_right(9, l.value, right, y, 0);
        y += step;
    }
    main_window.draw_hline(x0, right, y + 2, 0);
    y += 8;
    // What this column adds up to is the other side's score: its line is written in that
    // side's colour, so that the Confederates' points never read as the Union's.
    const int32_t scorer = SIDE_COLOUR[1 - side];
    put_text(13, label(side == 0 ? 212 : 211), x0, y, scorer);
    put_text_right(13, std::to_string(r.points[1 - side]), right, y, scorer);
    int32_t bottom = y + font_height(13);
    // A starred value is a key objective's: the column says so under its total.
    bool starred = false;
    for (const column_line& l : lines) starred = starred || (!l.value.empty() && l.value.back() == '*');
    if (starred) {
        text_buffer[0] = '\0';
        if (load_text("menu", "KEYOBJECTIVE", 0) == 0) {
            put_text(9, text_buffer, x0 + 8, y + 24, 0);
            bottom = y + 24 + font_height(9);
        }
    }
    return bottom;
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
        // A long name takes a smaller font rather than run into the columns beside it.
        const int32_t room = report_column_x(1) - (report_column_x(0) + REPORT_COLUMN_WIDTH) - 8;
        int32_t font = 9;
        for (const int32_t smaller : {10, 1})
            if (page_text_width(font, text.c_str()) > room) font = smaller;
        put_text_centred(font, text, 400, y, 0);
        y += mode == 0 ? 24 : -24;
    }
}

void draw_heading(int32_t mode) {
    page_background("scenback.pcx", 248);
    put_text_centred(5, scenario_title, 400, 8, 0);
    std::string start = label(35) + " " + clock_time_text(scenario_start_minute * TICKS_PER_MINUTE) + ", " +
                        date_text(scenario_start_day, scenario_start_month, scenario_start_year);
    put_text_centred(3, start, 400, 31, 0);
    std::string end = label(36) + " " + clock_time_text(scenario_end_minute * TICKS_PER_MINUTE) + "-" +
                      clock_time_text((scenario_end_minute + 30) * TICKS_PER_MINUTE) + ", " +
                      date_text(scenario_end_day, scenario_end_month, scenario_end_year);
    put_text_centred(3, end, 400, 54, 0);
    put_text_centred(3, clock_time_text(game_clock), 400, 577, 0);
    // A random battle keeps the description of the last scenario file read (the picker's
    // list reads them all): it is not this battle's, and not shown.
    if ((mode == 1 || scenario_number == -1) && !random_battle()) {
        std::string description = label(55) + ": " + scenario_briefing[0];
        if (scenario_briefing[1][0]) description += std::string(" ") + scenario_briefing[1];
        const int32_t lines = page_text_wrapped(6, description.c_str(), 400, 74, 160, 14, 0);
        // The wrapped lines are one block of text.
        int32_t widest = 0;
        for (const std::string& l : page_wrap_lines(6, description.c_str(), 160))
            widest = std::max(widest, page_text_width(6, l.c_str()));
        if (lines > 0) note_text(6, 400 - widest / 2, 74, widest, 14 * (lines - 1) + font_height(6), description);
    }
}

}  // namespace

std::string report_count_text(int64_t lost, int64_t all) {
    // Every row in the same words, large numbers too: a row of "1143/4193" among rows of
    // "661 of 3331" read as another kind of figure.
    return std::to_string(lost) + " " + label(219) + " " + std::to_string(all);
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
        row.bar_width = REPORT_BAR_WIDTH;
        row.bar_x = row.count_right - widest(f.number, counts) - REPORT_BAR_GAP - REPORT_BAR_WIDTH;
        if (row.bar_x >= row.label_x + widest(f.label, arms) + REPORT_BAR_GAP) return row;
    }
    // Numbers too wide even for the smallest fonts (armies beyond any of ours): the bar
    // gives up what it must, so that the arm's name and the count stay whole.
    const int32_t bar_left = row.label_x + widest(row.label_font, arms) + REPORT_BAR_GAP;
    const int32_t bar_right = row.count_right - widest(row.number_font, counts) - REPORT_BAR_GAP;
    row.bar_x = bar_left;
    row.bar_width = bar_right - bar_left > 0 ? bar_right - bar_left : 0;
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
    int32_t columns_bottom = 0;
    for (int32_t side = 0; side < 2; ++side)
        columns_bottom = std::max(columns_bottom, draw_column(mode, side, r, highest,
                                                              report_row_layout_of(report_column_x(side), counts, weighted)));
    draw_open_places(mode);
    state.reckoning = r;
    if (mode == 1) {
        const int32_t level = victory_level;
        const int32_t verdict = level > 0 ? 216 - level : 219 + level;
        // The verdict spans the columns' inner edges: under long columns it moves down
        // rather than write over their totals.
        put_text_centred(5, label(verdict), 400, report_verdict_y(columns_bottom), level > 0 ? 4 : 1);
    }
}

std::vector<report_text_box> draw_battle_report_page_boxes(int32_t mode, report_state& state) {
    std::vector<report_text_box> boxes;
    g_text_boxes = &boxes;
    draw_battle_report_page(mode, state);
    g_text_boxes = nullptr;
    return boxes;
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
