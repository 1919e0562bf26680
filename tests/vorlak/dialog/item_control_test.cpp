/** @file item_control_test.cpp The item base: defaults, fonts and styles, pools, values and selections out of range. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/graphics/text_draw.h"

using namespace dlg;
using vorlak::listbox_item;

namespace {

// Exercises what the item classes share, using a list box item as the concrete type and never
// creating its window. Each test makes its items locally, changes fields or calls setters and
// reads the fields back. Defaults are copied into an item when it is constructed, so changing them
// affects later items. Entries live in a pool that the item either owns or borrows, and that
// decides whether it may be renewed. Lookups outside the entries give defined results instead of
// failing.
class item_test : public dialog_test {};

TEST_F(item_test, a_new_item_carries_the_defaults) {
    listbox_item item;
    EXPECT_EQ(item.asked_width, 320);
    EXPECT_EQ(item.asked_height, 0);
    EXPECT_EQ(item.asked_columns, 1);
    EXPECT_EQ(item.asked_rows, 12);
    EXPECT_EQ(item.row_spacing, 4);
    EXPECT_EQ(item.background_colour, 255);
    EXPECT_EQ(item.style_colour[0], 0);
    // -1 marks a style colour that is not set; style 0 alone starts with a real text colour.
    EXPECT_EQ(item.style_colour[1], -1);
    EXPECT_EQ(item.style_shadow_colour[2], -1);
    EXPECT_EQ(item.style_shadow_dx[1], 1);
    EXPECT_TRUE(item.fixed_width());
    EXPECT_TRUE(item.fixed_height());
    // No pool size has been given yet, although entries can already be added, as the lines below
    // do.
    EXPECT_EQ(item.own_pool_size, -1);
    EXPECT_EQ(item.frame_width, 1) << "a list box has a one-pixel frame";
    EXPECT_EQ(item.item_width(), 320) << "before layout: the asked width";
    item.add_item("Entry", 1);
    // Automatic sizing lets layout work out its own width; item_width() then has to follow that
    // field and no longer the asked 320.
    item.set_auto_size(1);
    ASSERT_EQ(item.layout(), vorlak::OK);
    EXPECT_EQ(item.item_width(), item.item_control::width) << "after layout: the laid-out width";
}

TEST_F(item_test, fonts_follow_their_rules) {
    vorlak::font other;
    ASSERT_EQ(other.create("Arial", 20, 0), vorlak::OK);
    listbox_item item;
    // Styles 1 and 2 start with a font so that keeping and clearing lead to different results.
    item.style_font[1] = &font;
    item.style_font[2] = &font;
    // A null pointer means leave this style alone, so emptying a style needs the separate marker
    // CLEAR_FONT, which is not a font to draw with.
    EXPECT_EQ(item.set_fonts(&other, nullptr, vorlak::CLEAR_FONT), vorlak::OK);
    EXPECT_EQ(item.style_font[0], &other);
    EXPECT_EQ(item.style_font[1], &font) << "none keeps the style's font";
    EXPECT_EQ(item.style_font[2], nullptr) << "the clearing value empties it";
    // Style 0 is the base style and can't be emptied; the call is refused as a whole.
    EXPECT_EQ(item.set_fonts(vorlak::CLEAR_FONT, nullptr, nullptr), vorlak::INVALID_PARAM);
    EXPECT_EQ(item.style_font[0], &other) << "nothing changed";
    vorlak::font never_made;
    item.set_fonts(&never_made, nullptr, nullptr);
    EXPECT_EQ(item.style_font[0], &other) << "a font without a handle is not taken";
}

TEST_F(item_test, a_default_style_index_out_of_range_means_style_zero) {
    // The defaults are shared by the whole process, so a copy is kept and written back at the end
    // for the tests that follow.
    const vorlak::item_defaults_record before = vorlak::item_defaults();
    // The last argument is the style index: 7 is out of range, so the values land in style 0.
    vorlak::set_item_default_style(77, 5, 2, 2, 7);
    EXPECT_EQ(vorlak::item_defaults().style_colour[0], 77);
    EXPECT_EQ(vorlak::item_defaults().style_shadow_dx[0], 2);
    listbox_item item;
    EXPECT_EQ(item.style_colour[0], 77) << "new items copy the defaults";
    vorlak::set_item_default_style(before.style_colour[0], before.style_shadow_colour[0], before.style_shadow_dx[0],
                                   before.style_shadow_dy[0], 0);
}

TEST_F(item_test, pools_and_renewal) {
    listbox_item own;
    ASSERT_EQ(own.init(5, 6, 100, 50, 2048), vorlak::OK);
    EXPECT_EQ(own.x, 5);
    EXPECT_EQ(own.asked_height, 50);
    EXPECT_EQ(own.own_pool_size, 2048);
    own.add_item("a", 1);
    own.add_item("b", 2);
    // Renewing drops the entries with their memory, yet the pool must be ready for use again, as
    // the next add shows.
    ASSERT_EQ(own.renew_pool(), vorlak::OK);
    EXPECT_EQ(own.item_count(), 0);
    EXPECT_EQ(own.add_item("c", 3), vorlak::OK);
    EXPECT_EQ(own.add_item(nullptr, 4), vorlak::INVALID_PARAM);

    vorlak::memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    {
        // The inner block ends this item before the pool it borrows is released.
        listbox_item shared;
        ASSERT_EQ(shared.init_shared(0, 0, 10, 10, &pool), vorlak::OK);
        shared.add_item("kept", 9);
        // Renewing a borrowed pool would also discard what other users keep in it, so the item
        // refuses and its entry survives.
        EXPECT_EQ(shared.renew_pool(), vorlak::LIBERR_GENERAL) << "no pool of its own to renew";
        EXPECT_EQ(shared.item_count(), 1) << "the entries stay";
        EXPECT_EQ(shared.init_in_rect(nullptr, 10), vorlak::INVALID_PARAM);
        EXPECT_EQ(shared.init_shared_in_rect(nullptr, &pool), vorlak::INVALID_PARAM);
    }
    pool.release();
}

TEST_F(item_test, values_and_selections_outside_the_entries) {
    listbox_item item;
    // 0 is also the answer for a bad index, so a caller can't tell it from an entry whose value is
    // 0.
    EXPECT_EQ(item.selected_value(), 0) << "empty";
    item.add_item("one", 10);
    item.add_item("two", 20);
    item.add_item("three", 20);
    EXPECT_EQ(item.index_of_value(20), 1) << "the first entry with the value";
    // Three entries give indexes 0 to 2, so 3 means not found.
    EXPECT_EQ(item.index_of_value(30), 3) << "none: one past the last";
    EXPECT_EQ(item.value_at(3), 0);
    EXPECT_EQ(item.value_at(-1), 0);
    // Parks the list's cursor on entry 0; reading entry 2 must go there and come back.
    item.items().go_to(0);
    EXPECT_EQ(item.value_at(2), 20);
    EXPECT_EQ(item.items().index(), 0) << "reading values leaves the list's cursor alone";
    // No entry has the value 30, so the selection becomes 3, one past the last, and the selected
    // value reads 0 rather than keeping an old one.
    item.set_selected_value(30);
    EXPECT_EQ(item.selected_index(), 3);
    EXPECT_EQ(item.selected_value(), 0);
}

}  // namespace
