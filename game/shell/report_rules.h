/** @file report_rules.h The reckoning rules of the after-battle screens that need no screen: award points and scores, the report's buttons, the award list, the campaign's end codes and the evening film. */
#pragma once
#include <cstdint>

// ---- Award list ----------------------------------------------------------------------------

/// 16 entries of 8 bytes: byte 0 scenario number (255 empty), byte 1 the player's level,
/// bytes 4-7 the score (little-endian). Kept in the saved session fields.
constexpr int32_t AWARD_ENTRIES = 16;

struct award_entry {
    int32_t scenario;  ///< 255 empty
    int32_t level;     ///< -3..3, the player's view
    int32_t score;
};
award_entry read_award_entry(int32_t index);
void write_award_entry(int32_t index, const award_entry& entry);
/// Every entry empty.
void clear_award_list();
/// The first empty entry (AWARD_ENTRIES - 1 when the list is full).
int32_t first_empty_award_entry();

// ---- Points and score ----------------------------------------------------------------------

/// Award points of a level from the player's view: 1 1000, 2 1500, 3 2000, -1 500, -2 400,
/// -3 300 (0 for level 0); a random battle adds points / (6 - difficulty).
int64_t award_points(int32_t level, bool random_battle, int32_t difficulty);

/// The battle's score: (100 V(player) + L(opponent)) x (lowest difficulty + 1) x points /
/// (100 (V(U) + V(C)) + L(U) + L(C) + 1), in 64 bits so that no count overflows.
int64_t battle_score(int64_t player_value, int64_t opponent_losses, int32_t lowest_difficulty, int64_t points,
                     int64_t value_union, int64_t value_confederate, int64_t losses_union,
                     int64_t losses_confederate);

/// A 64-bit total as the 32-bit number shown and stored (clamped).
int32_t clamp_to_int32(int64_t v);

// ---- The report's buttons ------------------------------------------------------------------

struct report_button_inputs {
    bool campaign;        ///< campaign flag 0x10
    int32_t network_mode;
    int32_t battle_ended;
    int32_t difficulty;
    int32_t scenario_number;
    bool tutorial;
    int32_t language;     ///< 0 English, 1 French, 2 German
};
/// The five labels (section "menu") of the end report's buttons, left to right.
struct report_buttons {
    const char* label[5];
};
report_buttons end_report_buttons(const report_button_inputs& in);

/// The button a click at pixel (x, y) of the end report picks: 0..4 for y >= 512; the award
/// box 10..12 for 419 <= y <= 465; -1 otherwise.
int32_t report_click_target(int32_t x, int32_t y);

// ---- Campaign end and evening --------------------------------------------------------------

struct end_code_info {
    int32_t labels[3];  ///< verdict labels
    int32_t points;     ///< base points for the player's side
    const char* film;   ///< closing film for the player's side
};
/// The end code 90..95 for the player's side; false for any other code.
bool campaign_end_code(int32_t code, int32_t player_side, end_code_info& out);

/// The evening film after day `day` for a side and a summary rating: "good" when rating >
/// day, "bad" when rating < -day, else "ok" ("un_..." for side 0, "cn_..." for side 1).
const char* evening_film(int32_t side, int32_t day, int32_t rating);
