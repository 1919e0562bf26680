/** @file listbox_test.cpp The list box: layout and scroll bars, keys, letters, clicks, refresh, text search, "Name|12" entries and the faults of short layouts and stray indices. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/dialog/scroll_bar.h"

using namespace dlg;
using vorlak::listbox_item;
using vorlak::scroll_bar;

namespace {

// Puts a list box into a shown panel, drives it with direct handler calls and injected clicks, and
// compares layout fields, selection and drawing with worked values. Notices are checked through
// one log: the callback below writes to it by way of this pointer, and the panel is given the same
// log. A test normally fills the box first, because creation lays out the entries it finds, and
// then calls make(), which ends by emptying the log. What a test compares afterwards therefore
// comes from its own steps.
log_t* g_change_log = nullptr;
// The callback receives nothing but a value, so it reaches the log through the global. SetUp must
// have set the pointer, as there is no null check here.
void changed(int32_t value) { g_change_log->push_back("on_change:" + std::to_string(value)); }

/// A 600 x 450 panel at (50, 50), the key window, with a list box at (10, 10) in it.
class box_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        // Each test runs in a new fixture with its own log, so the pointer is set again; the old
        // one would refer to a destroyed log.
        g_change_log = &log;
        ASSERT_EQ(parent.create_at(50, 50, 600, 450, nullptr, 0, nullptr), vorlak::OK);
        parent.show();
        vorlak::set_key_window(&parent);
        pump();
    }
    void TearDown() override {
        // The box goes before the panel that holds its window, and the base fixture comes last,
        // the reverse of SetUp.
        box.reset();
        parent.destroy();
        dialog_test::TearDown();
    }
    /// `n` entries "Entry i" with values 100 + i; automatic size.
    void fill(int32_t n, int32_t columns = 1, int32_t rows = 12) {
        box.set_auto_size(1);
        box.set_columns(columns);
        box.set_listbox_lines(rows);
        // The value 100 + i lets a notice name its entry: on_change:112 is entry 12. A failed
        // ASSERT leaves this helper but does not stop the calling test.
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(box.add_item(("Entry " + std::to_string(i)).c_str(), 100 + i), vorlak::OK);
    }
    void make() {
        ASSERT_EQ(box.create(&parent, 10, 10, 0), vorlak::OK);
        // Set before the pump, yet anything that creation and the first messages report is dropped
        // when the log is cleared.
        box.on_change = changed;
        pump();
        log.clear();
    }
    // The cast of a missing bar gives null, so the layout tests assert the pointer before they
    // read through it.
    scroll_bar* vbar() { return dynamic_cast<scroll_bar*>(box.vscroll_bar()); }
    scroll_bar* hbar() { return dynamic_cast<scroll_bar*>(box.hscroll_bar()); }
    // Calls the handler directly, past the message queue, so its effect can be checked without a
    // pump. The result is 1 for a handled key and 0 otherwise.
    int32_t key(uint32_t vk) { return box.on_key_down(int32_t(vk)); }

    // Declared before the box, so it is destroyed after it.
    panel parent{&log};
    listbox_item box;
};

TEST_F(box_test, three_entries_fit_without_a_bar_and_span_the_width) {
    fill(3);
    make();
    // Twelve rows were asked for; the automatic size shrinks to the three in use.
    EXPECT_EQ(box.rows, 3);
    EXPECT_EQ(box.columns, 1);
    EXPECT_EQ(box.scroll_bars, 0u);
    EXPECT_EQ(box.item_height(), 3 * box.cell_height);
    EXPECT_EQ(box.cell_width, box.item_width());
    EXPECT_EQ(box.vscroll_bar(), nullptr);
    EXPECT_EQ(box.hscroll_bar(), nullptr);
}

TEST_F(box_test, twenty_entries_get_a_vertical_bar) {
    fill(20);
    make();
    EXPECT_EQ(box.rows, 12);
    EXPECT_EQ(box.visible_count, 12);
    EXPECT_EQ(box.scroll_bars, vorlak::LISTBOX_VSCROLL);
    // The thickness of the bar is added to the width, so the entries keep their full 320.
    EXPECT_EQ(box.item_width(), 320 + vorlak::scroll_bar_size());
    ASSERT_NE(vbar(), nullptr);
    EXPECT_EQ(vbar()->minimum(), 0);
    // The range counts entries: 19 is the index of the last one. A page is one less than the 12
    // visible rows, so one row stays in view.
    EXPECT_EQ(vbar()->maximum(), 19);
    EXPECT_EQ(vbar()->page_step(), 11);
    EXPECT_EQ(box.client_width(), 320) << "the bar stands beside the entries";
}

TEST_F(box_test, ten_entries_in_two_by_three_get_a_horizontal_bar) {
    fill(10, 2, 3);
    make();
    EXPECT_EQ(box.rows, 3);
    EXPECT_EQ(box.columns, 2);
    EXPECT_EQ(box.visible_count, 6);
    EXPECT_EQ(box.scroll_bars, vorlak::LISTBOX_HSCROLL);
    EXPECT_EQ(box.item_height(), 3 * box.cell_height + vorlak::scroll_bar_size());
    ASSERT_NE(hbar(), nullptr);
    EXPECT_EQ(hbar()->minimum(), 0);
    // The range counts columns here: ten entries in columns of three make four, two are in view,
    // so the first visible column runs from 0 to 2.
    EXPECT_EQ(hbar()->maximum(), 2);
    EXPECT_EQ(hbar()->page_step(), 2);
}

TEST_F(box_test, keys) {
    struct key_case {
        const char* name;
        int32_t n, columns, rows;
        int32_t start;          ///< selected first (select_index)
        std::vector<uint32_t> keys;
        int32_t selection, first_visible;
        log_t notices;
    };
    using namespace plat;
    // With 12 rows, Down from 11 to 12 leaves the view, so the first visible entry becomes 12 - 11
    // = 1; starting on 19 gives 19 - 11 = 8. Down on the last entry still reports, while Up on the
    // first does not. In columns of three, Right adds 3: entry 3 is already in view, entry 6 lies
    // in the third column and moves the first visible entry to 3. Modifiers travel in the same
    // integer as the key code.
    const key_case cases[] = {
        {"Up on entry 0 is handled and tells nobody", 5, 1, 12, 0, {VK_UP}, 0, 0, {}},
        {"Left and Right in one column change nothing", 5, 1, 12, 2, {VK_LEFT, VK_RIGHT}, 2, 0, {}},
        {"Down moves and tells the owner and the parent", 5, 1, 12, 0, {VK_DOWN}, 1, 0,
         {"on_change:101", "changed:101"}},
        {"keypad 2 and 8 are Down and Up", 5, 1, 12, 1, {VK_NUMPAD0 + 2, VK_NUMPAD0 + 2, VK_NUMPAD0 + 8}, 2, 0,
         {"on_change:102", "changed:102", "on_change:103", "changed:103", "on_change:102", "changed:102"}},
        {"Down past the last row scrolls by one", 20, 1, 12, 11, {VK_DOWN}, 12, 1, {"on_change:112", "changed:112"}},
        {"Down on the last entry keeps it and never scrolls into emptiness", 20, 1, 12, 19, {VK_DOWN, VK_DOWN}, 19, 8,
         {"on_change:119", "changed:119", "on_change:119", "changed:119"}},
        {"Right moves a column over", 10, 2, 3, 0, {VK_RIGHT}, 3, 0, {"on_change:103", "changed:103"}},
        {"Right from the last visible column scrolls a column", 10, 2, 3, 0, {VK_RIGHT, VK_RIGHT}, 6, 3,
         {"on_change:103", "changed:103", "on_change:106", "changed:106"}},
        {"Left moves a column back", 10, 2, 3, 4, {VK_LEFT}, 1, 0, {"on_change:101", "changed:101"}},
        {"Down with modifiers is not an arrow", 5, 1, 12, 0, {VK_DOWN + uint32_t(vorlak::KEY_SHIFT)}, 0, 0, {}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        // One box serves all cases, so it is reset first; otherwise fill() would add to the
        // entries of the previous case.
        box.reset();
        fill(c.n, c.columns, c.rows);
        make();
        box.select_index(c.start);
        // Drops whatever choosing the start entry reported, so that the notices belong to the keys
        // alone.
        log.clear();
        for (uint32_t k : c.keys) key(k);
        EXPECT_EQ(box.selected_index(), c.selection);
        EXPECT_EQ(box.first_visible, c.first_visible);
        EXPECT_EQ(log, c.notices);
    }
}

TEST_F(box_test, up_above_the_first_visible_row_scrolls_back) {
    fill(20);
    make();
    box.select_index(19);
    // The last of twelve rows shows entry 19, so the top one shows 19 - 11 = 8. Selecting 8 then
    // needs no scroll, and Up from there must move the view.
    ASSERT_EQ(box.first_visible, 8);
    box.select_index(8);
    EXPECT_EQ(box.first_visible, 8) << "entry 8 is in view already";
    key(plat::VK_UP);
    EXPECT_EQ(box.selected_index(), 7);
    EXPECT_EQ(box.first_visible, 7);
    EXPECT_EQ(vbar()->position(), 7) << "the bar shows the first visible entry";
}

TEST_F(box_test, typed_letters_cycle_through_matching_entries_without_notices) {
    for (const char* t : {"Apple", "banana", "Berry", "cherry"}) box.add_item(t, int32_t(t[0]));
    box.set_auto_size(1);
    make();
    // The search ignores case and starts after the selection: from 0 it finds banana at 1, from 1
    // Berry at 2, and from 2 it passes the end and comes back to 1.
    EXPECT_EQ(key('B'), 1);
    EXPECT_EQ(box.selected_index(), 1);
    EXPECT_EQ(key('B'), 1);
    EXPECT_EQ(box.selected_index(), 2);
    EXPECT_EQ(key('B'), 1);
    EXPECT_EQ(box.selected_index(), 1) << "round again";
    EXPECT_EQ(key('Z'), 0) << "no entry begins with Z";
    EXPECT_EQ(box.selected_index(), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(box_test, clicks_select_and_double_clicks_activate_but_empty_cells_do_nothing) {
    fill(3);
    make();
    const int32_t ch = box.cell_height;
    // The middle of the second row, turned into screen coordinates because the click is injected
    // there and must find its window.
    plat::point p = on_screen(box, 20, ch + ch / 2);
    click_at(p.x, p.y);
    pump();
    EXPECT_EQ(box.selected_index(), 1);
    EXPECT_EQ(log, (log_t{"on_change:101", "changed:101"}));
    log.clear();
    // Moves the clock on so that the next click does not pair with the earlier one as a double
    // click.
    plat::advance_clock(1000);
    click_at(p.x, p.y);
    click_at(p.x, p.y);
    pump();
    // Counts one kind of line instead of comparing the whole log, because the clicks may report a
    // selection as well.
    EXPECT_EQ(wprobe::count_of(log, "activated:101"), 1);
    log.clear();
    // Both points lie outside the window, where an injected click would not reach the box, so the
    // handler is called directly.
    box.on_left_down(20, 10 * ch);  // below the last entry
    box.on_left_down(5 * box.cell_width, 0);
    EXPECT_EQ(box.selected_index(), 1);
    EXPECT_TRUE(log.empty()) << "a click past the entries reports nothing";
}

TEST_F(box_test, refresh_adds_a_bar_when_needed_and_selects_the_first_entry) {
    fill(3);
    make();
    // Starts away from entry 0, so that the jump back to it after the refresh can be seen.
    box.select_index(2);
    // Twenty entries no longer fit in twelve rows, so this refresh changes the set of bars, which
    // resets the selection and reports it.
    for (int32_t i = 3; i < 20; ++i) box.add_item(("More " + std::to_string(i)).c_str(), 100 + i);
    ASSERT_EQ(box.refresh(), vorlak::OK);
    pump();
    ASSERT_NE(vbar(), nullptr) << "the window is made again with its bar";
    EXPECT_EQ(vbar()->maximum(), 19);
    EXPECT_EQ(box.selected_index(), 0);
    EXPECT_EQ(log, (log_t{"on_change:100", "changed:100"}));
    log.clear();
    box.select_index(4);
    // With 21 entries the vertical bar is still the one needed, so this refresh has no reason to
    // touch the selection.
    box.add_item("Last", 999);
    ASSERT_EQ(box.refresh(), vorlak::OK);
    EXPECT_EQ(box.selected_index(), 4) << "the same bars keep the selection";
    listbox_item never_made;
    EXPECT_EQ(never_made.refresh(), vorlak::NOT_INITED);
}

TEST_F(box_test, the_vertical_bar_scrolls_the_list) {
    fill(20);
    make();
    vbar()->set_page_step(11);
    // Page Down takes the bar from 0 to 11. The range of the bar runs to the last index, so it can
    // put an entry beyond 8 at the top, which the arrow keys do not do.
    EXPECT_EQ(vbar()->on_char(0, int32_t(plat::VK_NEXT)), 1);
    pump();
    EXPECT_EQ(box.first_visible, 11);
    EXPECT_EQ(box.selected_index(), 11) << "after a key of the bar the selection follows";
    // A scroll the keys of the bar made moves the selection to the top entry and says so ...
    log.clear();
    vbar()->set_position(3);
    // Calls the handler with the new position directly. The key flag set by Page Down is still on,
    // so the selection goes along to 3.
    box.on_scroll(vorlak::VSCROLL_ID, 3);
    EXPECT_EQ(box.first_visible, 3);
    EXPECT_EQ(box.selected_index(), 3);
    EXPECT_EQ(log, (log_t{"on_change:103", "changed:103"}));
    // ... one the mouse made (a click on the bar ends the key's run) only turns the page.
    vbar()->on_click(0, 0);
    pump();
    // The rest depends on this flag, which is kept outside the box: with it off, entry 3 stays
    // selected although the view now starts at 6.
    ASSERT_EQ(vorlak::scroll_key_flag(), 0);
    log.clear();
    vbar()->set_position(6);
    box.on_scroll(vorlak::VSCROLL_ID, 6);
    EXPECT_EQ(box.first_visible, 6);
    EXPECT_EQ(box.selected_index(), 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(box_test, faults_of_short_layouts_and_stray_indices_are_contained) {
    fill(5, 0, 0);  // a description asking for 0 columns and 0 rows
    ASSERT_EQ(box.layout(), vorlak::OK);
    EXPECT_GE(box.columns, 1);
    EXPECT_GE(box.rows, 1);
    make();
    EXPECT_EQ(key(plat::VK_RIGHT), 1);
    EXPECT_EQ(key(plat::VK_DOWN), 1);
    box.select_index(-7);
    EXPECT_EQ(box.selected_index(), 0) << "a negative index selects the first entry";
    // Five entries have the indices 0 to 4, so 5 and -1 are the nearest misses on either side;
    // both answer 0 instead of reading past the list.
    EXPECT_EQ(box.value_at(5), 0);
    EXPECT_EQ(box.value_at(-1), 0);
    EXPECT_EQ(box.value_at(4), 104);
    box.set_state(99);
    EXPECT_EQ(box.selected_value(), 0);
    box.set_selected_value(12345);
    // The entry count, one past the last index, is the mark for no selection.
    EXPECT_EQ(box.selected_index(), 5) << "a value no entry has selects nothing";

    listbox_item small;
    small.init(0, 0, 20, 5, 1024);  // a fixed box smaller than one cell
    small.add_item("A rather long entry", 1);
    small.add_item("Another", 2);
    // Only the layout runs here, without a window. Rows and columns must come out as at least 1
    // even where no whole cell fits.
    ASSERT_EQ(small.layout(), vorlak::OK);
    EXPECT_GE(small.columns, 1);
    EXPECT_GE(small.rows, 1);
}

TEST_F(box_test, find_text_ignores_case_and_starts_after_the_cursor) {
    for (const char* t : {"Apple", "Pear", "apple"}) box.add_item(t, 1);
    // The cursor is on entry 2, so the search wraps round and meets Apple at 0 first. From entry 0
    // it would find the one at 2, as the next lines show.
    EXPECT_EQ(box.find_text("APPLE"), 0) << "the cursor rests on the last entry added";
    box.items().go_to(0);
    EXPECT_EQ(box.find_text("apple"), 2);
    EXPECT_EQ(box.find_text("plum"), -1);
    EXPECT_EQ(box.find_text(nullptr), -1);
    listbox_item empty;
    EXPECT_EQ(empty.find_text("x"), -1);
}

// One call of the drawing callback. The defaulted comparison lets the whole sequence, order
// included, be checked at once.
struct drawn_entry {
    int32_t index, left, top, height, row;
    bool operator==(const drawn_entry&) const = default;
};
std::vector<drawn_entry> g_drawn;
void note_drawn(vorlak::window*, int32_t, int32_t index, int32_t left, int32_t top, int32_t height) {
    // The row is not an argument; it has to be read while the entry is being drawn.
    g_drawn.push_back({index, left, top, height, vorlak::drawing_row()});
}

TEST_F(box_test, scrolled_columns_draw_each_visible_entry_in_its_own_cell) {
    struct scroll_case {
        int32_t selected, first_visible, drawn;
    };
    // Ten entries in two columns of three: a middle page, and the last page that only half fills.
    for (const scroll_case c : {scroll_case{6, 3, 6}, scroll_case{9, 6, 4}}) {
        SCOPED_TRACE(c.selected);
        box.reset();
        // A margin other than zero shows up in the left edge of each cell, so leaving it out would
        // fail the comparison.
        box.margin = 3;
        fill(10, 2, 3);
        make();
        // Entry 6 is in the third column, so columns two and three show entries 3 to 8, six in
        // all. Entry 9 is in the fourth, which leaves 6 to 9, four in all.
        box.select_index(c.selected);
        ASSERT_EQ(box.first_visible, c.first_visible);
        box.on_item_drawn = note_drawn;
        // Cleared after creation and selection, so that the list holds the calls of a single
        // redraw.
        g_drawn.clear();
        box.redraw();
        // Traced for the first case with k = 4: entry 7, left 3 + one cell width, top one cell
        // height, row 4.
        std::vector<drawn_entry> expected;
        // Column by column, top to bottom, each cell inside the margins.
        for (int32_t k = 0; k < c.drawn; ++k)
            expected.push_back({c.first_visible + k, 3 + (k / 3) * box.cell_width, (k % 3) * box.cell_height,
                                box.cell_height, k});
        EXPECT_EQ(g_drawn, expected);
    }
    box.on_item_drawn = nullptr;
}

/// Dark pixels of the text colour in the rows of entry `row`, between x0 and x1.
int32_t text_pixels(listbox_item& b, int32_t row, int32_t x0, int32_t x1) {
    int32_t n = 0;
    // Leaves out two lines at the top and bottom of the row, so that its edges do not count as
    // text.
    for (int32_t y = row * b.cell_height + 2; y < (row + 1) * b.cell_height - 2; ++y)
        for (int32_t x = x0; x < x1; ++x) n += b.get_pixel(x, y) == 0 ? 1 : 0;
    return n;
}

TEST_F(box_test, an_entry_with_a_bar_shows_its_second_part_right_aligned) {
    box.set_auto_size(1);
    box.add_item("Name|12", 1);
    box.add_item("Name", 2);
    box.add_item("Other", 3);
    make();
    // Selects the third entry, so that neither of the two rows measured is the selected one.
    box.select_index(2);
    box.redraw();
    const int32_t w = box.cell_width;
    EXPECT_GT(text_pixels(box, 0, w - 30, w - 4), 0) << "12 at the right end of the row";
    // The same name without a second part is the counter-check: its right end must hold no text.
    EXPECT_EQ(text_pixels(box, 1, w - 30, w - 4), 0);
    EXPECT_GT(text_pixels(box, 0, 4, 40), 0) << "Name at the left";
    EXPECT_EQ(text_pixels(box, 0, 60, w - 40), 0) << "and nothing between";
}

}  // namespace
