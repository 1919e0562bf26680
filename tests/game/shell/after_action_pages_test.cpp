/** @file after_action_pages_test.cpp The pages after and around a battle on a loaded scenario: the order of battle, the courier log, the report's choices and the campaign summary, with their pictures kept in the build folder. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/unit_art.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "game/shell/after_action.h"
#include "game/shell/battle_awards.h"
#include "game/shell/front_end.h"
#include "game/shell/page_contrast.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_rules.h"
#include "game/shell/report_steps.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_services.h"
#include "program_fixture.h"
#include "support/golden.h"
#include "plat/clock.h"
#include "plat/screen.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/palette.h"

namespace {

std::vector<std::string> g_films;

class AfterActionPages : public main_window_test {
protected:
    /// The second scenario set up again (the art loaded anew empties the tables), its units
    /// deployed, at its end minute; no award yet in the list.
    void battle_one_at_its_end() {
        ASSERT_EQ(load_battle_art(0), 0);
        ASSERT_EQ(start_configured_scenario(1, 0, 2), 1);
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        update_battle_events();
        clear_award_list();
        scenario_number = 1;
        difficulty = 2;
        game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    }
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
        g_films.clear();
        shell_hook_table.show_video_screen = [](const char* name) { g_films.emplace_back(name); };
        for (int32_t& n : campaign_next_scenario) n = -1;
        network_mode = 0;
        battle_ended = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
        report_asking = 0;
        overlay_screen = 0;
        reset_battle_tables();
        ASSERT_EQ(start_configured_scenario(1, 0, 2), 1);
        // The battle stands at its start, whatever deadline an earlier battle left: the
        // first events below must not end it.
        battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
        battle_end_handled = 0;
        battle_end_code = 0;
        // The first arrivals take the field.
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        update_battle_events();
    }
    void TearDown() override {
        network_mode = 0;
        main_window_test::TearDown();
    }
    static void shot(const char* name) {
        plat::save_screen_bmp((std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp").c_str());
    }
    /// How many pixels of a screen picture (24-bit, as the harness writes it) have the colour.
    static int64_t pixels_of_colour(const std::string& bmp, const vorlak::palette_entry& c) {
        const std::string bytes = read_file(bmp.c_str());
        if (bytes.size() < 54 + 800 * 600 * 3) return -1;
        int64_t n = 0;
        for (size_t i = 54; i + 2 < bytes.size(); i += 3)
            if (static_cast<uint8_t>(bytes[i]) == c.blue && static_cast<uint8_t>(bytes[i + 1]) == c.green &&
                static_cast<uint8_t>(bytes[i + 2]) == c.red)
                ++n;
        return n;
    }
    static std::vector<int32_t> units_of(int32_t side) {
        std::vector<int32_t> slots;
        for (int32_t s = 0; s < UNITS_PER_SIDE; ++s)
            if (unit_table[side][s].is_used()) slots.push_back(s);
        return slots;
    }
};

TEST_F(AfterActionPages, OrderOfBattleListsTheSideAndAClickJumpsToAUnit) {
    const std::vector<int32_t> slots = units_of(0);
    ASSERT_GE(slots.size(), 3u);
    // Each side's title stands out from its band: most of its letters are far brighter or
    // darker than the band around them (not dark blue on dark blue, dark red on dark red).
    for (int32_t side : {1, 0}) {
        draw_order_of_battle(side);
        int64_t band = 0, count = 0;
        for (int32_t x = 204; x < 596; x += 4) {
            band += page_colour_brightness(main_window.get_pixel(x, 50));
            ++count;
        }
        const int64_t ground = band / count;
        int32_t standing_out = 0;
        for (int32_t y = 6; y < 40; ++y)
            for (int32_t x = 250; x < 550; ++x) {
                const int64_t b = page_colour_brightness(main_window.get_pixel(x, y));
                standing_out += (b > ground ? b - ground : ground - b) >= 500;
            }
        EXPECT_GT(standing_out, 400) << "side " << side;
        EXPECT_TRUE(looks_as_kept(side == 0 ? "order_of_battle_union" : "order_of_battle_confederate"));
    }
    shot("order_of_battle");
    // The third line (y 44 + 2 * 40) is the third unit of the side.
    const unit_record& third = unit_table[0][slots[2]];
    ASSERT_EQ(third.flags & 0x40000000u, 0u);
    zoom_level = 7;
    selected_unit = -1;
    EXPECT_EQ(order_of_battle_click(90, 44 + 2 * 40 + 20), 1);
    EXPECT_EQ(selected_unit, slots[2]);
    EXPECT_EQ(view_request.x, third.x);
    EXPECT_EQ(view_request.y, third.y);
    EXPECT_EQ(zoom_level, 4);
    // The page buttons: previous does not go above the first line, close closes.
    EXPECT_EQ(order_of_battle_click(230, 560), 0);
    EXPECT_EQ(order_of_battle_click(400, 560), 1);
    // Called from the battle in a network game it only asks the loop to keep the page up.
    network_mode = 1;
    run_order_of_battle(1);
    EXPECT_EQ(overlay_screen, 1);
}

// A routed regiment held in reserve reads so in the player's language: its line on the page is
// the same pixels as the expected words written alone on the page's art.
TEST_F(AfterActionPages, OrderOfBattleNamesARoutedUnitInReserveInThePlayersLanguage) {
    const std::vector<int32_t> slots = units_of(0);
    int32_t at = -1;
    for (size_t i = 0; i < slots.size() && i < 6; ++i)
        if (unit_table[0][slots[i]].kind != UNIT_COMMANDER) { at = static_cast<int32_t>(i); break; }
    ASSERT_GE(at, 0);
    unit_record& u = unit_table[0][slots[static_cast<size_t>(at)]];
    const unit_record kept = u;
    u.formation = 3;
    u.flags |= 0x40000000u;
    const struct { int32_t language; const char* routed; const char* reserve; } cases[] = {
        {0, "Routed", "in reserve"}, {1, "En d\xe9route", "en r\xe9serve"}, {2, "In wilder Flucht", "in Reserve"}};
    const int32_t y = 44 + 40 * at + 10;
    auto row = [&] {
        std::vector<uint8_t> pixels;
        for (int32_t py = y - 2; py < y + 24; ++py)
            for (int32_t px = 400; px < 780; ++px) pixels.push_back(main_window.get_pixel(px, py));
        return pixels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        vorlak::set_language(c.language);
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::load_labels(), 0);
        draw_order_of_battle(0);
        shot(("order_of_battle_routed_" + std::to_string(c.language)).c_str());
        const std::vector<uint8_t> drawn = row();
        // The expected line: kind, men / start as the page counts them, then the two words.
        std::string expected = vorlak::label_text(u.kind == 2 ? 40 : u.kind == 3 ? 39 : 38);
        int32_t start = u.men;
        if (u.strength_index >= 0 && u.strength_index < OOB_LINE_COUNT && initial_strength[0][u.strength_index] > 0)
            start = initial_strength[0][u.strength_index];
        expected += "  " + std::to_string(u.men) + " / " + std::to_string(start);
        expected += std::string("  (") + c.routed + ")  (" + c.reserve + ")";
        page_background("ORDERUSA.PCX", 248);
        page_text(9, expected.c_str(), 400, y, 0);
        EXPECT_TRUE(drawn == row()) << "the page does not read: " << expected;
    }
    u = kept;
    vorlak::set_language(0);
    vorlak::clear_labels();
    ASSERT_EQ(vorlak::load_labels(), 0);
}

TEST_F(AfterActionPages, CourierLogShowsTheNewestFirstAndMarksThemRead) {
    clear_courier_log();
    const std::vector<int32_t> slots = units_of(1);
    ASSERT_FALSE(slots.empty());
    for (int i = 0; i < 26; ++i) {
        game_clock = scenario_start_minute * TICKS_PER_MINUTE + 64 * i;
        add_courier_message(("Dispatch " + std::to_string(i)).c_str(), i == 25 ? 1 : 9000 + i, i == 25 ? slots[0] : 7000);
    }
    network_mode = 1;  // the page returns at once, kept up by the loop
    show_courier_log();
    shot("courier_log");
    EXPECT_EQ(overlay_screen, 3);
    int32_t previous_line = -1;
    int32_t shown = 0;
    for (int32_t i = 1; i <= COURIER_MESSAGES; ++i) {
        const courier_message& m =
            courier_log.entries[(courier_log.write_position - i + COURIER_MESSAGES) % COURIER_MESSAGES];
        EXPECT_EQ(m.clock & 1, 1) << m.text;  // read now
        EXPECT_GT(m.screen_line, previous_line) << m.text;
        previous_line = m.screen_line;
        ++shown;
    }
    EXPECT_EQ(shown, 24);
    const courier_message& newest = courier_log.entries[(courier_log.write_position + COURIER_MESSAGES - 1) % COURIER_MESSAGES];
    EXPECT_STREQ(newest.text, "Dispatch 25");
    EXPECT_EQ(newest.screen_line, 44);
    // The oldest two were overwritten by the 25th and 26th.
    for (const courier_message& m : courier_log.entries) {
        EXPECT_STRNE(m.text, "Dispatch 0");
        EXPECT_STRNE(m.text, "Dispatch 1");
    }
    view_request = {-1, -1};
    EXPECT_EQ(courier_log_click(300, 50), 1);  // the newest: a unit of side 1
    EXPECT_EQ(view_request.x, unit_table[1][slots[0]].x);
    EXPECT_EQ(courier_log_click(300, 66), 1);  // the next: a map point
    EXPECT_EQ(view_request.x, 9024);
    EXPECT_EQ(view_request.y, 7000);
    EXPECT_EQ(courier_log_click(300, 40), 0);  // above the first line
}

TEST_F(AfterActionPages, StatusReportWaitsOnlyInASinglePlayerBattleThatIsNotAsking) {
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    battle_deadline = game_clock + 1000;
    // Asked by the end-now command: drawn, answered with the verdict, neither waiting nor kept up.
    EXPECT_EQ(battle_menu_calls.show_battle_report(1), victory_state);
    EXPECT_EQ(overlay_screen, 0);
    EXPECT_EQ(report_asking, 0);
    // In a network battle the loop keeps the page up.
    network_mode = 1;
    EXPECT_EQ(show_battle_report(0), 1);
    EXPECT_EQ(overlay_screen, 2);
    // A single-player status page waits for the player.
    network_mode = 0;
    overlay_screen = 0;
    harness_start_with_text(std::string("wait battle_report\nshot ") + MARRO_BINARY_DIR + "/battle_status.bmp\nkey SPACE\n");
    EXPECT_EQ(show_battle_report(0), 1);
    EXPECT_TRUE(harness_script_done());
    EXPECT_EQ(overlay_screen, 0);
    // Once the deadline has come the battle may not go on.
    game_clock = battle_deadline;
    EXPECT_EQ(show_battle_report(-1), 0);
}

int32_t g_network_passes = 0;

TEST_F(AfterActionPages, ANetworkBattleKeepsItsMessagesFlowingWhileTheReportWaits) {
    g_network_passes = 0;
    battle_loop_calls.network_pass = [] {
        ++g_network_passes;
        return 0;
    };
    network_mode = 1;
    scenario_number = 1;
    game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    harness_start_with_text("wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\n"
                            "click 1 1\nwait award_shown\nclick 1 1\nwait battle_report_end\npause 50\nclick 700 540\n");
    show_battle_report(1);
    harness_stop();
    EXPECT_GT(g_network_passes, 0);
    EXPECT_EQ(quit_flag, 1);
    quit_flag = 0;
}

std::vector<uint32_t> g_pass_times;

TEST_F(AfterActionPages, AfterANetworkBattleTheReportTakesMessagesAtEveryFrameFromItsFirstOne) {
    // The sepia fade, its pause and the victor's medals with their cheers come before the
    // first click: a machine that took no messages through them (about 7 s) was dropped by the
    // others. Every frame of the report takes them, from the first one to the last.
    g_pass_times.clear();
    battle_loop_calls.network_pass = [] {
        g_pass_times.push_back(plat::now_ms());
        return 0;
    };
    network_mode = 1;
    battle_ended = 1;
    scenario_number = 1;
    game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    for (int32_t kind = 1; kind <= 3; ++kind) battle_tally[1][kind][1] = 400;  // the Union's clear victory
    harness_start_with_text("wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\n"
                            "click 1 1\nwait award_shown\nclick 1 1\nwait battle_report_end\npause 50\nclick 700 540\n");
    const uint32_t began = plat::now_ms();
    show_battle_report(1);
    const uint32_t ended = plat::now_ms();
    harness_stop();
    EXPECT_NE(victory_level, 0) << "the medals come";
    ASSERT_FALSE(g_pass_times.empty());
    uint32_t longest = g_pass_times.front() - began, at = began;
    for (size_t i = 1; i < g_pass_times.size(); ++i)
        if (g_pass_times[i] - g_pass_times[i - 1] > longest) {
            longest = g_pass_times[i] - g_pass_times[i - 1];
            at = g_pass_times[i - 1];
        }
    longest = std::max(longest, ended - g_pass_times.back());
    EXPECT_LE(longest, 100u) << "no messages taken for " << longest << " ms from " << at - began << " ms in";
    EXPECT_GE(ended - began, 2700u) << "the fade and its pause keep their time";
    battle_loop_calls.network_pass = nullptr;
    std::memset(battle_tally, 0, sizeof battle_tally);
    battle_ended = 0;
    network_mode = 0;
    quit_flag = 0;
}

struct report_choice {
    const char* click;  ///< the button's click
    int32_t difficulty;
    int32_t result;
    bool quits;
    bool replays;
    bool tutorial;
};

TEST_F(AfterActionPages, EndReportChoicesDoWhatTheyName) {
    const report_choice choices[] = {
        {"click 700 540", 2, 0, true, false, false},   // main menu
        {"click 552 540", 2, 1, false, true, false},   // fight it again
        {"click 400 540", 0, 0, false, false, true},   // try a tutorial (difficulty 0, scenario 1)
        {"click 400 540", 2, 1, false, false, false},  // back to the battle for a quarter hour
    };
    for (const report_choice& c : choices) {
        clear_award_list();
        saved_session.award_count = 0;
        quit_flag = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
        scenario_number = 1;
        difficulty = c.difficulty;
        game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
        interface_prefs = 0x80000000;
        harness_start_with_text(std::string("wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\n"
                                            "wait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\n"
                                            "wait battle_report_end\nshot ") +
                                MARRO_BINARY_DIR + "/battle_report.bmp\n" + c.click + "\n");
        const int32_t result = show_battle_report(1);
        EXPECT_EQ(result, c.result) << c.click;
        EXPECT_EQ(quit_flag != 0, c.quits) << c.click;
        EXPECT_EQ(read_award_entry(0).scenario, c.replays ? 255 : 1) << c.click;
        EXPECT_EQ(scenario_flags == 1, c.tutorial) << c.click;
        if (c.tutorial) {
            EXPECT_EQ(scenario_number, 0);
            EXPECT_NE(battle_mode_flags & 0x10, 0);
        }
        if (!c.quits && !c.replays && !c.tutorial) {
            EXPECT_EQ(battle_deadline, game_clock + 480);
            EXPECT_NE(battle_mode_flags & 0x20, 0);
        }
        harness_stop();
    }
    quit_flag = 0;
}

TEST_F(AfterActionPages, TheEndReportDrawsItsArmsLostUnitsAndMedalsFromOurArt) {
    // Losses of every arm on both sides, a captured battery and a regiment down to a handful:
    // the rows carry the arm icons, the lost units their icons, and the victor's medals
    // stand under the columns while the page waits for the first click.
    ASSERT_NO_FATAL_FAILURE(battle_one_at_its_end());
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 1; kind <= 3; ++kind) battle_tally[side][kind][1] = 40 * kind + 90 * side;
    const std::vector<int32_t> union_units = units_of(0), rebel_units = units_of(1);
    ASSERT_GE(union_units.size(), 3u);
    ASSERT_GE(rebel_units.size(), 3u);
    for (int32_t slot : rebel_units)
        if (unit_table[1][slot].kind == UNIT_INFANTRY) {
            unit_table[1][slot].men = 12;
            break;
        }
    unit_table[1][rebel_units.back()].flags |= 0x2000000;  // captured
    const std::string waiting = std::string(MARRO_BINARY_DIR) + "/battle_report_medals.bmp";
    harness_start_with_text("wait report_continue\nshot " + waiting +
                            "\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\n"
                            "wait award_shown\nclick 1 1\nwait battle_report_end\nkey ESC\n");
    show_battle_report(1);
    harness_stop();
    shot("battle_report_art");
    EXPECT_TRUE(looks_as_kept("report_end_page"));
    EXPECT_NE(victory_level, 0);
    // While it waited, the victor's medal stood in its place under the verdict, where each
    // of them came in turn; none stood anywhere else on the row beside it or above it.
    const std::string bytes = read_file(waiting.c_str());
    ASSERT_GE(bytes.size(), 54u + 800u * 600u * 3u);
    auto warm = [&](int32_t x, int32_t y) {
        // The medal's centre is its gold star: bright and warm (red above blue).
        const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + x) * 3;
        const int32_t b = static_cast<uint8_t>(bytes[at]), r = static_cast<uint8_t>(bytes[at + 2]);
        return r > 150 && r > b + 40;
    };
    constexpr int32_t medal_x = REPORT_MEDAL_X, medal_y = REPORT_MEDAL_Y;
    EXPECT_TRUE(warm(medal_x + 22, medal_y + 26)) << "level " << victory_level;
    for (int32_t i = 1; i < 3; ++i) EXPECT_FALSE(warm(medal_x + 22 + 48 * i, medal_y + 26)) << i;
    EXPECT_FALSE(warm(medal_x + 17, 412 + 26));
}

TEST_F(AfterActionPages, TheEndReportsSepiaFadeTakesTwoSecondsAndItsPause) {
    // Twenty steps of 100 ms, then 60 hundredths: the player waits under three seconds, not
    // the forty a whole second per step would take.
    const uint32_t before = plat::now_ms();
    fade_to_report_tint();
    const uint32_t took = plat::now_ms() - before;
    EXPECT_GE(took, 2000u + 600u);
    EXPECT_LT(took, 3000u);
    main_palette.apply();
}

TEST_F(AfterActionPages, TheLargestLossesKeepEveryValueOfARowApartInTheLongestWords) {
    // Every arm of both sides lost as many men as a side can field, in German, whose arm
    // names are the longest: each row's name, bar, count, weighted losses and weight stand
    // apart ("470 of 38146470 x 1" ran together before).
    ASSERT_NO_FATAL_FAILURE(speak(2));
    ASSERT_EQ(load_battle_art(0), 0);
    ASSERT_EQ(start_configured_scenario(1, 0, 2), 1);
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    update_battle_events();
    scenario_number = 1;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 1; kind <= 3; ++kind)
            battle_tally[side][kind][1] = static_cast<int32_t>(side == 1 && kind == 2 ? 999 : REPORT_LARGEST_MEN);
    report_state state;
    draw_battle_report_page(0, state);
    const bool kept = looks_as_kept("report_largest_numbers");
    ASSERT_NO_FATAL_FAILURE(speak(0));
    EXPECT_TRUE(kept);
}

TEST_F(AfterActionPages, AnAwardNobodyWonStandsInItsPlaceOnTheReportClearOfTheHeading) {
    // A battle without a shot: no unit hit anyone, so the first award goes to nobody. Shown in
    // turn after the first click, its box has no battlefield to stand on: it stood at the top
    // of the report, over the end time and the description.
    ASSERT_NO_FATAL_FAILURE(battle_one_at_its_end());
    ASSERT_LT(compute_battle_awards().award[0].side, 0) << "the first award is nobody's";
    const std::string before = std::string(MARRO_BINARY_DIR) + "/report_before_awards.bmp";
    const std::string vacant = std::string(MARRO_BINARY_DIR) + "/report_award_nobodys.bmp";
    harness_start_with_text("wait report_continue\nshot " + before + "\nclick 400 540\nwait award_shown\nshot " +
                            vacant + "\nclick 1 1\nwait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\n"
                            "wait battle_report_end\nkey ESC\n");
    show_battle_report(1);
    harness_stop();
    const std::string a = read_file(before.c_str()), b = read_file(vacant.c_str());
    ASSERT_GE(a.size(), 54u + 800u * 600u * 3u);
    ASSERT_EQ(a.size(), b.size());
    // Shots are 24-bit bottom-up rows after a 54-byte header.
    auto rows_differ = [&](int32_t top, int32_t bottom, int32_t left, int32_t right) {
        int32_t changed = 0;
        for (int32_t y = top; y < bottom; ++y) {
            const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(left)) * 3;
            changed += a.compare(at, static_cast<size_t>(right - left) * 3, b, at, static_cast<size_t>(right - left) * 3) != 0;
        }
        return changed;
    };
    // The title, the two times and the description under them stay as they were.
    EXPECT_EQ(rows_differ(0, 170, 0, 800), 0) << "the award's box covers the report's heading";
    // The box stands where the report keeps that award: the middle box of the row under the verdict.
    EXPECT_GT(rows_differ(469, 515, 318, 481), 20) << "no box in the award's place";
}

TEST_F(AfterActionPages, AwardBoxesHoldLongNamesOnLinesOfTheirOwn) {
    // A regiment and its brigade's general with names as long as a unit keeps, in German:
    // the award, the unit and the general each stand on a line inside the 46-pixel box (a
    // wrapped name ran out of it at the bottom).
    ASSERT_NO_FATAL_FAILURE(speak(2));
    clear_unit_tables();
    const int32_t head = create_unit(0, UNIT_COMMANDER, 17000, 25000, 30, 0x111, 0, 1);
    const int32_t regiment = create_unit(0, UNIT_INFANTRY, 17000, 25400, 400, 0x111, 0, 1);
    std::snprintf(unit_table[0][head].name, sizeof unit_table[0][head].name, "%s", "Gen. Wilberforce");
    std::snprintf(unit_table[0][regiment].name, sizeof unit_table[0][regiment].name, "%s", "104th Westmorlnd");
    main_window.clear(248);
    for (int32_t which = 0; which < 3; ++which)
        draw_award_box(which, battle_award{0, which == 1 ? head : regiment, 1}, 67 + 251 * which, 469);
    const bool kept = looks_as_kept("award_boxes_long_names");
    ASSERT_NO_FATAL_FAILURE(speak(0));
    EXPECT_TRUE(kept);
}

TEST_F(AfterActionPages, ASummaryWithoutBattlesDrawsNoEmptyBand) {
    // A single battle's summary before any battle was entered: the flag shows whole between
    // the title and the rating, with no veiled band across it.
    clear_award_list();
    player_side = 0;
    scenario_number = 1;
    std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / "flags", dir_ / "flags");
    EXPECT_FALSE(draw_battle_summary_page());
    EXPECT_TRUE(looks_as_kept("battle_summary_no_battles"));
}

TEST_F(AfterActionPages, SummaryTotalsTheCampaignAndPlaysItsEndFilm) {
    clear_award_list();
    write_award_entry(0, {0, 2, 1500});
    write_award_entry(1, {1, -1, 2000000000});
    write_award_entry(2, {2, 3, 2000000000});  // the total passes 32 bits: clamped when shown
    write_award_entry(5, {40, 3, 10});        // a battle beyond the campaign's: not in the rating
    player_side = 0;
    scenario_number = 93;
    lowest_difficulty = 1;
    // With the side's flag as its page: the flag's key-coloured background must not show.
    std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / "flags", dir_ / "flags");
    const std::string picture = std::string(MARRO_BINARY_DIR) + "/battle_summary.bmp";
    EXPECT_TRUE(draw_battle_summary_page());
    EXPECT_TRUE(looks_as_kept("battle_summary_union"));
    harness_start_with_text("wait battle_summary\nshot " + picture + "\nkey SPACE\n");
    show_battle_summary();
    harness_stop();
    EXPECT_EQ(pixels_of_colour(picture, main_palette.entries()[10]), 0);
    EXPECT_EQ(campaign_score, 2147483647);
    EXPECT_EQ(summary_rating, 4);
    ASSERT_EQ(g_films.size(), 1u);
    EXPECT_EQ(g_films[0], "uv_mar");
    // A summary in the middle of a campaign plays no film; a smaller total is exact.
    clear_award_list();
    write_award_entry(0, {0, 1, 700});
    write_award_entry(1, {1, -2, 300});
    scenario_number = 2;
    harness_start_with_text("wait battle_summary\nkey SPACE\n");
    show_battle_summary();
    harness_stop();
    EXPECT_EQ(campaign_score, 1000);
    EXPECT_EQ(summary_rating, -1);
    EXPECT_EQ(g_films.size(), 1u);
}

}  // namespace
