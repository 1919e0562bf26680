/** @file popup_look_test.cpp The popup menu's two looks as drawn on the screen: the framed box darkens what lies under it, the parchment covers it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/battle/popup_menu.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_loop.h"
#include "game/model/text_lookup.h"
#include "plat/input.h"
#include "plat/screen.h"
#include <cstdio>
#include <cstring>
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/battle/harness.h"
#include "game/battle/game_fonts.h"
#include "game/shell/program_fixture.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "support/golden.h"
#include "support/screen_png.h"
#include "support/screen_shot.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

constexpr const char* MENU = "Game speed\n Pause|P\n Slow\n Fast\n";

int32_t screen_width_of(const char* text, int32_t length) { return vorlak::text_width_n(main_window, text, length); }

/// Colour of the striped field under the popups: battle colours of several ramps and lights.
int background(int x, int y) {
    static const int stripes[8] = {30, 46, 60, 90, 110, 150, 160, 200};
    return stripes[((x / 24) + (y / 40)) % 8];
}

int lightness(const vorlak::palette& p, int index) {
    vorlak::rgb_quad q[1];
    p.get_rgbquads(q, index, 1);
    return q[0].red * 3 + q[0].green * 4 + q[0].blue * 2;
}

class PopupLook : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The battle's colours, from the art the popups are drawn among.
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        ASSERT_EQ(build_popup_shade_table(palette_), vorlak::OK);
        saved_screen_ = screen_surface();
        set_screen_surface(&main_window);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) main_window.set_pixel(x, y, static_cast<uint8_t>(background(x, y)));
    }
    void TearDown() override {
        set_screen_surface(saved_screen_);
        main_window_test::TearDown();
    }
    /// Pixels (x, y) of `is` in the layout rows of popup line `line`, between the box's edges.
    template <class F>
    static int count_in_line(const popup_layout& p, int line, F is) {
        int n = 0;
        for (int y = scale_from_320(p.y + 5 + 7 * line); y < scale_from_320(p.y + 5 + 7 * (line + 1)); ++y)
            for (int x = scale_from_320(p.x) + 2; x < scale_from_320(p.right) - 1; ++x) n += is(x, y) ? 1 : 0;
        return n;
    }
    /// Pixels of `colour` on the screen in popup line `line`.
    static int in_line(const popup_layout& p, int line, int colour) {
        return count_in_line(p, line, [colour](int x, int y) { return main_window.get_pixel(x, y) == colour; });
    }
    vorlak::surface* saved_screen_ = nullptr;
};

TEST_F(PopupLook, FramedBoxDarkensWhatLiesUnderItAndFramesIt) {
    const popup_layout p = popup_menu_layout(MENU, 40, 41, screen_width_of);
    ASSERT_TRUE(p.framed);
    popup_menu_draw(p, 1, true);
    main_window.flush();
    golden::save_screen_png(golden::screenshot_path("popup_framed"), 0, 0, 400, 200);

    const int left = scale_from_320(p.x), right = scale_from_320(p.right);
    const int top = scale_from_320(p.y), bottom = scale_from_320(p.bottom + 4);
    // Below the last line nothing is written: every pixel there went through the table,
    // and each colour came out darker than it was.
    for (int y = scale_from_320(p.bottom) + 2; y < bottom - 1; ++y)
        for (int x = left + 2; x < right - 1; ++x) {
            const int was = background(x, y);
            ASSERT_EQ(main_window.get_pixel(x, y), popup_shade_table[was]) << x << "," << y;
            EXPECT_LT(lightness(palette_, popup_shade_table[was]), lightness(palette_, was)) << was;
        }
    // Outside the box the field is untouched.
    for (int y = top - 6; y < bottom + 6; ++y) {
        EXPECT_EQ(main_window.get_pixel(right + 3, y), background(right + 3, y)) << y;
        EXPECT_EQ(main_window.get_pixel(left - 3, y), background(left - 3, y)) << y;
    }
    for (int x = left; x <= right; ++x) EXPECT_EQ(main_window.get_pixel(x, top - 3), background(x, top - 3)) << x;
    // The frame in white on all four sides.
    const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
    EXPECT_EQ(main_window.get_pixel(left, mid_y), 255);
    EXPECT_EQ(main_window.get_pixel(right, mid_y), 255);
    EXPECT_EQ(main_window.get_pixel(mid_x, top), 255);
    EXPECT_EQ(main_window.get_pixel(mid_x, bottom), 255);
    // The title in its colour, the items in theirs, the highlighted item (line 2) lit.
    EXPECT_GT(in_line(p, 0, 254), 0);
    EXPECT_GT(in_line(p, 1, 7), 0);
    EXPECT_EQ(in_line(p, 1, 255), 0);
    EXPECT_GT(in_line(p, 2, 255), 0);
    // "Pause|P": the part after the bar stands right-aligned, ending 5 layout units inside
    // the box; the part before it starts 5 units in from the left.
    int leftmost = 800, rightmost = -1;
    for (int y = scale_from_320(p.y + 12); y < scale_from_320(p.y + 19); ++y)
        for (int x = left + 2; x < right - 1; ++x)
            if (main_window.get_pixel(x, y) == 7) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_NEAR(rightmost, scale_from_320(p.right - 5), 3);
    // (after the item's leading blank)
    EXPECT_GE(leftmost, scale_from_320(p.x + 5));
    EXPECT_LE(leftmost, scale_from_320(p.x + 5) + 12);
}

TEST_F(PopupLook, ParchmentCoversTheFieldBeyondTheTextBox) {
    const popup_layout p = popup_menu_layout(MENU, 40, 40, screen_width_of);
    ASSERT_FALSE(p.framed);
    popup_menu_draw(p, 1, true);
    main_window.flush();
    golden::save_screen_png(golden::screenshot_path("popup_parchment"), 0, 0, 400, 200);

    // The sheet reaches a tenth of the width and a sixth of the height past the box.
    const int w = p.right - p.x, h = p.bottom - p.y;
    const int left = scale_from_320(p.x - w / 10), top = scale_from_320(p.y - h / 6);
    const int right = scale_from_320(p.x - w / 10 + w + w / 5), bottom = scale_from_320(p.y - h / 6 + h + h / 3);
    int covered = 0, inside = 0;
    for (int y = top + 1; y < bottom - 1; ++y)
        for (int x = left + 1; x < right - 1; ++x) {
            ++inside;
            covered += main_window.get_pixel(x, y) != background(x, y);
        }
    EXPECT_GT(covered, inside * 95 / 100) << covered << " of " << inside;
    for (int y = top - 8; y < bottom + 8; ++y) {
        EXPECT_EQ(main_window.get_pixel(left - 3, y), background(left - 3, y)) << y;
        EXPECT_EQ(main_window.get_pixel(right + 3, y), background(right + 3, y)) << y;
    }
    for (int x = left - 8; x < right + 8; ++x) {
        EXPECT_EQ(main_window.get_pixel(x, top - 3), background(x, top - 3)) << x;
        EXPECT_EQ(main_window.get_pixel(x, bottom + 3), background(x, bottom + 3)) << x;
    }
    // No frame, the title and items in the parchment's inks, the highlight in black.
    EXPECT_NE(main_window.get_pixel((left + right) / 2, scale_from_320(p.y)), 255);
    EXPECT_GT(in_line(p, 0, 6), 0);
    EXPECT_GT(in_line(p, 1, 248), 0);
    EXPECT_EQ(in_line(p, 1, 0), 0);
    EXPECT_GT(in_line(p, 2, 0), 0);
}

TEST_F(PopupLook, TheHighlightFollowsThePointerAndEnterTakesTheItemUnderIt) {
    const popup_layout p = popup_menu_layout(MENU, 40, 40, screen_width_of);
    const std::string shot = golden::screenshot_path("popup_under_pointer");
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    struct pointer_case {
        int32_t layout_x, layout_y;
        int32_t chosen;
    };
    // The item rows: line 1 + item, 7 layout units each from y + 4; x inside the box.
    const pointer_case cases[] = {
        {p.x + 20, p.y + 4 + 7 * 2 + 3, 1},
        {p.x + 20, p.y + 4 + 7 * 1 + 3, 0},
        {p.x + 20, p.y + 4 + 7 * 3 + 3, 2},
        {p.right + 30, p.y + 4 + 7 * 2 + 3, -1},  // beside the box
        {p.x + 20, p.y + 4 + 3, -1},              // on the title
    };
    for (const pointer_case& c : cases) {
        std::string script = "move " + std::to_string(scale_from_320(c.layout_x)) + " " + std::to_string(scale_from_320(c.layout_y)) + "\npause 100\n";
        // The first case is kept as a picture of the highlighted row under the pointer.
        if (&c == &cases[0]) script += "shot " + shot.substr(0, shot.size() - 4) + ".bmp\n";
        script += "key RETURN\n";
        harness_start_with_text(script);
        popup_initial_item = -1;
        EXPECT_EQ(popup_menu_choose(MENU, 40, 40), c.chosen) << c.layout_x << "," << c.layout_y;
        harness_stop();
    }
}

TEST_F(PopupLook, TheSpeedMenuMarksTheSpeedItRunsAtEvenWhilePaused) {
    // The GAME menu's speed entry opens its list with entry speed + 1 lit, paused or not; the
    // first drawing is photographed before the pointer (far off the box) takes the light away.
    const int32_t list_x = game_submenu_x();
    text_buffer[0] = 0;
    ASSERT_EQ(load_text("menu", "GAMESPEED", 0), 0);
    const std::string menu = text_buffer;
    const popup_layout p = popup_menu_layout(menu.c_str(), list_x, GAME_SUBMENU_Y, screen_width_of);
    ASSERT_TRUE(p.framed);
    ASSERT_EQ(p.item_count, 4);
    const std::string png = golden::screenshot_path("speed_menu_first_drawing");
    std::filesystem::create_directories(std::filesystem::path(png).parent_path());
    const std::string shot = png.substr(0, png.size() - 4) + ".bmp";
    const struct { int32_t paused, speed; } cases[] = {{0, 1}, {1, 1}, {1, 2}, {0, 0}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.paused) + " " + std::to_string(c.speed));
        paused = c.paused;
        game_speed = c.speed;
        plat::set_cursor_pos(790, 590);
        harness_start_with_text("wait popup_menu\nshot " + shot + "\nkey ESC\n");
        battle_menu_entry(0, 2);
        harness_stop();
        int32_t w = 0, h = 0;
        const std::vector<plat::rgb> screen = golden::read_shot(shot, w, h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        plat::rgb light{};
        plat::get_screen_palette(p.highlight_colour, 1, &light);
        for (int32_t item = 0; item < p.item_count; ++item) {
            const int32_t lit = count_in_line(p, p.first_item_line + item, [&](int x, int y) {
                return std::memcmp(&screen[static_cast<size_t>(y * 800 + x)], &light, sizeof light) == 0;
            });
            if (item == c.speed + 1) EXPECT_GT(lit, 20) << item;
            else EXPECT_EQ(lit, 0) << item;
        }
    }
    paused = 0;
    game_speed = 1;
}

TEST_F(PopupLook, AMessageLooksTheSameWhateverFontAScreenLeftInTheSurface) {
    const std::string text = save_outcome_text(0);
    std::vector<uint8_t> first;
    for (const int32_t left_by_a_screen : {3, 4, 12, 1}) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) main_window.set_pixel(x, y, static_cast<uint8_t>(background(x, y)));
        vorlak::set_fonts(main_window, game_font(left_by_a_screen), nullptr, nullptr);
        harness_start_with_text("wait popup_menu\npause 50\nkey RETURN\n");
        popup_menu_at(text.c_str(), 100, 80);
        // The surface's style is given back as the screen left it.
        EXPECT_EQ(vorlak::style_font(main_window, 0), game_font(left_by_a_screen));
        std::vector<uint8_t> shown(800 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) shown[static_cast<size_t>(y * 800 + x)] = main_window.get_pixel(x, y);
        if (first.empty()) first = shown;
        else EXPECT_TRUE(shown == first) << "font " << left_by_a_screen << " changed the message's look";
    }
    EXPECT_TRUE(golden::matches("save_message", first.data(), 800, 600, 800));
}

TEST_F(PopupLook, AFailedSaveSpeaksInsideItsRedBox) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    std::filesystem::permissions("quit.sav", std::filesystem::perms::owner_read);
    harness_start_with_text("wait popup_menu\npause 50\nkey RETURN\n");
    ASSERT_EQ(save_game_and_report(SAVE_TYPE_QUIT), 0);
    EXPECT_STREQ(text_buffer, " Game NOT saved.\n Write access denied.\n quit.sav\n Press key to continue.\n");
    // The red box of (64, 127) - (256, 172), one line taller for the file's name, holds the
    // framed message: its light words are inside it, and none stand where a message would
    // float over the field.
    int inside = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (main_window.get_pixel(x, y) != 7) continue;
            const bool in_box = x >= scale_from_320(64) && x < scale_from_320(256) && y >= scale_from_320(127) &&
                                y < scale_from_320(172);
            (in_box ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(golden::screen_matches("save_failed_message"));
}

}  // namespace

namespace {

/// Every menu of the battle's bar, and the two that open from the Game menu, lies whole on
/// the screen in every language: a menu near the right end (the bugle calls, with their
/// longer French words) moves left instead of running off it, the parchment's margin too.
TEST_F(PopupLook, EveryBattleMenuStaysOnTheScreenInEveryLanguage) {
    const struct {
        const char* section;
        int32_t x, y;
    } menus[] = {{"GAME", 8, 9},     {"ZOOMBATTLE", 48, 9}, {"ZOOMANALYSIS", 88, 9}, {"REPORTS", 128, 9},
                 {"INFO", 168, 9},   {"WHEREIS", 208, 9},   {"BUGLECALLS", 248, 9},  {"GAMESPEED", 71, 19},
                 {"MAPTEXT", 71, 19}, {"BUGLECALLS", 248, 8}};
    int32_t moved = 0;
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        const borrowed_font font(main_window, 3);
        ASSERT_TRUE(font.ok());
        for (const auto& m : menus) {
            ASSERT_EQ(load_text("menu", m.section, 0), 0) << m.section;
            const popup_layout p = popup_menu_layout(text_buffer, m.x, m.y, screen_width_of);
            const int32_t w = p.right - p.x;
            const int32_t left = p.framed ? p.x : p.x - w / 10;
            const int32_t reach = p.framed ? p.right + 1 : p.x - w / 10 + w + w / 5;
            EXPECT_GE(left, 0) << m.section << " in language " << language;
            EXPECT_LE(reach, 320) << m.section << " in language " << language;
            // The widest line, drawn from x + 5, ends inside the box.
            EXPECT_LE(p.x + 5 + p.widest * 2 / 5, p.right) << m.section << " in language " << language;
            moved += p.x != m.x ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 0) << "no menu reached the right edge: the case is not tried";
}

}  // namespace
