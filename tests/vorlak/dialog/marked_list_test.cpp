/** @file marked_list_test.cpp The choice list and the check box: layout, clicks (also on empty cells), movement keys and Space, double clicks. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "vorlak/dialog/choice_item.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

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

int32_t g_activated = -1;

TEST_F(marked_test, choice_keys_move_by_rows_and_columns) {
    choice_item c;
    fill(c, 7, 3, 3, 0);
    EXPECT_EQ(c.item_control::width, 3 * c.cell_width);
    struct row {
        int32_t from;
        int32_t key;
        int32_t to;
        int32_t handled;
    };
    const row rows[] = {
        {5, 0x25, 5, 1}, {2, 0x25, 5, 1}, {1, 0x27, 1, 1}, {4, 0x27, 1, 1}, {0, 0x26, 0, 1},
        {6, 0x28, 6, 1}, {3, 0x62, 4, 1}, {3, 0x68, 2, 1}, {3, 'A', 3, 0},
    };
    for (const row& r : rows) {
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
    EXPECT_EQ(g_activated, 101);
}

TEST_F(marked_test, checkbox_clicks_and_space_toggle_but_empty_cells_do_not) {
    checkbox_item b;
    fill(b, 3, 3, 1);
    b.on_left_down(5, 5);
    b.on_left_down(5, 2 * b.cell_height + 5);
    EXPECT_EQ(b.state(), 5u);
    b.on_left_down(5, 2 * b.cell_height + 5);
    EXPECT_EQ(b.state(), 1u);
    b.on_left_down(5, 7 * b.cell_height);         // an empty cell below the entries
    b.on_left_down(b.item_control::width + 50, 5);  // and one to the right
    EXPECT_EQ(b.state(), 1u);
    b.focus_entry = 0;
    EXPECT_EQ(b.on_key_down(0x28), 1);
    EXPECT_EQ(b.on_key_down(0x20), 1);
    EXPECT_EQ(b.state(), 3u);
    EXPECT_EQ(b.on_key_down('Q'), 0);
    EXPECT_EQ(b.state(), 3u);
    g_activated = -1;
    b.set_notify([](int32_t v) { g_activated = v; });
    b.on_left_double_click(5, 5);
    EXPECT_EQ(g_activated, 3);
}

TEST_F(marked_test, checkbox_add_checked_sets_bits_in_order) {
    checkbox_item b;
    b.init_pool(4096);
    EXPECT_EQ(b.add_checked(nullptr, 1, 1), INVALID_PARAM);
    b.add_checked("a", 10, 1);
    b.add_checked("b", 11, 0);
    b.add_checked("c", 12, 1);
    EXPECT_EQ(b.state(), 5u);
    EXPECT_TRUE(b.index_checked(2));
    EXPECT_FALSE(b.index_checked(1));
}

}  // namespace
