/** @file front_screens_test.cpp The screens before a battle: the side choice's keys, the generals, the options' and preferences' clicks, and golden pictures of the side choice, the options and a briefing frame. */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/view_state.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/shell/front_screens.h"
#include "game/shell/program_fixture.h"
#include "game/shell/shell_services.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "game/model/map_files.h"
#include "game/shell/shell_globals_guard.h"
#include "support/golden.h"

namespace {

TEST(front_screens, options_clicks_set_variant_difficulty_and_the_pairs) {
    // The clicks leave an opponent's style that a later battle of this process would be fought with.
    const shell_globals_guard kept;
    struct click_case {
        int32_t x, y;
        int32_t variant, level, options, leaves;
    };
    // Start: variant 1, difficulty 1, no options; each case applies one click to that.
    const click_case cases[] = {
        {100, 20, 1, 1, 0, 0},    // the title: nothing
        {10, 40, 2, 1, 0, 0},     {130, 40, 1, 1, 0, 0},   {200, 40, 0, 1, 0, 0},  {319, 84, 0, 1, 0, 0},
        {40, 100, 1, 0, 0, 0},    {100, 100, 1, 1, 0, 0},  {150, 120, 1, 2, 0, 0}, {300, 144, 1, 3, 0, 0},
        {20, 150, 1, 1, 0x1, 0},  {120, 160, 1, 1, 0x0, 0}, {200, 184, 1, 1, 0x2, 0},
        {84, 190, 1, 1, 0x4, 0},  {85, 200, 1, 1, 0x0, 0}, {156, 219, 1, 1, 0x8, 0},
        {300, 220, 1, 1, 0, 1},   {10, 239, 1, 1, 0, 1},
    };
    const int32_t saved_network = network_mode;
    network_mode = 0;
    for (const click_case& c : cases) {
        variant_option = 1;
        difficulty = 1;
        opponent_style = 0;
        EXPECT_EQ(options_screen_click(c.x, c.y), c.leaves) << c.x << "," << c.y;
        EXPECT_EQ(variant_option, c.variant) << c.x << "," << c.y;
        EXPECT_EQ(difficulty, c.level) << c.x << "," << c.y;
        EXPECT_EQ(opponent_style, c.options) << c.x << "," << c.y;
    }
    // A pair keeps the other pair's bits.
    opponent_style = 0x8;
    options_screen_click(20, 150);
    EXPECT_EQ(opponent_style, 0x9);
    EXPECT_EQ(option_pair_column(0x9, 0), 0);
    EXPECT_EQ(option_pair_column(0x9, 2), 2);
    EXPECT_EQ(option_pair_column(0x0, 2), 1);

    // In a network game the difficulty is refused with the refusal sound.
    network_mode = 1;
    difficulty = 1;
    {
        scoped_service_recorder rec;
        EXPECT_EQ(options_screen_click(150, 120), 0);
        EXPECT_EQ(difficulty, 1);
        ASSERT_EQ(rec.log.sounds.size(), 1u);
        EXPECT_EQ(rec.log.sounds[0].id, SOUND_NOSIR);
        EXPECT_EQ(rec.log.sounds[0].volume, 100);
    }
    network_mode = saved_network;
}

TEST(front_screens, preference_clicks_set_and_clear_bits_and_the_volume_wraps) {
    struct pref_case {
        int32_t x, y;
        int32_t prefs_before, volume_before;
        int32_t prefs_after, volume_after, leaves;
    };
    const pref_case cases[] = {
        {200, 36, 0, 2, 0x1, 2, 0},        {159, 36, 0x1, 2, 0x0, 2, 0},    {160, 46, 0, 2, 0x2, 2, 0},
        {300, 146, 0, 2, 0x800, 2, 0},     {10, 146, 0xFFF, 2, 0x7FF, 2, 0}, {100, 156, 0, 0, 0, 4, 0},
        {161, 156, 0, 4, 0, 0, 0},         {160, 156, 0, 2, 0, 1, 0},       {200, 156, 0, 2, 0, 3, 0},
        {100, 35, 0, 2, 0, 2, 1},          {100, 166, 0, 2, 0, 2, 1},       {200, 40, 0x1000, 2, 0x1001, 2, 0},
    };
    const int32_t saved_prefs = interface_prefs, saved_volume = master_volume;
    for (const pref_case& c : cases) {
        interface_prefs = c.prefs_before;
        master_volume = c.volume_before;
        EXPECT_EQ(preferences_click(c.x, c.y), c.leaves) << c.x << "," << c.y;
        EXPECT_EQ(interface_prefs, c.prefs_after) << c.x << "," << c.y;
        EXPECT_EQ(master_volume, c.volume_after) << c.x << "," << c.y;
    }
    interface_prefs = saved_prefs;
    master_volume = saved_volume;
}

TEST(front_screens, pointer_maps_of_the_side_and_general_screens) {
    EXPECT_EQ(side_under_pointer(0), 1);
    EXPECT_EQ(side_under_pointer(402), 1);  // 402 * 4 / 10 = 160
    EXPECT_EQ(side_under_pointer(403), 0);
    EXPECT_EQ(side_under_pointer(799), 0);
    struct pointer_case {
        int32_t side, x, y, want;
    };
    const pointer_case cases[] = {
        {0, 0, 0, 0},    {0, 50, 0, 2},    {0, 100, 0, 3},  {0, 199, 239, 1}, {0, 200, 0, 0},   {0, 200, 110, 2},
        {0, 319, 239, 3}, {1, 0, 0, 3},    {1, 62, 0, 1},   {1, 110, 0, 0},   {1, 199, 0, 2},   {1, 250, 49, 0},
        {1, 250, 50, 1}, {1, 250, 239, 3},
    };
    for (const pointer_case& c : cases) EXPECT_EQ(general_under_pointer(c.side, c.x, c.y), c.want) << c.side << ":" << c.x << "," << c.y;
}

class screens_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        for (const char* folder : {"dialogs", "sounds", "flags"})
            std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / folder, dir_ / folder);
        battle_mode_flags = 0x10;  // a campaign: no quote after the choice
        network_mode = 0;
        text_on_top = 0;
    }
    void TearDown() override {
        battle_mode_flags = 0;
        main_window_test::TearDown();
    }
    void save_shot(const char* name) {
        main_window.save_bmp((std::string(MARRO_BINARY_DIR) + "/" + name).c_str());
    }
    /// How many pixels of colour `c` lie in the rectangle of the main window.
    static int32_t count_colour(int32_t c, int32_t l, int32_t t, int32_t r, int32_t b) {
        int32_t n = 0;
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x) n += main_window.get_pixel(x, y) == c;
        return n;
    }

private:
    shell_globals_guard kept_globals_;
};

TEST_F(screens_test, side_keys_choose_and_escape_backs_out) {
    struct side_case {
        const char* script;
        int32_t side;
    };
    const side_case cases[] = {
        {"key C", 1}, {"key 1", 1}, {"key U", 0}, {"key 2", 0}, {"key ESC", -1},
        {"key LEFT\nkey RETURN", 1}, {"key RIGHT\nkey SPACE", 0}, {"key NUMPAD4\nkey RETURN", 1},
    };
    for (const side_case& c : cases) {
        plat::set_cursor_pos(700, 300);
        harness_start_with_text(std::string("wait side_choice\n") + c.script + "\n");
        choose_side_screen();
        EXPECT_EQ(player_side, c.side) << c.script;
        EXPECT_TRUE(harness_script_done()) << c.script;
    }
}

TEST_F(screens_test, the_side_choice_looks_as_kept) {
    plat::set_cursor_pos(100, 300);
    // Esc leaves the last frame on the screen: the Confederate half lit under the pointer.
    harness_start_with_text("wait side_choice\nshot " + std::string(MARRO_BINARY_DIR) + "/side_choice.bmp\nkey ESC\n");
    choose_side_screen();
    ASSERT_EQ(player_side, -1);
    EXPECT_TRUE(looks_as_kept("front_side_choice"));
}

TEST_F(screens_test, generals_keys_set_the_difficulty_and_escape_cancels) {
    struct general_case {
        int32_t side;
        const char* script;
        int32_t result, level;
    };
    const general_case cases[] = {
        {0, "key 3", 0, 2},           {1, "key 1", 0, 0},        {0, "key ESC", 1, -2},
        {1, "key DOWN\nkey RETURN", 0, 1}, {0, "key UP\nkey UP\nkey SPACE", 0, 0},
    };
    for (const general_case& c : cases) {
        harness_start_with_text(std::string("wait general_choice\n") + c.script + "\n");
        const int result = c.side == 0 ? choose_union_general() : choose_confederate_general();
        EXPECT_EQ(result, c.result) << c.script;
        if (c.level >= 0) {
            EXPECT_EQ(difficulty, c.level) << c.script;
        }
    }
}

TEST_F(screens_test, the_options_screen_takes_clicks_and_looks_as_kept) {
    player_side = 0;
    variant_option = 2;
    difficulty = 1;
    opponent_style = 0x1 | 0x8;
    draw_options_screen();
    save_shot("options_screen.bmp");
    EXPECT_TRUE(looks_as_kept("front_options"));
    harness_start_with_text("wait options_screen\nclick 400 250\nclick 720 575\n");
    EXPECT_EQ(run_options_screen(), 0);
    EXPECT_EQ(difficulty, 2) << "the click at design (160, 100)";
    harness_start_with_text("wait options_screen\nkey ESC\n");
    EXPECT_EQ(run_options_screen(), 1);
}

int32_t g_options_page_palette_restores = 0;

TEST_F(screens_test, in_a_network_battle_the_options_page_stays_up_inside_the_battle) {
    player_side = 0;
    variant_option = 2;
    difficulty = 1;
    opponent_style = 0x1 | 0x8;
    // The page as the screen shows it in its own colours, for the comparisons below.
    draw_options_screen();
    const std::string own_colours = std::string(MARRO_BINARY_DIR) + "/options_page_alone.bmp";
    plat::save_screen_bmp(own_colours.c_str());

    network_mode = 1;
    battle_mode_flags |= BATTLE_RUNNING;
    overlay_screen = 0;
    const battle_menu_hooks kept_menu = battle_menu_calls;
    const auto kept_restore = battle_loop_calls.restore_battle_palette;
    battle_menu_calls.options_screen_click = options_screen_click;
    battle_menu_calls.run_options_screen = [] { run_options_screen(); };
    g_options_page_palette_restores = 0;
    battle_loop_calls.restore_battle_palette = [] {
        ++g_options_page_palette_restores;
        restore_battle_palette();
    };
    // F10 in the battle. Were the page modal, Esc would leave it at once.
    harness_start_with_text("wait options_screen\nkey ESC\n");
    EXPECT_EQ(screen_key(0, static_cast<int32_t>(plat::VK_F10)), 1);
    harness_stop();
    EXPECT_EQ(overlay_screen, 4) << "the battle loop keeps the page up";
    EXPECT_TRUE(looks_as_kept("front_options"));
    EXPECT_EQ(g_options_page_palette_restores, 0) << "the page keeps its colours while it is up";
    const std::string shown = std::string(MARRO_BINARY_DIR) + "/options_page_network.bmp";
    plat::save_screen_bmp(shown.c_str());
    EXPECT_EQ(read_file(shown.c_str()), read_file(own_colours.c_str())) << "the screen shows the page in its own colours";

    // A click through the battle's input goes to the page, which shows the new choice.
    const auto click_at = [](int32_t x, int32_t y) {
        input_record.design_x = x;
        input_record.design_y = y;
        input_record.pixel_x = scale_from_320(x);
        input_record.pixel_y = scale_from_320(y);
        input_record.button = 1;
        input_record.double_click = 0;
        handle_battle_click();
    };
    terrain_cache_key.x = 500;
    click_at(200, 160);
    EXPECT_EQ(opponent_style, 0x2 | 0x8) << "pair A to the right";
    EXPECT_EQ(overlay_screen, 4);
    EXPECT_EQ(terrain_cache_key.x, 500) << "the field stays behind the page";
    std::vector<uint8_t> after_click(static_cast<size_t>(main_window.pitch()) * 600);
    std::memcpy(after_click.data(), main_window.pixel_address(0, 0), after_click.size());
    draw_options_screen();
    EXPECT_EQ(std::memcmp(after_click.data(), main_window.pixel_address(0, 0), after_click.size()), 0)
        << "the page after the click is the page of the new choice";
    // The difficulty stays the host's.
    click_at(150, 120);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(overlay_screen, 4);
    // The leave button closes the page, keeps the choices and brings the field back in its colours.
    std::filesystem::remove("Marrowdale.INI");
    click_at(300, 230);
    EXPECT_EQ(overlay_screen, 0);
    EXPECT_EQ(terrain_cache_key.x, -1);
    EXPECT_GE(g_options_page_palette_restores, 1);
    EXPECT_NE(read_file("Marrowdale.INI").find("Interface Pref."), std::string::npos) << "the choices are kept";

    // Up again, any key closes it, and the field comes back in its own colours too.
    g_options_page_palette_restores = 0;
    harness_start_with_text("wait options_screen\nkey ESC\n");
    screen_key(0, static_cast<int32_t>(plat::VK_F10));
    harness_stop();
    ASSERT_EQ(overlay_screen, 4);
    flush_input();
    plat::inject_key(plat::VK_SPACE, true, ' ');
    plat::inject_key(plat::VK_SPACE, false);
    for (int32_t n = 0; n < 20 && overlay_screen != 0; ++n) take_battle_input();
    EXPECT_EQ(overlay_screen, 0);
    EXPECT_EQ(g_options_page_palette_restores, 1);

    battle_menu_calls = kept_menu;
    battle_loop_calls.restore_battle_palette = kept_restore;
    battle_mode_flags &= ~BATTLE_RUNNING;
    network_mode = 0;
}

TEST_F(screens_test, a_briefing_frame_looks_as_kept) {
    player_side = 0;
    interface_prefs = 0;
    // The map names its places as after the game's start: the map read, no scenario's values.
    ASSERT_EQ(read_map_data(), vorlak::OK);
    for (place_record& p : place_table) p.value = 0;
    std::filesystem::remove("u04.dlg");
    std::ofstream("u04.dlg") << "First line.\n@M 33,48\n@A Marrowdale,35,46,8\n@A Hill,20,50,2\n@L 35,46\nSecond line.\n!marro04.scn\n";
    // The frame after the hand's move: shoot at the end of the run, the screen still shows it.
    run_dialogue_script("u04.dlg");
    EXPECT_EQ(map_shown, 1);
    save_shot("briefing_frame.bmp");
    EXPECT_TRUE(looks_as_kept("front_briefing_frame"));
}

TEST_F(screens_test, the_preferences_screen_leaves_on_a_key) {
    player_side = 1;
    interface_prefs = 0;
    master_volume = 2;
    harness_start_with_text("wait preferences_screen\nshot " + std::string(MARRO_BINARY_DIR) +
                            "/preferences.bmp\nclick 500 100\nwait preferences_drawn\nclick 100 392\nwait preferences_drawn\nkey SPACE\n");
    const int32_t volume = master_volume;
    preferences_screen();
    EXPECT_EQ(interface_prefs & 0xFFF, 1 << 0) << "the click at design (200, 40)";
    EXPECT_EQ(master_volume, (volume + 4) % 5);
}

TEST_F(screens_test, the_preferences_draw_the_active_word_grey_between_black_rules) {
    // Row 0 on, row 1 off: the word that holds is drawn in 248, the other in 251.
    player_side = 0;
    interface_prefs = 0x1;
    master_volume = 2;  // the volume row shows the normal level
    harness_start_with_text("wait preferences_screen\nkey SPACE\n");
    preferences_screen();
    save_shot("preferences_chosen");
    struct row_case {
        int32_t row;
        bool on;
    };
    for (const row_case c : {row_case{0, true}, row_case{1, false}}) {
        const int32_t top = (36 + 10 * c.row) * 5 / 2, bottom = top + 18;
        const int32_t off_251 = count_colour(251, 110, top, 430, bottom), off_248 = count_colour(248, 110, top, 430, bottom);
        const int32_t on_251 = count_colour(251, 430, top, 740, bottom), on_248 = count_colour(248, 430, top, 740, bottom);
        EXPECT_GT(c.on ? on_248 : off_248, 20) << "row " << c.row << ": the active word";
        EXPECT_EQ(c.on ? on_251 : off_251, 0) << "row " << c.row;
        EXPECT_GT(c.on ? off_251 : on_251, 20) << "row " << c.row << ": the other word";
        EXPECT_EQ(c.on ? off_248 : on_248, 0) << "row " << c.row;
    }
    // A rule in colour 0 from design x 32 to 288 above every row, from row 0 on, and two
    // after the last row around the volume line; the art shows between them, unveiled.
    std::vector<int32_t> rules;
    for (int32_t row = 0; row < 12; ++row) rules.push_back(36 + 10 * row - 2);
    rules.push_back(36 + 110 + 8);
    rules.push_back(36 + 110 + 18);
    for (const int32_t y : rules)
        EXPECT_EQ(count_colour(0, 80, y * 5 / 2 + (y % 2), 720, y * 5 / 2 + (y % 2) + 1), 640) << "rule at design y " << y;
    EXPECT_TRUE(looks_as_kept("front_preferences"));
}

}  // namespace
