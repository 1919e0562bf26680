/** @file list_window_test.cpp The drop-down list: entry texts, the 32-entry table, rows under the pointer, Up and Down, placement on the screen and the end of its tracking. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "menu_script.h"
#include "plat/messages.h"
#include "vorlak/dialog/list_window.h"

using namespace dlg;
using vorlak::list_entry;
using vorlak::list_window;

namespace {

// Tests the drop-down list from its text parser up to its drawn pixels. Apart from the parser,
// each test gets a new list window and works on it by direct calls. Entries sit in a fixed table:
// ids name them from outside, while the hot entry and the pointer lookup use table indexes, which
// hiding an entry does not shift. Opening the list runs a message loop of its own and returns when
// tracking ends, so those tests prepare a script beforehand that posts the close request from
// inside the loop.
constexpr int32_t KEY_UP = 0x26, KEY_DOWN = 0x28;

// A plain TEST, since parsing a text needs neither window nor font.
TEST(list_entry_text, label_hot_key_and_right_text) {
    // hot_key is an index into the finished label, with the marking ampersand already removed, or
    // -1 for none. has_right keeps a text ending in a bar apart from one with no bar, as both have
    // an empty right text.
    struct text_case {
        const char* text;
        const char* label;
        int32_t hot_key;
        bool has_right;
        const char* right;
    };
    // "Sa&ve" loses its ampersand and marks index 2, the v. A doubled ampersand becomes a literal
    // one, and one before a space or at the end stays as it is; none of these sets a hot key.
    const text_case cases[] = {
        {"&Save game|F2", "Save game", 0, true, "F2"},
        {"Fish && Chips", "Fish & Chips", -1, false, ""},
        {"Rock & Roll", "Rock & Roll", -1, false, ""},
        {"Sa&ve", "Save", 2, false, ""},
        {"End&", "End&", -1, false, ""},
        {"Quit|", "Quit", -1, true, ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        list_entry e;
        vorlak::parse_entry_text(c.text, &e);
        EXPECT_EQ(e.label, c.label);
        EXPECT_EQ(e.hot_key, c.hot_key);
        EXPECT_EQ(e.has_right, c.has_right);
        EXPECT_EQ(e.right_text, c.right);
    }
}

class list_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(list.create(nullptr, nullptr), vorlak::OK);
    }
    void TearDown() override {
        list.destroy();
        dialog_test::TearDown();
    }
    /// A y inside the n-th row (0 first).
    static int32_t row_y(int32_t n, int32_t into) { return list_window::row_top_offset() + n * list_window::line_step() + into; }
    list_window list;
};

TEST_F(list_test, table_refusals_leave_the_list_as_it_was) {
    // Fills the table to its last place with ids 100 to 131.
    for (int32_t i = 0; i < vorlak::LIST_WINDOW_ENTRIES; ++i) ASSERT_EQ(list.add_item(100 + i, "Item"), vorlak::OK);
    // Taken before the refused add: its long text must not be measured into the width when the
    // entry itself is turned away.
    const int32_t width = list.text_width();
    EXPECT_EQ(list.add_item(500, "The thirty-third and much longer"), vorlak::LIBERR_GENERAL);
    EXPECT_EQ(list.add_separator(501), vorlak::LIBERR_GENERAL);
    EXPECT_EQ(list.used_count(), 32);
    EXPECT_EQ(list.text_width(), width);
    EXPECT_EQ(list.find_item(500), -1);
    list.clear();
    EXPECT_EQ(list.add_item(1, "A"), vorlak::OK);
    // Ids must be unique, since the other calls find an entry by its id.
    EXPECT_EQ(list.add_item(1, "again"), vorlak::LIBERR_GENERAL);
    EXPECT_EQ(list.add_item(2, nullptr), vorlak::INVALID_PARAM);
    // Negative ids are refused; -1 is what the lookups return for no entry.
    EXPECT_EQ(list.add_item(-1, "x"), vorlak::INVALID_PARAM);
    EXPECT_EQ(list.hide_item(9), vorlak::ID_NOT_FOUND);
    EXPECT_EQ(list.set_item_text(9, "x"), vorlak::ID_NOT_FOUND);
    EXPECT_EQ(list.used_count(), 1);
    EXPECT_EQ(list.item_id_at(32), -1);
    EXPECT_EQ(list.item_id_at(-1), -1);
    // A longer text later does not widen the list.
    const int32_t w = list.text_width();
    // The width follows texts as they are added; changing a text later replaces it without
    // measuring again.
    ASSERT_EQ(list.set_item_text(1, "A much much longer text"), vorlak::OK);
    EXPECT_EQ(list.text_width(), w);
}

TEST_F(list_test, rows_skip_hidden_entries_and_start_below_the_top_offset) {
    ASSERT_EQ(list.add_item(1, "A"), vorlak::OK);
    ASSERT_EQ(list.add_item(2, "B"), vorlak::OK);
    ASSERT_EQ(list.add_separator(3), vorlak::OK);
    ASSERT_EQ(list.add_item(4, "C"), vorlak::OK);
    ASSERT_EQ(list.hide_item(1), vorlak::OK);
    EXPECT_EQ(list.shown_count(), 3);
    const int32_t step = list_window::line_step();
    // The offsets 0, 1 and step - 1 used below are different pixels of one row only if a row is
    // taller than this.
    ASSERT_GT(step, 2);
    // entry_at returns the table index, neither the id nor the row: with A hidden, row 0 holds B
    // at index 1, and row 2 holds C at index 3.
    EXPECT_EQ(list.entry_at(row_y(0, 0)), 1) << "first shown row is B";
    EXPECT_EQ(list.entry_at(row_y(0, step - 1)), 1) << "the last pixel of B's row is still B";
    // A separator takes up a whole row but can't be pointed at.
    EXPECT_EQ(list.entry_at(row_y(1, 1)), -1) << "separator";
    EXPECT_EQ(list.entry_at(row_y(2, 1)), 3) << "C";
    EXPECT_EQ(list.entry_at(row_y(3, 1)), -1) << "below the rows";
    EXPECT_EQ(list.entry_at(list_window::row_top_offset() - 1), -1) << "in the top bevel";
}

TEST_F(list_test, up_and_down_wrap_over_hidden_entries_and_separators) {
    ASSERT_EQ(list.add_item(1, "A"), vorlak::OK);
    ASSERT_EQ(list.add_separator(2), vorlak::OK);
    ASSERT_EQ(list.add_item(3, "B"), vorlak::OK);
    ASSERT_EQ(list.add_item(4, "C"), vorlak::OK);
    ASSERT_EQ(list.disable_item(3), vorlak::OK);
    ASSERT_EQ(list.hide_item(4), vorlak::OK);
    struct step {
        int32_t key;
        int32_t hot;
    };
    // From none, Down takes A; past the greyed B (not skipped) it wraps to A again; Up from A
    // wraps to B.
    const step steps[] = {{KEY_DOWN, 0}, {KEY_DOWN, 2}, {KEY_DOWN, 0}, {KEY_UP, 2}, {KEY_UP, 0}};
    for (const step& s : steps) {
        EXPECT_EQ(list.on_char(0, s.key), 1);
        EXPECT_EQ(list.hot_index(), s.hot);
    }
    // The last step ended on A, which is enabled, so the hot entry also counts as the selection.
    EXPECT_EQ(list.selected_index(), 0);
    EXPECT_EQ(vorlak::dropdown_keyboard_mode(), 1);
    list.clear();
    ASSERT_EQ(list.add_separator(1), vorlak::OK);
    ASSERT_EQ(list.add_item(2, "gone"), vorlak::OK);
    ASSERT_EQ(list.hide_item(2), vorlak::OK);
    // With nothing but a separator and a hidden entry there is nowhere to stop: the search has to
    // end after going round, and the key still counts as handled.
    EXPECT_EQ(list.on_char(0, KEY_DOWN), 1);
    EXPECT_EQ(list.hot_index(), -1);
}

TEST_F(list_test, greyed_entries_take_no_hot_key_and_report_no_selection) {
    ASSERT_EQ(list.add_item(1, "&Open"), vorlak::OK);
    ASSERT_EQ(list.disable_item(1), vorlak::OK);
    // The letter matches the label's hot key, but a greyed entry doesn't react, so the key is
    // reported as not handled.
    EXPECT_EQ(list.on_char('o', 'O'), 0);
    EXPECT_EQ(list.on_char(0, KEY_DOWN), 1);
    EXPECT_EQ(list.hot_index(), 0);
    // The arrows may rest on a greyed entry, which is why the hot index and the selection are
    // separate: closing here would choose nothing.
    EXPECT_EQ(list.selected_index(), -1);
}

TEST_F(list_test, opened_near_the_corner_fits_and_a_close_request_ends_tracking) {
    ASSERT_EQ(list.add_item(1, "&Save game|F2"), vorlak::OK);
    ASSERT_EQ(list.add_item(2, "Quit"), vorlak::OK);
    // Must exist before open_at, which doesn't return until the loop inside it has ended. The
    // first step does nothing; the second posts the close request.
    step_script script({[] {}, [&] {
                            plat::post_message(list.hwnd(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
                        }});
    list.open_at(790, 590);
    EXPECT_EQ(script.done(), 2u) << "the loop waited for the close request";
    EXPECT_FALSE(plat::is_visible(list.hwnd()));
    EXPECT_EQ(vorlak::tracked_list_window(), nullptr);
    const vorlak::rect* r = list.rect();
    // From x 790 there are 10 pixels left to the edge at 800, so a list wider than 20 can't have
    // fitted and must have been moved left.
    EXPECT_GT(list.width(), 20);
    EXPECT_EQ(r->right, 800);
    EXPECT_EQ(r->bottom, 600);
}

TEST_F(list_test, drawn_rows_show_the_hot_entry_inverted) {
    ASSERT_EQ(list.add_item(1, "Alpha"), vorlak::OK);
    ASSERT_EQ(list.add_item(2, "Beta"), vorlak::OK);
    step_script script({[] {}, [&] { plat::post_message(list.hwnd(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0); }});
    list.open_at(10, 10);
    // The list is closed by now, but keys and drawing still work on it. From no hot entry, the
    // first Down takes Alpha and the second Beta.
    list.on_char(0, KEY_DOWN);
    list.on_char(0, KEY_DOWN);
    list.draw();
    const int32_t x = list.surface_width() - 4;  // right of the texts, inside the row fill
    // Row 0 shows the normal fill and row 1 the inverted one; reading two pixels into the row at
    // the far right avoids the letters.
    EXPECT_EQ(list.get_pixel(x, row_y(0, 2)), 247);
    EXPECT_EQ(list.get_pixel(x, row_y(1, 2)), 0);
    EXPECT_EQ(list.get_pixel(0, 0), 7) << "light bevel";
    EXPECT_EQ(list.get_pixel(list.surface_width() - 1, list.surface_height() - 1), 248) << "dark bevel";
}

}  // namespace
