/** @file battle_menu_look_test.cpp The battle's menus, the Game menu's lists and the quit question over a drawn battle: nothing of the field (figures, labels, markers, message lines) stands inside what is open, in French and German. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/battle_menus.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/popup_menu.h"
#include "game/battle/screen_layout.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/battle/battle_runner.h"
#include "game/model/message_log.h"
#include "game/model/text_lookup.h"
#include "game/shell/battle_overlay_frame.h"
#include "game/shell/program_fixture.h"
#include "game/shell/shell_globals_guard.h"
#include "plat/input.h"
#include "support/screen_png.h"
#include "vorlak/core/rect.h"
#include "vorlak/graphics/text_draw.h"

namespace {

using menu_screen = std::vector<uint8_t>;

int32_t menu_width_of(const char* text, int32_t length) { return vorlak::text_width_n(main_window, text, length); }

class battle_menu_look : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        ASSERT_EQ(build_popup_shade_table(palette_), vorlak::OK);
        ASSERT_EQ(load_battle_art(0), 0);
        interface_prefs = 0;
        scenario_flags = 0;
        network_mode = 0;
        overlay_screen = 0;
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 7;
        o.begin = false;
        ASSERT_EQ(load_headless_battle(o), vorlak::OK);
        battle_screen = &main_window;  // as the program's start sets it
        // The battle runs, every place and unit is named, and the player's pointer is on the
        // menu titles: the field is as full of words as a player can make it.
        battle_mode_flags |= 0x20;
        place_label_mode = 2;
        text_on_top = 1;
        // Paused, as a player who stops the battle to use the menus: the courier lines stay.
        paused = 1;
        // Looking north from behind the army: its column and its names stand under the
        // Analysis and Reports menus, the courier lines under every menu of the bar.
        zoom_level = 7;
        view_direction = 0;
        centre_on_own_army(0, 0);
        view_centre = view_request;
        view_centre.y += 3500;
        terrain_cache_key.x = -1;
        plat::set_cursor_pos(20, 10);
    }
    void TearDown() override {
        battle_screen = nullptr;
        terrain_cache_key.x = -1;
        post_message_line("");
        plat::set_cursor_pos(400, 300);
        main_window_test::TearDown();
    }

    /// One battle frame as the loop draws it, with courier lines at the top.
    void draw_battle_frame() {
        place_label_mode = 2;
        for (const char* line : {"Le general de brigade Haskell arrive avec sa brigade pres de Blackthorn Wood.",
                                 "La batterie de Tremont ouvre le feu sur les lignes ennemies au sud de la ferme.",
                                 "Le colonel Wheeler rapporte que l'ennemi avance en force sur la route."})
            post_message_line(line);
        draw_terrain_view(view_centre.x, view_centre.y);
        draw_battle_overlay_frame();
    }
    /// The bare ground of that frame alone on the screen.
    static void show_ground_only() { view_surface.copy_to(&main_window, 0, 0, 0, 0, 800, 600); }

    static menu_screen take_screen() {
        menu_screen s(800 * 600);
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) s[static_cast<size_t>(y * 800 + x)] = main_window.get_pixel(x, y);
        return s;
    }
    /// Pixels of the area where `a` and `b` differ.
    static int32_t differing(const menu_screen& a, const menu_screen& b, const vorlak::rect& r) {
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += a[static_cast<size_t>(y * 800 + x)] != b[static_cast<size_t>(y * 800 + x)];
        return n;
    }
    static int32_t pixels_of(const menu_screen& s, const vorlak::rect& r, int32_t colour) {
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += s[static_cast<size_t>(y * 800 + x)] == colour;
        return n;
    }
    /// The pixels a framed menu of section `section` at (x, y) covers, frame included.
    /// The commanders' list ("WHEREIS") is built from the battle's commanders.
    static vorlak::rect menu_box(const char* section, int32_t x, int32_t y) {
        const borrowed_font font(main_window, 3);
        char text[TEXT_BUFFER_SIZE];
        int32_t slots[16];
        text_buffer[0] = 0;
        if (std::string(section) == "WHEREIS") {
            EXPECT_GT(build_whereis_text(text, sizeof text, slots), 0);
        } else {
            EXPECT_EQ(load_text("menu", section, 0), 0) << section;
            std::snprintf(text, sizeof text, "%s", text_buffer);
        }
        const popup_layout p = popup_menu_layout(text, x, y, menu_width_of);
        EXPECT_TRUE(p.framed) << section;
        return {scale_from_320(p.x), scale_from_320(p.y), scale_from_320(p.right) + 1, scale_from_320(p.bottom + 4) + 1};
    }
    /// Runs `open` under the input `script` once over the drawn battle and once over its bare
    /// ground; the two screens it leaves, the battle's first.
    std::pair<menu_screen, menu_screen> both_ways(const std::string& script, void (*open)(), menu_screen* before) {
        std::pair<menu_screen, menu_screen> shots;
        draw_battle_frame();
        if (before) *before = take_screen();
        harness_start_with_text(script);
        open();
        harness_stop();
        shots.first = take_screen();
        draw_battle_frame();
        show_ground_only();
        harness_start_with_text(script);
        open();
        harness_stop();
        shots.second = take_screen();
        return shots;
    }
    /// Puts the screen `s` back up and keeps it as a picture to look at.
    void keep_picture(const menu_screen& s, const std::string& name) {
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) main_window.set_pixel(x, y, s[static_cast<size_t>(y * 800 + x)]);
        main_window.flush();
        EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path(name)));
    }
    shell_globals_guard kept_globals_;
};

/// Each menu of the bar, opened by a click on its title over a battle full of figures, place
/// names, victory markers and courier lines: inside the menu's box the screen is exactly
/// what the same menu shows over the field's bare ground, its words whole.
TEST_F(battle_menu_look, nothing_of_the_field_stands_in_a_french_menu) {
    ASSERT_NO_FATAL_FAILURE(speak(1));
    struct menu_case {
        const char* section;
        int32_t title;
        int32_t x, y;
    };
    static const menu_case menus[] = {{"GAME", 0, 8, 9},        {"ZOOMBATTLE", 1, 48, 9}, {"ZOOMANALYSIS", 2, 88, 9},
                                      {"REPORTS", 3, 128, 9},    {"INFO", 4, 168, 9},      {"WHEREIS", 5, 208, 9},
                                      {"BUGLECALLS", 6, 248, 9}};
    static int32_t title_x = 0;
    for (const menu_case& m : menus) {
        SCOPED_TRACE(m.section);
        title_x = 20 + 40 * m.title;
        menu_screen before;
        const auto shots = both_ways("wait popup_menu\nkey ESC\n", [] { run_battle_menu(title_x); }, &before);
        keep_picture(shots.first, std::string("battle_menu_fr_") + m.section);
        vorlak::rect box = menu_box(m.section, m.x, m.y);
        // The field under the box held more than ground before the menu opened.
        EXPECT_GT(differing(before, shots.second, box), 200) << "the case is not tried";
        EXPECT_EQ(differing(shots.first, shots.second, box), 0);
        EXPECT_GT(pixels_of(shots.first, box, 7), 300) << "the items are written";
        EXPECT_GT(pixels_of(shots.first, box, 254), 60) << "the title is written";
    }
}

/// The Game menu's two lists open beside it in every language: the list leaves the menu it
/// came from whole, and nothing of the field stands in either.
TEST_F(battle_menu_look, the_game_menus_lists_open_beside_it_over_nothing_of_the_field) {
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        const vorlak::rect game = menu_box("GAME", 8, 9);
        const int32_t x = game_submenu_x();
        for (const char* list : {"GAMESPEED", "MAPTEXT"}) {
            const vorlak::rect sub = menu_box(list, x, GAME_SUBMENU_Y);
            EXPECT_GT(sub.left, game.right) << list << " in language " << language;
            EXPECT_LE(sub.right, 800) << list << " in language " << language;
        }
    }
    ASSERT_NO_FATAL_FAILURE(speak(1));
    struct list_case {
        const char* section;
        const char* key;
    };
    static const list_case lists[] = {{"GAMESPEED", "V"}, {"MAPTEXT", "N"}};
    for (const list_case& l : lists) {
        SCOPED_TRACE(l.section);
        const std::string script = std::string("wait popup_menu\nkey ") + l.key + "\nkey RETURN\nwait popup_menu\nkey ESC\n";
        menu_screen before;
        const auto shots = both_ways(script, [] { run_battle_menu(20); }, &before);
        keep_picture(shots.first, std::string("battle_menu_fr_") + l.section);
        const vorlak::rect game = menu_box("GAME", 8, 9);
        const vorlak::rect sub = menu_box(l.section, game_submenu_x(), GAME_SUBMENU_Y);
        EXPECT_GT(differing(before, shots.second, sub), 200) << "the field under the list held more than ground";
        EXPECT_EQ(differing(shots.first, shots.second, game), 0);
        EXPECT_EQ(differing(shots.first, shots.second, sub), 0);
        EXPECT_GT(pixels_of(shots.first, sub, 7), 150) << "the list's items are written";
    }
    paused = 0;
    place_label_mode = 2;
}

/// The quit question over the battle, in French and in German: inside its frame only the
/// field's bare ground and the question with both answers.
TEST_F(battle_menu_look, nothing_of_the_field_stands_in_the_quit_question) {
    const vorlak::rect frame{scale_from_320(100), scale_from_320(80), scale_from_320(220) + 1, scale_from_320(120) + 1};
    // The answers' frames: "Oui"/"Ja" (chosen by Enter), "Non"/"Nein".
    const vorlak::rect yes{scale_from_320(110) + 2, scale_from_320(98) + 2, scale_from_320(146) - 1, scale_from_320(112) - 1};
    const vorlak::rect no{scale_from_320(174) + 2, scale_from_320(98) + 2, scale_from_320(210) - 1, scale_from_320(112) - 1};
    for (const int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(speak(language));
        // The battle's own commander stands under the question's "yes".
        view_centre = {unit_table[player_side][selected_unit].x, unit_table[player_side][selected_unit].y};
        menu_screen before;
        const auto shots = both_ways("wait quit_question\nkey RETURN\n", [] { confirm_quit(); }, &before);
        keep_picture(shots.first, language == 1 ? "quit_question_fr_battle" : "quit_question_de_battle");
        EXPECT_GT(differing(before, shots.second, frame), 200) << "the field under the question held more than ground";
        EXPECT_EQ(differing(shots.first, shots.second, frame), 0);
        EXPECT_GT(pixels_of(shots.first, no, 0), 30) << "the answer not chosen stands in black";
        EXPECT_GT(pixels_of(shots.first, yes, 251), 30) << "the chosen answer is lit";
    }
}

}  // namespace
