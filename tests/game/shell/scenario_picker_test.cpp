/** @file scenario_picker_test.cpp The scenario picker: list order and rows, tutorials, battle codes, options, failures, its picture. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "clear_beside.h"
#include "game/model/random_battle.h"
#include "game/model/scenario.h"
#include "game/model/map_files.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/name_beside.h"
#include "game/shell/tutorial_internal.h"
#include "picker_fixture.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "support/golden.h"
#include "support/screen_png.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"

using namespace picker_test;
using dlg::set_script;

namespace {

class picker : public picker_test_base {
protected:
    /// Writes marroNN.scn: the header of scenario 0 under another title.
    void write_scenario(int32_t n, const std::string& title) {
        std::ifstream in(dir_ / "marro00.scn", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string body = all.str();
        // The title is the first line after the file's line count.
        const size_t at = body.rfind("*#lines", 0) == 0 ? body.find('\n') + 1 : 0;
        body = body.substr(0, at) + title + body.substr(body.find('\n', at));
        char name[16];
        std::snprintf(name, sizeof name, "marro%02d.scn", n);
        std::ofstream(dir_ / name, std::ios::binary) << body;
    }
    /// The picker starts every battle from the map's own places and with the campaign's lists
    /// of used places and forces empty.
    static void forget_campaign_lists() {
        ASSERT_EQ(read_map_data(), vorlak::OK);
        for (int32_t& place : used_objectives) place = -1;
        for (auto& side : used_forces)
            for (int32_t& id : side) id = -1;
    }
    /// A hash of the battle the tables hold now: unit lines, objectives, times and code.
    static uint64_t battle_hash() {
        std::string s(reinterpret_cast<const char*>(scenario_unit_list), sizeof scenario_unit_list);
        for (const place_record& p : place_table) s += std::string{char(p.value), char(p.owner), char(p.initial_owner)};
        s += std::to_string(scenario_start_minute) + "," + std::to_string(scenario_end_minute) + "," + variant_name;
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return h;
    }
    /// The game's eight battles and its French and German words beside the fixture's files.
    void add_every_battle_and_language() {
        const std::filesystem::path game(MARRO_GAME_DIR);
        for (const char* f : {"menu.FRE", "menu.GER", "labels.FRE", "labels.GER", "marro03.scn", "marro04.scn",
                              "marro05.scn", "marro06.scn", "marro07.scn"})
            std::filesystem::copy_file(game / f, dir_ / f, std::filesystem::copy_options::overwrite_existing);
    }
    /// Runs `look` on the picker's list once in each language (0 English, 1 French, 2
    /// German); the list then ends.
    void in_every_language(const std::function<void(picker_screen*, int32_t)>& look) {
        for (int32_t language = 0; language < 3; ++language) {
            vorlak::set_language(language);
            set_script({[&] {
                picker_screen* p = picker_screen::active();
                ASSERT_NE(p, nullptr);
                look(p, language);
                p->end_with(PICKER_KEY_ESCAPE);
            }});
            EXPECT_EQ(pick_scenario(-1, -1, -1, 0), 0);
        }
        vorlak::set_language(0);
    }
    /// Every battle's row (`ticks` preview ticks) and the random row (24, a new place every
    /// fourth), in every language: `look` runs after each tick with the row and the tick.
    void in_every_preview(int32_t ticks, const std::function<void(picker_screen*, int32_t, int32_t, int32_t)>& look) {
        const char* languages[] = {"en", "fr", "de"};
        in_every_language([&](picker_screen* p, int32_t language) {
            for (int32_t i = 0; i < p->list().item_count(); ++i) {
                const int32_t value = p->list().value_at(i);
                if (value < 0 && value != PICKER_RANDOM_ROW) continue;
                p->list().select_index(i);
                if (p->list().on_change) p->list().on_change(value);
                for (int32_t tick = 0; tick < (value == PICKER_RANDOM_ROW ? 24 : ticks); ++tick) {
                    p->preview_tick();
                    SCOPED_TRACE(std::string(languages[language]) + ": " + p->list().text_at(i) + ", tick " +
                                 std::to_string(tick));
                    look(p, language, value, tick);
                }
            }
        });
    }
    /// The screen takes the list picture's colours, so that a picture of it can be looked at.
    static void show_map_colours() {
        vorlak::surface colours;
        ASSERT_EQ(colours.create(8, 8), vorlak::OK);
        ASSERT_EQ(colours.load_picture("listmap.pcx", nullptr, 10, 236), vorlak::OK);
        std::vector<plat::rgb> entries;
        for (int i = 10; i < 246; ++i) {
            const vorlak::rgb_quad& q = colours.colour_table()[i];
            entries.push_back({q.red, q.green, q.blue});
        }
        plat::set_screen_palette(10, 236, entries.data());
    }
    std::vector<std::string> seen;
};

TEST_F(picker, ninety_positions_show_the_fixed_order_first_and_missing_files_leave_no_row) {
    const std::set<int32_t> gaps = {5, 30, 77};
    for (int32_t n = 0; n < 90; ++n) {
        if (gaps.count(n)) {
            std::filesystem::remove(dir_ / ("marro0" + std::to_string(n) + ".scn"));
            continue;
        }
        char title[32];
        std::snprintf(title, sizeof title, "Scenario %02d", n);
        write_scenario(n, title);
    }
    std::vector<std::string> rows;
    set_script({[&] { rows = list_rows(); }, [] { picker_screen::active()->end_with(PICKER_KEY_ESCAPE); }});
    EXPECT_EQ(pick_scenario(-1, -1, -1, 0), 0);
    const int32_t order[24] = {23, 0, 2, 5, 9, 10, 16, 1, 3, 4, 6, 7, 8, 11, 18, 19, 15, 22, 13, 12, 20, 14, 21, 17};
    std::vector<std::string> expected = {"-1:A random battle"};
    for (int32_t p = 0; p < 90; ++p) {
        const int32_t n = p < 24 ? order[p] : p;
        if (gaps.count(n)) continue;
        char row[40];
        std::snprintf(row, sizeof row, "%d:Scenario %02d", p, n);
        expected.push_back(row);
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows.size(), 88u);
    EXPECT_EQ(picker_screen::active(), nullptr);
}

TEST_F(picker, battle_codes_are_read_in_either_case_and_bad_ones_are_asked_again) {
    struct row {
        const char* typed;
        int32_t type, seed;  // type -1: refused
    };
    const row rows[] = {
        {"a12345", 1, 12345}, {"#A12345", 1, 12345}, {"sm", 0, RANDOM_REQUEST_MEETING},
        {"BU", 3, RANDOM_REQUEST_U_DEFEND}, {"e7", 2, 7}, {"AX", -1, 0}, {"Q123", -1, 0}, {"", -1, 0},
    };
    // A proposal is "S12345" with a type letter drawn at random.
    auto proposal_ok = [](const std::string& p) {
        return p.size() == 6 && std::strchr("SAEB", p[0]) != nullptr && p.substr(1) == "12345";
    };
    for (const row& r : rows) {
        seen.clear();
        std::string proposed;
        std::vector<std::function<void()>> steps = {
            [&] {
                seen.push_back(popup_title());
                vorlak::current_dialog()->list()->select_index(4);
                vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
            },
            [&] {
                seen.push_back(popup_title());
                proposed = vorlak::current_dialog()->edit()->field_text(0);
                vorlak::current_dialog()->edit()->set_field_text(r.typed, 0);
                vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
            }};
        if (r.type < 0) {
            steps.push_back([&] {
                seen.push_back(popup_title());
                vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
            });
            steps.push_back([&] {
                seen.push_back(popup_title());  // the code is asked again
                vorlak::current_dialog()->on_command(vorlak::COMMAND_CANCEL);
            });
            steps.push_back([&] {
                seen.push_back(popup_title());  // back at the type choice
                vorlak::current_dialog()->on_command(vorlak::COMMAND_CANCEL);
            });
        }
        set_script(steps);
        int32_t type = -9, seed = -9;
        const int32_t chosen = ask_random_battle(type, seed);
        EXPECT_TRUE(proposal_ok(proposed)) << proposed;
        EXPECT_FALSE(dlg::script_forced()) << r.typed;
        if (r.type >= 0) {
            EXPECT_EQ(chosen, 1) << r.typed;
            EXPECT_EQ(type, r.type) << r.typed;
            EXPECT_EQ(seed, r.seed) << r.typed;
            EXPECT_EQ(seen, (std::vector<std::string>{"Random battle", "Battle code"})) << r.typed;
        } else {
            EXPECT_EQ(chosen, 0) << r.typed;
            EXPECT_EQ(seen, (std::vector<std::string>{"Random battle", "Battle code", "Battle code", "Battle code",
                                                      "Random battle"}))
                << r.typed;
        }
    }
}

TEST_F(picker, a_type_from_the_choice_gets_a_new_seed) {
    set_script({[] {
        vorlak::current_dialog()->list()->select_index(2);
        vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
    }});
    int32_t type = -9, seed = -9;
    EXPECT_EQ(ask_random_battle(type, seed), 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(seed, RANDOM_NEW_SEED);
}

TEST_F(picker, cancelling_the_code_goes_back_to_the_type_choice_and_its_cancel_to_the_list) {
    int32_t lists = 0;
    set_script({[&] {
                    ++lists;
                    choose_row(PICKER_RANDOM_ROW);
                },
                [] {
                    vorlak::current_dialog()->list()->select_index(4);
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
                },
                [&] {
                    seen.push_back(popup_title());
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_CANCEL);
                },
                [&] {
                    seen.push_back(popup_title());
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_CANCEL);
                },
                [&] {
                    lists += picker_screen::active() != nullptr ? 1 : 0;
                    picker_screen::active()->end_with(PICKER_KEY_ESCAPE);
                }});
    EXPECT_EQ(pick_scenario(-1, 0, 2, 0), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Battle code", "Random battle"}));
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(battle_mode_flags & 8, 0);
}

TEST_F(picker, a_battle_from_a_code_is_the_battle_the_generator_makes_from_it) {
    set_script({[] { choose_row(PICKER_RANDOM_ROW); },
                [] {
                    vorlak::current_dialog()->list()->select_index(4);
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
                },
                [] {
                    vorlak::current_dialog()->edit()->set_field_text("A12345", 0);
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
                }});
    ASSERT_EQ(pick_scenario(-1, 0, 2, 0), 1);
    EXPECT_EQ(battle_mode_flags & 8, 8);
    EXPECT_EQ(difficulty, 2);
    EXPECT_EQ(human_side_mask, 1);
    const uint64_t picked = battle_hash();
    EXPECT_STREQ(variant_name, "A12345");
    forget_campaign_lists();
    ASSERT_EQ(generate_random_battle(1, 54321, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0), vorlak::OK);
    EXPECT_NE(battle_hash(), picked);  // another seed is another battle
    forget_campaign_lists();
    ASSERT_EQ(generate_random_battle(1, 12345, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0), vorlak::OK);
    EXPECT_EQ(battle_hash(), picked);
}

TEST_F(picker, the_o_key_runs_the_options_and_comes_back_with_the_same_selection) {
    write_scenario(2, "Old Mill Road");  // a title the list's letter search would jump to
    int32_t first = -9, second = -9, ended_by = 0;
    set_script({[&] {
                    choose_row(7, 0);  // scenario 1 at position 7, no end yet
                    first = picker_selection;
                    plat::inject_key('O', true, 'o');
                    plat::inject_key('O', false);
                },
                [] {}, [] {}, [] {},
                [&] {
                    second = picker_selection;
                    picker_screen* p = picker_screen::active();
                    ended_by = p != nullptr ? p->list().value_at(p->list().selected_index()) : -100;
                    p->end_with(PICKER_KEY_ESCAPE);
                }});
    EXPECT_EQ(pick_scenario(-1, 0, 2, 0), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(ended_by, 7);
}

TEST_F(picker, unusable_choices_say_so_and_stay_on_the_list) {
    // A header that reads, with more unit lines than a battle holds.
    std::ifstream in(dir_ / "marro00.scn", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string body = all.str();
    const size_t first_unit = body.find("\nu");
    ASSERT_NE(first_unit, std::string::npos);
    const std::string unit_line = body.substr(first_unit + 1, body.find('\n', first_unit + 1) - first_unit);
    std::ofstream out(dir_ / "marro01.scn", std::ios::binary);
    out << body.substr(0, first_unit + 1);
    for (int k = 0; k <= SCENARIO_ENTRY_COUNT; ++k) out << unit_line;
    out.close();
    int32_t lists = 0;
    set_script({[&] {
                    ++lists;
                    choose_row(7);  // scenario 1
                },
                [&] {
                    seen.push_back(popup_title());
                    vorlak::current_dialog()->on_command(vorlak::COMMAND_OK);
                },
                [&] {
                    lists += picker_screen::active() != nullptr ? 1 : 0;
                    picker_screen::active()->end_with(PICKER_KEY_ESCAPE);
                }});
    EXPECT_EQ(pick_scenario(-1, 0, 2, 0), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Battle"}));
    EXPECT_EQ(lists, 2);
    // Direct calls and numbers out of range give 0 without any screen.
    set_script({});
    EXPECT_EQ(pick_scenario(1, 0, 2, 1), 0);
    EXPECT_EQ(pick_scenario(41, 0, 2, 1), 0);
    EXPECT_EQ(pick_scenario(100, 0, 2, 0), 0);
    EXPECT_EQ(pick_scenario(-2, 0, 2, 0), 0);
    EXPECT_EQ(dlg::script_pos(), 0u);
    EXPECT_EQ(pick_scenario(2, 1, 3, 1), 1);
    EXPECT_EQ(scenario_number, 2);
    EXPECT_EQ(player_side, 1);
    EXPECT_EQ(difficulty, 3);
}

// In a network game the list offers a saved game. A load the player cancels, or a file that
// is refused, keeps the picker open and the battle as it was; a load that succeeds is the
// saved network game.
TEST_F(picker, the_saved_game_row_changes_nothing_unless_a_game_was_loaded) {
    struct row {
        const char* what;
        int load_result;
        int32_t picked, scenario, lists;
    } rows[] = {
        {"cancelled or refused", 1, 0, 4, 2},
        {"loaded", 0, 1, -2, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        network_mode = 1;
        scenario_number = 4;
        const std::string before(reinterpret_cast<const char*>(scenario_unit_list), sizeof scenario_unit_list);
        ASSERT_NE(scenario_unit_list[0].id, -1);
        recorder.log.load_game_choice = r.load_result;
        int32_t lists = 0;
        set_script({[&] {
                        ++lists;
                        choose_row(PICKER_SAVED_GAME_ROW);
                    },
                    [&] {
                        ++lists;
                        if (picker_screen::active()) picker_screen::active()->end_with(PICKER_KEY_ESCAPE);
                    }});
        EXPECT_EQ(pick_scenario(-1, 0, 2, 0), r.picked);
        EXPECT_EQ(scenario_number, r.scenario);
        EXPECT_EQ(lists, r.lists);
        if (r.load_result != 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(scenario_unit_list), sizeof scenario_unit_list), before);
        }
        network_mode = 0;
    }
}

TEST_F(picker, the_side_screen_decides_except_for_scenario_22) {
    write_scenario(22, "The Lone Stand");
    struct row {
        int32_t position, side_choice, result, side;
    };
    const row rows[] = {{1, 1, 1, 1}, {1, -1, 0, 0}, {17, 1, 1, 0}};  // position 17 shows scenario 22
    for (const row& r : rows) {
        recorder.log.side_choice = r.side_choice;
        player_side = 0;
        const int32_t position = r.position;
        set_script({[position] { choose_row(position); }, [] { picker_screen::active()->end_with(PICKER_KEY_ESCAPE); }});
        EXPECT_EQ(pick_scenario(-1, -1, 1, 0), r.result) << r.position << "," << r.side_choice;
        EXPECT_EQ(player_side, r.side) << r.position << "," << r.side_choice;
    }
}

TEST_F(picker, the_list_with_a_previewed_scenario_looks_as_it_should) {
    plat::use_manual_clock(true, 1000);
    // The reference keeps the picture's colours, so that it can be looked at.
    show_map_colours();
    scenario_number = 0;  // the last battle played is selected
    ::testing::AssertionResult ok = ::testing::AssertionFailure() << "the list never showed";
    set_script({[&] {
        std::filesystem::current_path(MARRO_BINARY_DIR);  // where the reference pictures are found
        ok = golden::screen_matches("scenario_picker_list");
        std::filesystem::current_path(dir_);
        picker_screen::active()->end_with(PICKER_KEY_ESCAPE);
    }});
    EXPECT_EQ(pick_scenario(-1, -1, -1, 0), 0);
    EXPECT_TRUE(ok);
}

/// The ink a text leaves in the colour when drawn whole, on a surface wide enough for any line.
int32_t whole_line_ink(vorlak::font* f, const char* text, int32_t colour) {
    vorlak::surface wide;
    if (wide.create(2400, 60) != vorlak::OK) return -1;
    wide.clear(0);
    vorlak::set_plain_style(wide, colour, -1, 1, 1);
    vorlak::draw_text_centered_on_with_font(wide, f, text, 1200, 10, static_cast<int32_t>(std::strlen(text)));
    int32_t ink = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 2400; ++x) ink += wide.get_pixel(x, y) == colour ? 1 : 0;
    return ink;
}

TEST_F(picker, every_previewed_briefing_stands_whole_on_the_screen_in_every_language) {
    // The game's own battles in its three languages: a line too wide for the preview's box
    // (the German first line of "Der Sturm auf den Tallow Ridge" ran off the screen and lost
    // its full stop) goes on over more lines; every word stays on the screen, and nothing
    // touches its right edge.
    add_every_battle_and_language();
    int32_t rows_seen = 0, wrapped = 0;
    in_every_language([&](picker_screen* p, int32_t language) {
        for (int32_t i = 0; i < p->list().item_count(); ++i) {
            const int32_t value = p->list().value_at(i);
            if (value < 0) continue;
            p->list().select_index(i);
            if (p->list().on_change) p->list().on_change(value);
            p->preview_tick();
            const std::string shown = std::string(scenario_title) + " / " + scenario_briefing[0];
            SCOPED_TRACE(std::to_string(language) + ": " + shown);
            ++rows_seen;
            // The briefing is the screen's only text in 251; the title and the date stand
            // in 255 at its top, where no place name is.
            int32_t ink = 0, edge = 0;
            for (int32_t y = 0; y < 200; ++y)
                for (int32_t x = 350; x < 800; ++x) {
                    const int32_t c = screen.get_pixel(x, y);
                    ink += c == 251 ? 1 : 0;
                    if (x >= 796 && (c == 251 || (y < 40 && c == 255))) ++edge;
                }
            EXPECT_EQ(edge, 0) << "a text reaches the screen's edge";
            const int32_t whole = whole_line_ink(&small_font, scenario_briefing[0], 251) +
                                  whole_line_ink(&small_font, scenario_briefing[1], 251);
            EXPECT_EQ(ink, whole) << "a briefing line lost some of its letters";
            const int32_t widest = std::max(small_font.text_width(scenario_briefing[0]), small_font.text_width(scenario_briefing[1]));
            // The box stands centred at x 580, and its texts keep 8 pixels from the edge.
            if (widest > 2 * (800 - 580 - 10)) ++wrapped;
        }
    });
    EXPECT_GE(rows_seen, 24) << "eight battles in three languages";
    EXPECT_GE(wrapped, 2) << "the German lines of Sorrel Hill and Tallow Ridge are wider than the box holds";
}

/// The preview's arrow on the map, in every language, for every battle's row and the random
/// row's places: every place name stands clear of the arrow and of every other name, each
/// whole on the map and over its place's point (the arrow once hid "Hill" of "Sorrel Hill").
/// The screens with the arrow on Sorrel Hill and the emblem on Quarry Hill are kept as
/// pictures to look at.
TEST_F(picker, the_previews_arrow_never_covers_a_place_name) {
    add_every_battle_and_language();
    const char* languages[] = {"en", "fr", "de"};
    show_map_colours();
    int32_t arrows_seen = 0, names_moved = 0;
    std::set<std::string> crowded;
    in_every_preview(2, [&](picker_screen* p, int32_t language, int32_t value, int32_t tick) {
        const label_box a = p->shown_arrow();
        const vorlak::rect arrow{a.x - a.width / 2, a.y, a.x - a.width / 2 + a.width, a.y + a.height};
        // An icon whose picture is empty draws nothing and has no box.
        if (p->shown_icon() >= 0 && a.width > 0) ++arrows_seen;
        const std::vector<picker_place_name> names = p->shown_names();
        const std::vector<picker_place_name> plain = picker_place_names(&small_font);
        ASSERT_EQ(names.size(), plain.size());
        for (size_t k = 0; k < names.size(); ++k) {
            const vorlak::rect& b = names[k].box;
            const place_record& place = place_table[names[k].place];
            names_moved += b.top != plain[k].box.top ? 1 : 0;
            int32_t sx = 0, sy = 0;
            ASSERT_TRUE(world_to_overview_xy(place.x, place.y, sx, sy));
            EXPECT_GE(b.left, 350) << place.name;
            EXPECT_LE(b.right, 800) << place.name;
            // Next to its place: its box a line's height off the place's point at most (the
            // map's edges may push it in further).
            const label_box lb{(b.left + b.right) / 2, b.top, b.right - b.left + 4, b.bottom - b.top + 1};
            const int32_t edge = std::max({0, 354 - (sx + 180 - lb.width / 2), (sx + 180 + lb.width / 2) - 798, 4 - sy});
            EXPECT_LE(name_gap(lb, {sx + 180, sy, 0, 0}), std::max(picker_name_reach(&small_font), edge))
                << place.name << " is written far off its place";
            // The shadow's pixel right and below counts too.
            const auto meets = [&](const vorlak::rect& o) {
                return b.left < o.right && o.left < b.right + 1 && b.top < o.bottom && o.top < b.bottom + 1;
            };
            if (a.width > 0 && meets(arrow)) {
                // Over the arrow only where no clear place lies straight beside its point.
                const vorlak::rect& plate = p->shown_preview_box();
                std::vector<label_box> others{a, {(plate.left + plate.right) / 2, plate.top, plate.right - plate.left, plate.bottom - plate.top}};
                for (size_t j = 0; j < names.size(); ++j) {
                    const vorlak::rect& o = names[j].box;
                    if (j != k) others.push_back({(o.left + o.right) / 2, o.top, o.right - o.left + 4, o.bottom - o.top + 1});
                }
                EXPECT_FALSE(clear_place_beside(lb, {sx + 180, sy, 0, 0}, others, {352, 798, 4, 596}))
                    << place.name << " stays over the arrow with a clear place beside its point";
            }
            if (a.width > 0 && meets(arrow)) crowded.insert(std::string(languages[language]) + " " + place.name + " / the arrow at " + place_table[p->shown_place() >= 0 ? p->shown_place() : 0].name);
            for (size_t j = k + 1; j < names.size(); ++j) {
                const vorlak::rect& o = names[j].box;
                EXPECT_FALSE(meets({o.left, o.top, o.right + 1, o.bottom + 1}))
                    << place.name << " / " << place_table[names[j].place].name;
            }
        }
        if (value == PICKER_RANDOM_ROW && (tick == 1 || tick == 5 || tick == 9)) {
            EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("picker_random_" + std::string(languages[language]) + "_" + std::to_string(tick))));
        }
        // The plate's words are never under the emblem.
        const vorlak::rect& plate = p->shown_preview_box();
        if (a.width > 0) {
            EXPECT_FALSE(arrow.left < plate.right && plate.left < arrow.right && arrow.top < plate.bottom && plate.top < arrow.bottom) << "the emblem over the plate";
        }
        if (value >= 0 && scenario_icon_place >= 0 && tick == 0 &&
            (std::string(place_table[scenario_icon_place].name) == "Sorrel Hill" || std::string(place_table[scenario_icon_place].name) == "Quarry Hill")) {
            EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path(
                std::string("picker_arrow_") + place_table[scenario_icon_place].name + "_" + languages[language])));
        }
    });
    EXPECT_GE(arrows_seen, 24) << "the battles' rows show their arrows";
    EXPECT_GT(names_moved, 0) << "some arrow stands where a name would be";
    // Where nothing clear lies within reach a name covers the arrow least; those are listed,
    // each checked above.
    std::printf("names with no clear place by their points: %zu\n", crowded.size());
    for (const std::string& c : crowded) std::printf("  %s\n", c.c_str());
}

/// The preview as the player sees it, for every row of the list (the battles and the random
/// row) in every blink phase and language: every place name the map shows outside the
/// preview's box reads whole on the screen, each of its letters' pixels (and their shadows)
/// as the name alone writes them; no arrow covers one ("Marrowdale" and the "R" of "Railway
/// Cut" once lay under the arrow of "The Battle of Marrowdale" and "Fortunes of War").
TEST_F(picker, every_place_name_reads_whole_beside_the_previews_arrow) {
    add_every_battle_and_language();
    const char* languages[] = {"en", "fr", "de"};
    show_map_colours();
    int32_t names_read = 0, arrows_seen = 0;
    // Four ticks make a blink's round.
    in_every_preview(4, [&](picker_screen* p, int32_t language, int32_t value, int32_t tick) {
        arrows_seen += p->shown_icon() >= 0 ? 1 : 0;
        for (const picker_place_name& n : p->shown_names()) {
            const char* name = place_table[n.place].name;
            // The name alone, as the map writes it, on a clean surface.
            vorlak::surface alone;
            ASSERT_EQ(alone.create(800, 600), vorlak::OK);
            alone.clear(7);
            vorlak::set_plain_style(alone, 255, 0, 1, 1);
            vorlak::draw_text_with_font(alone, &small_font, name, n.box.left, n.box.top,
                                        static_cast<int32_t>(std::strlen(name)));
            // The preview's box leaves out whole the names it meets.
            const vorlak::rect& box = p->shown_preview_box();
            if (n.box.left - 2 < box.right && box.left < n.box.right + 2 && n.box.top - 2 < box.bottom &&
                box.top < n.box.bottom + 2)
                continue;
            int32_t ink = 0, hidden = 0;
            for (int32_t y = std::max(0, n.box.top - 4); y < std::min(600, n.box.bottom + 6); ++y)
                for (int32_t x = std::max(0, n.box.left - 4); x < std::min(800, n.box.right + 6); ++x) {
                    const int32_t want = alone.get_pixel(x, y);
                    if (want == 7) continue;
                    ++ink;
                    hidden += screen.get_pixel(x, y) != want ? 1 : 0;
                }
            ASSERT_GT(ink, 0) << name;
            ++names_read;
            EXPECT_EQ(hidden, 0) << name << ": " << hidden << " of its " << ink << " pixels are covered";
        }
        if (tick < 2 && (value == 8 || value == 9)) {
            EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path(
                "picker_names_" + std::to_string(value) + "_" + std::to_string(tick) + "_" + languages[language])));
        }
    });
    EXPECT_GT(arrows_seen, 24) << "the rows show their arrows";
    EXPECT_GT(names_read, 26 * 8) << "the map names its places";
}

/// A title too wide for the preview's box goes on over lines about as wide as each other: the
/// last line is never a stray word under a full one. Each line's width is read off the
/// screen (the title's bright letters in their row of the box).
TEST_F(picker, a_wrapped_title_is_balanced_over_its_lines) {
    const std::string titles[] = {
        "The Long Afternoon Battle for the Crossroads of Ormsby and the Farm at Fairlie Below It",
        "Skirmish at the Old Stone Bridge over the Marrow Run North of Marrowdale Town",
        "The Assault on Tallow Ridge and Thistle Ridge by the Whole Army on the Second Day",
    };
    int32_t measured = 0;
    for (size_t c = 0; c < std::size(titles); ++c) {
        write_scenario(3, titles[c]);
        set_script({[&] {
            picker_screen* p = picker_screen::active();
            ASSERT_NE(p, nullptr);
            const int32_t position = list_position_of_scenario(3, false);
            const int32_t i = p->list().index_of_value(position);
            ASSERT_LT(i, p->list().item_count());
            p->list().select_index(i);
            if (p->list().on_change) p->list().on_change(position);
            p->preview_tick();
            SCOPED_TRACE(titles[c]);
            // The title's lines stand 20 pixels apart from y 10, centred at x 580.
            std::vector<int32_t> widths;
            for (int32_t top = 10; top < 10 + 20 * 4; top += 20) {
                int32_t right = -1;
                for (int32_t y = top; y < top + 18; ++y)
                    for (int32_t x = 580; x < 798; ++x)
                        if (screen.get_pixel(x, y) == 255) right = std::max(right, x);
                if (right < 0) break;
                widths.push_back(2 * (right - 580));
            }
            // The last row measured is the date's.
            ASSERT_GE(widths.size(), 3u) << "the title goes on over two lines or more";
            widths.pop_back();
            int32_t longest_word = 0;
            std::istringstream words(titles[c]);
            for (std::string w; words >> w;) longest_word = std::max(longest_word, font.text_width(w.c_str()));
            const auto [narrow, wide] = std::minmax_element(widths.begin(), widths.end());
            EXPECT_LE(*wide - *narrow, longest_word + 4) << "lines of " << *narrow << " and " << *wide << " pixels";
            ++measured;
            p->end_with(PICKER_KEY_ESCAPE);
        }});
        EXPECT_EQ(pick_scenario(-1, -1, -1, 0), 0);
    }
    EXPECT_EQ(measured, static_cast<int32_t>(std::size(titles)));
}

TEST_F(picker, the_tutorial_list_has_no_random_row_and_starts_the_lesson_at_zoom_5) {
    scenario_flags = 1;
    std::vector<std::string> rows;
    set_script({[&] { rows = list_rows(); }, [] { choose_row(0); }});
    EXPECT_EQ(pick_scenario(-1, 0, -1, 0), 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"0:Tutorial: Leading a Brigade"}));
    EXPECT_EQ(scenario_number, 0);
    EXPECT_EQ(zoom_level, 5);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(player_side, 0);
    EXPECT_TRUE(tutorial_running());
    EXPECT_EQ(tutorial_rt().name, "tutor00");
    tutorial_stop();
    EXPECT_STREQ(scenario_title, "Tutorial: Leading a Brigade");
}

}  // namespace
