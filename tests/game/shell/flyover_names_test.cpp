/** @file flyover_names_test.cpp The names a formation stop of the fly-over writes over the real battlefield view, in every battle, on both sides and in every language: inside the view, clear of each other, of the view's own labels, of the command bar's buttons and of the title plate; a battery named as every other screen names it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/command_bar.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/battle_overlay_frame.h"
#include "game/shell/briefing.h"
#include "game/shell/front_end.h"
#include "game/shell/objectives_flyover.h"
#include "game/shell/after_action.h"
#include "game/shell/page_draw.h"
#include "game/model/command_chain.h"
#include "game/model/courier_log.h"
#include "game/model/message_log.h"
#include "program_fixture.h"
#include "support/screen_png.h"

namespace flyover_names_test {

/// A box in screen pixels, right and bottom exclusive, with what it is for the report.
struct named_box {
    std::string what;
    int32_t left, top, right, bottom;
};

named_box of(const std::string& what, const label_box& b) {
    return {what, b.x - b.width / 2, b.y, b.x - b.width / 2 + b.width, b.y + b.height};
}

named_box of(const std::string& what, const vorlak::rect& r) { return {what, r.left, r.top, r.right, r.bottom}; }

bool meet(const named_box& a, const named_box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string where(const named_box& b) {
    return b.what + " (" + std::to_string(b.left) + "," + std::to_string(b.top) + ".." + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

class flyover_names : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        saved_prefs_ = interface_prefs;
        saved_zoom_ = zoom_level;
        saved_centre_ = view_centre;
        saved_difficulty_ = difficulty;
        saved_labels_ = place_label_mode;
        saved_height_ = view_centre_height;
        saved_side_ = player_side;
        saved_angle_ = view_angle_override;
        battle_screen = &main_window;
        // A player watching the fly-over: the pointer over the field, the menu titles away.
        plat::inject_mouse_move(400, 300);
        battle_loop_calls.draw_terrain_view = draw_terrain_view;
        battle_loop_calls.draw_battle_overlay = draw_battle_overlay_frame;
    }
    void TearDown() override {
        battle_loop_calls.draw_terrain_view = nullptr;
        battle_loop_calls.draw_battle_overlay = nullptr;
        battle_screen = nullptr;
        reset_battle_tables();
        interface_prefs = saved_prefs_;
        zoom_level = saved_zoom_;
        view_centre = saved_centre_;
        view_request = {-1, -1};
        difficulty = saved_difficulty_;
        place_label_mode = saved_labels_;
        view_centre_height = saved_height_;
        player_side = saved_side_;
        view_angle_override = saved_angle_;
        selected_unit = -1;
        speak(0);
        main_window_test::TearDown();
    }
    int32_t saved_prefs_ = 0, saved_zoom_ = 0, saved_difficulty_ = 0, saved_labels_ = 1, saved_height_ = 0, saved_angle_ = 0, saved_side_ = 0;
    map_point saved_centre_{};
};

/// Every formation stop of every battle, both sides, three languages, drawn as the fly-over
/// draws it (the view with its place labels and command bar, then the stop's page): each
/// name stands inside the view, over its unit or at most six lines from it, and meets no
/// other name, no label the view wrote, no button and not the title plate. The first stop
/// of each battle is kept as a picture to look at.
TEST_F(flyover_names, a_formation_stops_names_stand_clear_inside_the_view) {
    const char* tongues[] = {"en", "fr", "de"};
    int32_t stops_seen = 0, names_seen = 0, view_labels_seen = 0;
    for (int32_t language = 0; language < 3; ++language) {
        speak(language);
        ASSERT_EQ(load_battle_art(language), 0);
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        for (int32_t number = 0; number < 8; ++number) {
            for (int32_t side = 0; side < 2; ++side) {
                SCOPED_TRACE(std::string(tongues[language]) + " marro0" + std::to_string(number) + " side " +
                             std::to_string(side));
                reset_battle_tables();
                scenario_flags = 0;
                interface_prefs = static_cast<int32_t>(0x80000000u);
                place_label_mode = 1;
                // A beginner's fly-over stops at every brigade and every battery.
                ASSERT_EQ(start_configured_scenario(number, side, 0), 1);
                // The battle as its start leaves it for the briefing: the opening lines on the field.
                selected_unit = -1;
                game_clock = scenario_start_minute * TICKS_PER_MINUTE;
                elapsed_minutes = 0;
                battle_end_code = 0;
                update_battle_events();
                const int32_t strongest = strongest_brigade(side);
                bool pictured = false;
                for (int32_t stop : briefing_stops(side)) {
                    if (stop < 0 || stop >= UNITS_PER_SIDE) continue;
                    const unit_record& head = unit_table[side][stop];
                    SCOPED_TRACE(std::string("stop at ") + head.name);
                    zoom_level = 5;
                    view_centre = {head.x, head.y};
                    draw_briefing_view(head.x, head.y);
                    const formation_page page = formation_page_now(side, stop, strongest);
                    std::vector<named_box> marks{of("the title plate", page.plate)};
                    std::vector<int32_t> named_by_view;
                    for (const view_label& l : view_labels_drawn()) {
                        marks.push_back(of("a label of the view", l.box));
                        if (l.side == side) named_by_view.push_back(l.slot);
                    }
                    view_labels_seen += static_cast<int32_t>(view_labels_drawn().size());
                    for (const vorlak::rect& r : command_bar_button_boxes()) marks.push_back(of("a button", r));
                    std::vector<named_box> names;
                    for (const flyover_name& n : page.names) {
                        const named_box b = of(n.text, n.box);
                        EXPECT_EQ(std::count(named_by_view.begin(), named_by_view.end(), n.slot), 0)
                            << n.text << " is named by the view and again by the stop";
                        EXPECT_GE(b.left, 0) << where(b);
                        EXPECT_LE(b.right, 800) << where(b);
                        EXPECT_GE(b.top, 0) << where(b);
                        EXPECT_LE(b.bottom, FLYOVER_VIEW_BOTTOM) << where(b) << " stands on the bar under the view";
                        const unit_record& u = unit_table[side][n.slot];
                        int32_t sx = 0, sy = 0;
                        ASSERT_TRUE(map_to_screen(u.x, u.y, sx, sy)) << n.text;
                        const int32_t px = scale_from_640(sx), py = scale_from_640(sy);
                        EXPECT_LE(std::abs(b.top - (py - 24)), 6 * (b.bottom - b.top) + 24) << where(b) << " far off its unit";
                        EXPECT_LE(std::abs((b.left + b.right) / 2 - px), 2 * (b.right - b.left)) << where(b) << " far off its unit";
                        for (const named_box& other : names)
                            EXPECT_FALSE(meet(b, other)) << where(b) << " meets " << where(other);
                        for (const named_box& m : marks) EXPECT_FALSE(meet(b, m)) << where(b) << " meets " << where(m);
                        names.push_back(b);
                    }
                    names_seen += static_cast<int32_t>(names.size());
                    ++stops_seen;
                    if (!pictured) {
                        draw_formation_page(page);
                        present_screen();
                        EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path(
                            "flyover_stop_" + std::string(tongues[language]) + "_" + std::to_string(number) +
                            (side ? "c" : "u"))));
                        pictured = true;
                    }
                }
            }
        }
    }
    EXPECT_GE(stops_seen, 3 * 8 * 2) << "every battle has formation stops on both sides";
    EXPECT_GT(names_seen, stops_seen) << "the stops name their units";
    EXPECT_GT(view_labels_seen, 0) << "the view writes its place labels at the stops";
}

/// The pixels of the name on one line of the order of battle, as the page stands.
std::vector<uint8_t> order_line_name(int32_t row) {
    std::vector<uint8_t> pixels;
    const int32_t y = 44 + 40 * row;
    for (int32_t py = y; py < y + 36; ++py)
        for (int32_t px = 80; px < 400; ++px) pixels.push_back(main_window.get_pixel(px, py));
    return pixels;
}

/// One battery, one name: for every battery of both armies, in every battle and language, the
/// fly-over writes over the view and on the battery's title plate the words that its line of
/// the order of battle shows (the same pixels as those words written alone on the page's art)
/// and that a courier's report of it begins with. A battery's stop is kept as a picture.
TEST_F(flyover_names, a_battery_has_one_name_on_every_screen) {
    const char* tongues[] = {"en", "fr", "de"};
    const int32_t saved_network = network_mode, saved_overlay = overlay_screen;
    int32_t batteries_seen = 0, plates_seen = 0, labels_seen = 0;
    for (int32_t language = 0; language < 3; ++language) {
        const int32_t pictured = plates_seen;
        speak(language);
        ASSERT_EQ(load_battle_art(language), 0);
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        for (int32_t number = 0; number < 8; ++number) {
            for (int32_t side = 0; side < 2; ++side) {
                SCOPED_TRACE(std::string(tongues[language]) + " marro0" + std::to_string(number) + " side " +
                             std::to_string(side));
                reset_battle_tables();
                scenario_flags = 0;
                interface_prefs = static_cast<int32_t>(0x80000000u);
                place_label_mode = 1;
                // A beginner's fly-over stops at every battery.
                ASSERT_EQ(start_configured_scenario(number, side, 0), 1);
                selected_unit = -1;
                game_clock = scenario_start_minute * TICKS_PER_MINUTE;
                elapsed_minutes = 0;
                battle_end_code = 0;
                update_battle_events();
                auto name_of = [&](int32_t slot) {
                    const unit_record& u = unit_table[side][slot];
                    return std::string(u.name, strnlen(u.name, sizeof u.name));
                };
                // The fly-over: each battery's plate at its own stop, the names over the view at every stop.
                const int32_t strongest = strongest_brigade(side);
                for (int32_t stop : briefing_stops(side)) {
                    if (stop < 0 || stop >= UNITS_PER_SIDE) continue;
                    const unit_record& head = unit_table[side][stop];
                    zoom_level = 5;
                    view_centre = {head.x, head.y};
                    draw_briefing_view(head.x, head.y);
                    const formation_page page = formation_page_now(side, stop, strongest);
                    if (head.kind == UNIT_ARTILLERY) {
                        EXPECT_EQ(page.title, name_of(stop)) << "the title plate";
                        // The first battery's stop of each language is kept as a picture to look at.
                        if (plates_seen++ == pictured) {
                            draw_formation_page(page);
                            present_screen();
                            EXPECT_TRUE(golden::save_screen_png(
                                golden::screenshot_path(std::string("flyover_battery_stop_") + tongues[language])));
                        }
                    }
                    for (const flyover_name& n : page.names) {
                        if (unit_table[side][n.slot].kind != UNIT_ARTILLERY) continue;
                        EXPECT_EQ(n.text, name_of(n.slot)) << "over the view at the stop of " << head.name;
                        ++labels_seen;
                    }
                }
                // The order of battle, a page at a time from its first line, and a courier's report.
                network_mode = 1;  // the page is drawn and left up, as in a network battle
                run_order_of_battle(side);
                network_mode = saved_network;
                overlay_screen = saved_overlay;
                std::vector<int32_t> lines;
                for (int32_t s = 0; s < UNITS_PER_SIDE; ++s)
                    if (unit_table[side][s].is_used()) lines.push_back(s);
                int32_t top = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    unit_record& u = unit_table[side][lines[i]];
                    if (u.kind != UNIT_ARTILLERY) continue;
                    const std::string name = name_of(lines[i]);
                    SCOPED_TRACE(name);
                    while (static_cast<int32_t>(i) >= top + 6) {
                        order_of_battle_click(600, 560);  // the next page's button
                        top += 6;
                    }
                    const int32_t row = static_cast<int32_t>(i) - top;
                    const std::vector<uint8_t> drawn = order_line_name(row);
                    page_background(side == 1 ? "ORDERCSA.PCX" : "ORDERUSA.PCX", 248);
                    page_text(8, name.c_str(), 80, 44 + 40 * row + 8, 0);
                    EXPECT_TRUE(drawn == order_line_name(row)) << "the order of battle does not read " << name;
                    draw_order_of_battle(side);
                    const unit_record kept = u;
                    report_unit_captured(side, lines[i]);
                    u = kept;
                    const courier_message& newest =
                        courier_log.entries[(courier_log.write_position + COURIER_MESSAGES - 1) % COURIER_MESSAGES];
                    EXPECT_EQ(std::string(newest.text).substr(0, name.size() + 1), name + " ") << newest.text;
                    ++batteries_seen;
                }
                clear_courier_log();
                post_message_line("");
            }
        }
    }
    network_mode = saved_network;
    overlay_screen = saved_overlay;
    EXPECT_GT(plates_seen, 0) << "batteries have stops of their own";
    EXPECT_GE(labels_seen, plates_seen) << "a battery is named over the view at its stop";
    EXPECT_GE(batteries_seen, 3 * 8 * 2) << "every army has a battery";
}

}  // namespace flyover_names_test
