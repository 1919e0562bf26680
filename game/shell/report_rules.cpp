/** @file report_rules.cpp Award points, scores, the report's buttons, the award list and the campaign's end codes. */
#include "game/shell/report_rules.h"

#include <cstdint>
#include <limits>

#include "game/shell/save_game.h"

// Works out the figures and choices behind the after-battle screens: stored award entries, points
// and scores, button labels, click targets, campaign end codes and evening films. The award
// functions share the packed bytes in saved_session.award_list, where a first byte of 255 marks an
// entry as empty; reading and writing must keep the same byte layout. The other functions depend
// on their arguments alone and change no shared state.
award_entry read_award_entry(int32_t index) {
    if (index < 0 || index >= AWARD_ENTRIES) return {255, 0, 0};
    const uint8_t* e = saved_session.award_list + index * 8;
    // Each byte is widened to unsigned before its shift, so a top byte of 128 or more does not
    // shift into the sign bit of an int.
    const uint32_t score = static_cast<uint32_t>(e[4]) | static_cast<uint32_t>(e[5]) << 8 |
                           static_cast<uint32_t>(e[6]) << 16 | static_cast<uint32_t>(e[7]) << 24;
    // The level byte goes through int8_t to get its sign back: a stored 253 reads as -3.
    return {e[0], static_cast<int8_t>(e[1]), static_cast<int32_t>(score)};
}

// Leaves award_count as it is, and ignores an index outside the list.
void write_award_entry(int32_t index, const award_entry& entry) {
    if (index < 0 || index >= AWARD_ENTRIES) return;
    uint8_t* e = saved_session.award_list + index * 8;
    e[0] = static_cast<uint8_t>(entry.scenario);
    e[1] = static_cast<uint8_t>(static_cast<int8_t>(entry.level));
    e[2] = e[3] = 0;
    const uint32_t score = static_cast<uint32_t>(entry.score);
    for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<uint8_t>(score >> (8 * i));
}

void clear_award_list() {
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i) write_award_entry(i, {255, 0, 0});
    saved_session.award_count = 0;
}

// Goes by the empty marks and not by award_count. A result of 15 means either that the last entry
// is free or that the list is full.
int32_t first_empty_award_entry() {
    for (int32_t i = 0; i < AWARD_ENTRIES; ++i)
        if (saved_session.award_list[i * 8] == 255) return i;
    return AWARD_ENTRIES - 1;
}

// The bonus is a whole-number division that drops the remainder: level 2 in a random battle gives
// 1500 + 1500 / 6 = 1750 at difficulty 0 and 1500 + 1500 / 3 = 2000 at difficulty 3.
int64_t award_points(int32_t level, bool random_battle, int32_t difficulty) {
    int64_t points = 0;
    switch (level) {
        case 1: points = 1000; break;
        case 2: points = 1500; break;
        case 3: points = 2000; break;
        case -1: points = 500; break;
        case -2: points = 400; break;
        case -3: points = 300; break;
        default: break;
    }
    // The divisor stays at least 2 even for a difficulty outside 0..3.
    if (random_battle) points += points / (difficulty >= 0 && difficulty <= 3 ? 6 - difficulty : 6);
    return points;
}

int64_t battle_score(int64_t player_value, int64_t opponent_losses, int32_t lowest_difficulty, int64_t points,
                     int64_t value_union, int64_t value_confederate, int64_t losses_union,
                     int64_t losses_confederate) {
    // The final 1 keeps the divisor above zero when both sides' values and losses are all zero.
    const int64_t divisor = 100 * (value_union + value_confederate) + losses_union + losses_confederate + 1;
    if (divisor <= 0) return 0;
    // Multiplying before dividing keeps the precision: value 50, opponent losses 1000, difficulty
    // 1 and 1000 points, over a divisor of 12001, give 12000000 / 12001 = 999.
    return (100 * player_value + opponent_losses) * (static_cast<int64_t>(lowest_difficulty) + 1) * points / divisor;
}

int32_t clamp_to_int32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

report_buttons end_report_buttons(const report_button_inputs& in) {
    report_buttons b{{"WATCHREPLAY", "CONTINUEBATTLE", nullptr, nullptr, "RETURNTOMAINMENU"}};
    const bool single = in.network_mode == 0 && in.battle_ended == 0;
    // The campaign test comes first, so a single campaign battle offers the save here even where
    // the tutorial offer would also apply.
    if (in.campaign && single)
        b.label[2] = "SAVEGAME";
    else if (in.difficulty == 0 && in.scenario_number < 3 && !in.tutorial)
        b.label[2] = "TRYATUTORIAL";
    else
        b.label[2] = "RETURNTOSCENARIO";
    // A one-off battle (network, or continued) is no campaign: its button saves the game.
    if (single)
        b.label[3] = "REPLAYSCENARIO";
    else
        b.label[3] = in.language == 0 && in.campaign ? "SAVECAMPAIGN" : "SAVEGAME";
    return b;
}

// Only y can miss. x is clamped to the nearest button or box, so margins count too: in the lower
// row x = 211 gives 0, x = 212 gives 1 and x = 799 gives 4.
int32_t report_click_target(int32_t x, int32_t y) {
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    if (y >= 512) return clamp((x - 60) / 152, 0, 4);
    if (y >= 419 && y <= 465) return 10 + clamp((x - 111) / 251, 0, 2);
    return -1;
}

// On false, out is left untouched. Any side other than 1 reads the side 0 columns: code 91 is
// worth 2000 points to side 1 and 250 to side 0.
bool campaign_end_code(int32_t code, int32_t side, end_code_info& out) {
    struct row {
        int32_t labels[3];
        int32_t points_side1, points_side0;
        const char* film_side1;
        const char* film_side0;
    };
    static const row rows[6] = {
        {{160, 161, 162}, 4000, 100, "cv_dec", "cv_dec"},
        {{160, 163, 162}, 2000, 250, "cv_tac", "ud_tac"},
        {{160, 164, 162}, 1000, 500, "cv_mar", "ud_mar"},
        {{165, 164, 162}, 500, 1000, "cd_mar", "uv_mar"},
        {{165, 163, 162}, 250, 2000, "cd_tac", "uv_tac"},
        {{165, 161, 162}, 100, 4000, "uv_dec", "uv_dec"},
    };
    if (code < 90 || code > 95) return false;
    const row& r = rows[code - 90];
    for (int i = 0; i < 3; ++i) out.labels[i] = r.labels[i];
    out.points = side == 1 ? r.points_side1 : r.points_side0;
    out.film = side == 1 ? r.film_side1 : r.film_side0;
    return true;
}

const char* evening_film(int32_t side, int32_t day, int32_t rating) {
    static const char* const films[2][3] = {{"un_good", "un_ok", "un_bad"}, {"cn_good", "cn_ok", "cn_bad"}};
    // The "ok" band includes both ends and widens with the day: on day 5, ratings from -5 to 5 are
    // "ok", 6 is "good" and -6 is "bad".
    const int which = rating > day ? 0 : rating < -day ? 2 : 1;
    return films[side == 1 ? 1 : 0][which];
}
