/** @file report_steps.h The steps the battle report's files share: the page drawing, the end page's first showing and its choices. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/model/order_of_battle.h"
#include "game/shell/battle_awards.h"

/// What one call of the report keeps between its drawings.
struct report_state {
    battle_reckoning reckoning{};
    bool first_drawing = true;
};

/// Where the end page shows the victor's medals, one per level, each over the last: centred
/// in the row the award boxes take later, which stands empty until then (between the
/// columns the places nobody holds may reach down to the verdict).
constexpr int32_t REPORT_MEDAL_X = 383, REPORT_MEDAL_Y = 469;

/// A report column's width, where its arm labels start after the arm's icon, the bar's width,
/// and the least room beside the bar, between two numbers, and before the weight's "x w".
constexpr int32_t REPORT_COLUMN_WIDTH = 308;
/// The left edge of a side's column: side 0 on the left, side 1 on the right, each 8 pixels
/// from the page's edge, the places between them.
constexpr int32_t report_column_x(int32_t side) { return side == 0 ? 8 : 800 - 8 - REPORT_COLUMN_WIDTH; }
constexpr int32_t REPORT_LABEL_OFFSET = 28;
constexpr int32_t REPORT_BAR_WIDTH = 72;
constexpr int32_t REPORT_BAR_GAP = 6;
constexpr int32_t REPORT_VALUE_GAP = 10;
constexpr int32_t REPORT_FACTOR_GAP = 4;
/// The most men an arm of a side can count: every slot of the side a unit of the largest size.
constexpr int64_t REPORT_LARGEST_MEN = int64_t{UNITS_PER_SIDE} * OOB_MAX_MEN;
/// Where the texts of an arm's row stand in the column that starts at x0: the arm's name,
/// the loss bar (REPORT_BAR_WIDTH wide, narrower only for numbers beyond the smallest
/// fonts), the count right-aligned at count_right, the weighted losses right-aligned at
/// weighted_right, the weight's "x w" from factor_x. Made for the widest of the counts and
/// weighted losses the page shows, in the language's words.
struct report_row_layout {
    int32_t label_x, label_font, bar_x, number_font, count_right, weighted_right, factor_x;
    int32_t bar_width;
};
report_row_layout report_row_layout_of(int32_t x0, const std::vector<std::string>& counts,
                                        const std::vector<std::string>& weighted);
/// S "of" T in the language's words, whatever the numbers.
std::string report_count_text(int64_t lost, int64_t all);

/// Draws the whole page (heading, both columns, open places, the verdict in mode 1).
void draw_battle_report_page(int32_t mode, report_state& state);
/// Where a text of the report page stands, in pixels (right and bottom exclusive).
struct report_text_box {
    int32_t left, top, right, bottom;
    std::string text;
};
/// Draws the page as draw_battle_report_page does and tells where each of its texts went.
std::vector<report_text_box> draw_battle_report_page_boxes(int32_t mode, report_state& state);
/// The verdict's row: y 381, or lower, clear of columns whose lowest text ends at
/// `columns_bottom`, so that long lists of places never run under it.
constexpr int32_t REPORT_VERDICT_Y = 381, REPORT_VERDICT_GAP = 6;
constexpr int32_t report_verdict_y(int32_t columns_bottom) {
    return columns_bottom + REPORT_VERDICT_GAP > REPORT_VERDICT_Y ? columns_bottom + REPORT_VERDICT_GAP
                                                                   : REPORT_VERDICT_Y;
}
/// The fade of the battle screen into the report's sepia before the end page.
void fade_to_report_tint();
/// The end page after its first drawing: cheers, end save, awards, the award entry, the
/// buttons and their effects. Returns the report's result.
int32_t run_end_report(report_state& state, int32_t result);
/// Draws the three award boxes on the report page.
void draw_award_boxes();
/// The lines of an award's box (0 most effective unit, 1 brigade, 2 hardest fighting):
/// the award's name, the unit's, and its brigade commander's in brackets (empty when none).
struct award_box_lines {
    std::string title, unit, commander;
};
award_box_lines award_box_text(int32_t which, const battle_award& a);
/// One award's box (163 x 46) with its top left at (x, y).
void draw_award_box(int32_t which, const battle_award& a, int32_t x, int32_t y);
/// Writes this battle's entry at award_count: the scenario, the player's level, the score.
void write_battle_award_entry(const battle_reckoning& r);
