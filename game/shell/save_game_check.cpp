/** @file save_game_check.cpp The ranges a saved game's values must keep before a load takes them. */
#include <string>

#include "game/battle/view_state.h"
#include "game/model/battle_tables_check.h"
#include "game/model/scenario.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game_snapshot.h"

namespace {

// A battle runs within two days of minutes: start and end minutes, the clock (32 ticks a
// minute) and the deadline stay inside them, so every sum of them fits.
constexpr int32_t MAX_MINUTE = 2 * 24 * 60 - 1;
constexpr int32_t MAX_CLOCK = (MAX_MINUTE + 1) * TICKS_PER_MINUTE;
// Dates only name the day of the battle; -1 stands for a date not yet known.
constexpr int32_t MAX_YEAR = 9999;
constexpr int32_t MAX_SCENARIO = 99;
constexpr int32_t MAX_AWARD_SCORE = 10000000;
// Bits of battle_mode_flags that the game sets: screen states 1, 2, 4, random battle 8,
// campaign 0x10, running 0x20.
constexpr int32_t KNOWN_MODE_FLAGS = 0x3F;

struct range_rule {
    const char* name;
    int32_t value, low, high;
};

bool inside(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

/// Each pair of two option bits is 0, 1 or 2 (the settings never keep 3).
bool options_valid(int32_t options) {
    return inside(options, 0, 15) && (options & 3) != 3 && ((options >> 2) & 3) != 3;
}

std::string check_awards(const saved_session_fields& x) {
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i) {
        const uint8_t* e = x.award_list + 8 * i;
        const int32_t level = static_cast<int8_t>(e[1]);
        const auto score = static_cast<int32_t>(uint32_t{e[4]} | uint32_t{e[5]} << 8 | uint32_t{e[6]} << 16 |
                                                uint32_t{e[7]} << 24);
        // An empty entry (scenario 255) is written with level and score 0.
        if ((e[0] > MAX_SCENARIO && e[0] != 255) || !inside(level, -3, 3) || e[2] != 0 || e[3] != 0 ||
            !inside(score, -MAX_AWARD_SCORE, MAX_AWARD_SCORE) || (e[0] == 255 && (level != 0 || score != 0)))
            return "award " + std::to_string(i);
    }
    return inside(x.award_count, 0, AWARD_ENTRIES) ? "" : "award count " + std::to_string(x.award_count);
}

std::string check_history(const game_snapshot& s) {
    if (s.history_count == 0) return "";
    // The recorder opens the history with a closing word and ends every frame with one.
    const auto word = [&](int32_t i) { return static_cast<uint32_t>(s.history[i]); };
    if (word(0) < HISTORY_CLOSING || word(s.history_count - 1) < HISTORY_CLOSING) return "history without its frames";
    return "";
}

}  // namespace

std::string check_snapshot(const game_snapshot& s) {
    const auto& l = s.live;
    const int32_t max_minutes_left = MAX_CLOCK / TICKS_PER_MINUTE;
    const range_rule rules[] = {
        {"clock", s.game_clock, 0, MAX_CLOCK},
        {"difficulty", s.difficulty, 0, 3},
        {"player side", s.player_side, -1, SIDE_COUNT - 1},
        {"start minute of the battle", l.battle_start_minute, 0, MAX_MINUTE},
        {"day", l.battle_day, -1, 31},
        {"month", l.battle_month, -1, 12},
        {"year", l.battle_year, -1, MAX_YEAR},
        {"scenario start minute", s.start_minute, 0, MAX_MINUTE},
        {"scenario start day", s.start_day, -1, 31},
        {"scenario start month", s.start_month, -1, 12},
        {"scenario start year", s.start_year, -1, MAX_YEAR},
        {"scenario end minute", s.end_minute, 0, MAX_MINUTE},
        {"scenario end day", s.end_day, -1, 31},
        {"scenario end month", s.end_month, -1, 12},
        {"scenario end year", s.end_year, -1, MAX_YEAR},
        {"human sides", s.human_side_mask, 0, 3},
        {"selected unit", l.selected_unit, -1, UNITS_PER_SIDE - 1},
        {"view centre x", l.view_centre_x, FIELD_MIN, FIELD_MAX_X},
        {"view centre y", l.view_centre_y, FIELD_MIN, FIELD_MAX_Y},
        {"zoom", l.zoom_level, ZOOM_MIN, ZOOM_MAX},
        {"view direction", l.view_direction, -1, 7},
        {"scenario number", s.scenario_number, -2, MAX_SCENARIO},
        {"detail option", s.session.battle_detail_option, 0, 255},
        {"scenario variant", s.scenario_variant, 0, MAX_SCENARIO_VARIANTS - 1},
        {"elapsed minutes", s.elapsed_minutes, 0, 150},
        {"minutes to the scenario's end", l.minutes_to_scenario_end, -30, 151},
        {"army variant", s.variant_option, 0, 2},
        {"deadline", s.battle_deadline, 0, MAX_CLOCK},
        {"battle mode", s.battle_mode_flags, 0, KNOWN_MODE_FLAGS},
        {"next scenario on a win of side 0", l.next_on_union_win, -1, MAX_SCENARIO},
        {"next scenario on a win of side 1", l.next_on_confederate_win, -1, MAX_SCENARIO},
        {"next scenario on a draw", l.next_on_draw, -1, MAX_SCENARIO},
        {"minutes left", l.minutes_left, -max_minutes_left, max_minutes_left},
        {"variant level", l.variant_difficulty, 0, 3},
        {"lowest difficulty", l.lowest_difficulty, 0, 3},
    };
    for (const range_rule& r : rules)
        if (!inside(r.value, r.low, r.high)) return std::string(r.name) + " " + std::to_string(r.value);
    if (!options_valid(l.battle_options)) return "battle options " + std::to_string(l.battle_options);
    for (const auto& side : s.strength_percent)
        for (int8_t percent : side)
            if (percent < 0) return "strength percent " + std::to_string(percent);
    if (std::string broken = check_awards(s.session); !broken.empty()) return broken;
    if (std::string broken = check_history(s); !broken.empty()) return broken;
    return check_battle_tables({s.units, s.commands, s.places, s.entries, s.tally, s.pending_arrivals,
                                s.initial_strength},
                               table_check::FROM_FILE);
}
