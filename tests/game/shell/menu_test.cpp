/** @file menu_test.cpp The main menu's selection: keys, characters, the pointer and the highlighted row. */
#include <gtest/gtest.h>

#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "vorlak/graphics/surface.h"

namespace {

class menu_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The pointer rests beside the menu's rows, wherever an earlier test left it: over a
        // row it would choose that row.
        plat::set_cursor_pos(700, 10);
    }
};

TEST_F(menu_test, keys_characters_and_clicks_choose_the_rows) {
    struct entry {
        int32_t side;
        const char* script;
        int32_t row;
    };
    const entry cases[] = {
        {0, "key NUMPAD1 RETURN", MENU_QUIT},  // a keypad digit is a key: End
        {0, "key 1", MENU_SINGLE_BATTLE},
        {1, "key 4", MENU_MULTIPLAYER},
        {0, "key ESC", MENU_QUIT},
        {0, "key DOWN DOWN RETURN", MENU_TUTORIAL},
        {1, "key END UP SPACE", MENU_LOAD_GAME},
        {0, "key PGDN PGDN PGDN PGDN PGDN PGDN PGDN RETURN", MENU_QUIT},  // stops at the last row
        {0, "key END HOME PGUP RETURN", MENU_SINGLE_BATTLE},
        {0, "key NUMPAD2 NUMPAD3 NUMPAD9 NUMPAD2 RETURN", MENU_TUTORIAL},
        {1, "key NUMPAD7 NUMPAD3 SPACE", MENU_CAMPAIGN},
        {0, "click 200 250", MENU_MULTIPLAYER},   // (250 - 16) / 75 = 3
        {1, "click 500 130", MENU_SINGLE_BATTLE},
        {1, "click 500 599", MENU_QUIT},
        {0, "click 100 5", MENU_SINGLE_BATTLE},   // above the first row
    };
    for (const entry& c : cases) {
        reset_input_record();
        plat::set_cursor_pos(0, 0);
        harness_start_with_text(std::string(c.script) + "\n");
        EXPECT_EQ(run_menu_selection(c.side), c.row) << c.script;
        EXPECT_TRUE(harness_script_done()) << c.script;
    }
}

TEST_F(menu_test, a_new_selection_restores_the_old_row_and_highlights_the_new_one) {
    vorlak::surface& back = menu_back_surface();
    // Plain art on the screen in colour 20, highlighted art in the back surface in colour 30.
    main_window.clear(20);
    back.clear(30);
    harness_start_with_text("key DOWN\nkey RETURN\n");
    EXPECT_EQ(run_menu_selection(0), MENU_CAMPAIGN);
    const int32_t row0 = 16 + 30, row1 = 16 + 75 + 30, row2 = 16 + 150 + 30;
    EXPECT_EQ(main_window.get_pixel(100, row0), 20);  // restored from the save strip
    EXPECT_EQ(main_window.get_pixel(100, row1), 30);  // highlighted
    EXPECT_EQ(main_window.get_pixel(100, row2), 20);
    EXPECT_EQ(main_window.get_pixel(600, row1), 20);  // outside the menu column
    EXPECT_EQ(back.get_pixel(100, 525 + 30), 20);     // the strip keeps the plain row
}

}  // namespace
