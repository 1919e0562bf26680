/** @file report_layout_test.cpp The battle report keeps every text on a row of its own: each of our scenarios with its places held in every split, its reserves committed, in English, French and German, on the status page and on the end page before and after its awards; the fullest report kept as a picture. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/unit_art.h"
#include "game/model/battle_tables.h"
#include "game/model/reserves.h"
#include "game/model/units.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_steps.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_services.h"
#include "plat/screen.h"
#include "program_fixture.h"
#include "vorlak/graphics/sprite.h"

namespace {

const char* const LANGUAGE_NAMES[3] = {"English", "French", "German"};

/// What the end page shows beside the report's texts: before the awards the victor's medal
/// and the button that asks for a click, after them the three award boxes and five buttons;
/// the status page its one button.
std::vector<report_text_box> furniture(int32_t page) {
    std::vector<report_text_box> boxes;
    auto button = [&](int32_t x) { boxes.push_back({x, 522, x + 112, 570, "button"}); };
    if (page == 0) {
        button(318);
    } else if (page == 1) {
        int32_t w = 44, h = 48;
        if (const vorlak::sprite* medal = unit_art.level_medals[0][0]) w = medal->width(), h = medal->height();
        boxes.push_back({REPORT_MEDAL_X, REPORT_MEDAL_Y, REPORT_MEDAL_X + w, REPORT_MEDAL_Y + h, "medal"});
        button(344);
    } else {
        for (int32_t i = 0; i < 3; ++i) boxes.push_back({67 + 251 * i, 469, 67 + 251 * i + 163, 515, "award box"});
        for (int32_t i = 0; i < 5; ++i) button(40 + 152 * i);
    }
    return boxes;
}

bool meet(const report_text_box& a, const report_text_box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string describe(const report_text_box& b) {
    return "\"" + b.text + "\" (" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" +
           std::to_string(b.right) + "," + std::to_string(b.bottom) + ")";
}

class ReportLayout : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
        for (int32_t& n : campaign_next_scenario) n = -1;
        network_mode = 0;
        battle_ended = 0;
        scenario_flags = 0;
        report_asking = 0;
        overlay_screen = 0;
        ASSERT_EQ(load_battle_art(0), 0);
    }
    void TearDown() override {
        speak(0);
        main_window_test::TearDown();
    }
    /// Scenario n at its end, every arrival on the field and every reserve committed;
    /// false when there is no such scenario.
    static bool scenario_at_its_end(int32_t n) {
        reset_battle_tables();
        battle_mode_flags = 0;
        if (start_configured_scenario(n, 0, 2) != 1) return false;
        scenario_number = n;
        battle_end_handled = 0;
        battle_end_code = 0;
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
        for (; game_clock < battle_deadline; game_clock += 15 * TICKS_PER_MINUTE) update_battle_events();
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
                const int16_t* v = reserve_value_of(side, slot);
                if (v && *v > 0 && (unit_table[side][slot].flags & 0x40000000)) release_reserve(side, slot);
            }
        game_clock = battle_deadline;
        return true;
    }
    static std::vector<int32_t> valued_places() {
        std::vector<int32_t> places;
        for (int32_t i = 0; i < PLACE_COUNT; ++i)
            if (place_table[i].x != -1 && place_table[i].value != 0) places.push_back(i);
        return places;
    }
    /// The first `first` valued places go to `first_owner`, the others to `rest_owner`.
    static void hand_out(const std::vector<int32_t>& places, size_t first, uint8_t first_owner, uint8_t rest_owner) {
        for (size_t i = 0; i < places.size(); ++i) place_table[places[i]].owner = i < first ? first_owner : rest_owner;
    }
    /// Every text of the page in `mode`, and what stands beside them on each of its
    /// `pages`, on a row of its own.
    static void expect_apart(int32_t mode, std::vector<int32_t> pages, const std::string& where) {
        report_state state;
        evaluate_battle_report(mode);
        const std::vector<report_text_box> texts = draw_battle_report_page_boxes(mode, state);
        ASSERT_GT(texts.size(), 20u) << where;
        for (const int32_t page : pages) {
            std::vector<report_text_box> boxes = texts;
            const std::vector<report_text_box> beside = furniture(page);
            boxes.insert(boxes.end(), beside.begin(), beside.end());
            expect_no_two_meet(boxes, where + (page == 0 ? ", status page" : page == 1 ? ", before the awards"
                                                                                     : ", after the awards"));
        }
    }
    static void expect_no_two_meet(const std::vector<report_text_box>& boxes, const std::string& where) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].left >= 0 && boxes[i].right <= 800 && boxes[i].top >= 0 && boxes[i].bottom <= 600)
                << where << ": off the page " << describe(boxes[i]);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(meet(boxes[i], boxes[j])) << where << ": " << describe(boxes[i]) << " meets "
                                                       << describe(boxes[j]);
        }
    }
};

TEST_F(ReportLayout, EveryTextOfEveryScenariosReportStandsApart) {
    // Each of our scenarios in every split of its places: k held by one side and the rest by
    // the other (each column from none to all of them, the other side's committed reserves
    // above them), and k held by nobody (the list between the columns).
    int32_t scenarios = 0;
    size_t most_places = 0;
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        for (int32_t n = 0; n < 8; ++n) {
            if (!scenario_at_its_end(n)) continue;
            if (language == 0) ++scenarios;
            const std::vector<int32_t> places = valued_places();
            most_places = std::max(most_places, places.size());
            for (size_t k = 0; k <= places.size(); ++k)
                for (const auto& split : {std::pair<uint8_t, uint8_t>{0, 1}, {1, 0}, {NO_OWNER, 0}, {NO_OWNER, 1}}) {
                    hand_out(places, k, split.first, split.second);
                    const std::string where = std::string(LANGUAGE_NAMES[language]) + " scenario " +
                                              std::to_string(n) + ", " + std::to_string(k) + " places to " +
                                              std::to_string(split.first) + ", the rest to " +
                                              std::to_string(split.second);
                    expect_apart(0, {0}, where);
                    expect_apart(1, {1, 2}, where);
                    if (HasFailure()) return;
                }
        }
    }
    EXPECT_GE(scenarios, 7);
    EXPECT_EQ(most_places, 8u);
}

TEST_F(ReportLayout, TheFullestReportKeepsItsTotalsAndVerdictApart) {
    // The Battle of Marrowdale with all eight places in the Union's hands and its reserve
    // committed: nine lines in the Confederates' column. Before the awards and after them,
    // in three languages; the English page after the awards is kept.
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        ASSERT_TRUE(scenario_at_its_end(3));
        const std::vector<int32_t> places = valued_places();
        ASSERT_EQ(places.size(), 8u);
        hand_out(places, places.size(), 0, 0);
        difficulty = 2;
        const std::string base = std::string(MARRO_BINARY_DIR) + "/report_fullest_" + LANGUAGE_NAMES[language];
        harness_start_with_text("wait report_continue\nshot " + base + "_before.bmp\nclick 400 540\n"
                                "wait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\nwait award_shown\n"
                                "click 1 1\nwait battle_report_end\nshot " + base + "_after.bmp\nkey ESC\n");
        show_battle_report(1);
        EXPECT_TRUE(harness_script_done()) << LANGUAGE_NAMES[language];
        harness_stop();
        EXPECT_GT(victory_level, 0);
        if (language == 0) {
            EXPECT_TRUE(looks_as_kept("report_fullest_after_awards"));
        }
        // The page as it stood, against where its texts went.
        report_state state;
        const std::vector<report_text_box> boxes = draw_battle_report_page_boxes(1, state);
        int32_t lowest_column_text = 0, verdict_top = -1;
        for (const report_text_box& b : boxes) {
            if (b.top == 74) continue;  // the description, between the columns' headings
            if (b.right <= 316 || b.left >= 484) lowest_column_text = std::max(lowest_column_text, b.bottom);
            if (b.left < 316 && b.right > 484) verdict_top = b.top;
        }
        ASSERT_GE(verdict_top, 0) << LANGUAGE_NAMES[language];
        EXPECT_LT(lowest_column_text, verdict_top) << LANGUAGE_NAMES[language];
        EXPECT_LT(verdict_top + 20, 469) << LANGUAGE_NAMES[language] << ": the verdict meets the award boxes";
    }
}

TEST_F(ReportLayout, ALoadedGameShowsItsSituationInEachLanguage) {
    // Saved during the battle and loaded by a program that has read no scenario yet: the end
    // page shows the scenario's situation under its times, in the player's words.
    const char* const expected[3] = {
        "Situation: Both armies march on the open ground north of the town. Whoever holds Fenwick Rise by evening "
        "holds the roads to Marrowdale.",
        "Situation: Les deux arm\xe9" "es marchent sur le terrain d\xe9" "couvert au nord de la ville. Qui tiendra "
        "Fenwick Rise ce soir tiendra les routes de Marrowdale.",
        "Lage: Beide Armeen marschieren auf das offene Gel\xe4nde n\xf6rdlich der Stadt. Wer am Abend den Fenwick "
        "Rise h\xe4lt, h\xe4lt die Stra\xdf" "en nach Marrowdale."};
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        ASSERT_TRUE(scenario_at_its_end(1));
        const std::vector<uint8_t> saved = save_game_bytes();
        std::memset(scenario_briefing, 0, sizeof scenario_briefing);
        report_state state;
        evaluate_battle_report(1);
        draw_battle_report_page(1, state);
        const std::vector<uint8_t> empty(main_window.pixel_address(0, 0),
                                         main_window.pixel_address(0, 0) + 600 * main_window.pitch());
        ASSERT_EQ(load_game_bytes(saved.data(), saved.size()), SERIALIZE_OK) << last_load_refusal();
        evaluate_battle_report(1);
        const std::vector<report_text_box> boxes = draw_battle_report_page_boxes(1, state);
        const auto situation = std::find_if(boxes.begin(), boxes.end(), [](const report_text_box& b) { return b.top >= 74 && b.top < 80; });
        ASSERT_NE(situation, boxes.end()) << LANGUAGE_NAMES[language];
        EXPECT_EQ(situation->text, expected[language]) << LANGUAGE_NAMES[language];
        // On the screen: the lines under the first stand where the empty situation left the page bare.
        int32_t changed = 0;
        for (int32_t y = 90; y < situation->bottom; ++y)
            changed += std::memcmp(main_window.pixel_address(situation->left, y),
                                   &empty[static_cast<size_t>(y) * main_window.pitch() + situation->left],
                                   static_cast<size_t>(situation->right - situation->left)) != 0;
        EXPECT_GT(changed, 20) << LANGUAGE_NAMES[language];
        page_present();
        plat::save_screen_bmp(
            (std::string(MARRO_BINARY_DIR) + "/report_loaded_situation_" + LANGUAGE_NAMES[language] + ".bmp").c_str());
    }
}

TEST_F(ReportLayout, ALoadedGameShowsItsOwnTitleAndSituationInThePlayersLanguage) {
    // A game saved in one language and loaded in another: the end page's heading and its
    // situation are both its own scenario file's, whole and in the player's words, not the
    // battle's under the same number nor the words the save holds. The lesson's field is that
    // of the battle beside it (its script is no part of what the page shows).
    const char* const lesson_title[3] = {"Tutorial: Leading a Brigade", "Didacticiel : mener une brigade",
                                         "\xdc" "bung: Eine Brigade f\xfchren"};
    const char* const lesson_situation[3] = {
        "Situation: Learn to choose, march and form one brigade. A Confederate brigade holds the hill beyond.",
        "Situation: Apprenez \xe0 choisir, faire marcher et d\xe9ployer une brigade. Une brigade conf\xe9"
        "d\xe9r\xe9" "e tient la colline au-del\xe0.",
        "Lage: Lernen Sie, eine Brigade zu w\xe4hlen, zu bewegen und aufzustellen. Eine Brigade der Konf\xf6"
        "derierten h\xe4lt den H\xfcgel dahinter."};
    const char* const sorrel_title[3] = {"Skirmish at Sorrel Hill", "Escarmouche de Sorrel Hill", "Gefecht am Sorrel Hill"};
    const char* const sorrel_situation[3] = {
        "Situation: Two Union brigades hold Sorrel Hill west of the Marrow Run. Two Confederate brigades come down "
        "from Thistle Ridge to take it.",
        "Situation: Deux brigades de l'Union tiennent Sorrel Hill, \xe0 l'ouest du Marrow Run. Deux brigades "
        "conf\xe9" "d\xe9r\xe9" "es descendent de Thistle Ridge pour s'en emparer.",
        "Lage: Zwei Brigaden der Union halten den Sorrel Hill westlich des Marrow Run. Zwei konf\xf6" "derierte "
        "Brigaden steigen vom Thistle Ridge herab, um ihn zu nehmen."};
    const struct load_case {
        const char* what;
        const char* lesson;  ///< the lesson's file over the battle, or nullptr for the battle itself
        int32_t saved_in;
        const char* const* title;
        const char* const* situation;
    } cases[] = {
        {"a lesson saved in English", "tutor00.scn", 0, lesson_title, lesson_situation},
        {"a lesson saved in German", "tutor00.scn", 2, lesson_title, lesson_situation},
        {"a battle saved in English", nullptr, 0, sorrel_title, sorrel_situation},
        {"a battle saved in French", nullptr, 1, sorrel_title, sorrel_situation},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(speak(c.saved_in));
        ASSERT_TRUE(scenario_at_its_end(0));
        if (c.lesson) {
            ASSERT_EQ(load_scenario(c.lesson, true), vorlak::OK);
        }
        ASSERT_STREQ(scenario_title, c.title[c.saved_in]);
        const std::vector<uint8_t> saved = save_game_bytes();
        for (int32_t language = 0; language < 3; ++language) {
            SCOPED_TRACE(LANGUAGE_NAMES[language]);
            ASSERT_NO_FATAL_FAILURE(speak(language));
            ASSERT_EQ(load_scenario("marro03.scn", true), vorlak::OK);  // the picker read another
            ASSERT_EQ(load_game_bytes(saved.data(), saved.size()), SERIALIZE_OK) << last_load_refusal();
            report_state state;
            evaluate_battle_report(1);
            const std::vector<report_text_box> boxes = draw_battle_report_page_boxes(1, state);
            const auto at = [&](int32_t top, int32_t bottom) {
                return std::find_if(boxes.begin(), boxes.end(), [&](const report_text_box& b) { return b.top >= top && b.top < bottom; });
            };
            const auto heading = at(8, 31), situation = at(74, 80);  // the heading over the times
            ASSERT_NE(heading, boxes.end());
            ASSERT_NE(situation, boxes.end());
            EXPECT_EQ(heading->text, c.title[language]);
            EXPECT_EQ(situation->text, c.situation[language]);
            page_present();
            plat::save_screen_bmp((std::string(MARRO_BINARY_DIR) + "/report_loaded_" + (c.lesson ? "lesson_" : "battle_") +
                                   std::to_string(c.saved_in) + "_" + LANGUAGE_NAMES[language] + ".bmp")
                                      .c_str());
        }
    }
}

}  // namespace
