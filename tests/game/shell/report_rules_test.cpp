/** @file report_rules_test.cpp The report's reckoning rules: levels, winner, points, scores, buttons, clicks, the award list, end codes and evening films. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_services.h"

namespace {

TEST(ReportVerdict, LevelsAtTheirBoundaries) {
    struct level_case {
        int32_t u, c, level;
    } cases[] = {
        {200, 100, 2},   // U = 2C exactly: not decisive
        {201, 100, 3},   {150, 100, 1},  // 2U = 3C exactly: marginal
        {151, 100, 2},   {100, 100, -1},  // equal points: the Confederate side takes the tie
        {0, 0, -1},      {100, 200, -2},  {100, 201, -3}, {100, 150, -1}, {100, 151, -2},
        {1, 0, 3},       {0, 1, -3},
        // Points near the 32-bit limit must not overflow the comparisons.
        {2000000000, 1000000000, 2}, {2000000000, 999999999, 3},
    };
    for (const level_case& k : cases)
        EXPECT_EQ(victory_level_of(k.u, k.c), k.level) << k.u << " against " << k.c;
}

/// Two valued places, each side holding one; the points differ by the losses.
class ReportWinner : public ::testing::Test {
protected:
    void SetUp() override {
        clear_unit_tables();
        clear_place_table();
        std::memset(battle_tally, 0, sizeof battle_tally);
        network_mode = 0;
        battle_ended = 0;
        battle_mode_flags = 0;
        player_side = 0;
        game_clock = 0;
        battle_deadline = 1000;
        scenario_start_minute = 0;
        place(0, 3, 0);
        place(1, 3, 1);
    }
    void TearDown() override { campaign_next_scenario[2] = -1; }
    static void place(int i, int value, int owner) {
        place_table[i].x = 1000 + i;
        place_table[i].y = 1000;
        place_table[i].value = static_cast<int8_t>(value);
        place_table[i].owner = static_cast<uint8_t>(owner);
        std::snprintf(place_table[i].name, sizeof place_table[i].name, "P%d", i);
    }
};

TEST_F(ReportWinner, KeyObjectivesDecideAndTiesFollowTheDrawBranch) {
    struct winner_case {
        int key_owner_0, key_owner_1;  // owners of the two top places
        int draw_branch;               // next_scenario_on_draw
        int union_losses;              // raises the Confederate points
        int winner;
    } cases[] = {
        {0, 0, -1, 0, 0},    // the Union holds both keys
        {1, 1, 7, 0, 1},     // the Confederates hold both
        {0, 1, 7, 0, -1},    // equal keys with a draw branch: nobody
        {0, 1, -1, 0, 1},    // equal keys, equal points, no draw branch: U <= C gives side 1
        {0, 1, -1, 50, 1},   // the Confederates lead on points
    };
    for (const winner_case& k : cases) {
        place_table[0].owner = static_cast<uint8_t>(k.key_owner_0);
        place_table[1].owner = static_cast<uint8_t>(k.key_owner_1);
        campaign_next_scenario[2] = k.draw_branch;
        std::memset(battle_tally, 0, sizeof battle_tally);
        battle_tally[0][1][1] = k.union_losses;
        evaluate_battle_report(1);
        EXPECT_EQ(battle_winner, k.winner) << k.key_owner_0 << k.key_owner_1 << " draw " << k.draw_branch;
    }
    // Without a draw branch the Union wins a key tie only when ahead on points.
    place_table[0].owner = 0;
    place_table[1].owner = 1;
    campaign_next_scenario[2] = -1;
    std::memset(battle_tally, 0, sizeof battle_tally);
    battle_tally[1][1][2] = 10;  // Confederate losses: Union points
    evaluate_battle_report(1);
    EXPECT_EQ(battle_winner, 0);
    EXPECT_EQ(victory_level, 1);  // 310 against 300
}

TEST(ReportPoints, PointsByLevelWithTheRandomBattleBonus) {
    struct points_case {
        int32_t level;
        bool random;
        int32_t difficulty;
        int64_t points;
    } cases[] = {
        {1, false, 0, 1000}, {2, false, 3, 1500}, {3, false, 1, 2000},
        {-1, false, 0, 500}, {-2, false, 0, 400}, {-3, false, 0, 300},
        {1, true, 0, 1166},  // 1000 + 1000 / 6
        {3, true, 3, 2666},  // 2000 + 2000 / 3
        {-3, true, 2, 375},  // 300 + 300 / 4
        {0, true, 1, 0},     // no level, no points
        {2, true, 9, 1750},  // a difficulty out of range takes the smallest bonus
    };
    for (const points_case& k : cases)
        EXPECT_EQ(award_points(k.level, k.random, k.difficulty), k.points) << k.level << " " << k.random;
}

TEST(ReportPoints, ScoreFormulaInSixtyFourBits) {
    // (100 * 2 + 300) * (1 + 1) * 1500 / (100 * (2 + 1) + 300 + 200 + 1) = 1,500,000 / 801
    EXPECT_EQ(battle_score(2, 300, 1, 1500, 2, 1, 200, 300), 1500000 / 801);
    // Nothing held, nothing lost: the score is 0, and no division by zero.
    EXPECT_EQ(battle_score(0, 0, 0, 1000, 0, 0, 0, 0), 0);
    // Large tallies overflow 32 bits in the products but not here.
    const int64_t big = battle_score(0, 2000000000LL, 3, 2666, 0, 0, 2000000000LL, 2000000000LL);
    EXPECT_EQ(big, 2000000000LL * 4 * 2666 / 4000000001LL);
    EXPECT_GT(big, 0);
    EXPECT_EQ(clamp_to_int32(int64_t{5000000000}), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(clamp_to_int32(int64_t{-5000000000}), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(clamp_to_int32(1234), 1234);
}

TEST(ReportButtons, ButtonTableByCampaignNetworkEndDifficultyScenarioAndLanguage) {
    struct button_case {
        report_button_inputs in;
        const char* third;
        const char* fourth;
    } cases[] = {
        // campaign, network, ended, difficulty, scenario, tutorial, language
        {{true, 0, 0, 2, 5, false, 0}, "SAVEGAME", "REPLAYSCENARIO"},
        {{false, 0, 0, 0, 2, false, 0}, "TRYATUTORIAL", "REPLAYSCENARIO"},
        {{false, 0, 0, 0, 3, false, 0}, "RETURNTOSCENARIO", "REPLAYSCENARIO"},
        {{false, 0, 0, 1, 0, false, 0}, "RETURNTOSCENARIO", "REPLAYSCENARIO"},
        {{false, 0, 0, 0, 0, true, 0}, "RETURNTOSCENARIO", "REPLAYSCENARIO"},  // inside a tutorial
        {{true, 1, 0, 2, 4, false, 0}, "RETURNTOSCENARIO", "SAVECAMPAIGN"},     // network campaign
        {{true, 1, 0, 0, 1, false, 0}, "TRYATUTORIAL", "SAVECAMPAIGN"},
        {{true, 0, 1, 2, 4, false, 1}, "RETURNTOSCENARIO", "SAVEGAME"},         // continued, French
        {{true, 1, 0, 2, 4, false, 2}, "RETURNTOSCENARIO", "SAVEGAME"},         // German
        {{false, 0, 0, 0, -1, false, 0}, "TRYATUTORIAL", "REPLAYSCENARIO"},     // no scenario number
        // A one-off network battle, or one continued alone, is no campaign to save.
        {{false, 1, 0, 2, 4, false, 0}, "RETURNTOSCENARIO", "SAVEGAME"},
        {{false, 0, 1, 2, 90, false, 0}, "RETURNTOSCENARIO", "SAVEGAME"},
    };
    for (const button_case& k : cases) {
        const report_buttons b = end_report_buttons(k.in);
        EXPECT_STREQ(b.label[0], "WATCHREPLAY");
        EXPECT_STREQ(b.label[1], "CONTINUEBATTLE");
        EXPECT_STREQ(b.label[2], k.third) << k.in.campaign << k.in.network_mode << k.in.difficulty << k.in.scenario_number;
        EXPECT_STREQ(b.label[3], k.fourth) << k.in.network_mode << k.in.battle_ended << k.in.language;
        EXPECT_STREQ(b.label[4], "RETURNTOMAINMENU");
    }
}

TEST(ReportButtons, ClicksPickButtonsAndAwardBoxes) {
    struct click_case {
        int32_t x, y, target;
    } cases[] = {
        {0, 512, 0},   {211, 540, 0}, {212, 540, 1}, {400, 599, 2}, {700, 540, 4}, {799, 512, 4},
        {400, 511, -1},  // just above the buttons
        {100, 419, 10},  {361, 465, 10}, {362, 440, 11}, {613, 440, 12}, {790, 420, 12},
        {400, 418, -1},  {400, 466, -1}, {400, 100, -1},
    };
    for (const click_case& k : cases)
        EXPECT_EQ(report_click_target(k.x, k.y), k.target) << k.x << "," << k.y;
}

TEST(AwardList, EntriesRoundTripAndEmptyOnesAreFound) {
    clear_award_list();
    EXPECT_EQ(first_empty_award_entry(), 0);
    write_award_entry(0, {3, -2, 123456789});
    write_award_entry(1, {91, 3, -5});
    const award_entry a = read_award_entry(0), b = read_award_entry(1);
    EXPECT_EQ(a.scenario, 3);
    EXPECT_EQ(a.level, -2);
    EXPECT_EQ(a.score, 123456789);
    EXPECT_EQ(b.scenario, 91);
    EXPECT_EQ(b.score, -5);
    // The bytes are as saved games keep them: scenario, level, two zero bytes, score LE.
    EXPECT_EQ(saved_session.award_list[4], 0x15);
    EXPECT_EQ(saved_session.award_list[7], 0x07);
    EXPECT_EQ(first_empty_award_entry(), 2);
    for (int i = 0; i < AWARD_ENTRIES; ++i) write_award_entry(i, {1, 1, 1});
    EXPECT_EQ(first_empty_award_entry(), AWARD_ENTRIES - 1);  // full: the last is reused
    EXPECT_EQ(read_award_entry(-1).scenario, 255);
    EXPECT_EQ(read_award_entry(AWARD_ENTRIES).scenario, 255);
    write_award_entry(AWARD_ENTRIES, {7, 7, 7});  // out of range: ignored, nothing overwritten
    clear_award_list();
    EXPECT_EQ(read_award_entry(5).scenario, 255);
}

TEST(AwardList, AFreshSessionHoldsNoAwards) {
    // The program's first battle, before any campaign emptied the list, writes entry 0 and
    // finds no awards of scenario 0 that nobody won.
    const saved_session_fields before = saved_session;
    saved_session = saved_session_fields{};
    EXPECT_EQ(first_empty_award_entry(), 0);
    for (int i = 0; i < AWARD_ENTRIES; ++i) EXPECT_EQ(read_award_entry(i).scenario, 255) << i;
    saved_session = before;
}

TEST(CampaignEnd, EndCodesGivePointsAndFilmsBySide) {
    struct end_case {
        int32_t code, side, points;
        const char* film;
        int32_t first_label, middle_label;
    } cases[] = {
        {90, 1, 4000, "cv_dec", 160, 161}, {90, 0, 100, "cv_dec", 160, 161},
        {91, 1, 2000, "cv_tac", 160, 163}, {91, 0, 250, "ud_tac", 160, 163},
        {92, 1, 1000, "cv_mar", 160, 164}, {92, 0, 500, "ud_mar", 160, 164},
        {93, 1, 500, "cd_mar", 165, 164},  {93, 0, 1000, "uv_mar", 165, 164},
        {94, 1, 250, "cd_tac", 165, 163},  {94, 0, 2000, "uv_tac", 165, 163},
        {95, 1, 100, "uv_dec", 165, 161},  {95, 0, 4000, "uv_dec", 165, 161},
    };
    for (const end_case& k : cases) {
        end_code_info info{};
        ASSERT_TRUE(campaign_end_code(k.code, k.side, info)) << k.code;
        EXPECT_EQ(info.points, k.points) << k.code << " side " << k.side;
        EXPECT_STREQ(info.film, k.film) << k.code << " side " << k.side;
        EXPECT_EQ(info.labels[0], k.first_label);
        EXPECT_EQ(info.labels[1], k.middle_label);
        EXPECT_EQ(info.labels[2], 162);
    }
    end_code_info none{};
    EXPECT_FALSE(campaign_end_code(89, 0, none));
    EXPECT_FALSE(campaign_end_code(96, 1, none));
    EXPECT_FALSE(campaign_end_code(-1, 0, none));
}

TEST(CampaignEnd, SummaryRatingPicksTheEveningFilm) {
    struct evening_case {
        int32_t side, day, rating;
        const char* film;
    } cases[] = {
        {0, 1, 2, "un_good"}, {0, 1, 1, "un_ok"},  {0, 1, -1, "un_ok"}, {0, 1, -2, "un_bad"},
        {1, 2, 3, "cn_good"}, {1, 2, 2, "cn_ok"},  {1, 2, -3, "cn_bad"}, {1, 1, 0, "cn_ok"},
    };
    for (const evening_case& k : cases)
        EXPECT_STREQ(evening_film(k.side, k.day, k.rating), k.film) << k.side << " " << k.day << " " << k.rating;
}

}  // namespace
