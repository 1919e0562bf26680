/** @file opening_tips_test.cpp The advice a new player gets in the first minutes of Sorrel Hill, with no order given: each box's words hold for the unit it is shown about. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_runner.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/model_hooks.h"
#include "game/model/players.h"
#include "vorlak/core/text_file.h"

namespace fs = std::filesystem;

namespace {

struct shown_tip {
    int32_t side, slot;
    std::string section, words;
};
std::vector<shown_tip> shown;
int32_t offered_side = -1, offered_slot = -1;

/// The words the tip's box shows, from the game's own tips file.
std::string words_of(const char* section) {
    std::string words;
    if (vorlak::open_text_section("tips", section) != 0) return words;
    // The box's text follows the section's settings lines.
    char* line = vorlak::next_text_line();
    while (line != nullptr && line[0] == '@') line = vorlak::next_text_line();
    for (; line != nullptr && line[0] != '@'; line = vorlak::next_text_line()) words += line;
    vorlak::close_text_file();
    return words;
}

int32_t record_box(const char* file, const char* section, int32_t) {
    if (std::string(file) == "tips") shown.push_back({offered_side, offered_slot, section, ""});
    return 0;
}

/// The simulation's offer, with the view on the unit (a player who looks around sees it).
void offer_in_view(int side, int slot, uint32_t events) {
    view_centre = {unit_table[side][slot].x, unit_table[side][slot].y};
    const int32_t before = pending_context_tip();
    offer_context_tip(side, slot, events);
    if (before < 0 && pending_context_tip() >= 0) {
        offered_side = side;
        offered_slot = slot;
    }
}

bool has(const std::string& words, const char* what) { return words.find(what) != std::string::npos; }

class opening_tips : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(MARRO_GAME_DIR);
        kept_offer_ = model_hook_table.offer_context_tip;
        kept_dialog_ = tip_dialog_hook;
        model_hook_table.offer_context_tip = offer_in_view;
        tip_dialog_hook = record_box;
    }
    void TearDown() override {
        model_hook_table.offer_context_tip = kept_offer_;
        tip_dialog_hook = kept_dialog_;
        human_side_mask = 0;
        reset_tips();
        fs::current_path(old_);
    }
    fs::path old_;
    void (*kept_offer_)(int, int, uint32_t) = nullptr;
    int32_t (*kept_dialog_)(const char*, const char*, int32_t) = nullptr;
};

/// Three game minutes: the first two or three minutes a new player watches at the easiest
/// level's speed.
constexpr int32_t OPENING_TICKS = 3 * TICKS_PER_MINUTE;

/// Every box shown in the opening speaks of what holds for its unit: none tells of a broken
/// unit that stands formed, of guns beside a regiment, of a commander far from men he stands
/// among; and boxes come at the schedule's pace, one at a time.
TEST_F(opening_tips, every_box_of_the_sorrel_hill_opening_holds_for_its_unit) {
    for (int32_t side = 0; side < SIDE_COUNT; ++side) {
        SCOPED_TRACE("player side " + std::to_string(side));
        runner_options o;
        o.scenario = "marro00.scn";
        o.seed = 1;
        o.difficulty = 0;
        o.player_side = side;
        o.begin = false;
        ASSERT_EQ(load_headless_battle(o), vorlak::OK);
        human_side_mask = 1 << side;
        interface_prefs &= ~0x200;
        begin_battle_schedule();
        tip_schedule.next_any = game_clock + 8;
        shown.clear();
        std::vector<int32_t> shown_at;
        for (int32_t t = 0; t < OPENING_TICKS && !battle_end_code; ++t) {
            run_battle_tick();
            const size_t before = shown.size();
            show_pending_context_tip();
            if (shown.size() == before) continue;
            shown_at.push_back(game_clock);
            shown_tip& s = shown.back();
            s.words = words_of(s.section.c_str());
            ASSERT_GE(s.slot, 0);
            const unit_record& u = unit_table[s.side][s.slot];
            SCOPED_TRACE(s.section + " about " + u.name + ": " + s.words);
            EXPECT_FALSE(s.words.empty());
            // What a box's words claim, and whether it holds for the unit it is shown about.
            const struct {
                const char* words;
                bool holds;
            } claims[] = {
                {"broken", u.formation == 3},
                {"guns", u.kind == UNIT_ARTILLERY},
                {"limber", u.kind == UNIT_ARTILLERY},
                {"far from", (u.tip_events & 0x480u) == 0},
                {"stands on your unit's right", (u.tip_events & 0x10u) != 0},
                {"stands on your unit's left", (u.tip_events & 0x20u) != 0},
                {"stands behind yours", (u.tip_events & 0x40u) != 0},
            };
            for (const auto& c : claims) EXPECT_TRUE(!has(s.words, c.words) || c.holds) << c.words;
        }
        // The opening does advise (the first situations arise at once), one box at a time.
        EXPECT_FALSE(shown.empty());
        for (size_t i = 1; i < shown_at.size(); ++i) EXPECT_GE(shown_at[i] - shown_at[i - 1], 33);
    }
}

}  // namespace
