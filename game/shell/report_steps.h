/** @file report_steps.h The steps the battle report's files share: the page drawing, the end page's first showing and its choices. */
#pragma once
#include <cstdint>

#include "game/battle/battle_verdict.h"

/// What one call of the report keeps between its drawings.
struct report_state {
    battle_reckoning reckoning{};
    bool first_drawing = true;
};

/// Where the end page shows the victor's medals (44 x 48 each, one per level, centred).
constexpr int32_t REPORT_MEDAL_Y = 412;
constexpr int32_t report_medal_x(int32_t count, int32_t i) { return 400 - (48 * count - 4) / 2 + 48 * i; }

/// Draws the whole page (heading, both columns, open places, the verdict in mode 1).
void draw_battle_report_page(int32_t mode, report_state& state);
/// The fade of the battle screen into the report's sepia before the end page.
void fade_to_report_tint();
/// The end page after its first drawing: cheers, end save, awards, the award entry, the
/// buttons and their effects. Returns the report's result.
int32_t run_end_report(report_state& state, int32_t result);
/// Draws the three award boxes on the report page.
void draw_award_boxes();
/// Writes this battle's entry at award_count: the scenario, the player's level, the score.
void write_battle_award_entry(const battle_reckoning& r);
