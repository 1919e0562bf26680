/** @file campaign_evening.cpp The evening film between two campaign days. */
#include "game/shell/campaign_evening.h"

#include <cstdio>
#include <cstring>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/shell/report_rules.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/palette.h"

// The day, month and year are copied out first, so the text and the film keep the date of the
// battle just fought whatever the scenario read below changes.
void show_evening_before(const char* script_name) {
    if (battle_day.day == -1) return;  // no battle fought yet
    const int32_t number = name_number(script_name);
    if (number < 0) return;
    const int32_t day = battle_day.day, month = battle_day.month, year = battle_day.year;
    if (read_scenario_by_number(number, 1) != 1) return;
    // The start day is known only after the read. Day 1 followed by a scenario on day 2 goes on;
    // day 1 followed by day 1 stops here, as does any battle from day 3 on.
    if (scenario_start_day == day || day >= 3) return;
    text_buffer[0] = '\0';
    if (language_id == 1) {
        const char* name = vorlak::label_text(5 + month);
        // French writes only the first of a month as an ordinal: "Le 1er", but "Le 2".
        std::snprintf(text_buffer, sizeof text_buffer, "Le %d%s %s au soir...", day, day == 1 ? "er" : "",
                      name ? name : "");
    } else {
        const char* evening = vorlak::label_text(300);
        std::snprintf(text_buffer, sizeof text_buffer, "%s, ", evening ? evening : "");
        format_date(day, month, year);
        // The date closes with its own full stop; the ellipsis takes its place.
        const size_t length = std::strlen(text_buffer);
        if (length > 0 && text_buffer[length - 1] == '.') text_buffer[length - 1] = '\0';
        // The bound leaves room for the closing zero, so a nearly full buffer loses dots instead
        // of overrunning.
        std::strncat(text_buffer, "...", sizeof text_buffer - std::strlen(text_buffer) - 1);
    }
    const char* film = evening_film(player_side, day, summary_rating);
    harness_note("evening_film", film);
    checkpoint("evening");
    if (shell_hook_table.show_video_screen) shell_hook_table.show_video_screen(film);
    // The palette is put back even when no film hook is set; without a restore hook main_palette
    // is applied as it stands.
    if (shell_hook_table.restore_battle_palette)
        shell_hook_table.restore_battle_palette();
    else
        main_palette.apply();
}
