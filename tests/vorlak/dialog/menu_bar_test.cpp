/** @file menu_bar_test.cpp The menu bar: its table of menus, titles and accelerators, layout, and keys and clicks reaching it through the window core. */
#include <gtest/gtest.h>

#include "plat/window.h"

#include "dialog_fixture.h"
#include "support/golden.h"
#include "menu_script.h"
#include "vorlak/dialog/menu_bar.h"
#include "vorlak/graphics/font.h"

using namespace dlg;
using vorlak::menu_bar;

namespace {

// Checks how a menu bar stores its menus and how keys and clicks on its window end in a chosen
// item. The fixture fills the bar before the window is created with it, and choices arrive through
// a callback in a global list. Input for an open drop-down has to be arranged beforehand: a script
// of steps is set up, the opening key or click is injected, and pump() runs it all. Menus are
// addressed by id in most calls, but by their position in the table for drop-downs and title
// zones.
constexpr int32_t MENU_KEY_DOWN = 0x28, KEY_RETURN = 0x0D, KEY_ESC = 0x1B;

TEST(menu_title, accelerator_and_stored_title) {
    // The accelerator is an index into the stored title, after the marks are taken out; -1 means
    // there is none.
    struct title_case {
        const char* text;
        const char* stored;
        int32_t accelerator;
    };
    // The stored title gets two blanks at its end. In "E&xit" the mark at index 1 is removed and x
    // moves into its place, hence 1. A doubled mark becomes one plain character, and a mark before
    // a blank stays as text.
    const title_case cases[] = {
        {"&File", "File  ", 0},
        {"E&xit", "Exit  ", 1},
        {"Fish && Chips", "Fish & Chips  ", -1},
        {"Rock & Roll", "Rock & Roll  ", -1},
        {"End&", "End  ", -1},  // no blank becomes the accelerator
        {"Plain", "Plain  ", -1},
    };
    for (const title_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string title;
        // Starts as 0, a valid accelerator, so the parser has to write the -1 itself.
        int32_t acc = 0;
        vorlak::parse_menu_title(c.text, &title, &acc);
        EXPECT_EQ(title, c.stored);
        EXPECT_EQ(acc, c.accelerator);
    }
}

std::vector<int32_t> g_chosen;
void note_choice(int32_t id) { g_chosen.push_back(id); }

/// A framed window carrying a menu bar with three menus: "&File" (items 10, 11), "E&xit" (20)
/// and the right-aligned "&Help" (30); a second "&Xtra" (40) shares the accelerator x.
class menu_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        // The list is global and outlives the fixture, so choices from an earlier test must be
        // removed.
        g_chosen.clear();
        ASSERT_EQ(bar.add_menu(1, "&File", 0), vorlak::OK);
        ASSERT_EQ(bar.add_menu(2, "E&xit", 0), vorlak::OK);
        ASSERT_EQ(bar.add_menu(3, "&Help", 1), vorlak::OK);
        // Added after Help, so it has position 3 in the table although it stands to the left of
        // Help on the bar.
        ASSERT_EQ(bar.add_menu(4, "&Xtra", 0), vorlak::OK);
        ASSERT_EQ(bar.add_menu_item(1, 10, "&Open"), vorlak::OK);
        ASSERT_EQ(bar.add_menu_item(1, 11, "&Save game|F2"), vorlak::OK);
        ASSERT_EQ(bar.add_menu_item(2, 20, "&Now"), vorlak::OK);
        ASSERT_EQ(bar.add_menu_item(3, 30, "&About"), vorlak::OK);
        ASSERT_EQ(bar.add_menu_item(4, 40, "&More"), vorlak::OK);
        bar.set_command_callback(note_choice);
        ASSERT_EQ(parent.create(100, 100, 400, 200, "Menus", 0, nullptr, &bar), vorlak::OK);
        parent.show();
        vorlak::set_key_window(&parent);
        pump();
    }
    void TearDown() override {
        // The window goes first, as it was created with the bar; the bar is emptied and destroyed
        // after that.
        parent.destroy();
        bar.clear();
        bar.destroy();
        dialog_test::TearDown();
    }
    /// Types a key while the window has the keyboard, then runs the later steps one per tick
    /// while a drop-down is open.
    void type_then(uint32_t vk, int32_t character, std::vector<std::function<void()>> later) {
        // An empty step at the front gives the menu one tick to open before the first real step
        // runs.
        later.insert(later.begin(), [] {});
        // Set up before the key is sent, and alive until the pump returns.
        step_script script(std::move(later));
        key(vk, character);
        pump();
    }
    // Searches by table position, not by menu id. A hidden menu has no zone and gives -1, which no
    // visible title in these tests has as its left edge.
    int32_t zone_left(int32_t index) const {
        for (int32_t k = 0; k < bar.title_zones().count(); ++k)
            if (bar.title_zones().at(k)->id == index) return bar.title_zones().at(k)->left;
        return -1;
    }

    menu_bar bar;
    panel parent{&log};
};

TEST_F(menu_test, eleventh_menu_and_duplicate_id_are_refused) {
    // A repeated id gives the same error as a full table, so the menu count below is what tells
    // the two apart.
    EXPECT_EQ(bar.add_menu(1, "again", 0), vorlak::LIBERR_GENERAL);
    EXPECT_EQ(bar.add_menu(9, nullptr, 0), vorlak::INVALID_PARAM);
    EXPECT_EQ(bar.add_menu(-1, "x", 0), vorlak::INVALID_PARAM);
    // Six more menus join the four of the fixture and fill the table to its limit of ten.
    for (int32_t id = 5; id <= 10; ++id) ASSERT_EQ(bar.add_menu(id, "m", 0), vorlak::OK);
    EXPECT_EQ(bar.menu_count(), 10);
    EXPECT_EQ(bar.add_menu(11, "eleventh", 0), vorlak::LIBERR_GENERAL);
    EXPECT_EQ(bar.menu_count(), 10);
    EXPECT_EQ(bar.find_menu(11), -1);
    EXPECT_EQ(bar.add_menu_item(99, 1, "x"), vorlak::ID_NOT_FOUND);
    EXPECT_EQ(bar.hide_menu(99), vorlak::ID_NOT_FOUND);
    // Positions outside the item table answer -1 instead of an id, on both sides.
    EXPECT_EQ(bar.item_id_at(1, 32), -1);
    EXPECT_EQ(bar.item_id_at(1, -1), -1);
    // The two lookups are inverse: position 1 of menu 1 holds id 11, and id 11 is found at
    // position 1.
    EXPECT_EQ(bar.item_id_at(1, 1), 11);
    EXPECT_EQ(bar.item_index(1, 11), 1);
    EXPECT_EQ(bar.unsupported_a(1, 0), vorlak::NOT_FEATURE);
}

TEST_F(menu_test, drop_downs_filled_before_the_window_are_owned_by_it_and_keep_their_items) {
    // Its drop-down must get the same owner as those that were filled before there was a window.
    ASSERT_EQ(bar.add_menu(5, "&Late", 0), vorlak::OK);  // one added after the window exists
    const plat::hwnd top = plat::get_top_level(bar.hwnd());
    ASSERT_NE(top, 0u);
    for (int32_t i = 0; i < bar.menu_count(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(bar.dropdown(i)->hwnd(), 0u);
        EXPECT_EQ(plat::get_owner(bar.dropdown(i)->hwnd()), top);
    }
    EXPECT_EQ(bar.item_id_at(1, 1), 11);
    EXPECT_EQ(bar.dropdown(0)->used_count(), 2);
    // The wider item sets the width: both of its parts without the mark and the bar, plus two gaps
    // of two blanks each.
    EXPECT_EQ(bar.dropdown(0)->text_width(), font.text_width("Save game") + font.text_width("F2") + 2 * font.text_width("  "));
    // The owned drop-downs go with their owner.
    const plat::hwnd first = bar.dropdown(0)->hwnd();
    // The handle is copied before this because the window behind it goes away. TearDown destroys
    // the panel a second time, so destroy() has to accept that.
    parent.destroy();
    EXPECT_FALSE(plat::is_window(first));
}

TEST_F(menu_test, the_two_reserved_entries_answer_0_and_change_nothing) {
    EXPECT_EQ(bar.reserved_a(1), vorlak::OK);
    EXPECT_EQ(bar.reserved_b(1, 2, 3), vorlak::OK);
    EXPECT_EQ(bar.unsupported_b(1, 0, 0, 0), vorlak::NOT_FEATURE);
    // The fixture's four menus and the first item are still in place after the calls.
    EXPECT_EQ(bar.menu_count(), 4);
    EXPECT_EQ(bar.item_id_at(1, 0), 10);
}

TEST_F(menu_test, bar_sits_above_the_client_area_with_right_aligned_menus_at_the_end) {
    const int32_t h = 2 * font.size();
    EXPECT_EQ(bar.surface_height(), h);
    EXPECT_EQ(bar.surface_width(), parent.client_width());
    const int32_t space = font.text_width(" ");
    // Titles start one blank from the left edge, and each further one begins where the stored
    // title before it ends, its two blanks included.
    EXPECT_EQ(zone_left(0), space);
    EXPECT_EQ(zone_left(1), space + font.text_width("File  "));
    // A right-aligned title is measured from the other end: it stops one blank before the edge.
    EXPECT_EQ(zone_left(2), bar.surface_width() - space - font.text_width("Help  "));
    // Position 3 follows Exit directly, because the right-aligned menu between them in the table
    // takes no room on the left.
    EXPECT_EQ(zone_left(3), space + font.text_width("File  ") + font.text_width("Exit  "));
    // Hiding the middle menu closes the gap at once.
    ASSERT_EQ(bar.hide_menu(2), vorlak::OK);
    EXPECT_EQ(zone_left(1), -1);
    EXPECT_EQ(zone_left(3), space + font.text_width("File  "));
    // The bar is drawn: background and dark title text.
    bar.redraw();
    // A point in the corner, clear of the first title, so it shows the background.
    EXPECT_EQ(bar.get_pixel(1, 1), 247);
}

TEST_F(menu_test, accelerator_in_either_case_and_keys_choose_through_the_window) {
    struct key_case {
        const char* name;
        uint32_t vk;
        int32_t character;
        std::vector<uint32_t> later;  ///< keys typed while the menu is open
        std::vector<int32_t> chosen;
    };
    // The accelerator x belongs to both Exit and Xtra; the first in the table wins, so 20 is
    // expected and not 40. Down makes the first item hot, and Return chooses only a hot item. A
    // hot key chooses at once, without Return.
    const key_case cases[] = {
        {"x opens Exit, Down and Return choose Now", 'X', 'x', {MENU_KEY_DOWN, KEY_RETURN}, {20}},
        {"X too", 'X', 'X', {MENU_KEY_DOWN, KEY_RETURN}, {20}},
        {"f, then the hot key s chooses Save game", 'F', 'f', {'S'}, {11}},
        {"Escape closes without a choice", 'F', 'f', {KEY_ESC}, {}},
        {"Return without a hot item chooses nothing", 'F', 'f', {KEY_RETURN}, {}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        g_chosen.clear();
        std::vector<std::function<void()>> later;
        for (uint32_t k : c.later) {
            // The character that goes with each key: Return and Escape carry 13 and 27, while Down
            // has none and passes -1.
            const int32_t ch = k == 'S' ? 's' : (k == KEY_RETURN ? 13 : (k == KEY_ESC ? 27 : -1));
            // Captured by value, since the step runs long after this round of the loop is over.
            later.push_back([k, ch] { key(k, ch); });
        }
        type_then(c.vk, c.character, later);
        EXPECT_EQ(g_chosen, c.chosen);
        // However the menu was left, no title stays open and no drop-down is still being tracked.
        EXPECT_EQ(bar.open_menu(), -1);
        EXPECT_EQ(vorlak::tracked_list_window(), nullptr);
    }
    EXPECT_TRUE(log.empty()) << "Enter and Escape of an open menu never reach the window as commands";
}

TEST_F(menu_test, hidden_menu_opens_by_neither_click_nor_accelerator_and_disabled_still_opens) {
    ASSERT_EQ(bar.hide_menu(1), vorlak::OK);
    // Calls the handler directly: 0 means the letter was not taken, so the accelerator of a hidden
    // menu stays free.
    EXPECT_EQ(bar.on_char('f', 'F'), 0);
    ASSERT_EQ(bar.disable_menu(2), vorlak::OK);
    g_chosen.clear();
    type_then('X', 'x', {[] { key(MENU_KEY_DOWN); }, [] { key(KEY_RETURN, 13); }});
    // Disabling the menu stops neither its opening nor the choice of its item.
    EXPECT_EQ(g_chosen, std::vector<int32_t>{20});
}

TEST_F(menu_test, a_click_on_a_title_opens_and_a_click_on_an_item_chooses) {
    // A few pixels inside the second title, Exit, whose only item has id 20.
    const int32_t left = zone_left(1) + 3;
    plat::point title = plat::client_to_screen(bar.hwnd(), {left, 4});
    // The drop-down opens below the title: its first row lies a little under the bar.
    plat::point item = plat::client_to_screen(bar.hwnd(), {left + 4, bar.surface_height() + 2 +
                                                                          vorlak::list_window::row_top_offset() + 3});
    // The empty steps leave a tick for the menu to open and for the pointer move to take effect
    // before the button goes down on the item. The points are copied into the step.
    step_script script({[] {}, [=] { plat::inject_mouse_move(item.x, item.y); }, [] {},
                        [] { plat::inject_mouse_button(0, true); }, [] { plat::inject_mouse_button(0, false); }});
    plat::inject_mouse_move(title.x, title.y);
    // Only the press is sent here: it is enough to open the menu.
    plat::inject_mouse_button(0, true);
    pump();
    EXPECT_EQ(g_chosen, std::vector<int32_t>{20});
    EXPECT_EQ(bar.open_menu(), -1);
}

/// Writes a surface into the build folder for viewing.
void write_view(const vorlak::surface& s, const std::string& name) {
    golden::picture p;
    p.width = s.width();
    p.height = s.height();
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = uint8_t(s.get_pixel(x, y));
    // Fills the palette with greys first, so that an index not named below still shows as a
    // distinct shade.
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    p.palette[0] = {0, 0, 0};
    p.palette[7] = {128, 128, 128};
    p.palette[247] = {200, 200, 200};
    p.palette[248] = {60, 60, 60};
    p.palette[255] = {255, 255, 255};
    golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp", p);
}

TEST_F(menu_test, open_menu_draws_its_title_highlighted_and_the_hot_row_inverted) {
    // Puts a check mark into the saved picture; the pixel tests below do not look at it.
    ASSERT_EQ(bar.check_item(1, 10), vorlak::OK);
    // Both start at -1, which is no expected colour, so a step that never ran makes the test fail.
    int32_t open_title_pixel = -1;
    int32_t hot_row_pixel = -1;
    // The pixels are read inside a step, while the menu is open, because Escape closes it
    // afterwards. Capturing by reference works since type_then() pumps before it returns.
    type_then('F', 'f', {[] { key(MENU_KEY_DOWN); }, [] { key(MENU_KEY_DOWN); },
                         [&] {
                             write_view(bar, "menu_bar_open");
                             write_view(*bar.dropdown(0), "menu_dropdown_open");
                             // Two pixels left of the title text, so the highlight is read and not
                             // a letter.
                             open_title_pixel = bar.get_pixel(zone_left(0) - 2, 2);
                             const vorlak::list_window& l = *bar.dropdown(0);
                             // One line step below the first row and near the right edge, which
                             // puts the point in the second row, away from the start of its text.
                             hot_row_pixel = l.get_pixel(l.surface_width() - 4, vorlak::list_window::row_top_offset() +
                                                                                  vorlak::list_window::line_step() + 2);
                         },
                         [] { key(KEY_ESC, 27); }});
    EXPECT_EQ(open_title_pixel, 0) << "highlight behind the open title";
    EXPECT_EQ(hot_row_pixel, 0) << "the second entry is hot after two Downs";
    EXPECT_TRUE(g_chosen.empty());
}

}  // namespace
