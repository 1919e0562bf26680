/** @file marked_list_test.cpp The choice list and the check box: layout, clicks (also on empty cells), movement keys and Space, double clicks. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "plat/window.h"
#include "vorlak/dialog/choice_item.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Checks the choice list and the check box mostly by calling their handlers with points relative
// to the item and reading the state back. The two keep different states: the choice list has one
// selected index, while the check box has a bit mask in which bit i belongs to entry i, and a
// separate focus entry that the keys act on. The fixture loads the item images before a test makes
// an item, and frees them after the panel is destroyed. Items get their pool first, then settings
// and entries, and are created last.
class marked_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_item_images());
        ASSERT_EQ(parent.create_at(0, 0, 400, 300, nullptr, 0, nullptr), OK);
        parent.show();
    }
    void TearDown() override {
        parent.destroy();
        free_choice_images();
        free_checkbox_images();
        dialog_test::TearDown();
    }
    template <class T> void fill(T& item, int n, int rows, int columns, int asked_width = 320) {
        // The pool is set up before the first entry is added, and creation comes last, when the
        // entries to lay out are known.
        item.init_pool(4096);
        item.set_auto_size(1);
        item.set_width(asked_width);
        item.set_fonts(&font, nullptr, nullptr);
        item.set_listbox_lines(rows);
        item.set_columns(columns);
        for (int i = 0; i < n; ++i) item.add_item(("Entry " + std::to_string(i)).c_str(), 100 + i);
        ASSERT_EQ(item.create(&parent, 10, 10, 0), OK);
    }
    panel parent{&log};
};

// Holds the number last reported by a double click; the tests set it to -1 first, so that a
// missing report shows.
int32_t g_activated = -1;

TEST_F(marked_test, choice_keys_move_by_rows_and_columns) {
    choice_item c;
    fill(c, 7, 3, 3, 0);
    // With an asked width of 0 the item takes its width from its three columns.
    EXPECT_EQ(c.item_control::width, 3 * c.cell_width);
    struct row {
        int32_t from;
        int32_t key;
        int32_t to;
        int32_t handled;
    };
    // Seven entries in columns of three: 0 to 2, 3 to 5, and 6 alone. Key 0x25 adds 3, so 2 goes
    // to 5, but 5 would go to 8, which does not exist, and stays. Key 0x27 subtracts 3, so 4 goes
    // to 1 and 1 stays. A move that is not possible still counts as handled; a letter does not.
    const row rows[] = {
        {5, 0x25, 5, 1}, {2, 0x25, 5, 1}, {1, 0x27, 1, 1}, {4, 0x27, 1, 1}, {0, 0x26, 0, 1},
        {6, 0x28, 6, 1}, {3, 0x62, 4, 1}, {3, 0x68, 2, 1}, {3, 'A', 3, 0},
    };
    for (const row& r : rows) {
        // Sets the start directly, so that the rows of the table do not depend on each other.
        c.set_state(r.from);
        EXPECT_EQ(c.on_key_down(r.key), r.handled) << r.from << " key " << r.key;
        EXPECT_EQ(c.selected_index(), r.to) << r.from << " key " << r.key;
    }
}

TEST_F(marked_test, choice_clicks_select_and_double_clicks_report) {
    choice_item c;
    fill(c, 4, 2, 2);
    g_activated = -1;
    c.set_notify([](int32_t v) { g_activated = v; });
    struct row {
        int32_t x, y, selected;
    };
    // Cells are numbered down the columns: column 1, row 1 with two rows is 1 * 2 + 1 = 3. The
    // order matters, since the last two rows expect the 0 chosen by the second.
    const row rows[] = {
        {c.cell_width + 5, c.cell_height + 5, 3},  // column 1, row 1
        {5, 5, 0},
        {5, 5 * c.cell_height, 0},           // below the rows: nothing
        {5 * c.cell_width, 5, 0},            // past the columns: nothing
    };
    for (const row& r : rows) {
        c.on_left_down(r.x, r.y);
        EXPECT_EQ(c.selected_index(), r.selected) << r.x << "," << r.y;
    }
    c.on_left_down(5, c.cell_height + 5);
    c.on_left_double_click(5, c.cell_height + 5);
    // The choice list reports the value of the entry, 101 for entry 1, not its index.
    EXPECT_EQ(g_activated, 101);
}

TEST_F(marked_test, checkbox_clicks_and_space_toggle_but_empty_cells_do_not) {
    checkbox_item b;
    fill(b, 3, 3, 1);
    b.on_left_down(5, 5);
    b.on_left_down(5, 2 * b.cell_height + 5);
    // Entries 0 and 2 are checked: 1 + 4 = 5. The next click on entry 2 takes the 4 away again.
    EXPECT_EQ(b.state(), 5u);
    b.on_left_down(5, 2 * b.cell_height + 5);
    EXPECT_EQ(b.state(), 1u);
    b.on_left_down(5, 7 * b.cell_height);         // an empty cell below the entries
    b.on_left_down(b.item_control::width + 50, 5);  // and one to the right
    EXPECT_EQ(b.state(), 1u);
    b.focus_entry = 0;
    // Moves the focus from entry 0 to 1 and leaves the bits alone; the next key toggles bit 1, so
    // 1 becomes 3.
    EXPECT_EQ(b.on_key_down(0x28), 1);
    EXPECT_EQ(b.on_key_down(0x20), 1);
    EXPECT_EQ(b.state(), 3u);
    EXPECT_EQ(b.on_key_down('Q'), 0);
    EXPECT_EQ(b.state(), 3u);
    g_activated = -1;
    b.set_notify([](int32_t v) { g_activated = v; });
    b.on_left_double_click(5, 5);
    // The check box reports its whole mask, 3, and not the value 100 of the entry under the
    // pointer.
    EXPECT_EQ(g_activated, 3);
}

TEST_F(marked_test, checkbox_add_checked_sets_bits_in_order) {
    checkbox_item b;
    b.init_pool(4096);
    // An entry without text is refused and uses up no bit, so "a" still gets bit 0 and the mask
    // ends as 1 + 4 = 5.
    EXPECT_EQ(b.add_checked(nullptr, 1, 1), INVALID_PARAM);
    b.add_checked("a", 10, 1);
    b.add_checked("b", 11, 0);
    b.add_checked("c", 12, 1);
    EXPECT_EQ(b.state(), 5u);
    EXPECT_TRUE(b.index_checked(2));
    EXPECT_FALSE(b.index_checked(1));
}

TEST_F(marked_test, checkbox_by_value_forms_act_on_the_first_entry_with_the_value) {
    checkbox_item b;
    b.init_pool(4096);
    // Value 10 stands at indices 1 and 3, so an operation on it must touch bit 1 and leave bit 3
    // alone.
    for (int32_t v : {30, 10, 20, 10}) b.add_item(("v" + std::to_string(v)).c_str(), v);
    b.toggle_value(10);
    EXPECT_EQ(b.state(), 2u) << "only the first entry with value 10";
    EXPECT_TRUE(b.value_checked(10));
    b.set_value_checked(20, true);
    // Entry 30 is already unchecked. Setting differs from toggling: the mask stays 2 + 4 = 6.
    b.set_value_checked(30, false);
    EXPECT_EQ(b.state(), 6u);
    b.toggle_value(99);
    b.set_value_checked(99, true);
    EXPECT_EQ(b.state(), 6u) << "a value no entry has changes nothing";
    EXPECT_FALSE(b.value_checked(99));
    b.set_value_checked(10, false);
    EXPECT_FALSE(b.value_checked(10));
    EXPECT_EQ(b.state(), 4u);
}

TEST_F(marked_test, a_checkbox_click_toggles_the_entry_with_the_value_under_the_pointer) {
    checkbox_item b;
    b.init_pool(4096);
    b.set_auto_size(1);
    b.set_fonts(&font, nullptr, nullptr);
    for (int32_t v : {30, 10, 20, 10}) b.add_item(("v" + std::to_string(v)).c_str(), v);
    ASSERT_EQ(b.create(&parent, 10, 10, 0), OK);
    // The last row carries value 10 again: the click reaches the first entry with it.
    b.on_left_down(5, 3 * b.cell_height + 5);
    EXPECT_EQ(b.state(), 2u);
    // The focus goes to the first entry with the value as well, not to row 3 where the click
    // landed.
    EXPECT_EQ(b.focus_entry, 1);
    EXPECT_TRUE(b.value_checked(10));
}

// Each case is a pair of font size and expected row height. The item type is a parameter, so both
// kinds pass through the same steps.
template <class item_kind>
void expect_row_heights(panel& parent, const char* kind, const int32_t (&cases)[4][2]) {
    for (const auto& c : cases) {
        // Declared before the item that is given its address, so the font is destroyed after the
        // item.
        vorlak::font f;
        ASSERT_EQ(f.create("Arial", c[0], 0), OK);
        item_kind b;
        b.init_pool(4096);
        b.set_auto_size(1);
        b.set_fonts(&f, nullptr, nullptr);
        b.add_item("one", 1);
        b.add_item("two", 2);
        ASSERT_EQ(b.create(&parent, 10, 10, 0), OK);
        EXPECT_EQ(b.cell_height, c[1]) << kind << ", font " << c[0];
        EXPECT_EQ(b.surface_height(), 2 * c[1] + 4) << kind << ", font " << c[0];
        // The second row starts one row height down: a click there picks it.
        EXPECT_EQ(b.index_at(5, c[1] + 2), 1) << kind << ", font " << c[0];
        b.reset();
    }
}

TEST_F(marked_test, row_heights_of_the_check_box_and_the_choice_list) {
    // Images 32 high and spacing 4. The check box adds the spacing once: a font below 36
    // gives 36, a taller one its own size. The choice list takes a font at least as tall as
    // the images and always adds the spacing.
    const int32_t checkbox[4][2] = {{16, 36}, {33, 36}, {36, 36}, {40, 40}};
    // Font 33 tells the two rules apart: the check box compares it with 32 + 4 and stays at 36,
    // the choice list takes 33 and adds 4, giving 37.
    const int32_t choice[4][2] = {{16, 36}, {33, 37}, {36, 40}, {40, 44}};
    expect_row_heights<checkbox_item>(parent, "check box", checkbox);
    expect_row_heights<choice_item>(parent, "choice list", choice);
}

TEST_F(marked_test, keys_with_a_modifier_held_do_nothing_in_check_box_and_choice_list) {
    checkbox_item b;
    fill(b, 4, 4, 1);
    choice_item c;
    fill(c, 7, 3, 3, 0);
    // A modifier is a bit combined with the key code, so a handler that looked at the low part
    // alone would take these for the bare keys.
    const int32_t keys[] = {0x20 | KEY_SHIFT, 0x28 | KEY_SHIFT, 0x26 | KEY_CTRL, 0x25 | KEY_CTRL,
                            0x27 | KEY_SHIFT, 0x62 | KEY_ALT,   0x20 | KEY_CTRL};
    for (int32_t key : keys) {
        b.set_state(0);
        // Entry 1 has a neighbour above and below in both items, so a wrong step up or down would
        // show.
        b.focus_entry = 1;
        c.set_state(1);
        EXPECT_EQ(b.on_key_down(key), 0) << std::hex << key;
        EXPECT_EQ(b.state(), 0u) << std::hex << key;
        EXPECT_EQ(b.focus_entry, 1) << std::hex << key;
        EXPECT_EQ(c.on_key_down(key), 0) << std::hex << key;
        EXPECT_EQ(c.selected_index(), 1) << std::hex << key;
    }
    // The same keys bare still act.
    EXPECT_EQ(b.on_key_down(0x20), 1);
    EXPECT_EQ(b.state(), 2u);
    EXPECT_EQ(c.on_key_down(0x28), 1);
    EXPECT_EQ(c.selected_index(), 2);
}

/// Whether anything painted over a surface filled with colour 77.
bool painted_over(drawn_window& w) {
    // Stops at the first pixel that differs. Painting in colour 77 itself would go unnoticed.
    for (int32_t y = 0; y < w.surface_height(); ++y)
        for (int32_t x = 0; x < w.surface_width(); ++x)
            if (w.get_pixel(x, y) != 77) return true;
    return false;
}

TEST_F(marked_test, the_system_focus_coming_or_going_repaints_the_item_but_not_within_its_children) {
    checkbox_item b;
    fill(b, 3, 3, 1);
    choice_item c;
    fill(c, 3, 3, 1);
    for (drawn_window* item : {static_cast<drawn_window*>(&b), static_cast<drawn_window*>(&c)}) {
        // Both items must share this window procedure, since the focus changes below reach them as
        // window messages.
        EXPECT_EQ(plat::get_window_proc(item->hwnd()), &item_window_proc);
        drawn_window inner;
        ASSERT_EQ(inner.create_at(0, 0, 4, 4, nullptr, WINDOW_CHILD, item), OK);
        struct row {
            const char* name;
            plat::hwnd from, to;
            bool repaints;
        };
        const row rows[] = {
            {"from the parent", parent.hwnd(), item->hwnd(), true},
            {"to the parent", item->hwnd(), parent.hwnd(), true},
            {"to its own child", item->hwnd(), inner.hwnd(), false},
            {"from its own child", inner.hwnd(), item->hwnd(), false},
        };
        for (const row& r : rows) {
            plat::set_focus(r.from);
            // The fill comes after the starting focus is set, because that move may repaint the
            // item too; only the second move is measured.
            item->clear(77);
            plat::set_focus(r.to);
            EXPECT_EQ(painted_over(*item), r.repaints) << r.name;
        }
        // Takes the focus back to the panel before the child that may hold it is destroyed.
        plat::set_focus(parent.hwnd());
        inner.destroy();
    }
}

}  // namespace
