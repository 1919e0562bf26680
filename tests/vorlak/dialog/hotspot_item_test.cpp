/** @file hotspot_item_test.cpp The picture item: layout and zones, clicks and keys, scaled drawing with its selection frame, and the aggregate item's forwarding by kind. */
#include <gtest/gtest.h>

#include <memory>

#include "dialog_fixture.h"
#include "vorlak/dialog/dialog_item.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Drives the picture item through its public calls: areas and texts go in, create lays them out in
// a panel, and the tests then call the click, key and draw handlers directly and read back zones,
// selection and pixels. The two callbacks are plain functions, so they report through file-level
// variables, which outlive a test and are therefore reset in SetUp. The last two tests run the
// aggregate item, which picks its active part by its kind, so the kind must be set before layout
// and counting mean anything.
int32_t g_clicked = -1;
// What note_click returns to the item: 0 lets the dialog go on, 1 makes the item post a Return key
// to its own window.
int32_t g_click_answer = 0;
int32_t note_click(int32_t value) {
    g_clicked = value;
    return g_click_answer;
}
// Kept apart from g_clicked so that a test can tell which of the two callbacks ran; -1 stands for
// no call, as the areas use no negative value.
int32_t g_double = -1;
int32_t note_double(int32_t value) {
    g_double = value;
    return 0;
}

// Supplies a shown parent panel and five sprites of different sizes. The items are locals of the
// test bodies, so they end before TearDown destroys their parent, while the sprites, handed over
// as raw pointers, live until the fixture itself goes.
class hotspot_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(parent.create_at(0, 0, 600, 400, nullptr, 0, nullptr), OK);
        parent.show();
        for (int i = 0; i < 5; ++i) {
            // Sprite i is 20 + 4i by 10 + 2i in colour 40 + i, so the last one, 36 by 18, is the
            // largest and sets the picture size that the layout has to reserve.
            pictures.push_back(solid_sprite(20 + 4 * i, 10 + 2 * i, 40 + i));
            ASSERT_TRUE(pictures.back());
        }
        // GoogleTest builds a new fixture for each test, but these globals keep their values, so
        // an earlier click would otherwise show up in the next test.
        g_clicked = g_double = -1;
        g_click_answer = 0;
    }
    void TearDown() override {
        parent.destroy();
        dialog_test::TearDown();
    }
    /// Five areas (values 10, 20, ... 50) with texts, 2 rows by 3 columns asked.
    void fill(hotspot_item& h, int32_t rows = 2, int32_t columns = 3) {
        // The pool comes first because the areas and texts are added after it.
        ASSERT_EQ(h.init_pool(4096), OK);
        h.set_auto_size(1);
        // Zero width with automatic sizing leaves the width to the layout, which the layout test
        // then expects to be the columns times the cell width.
        h.set_width(0);
        h.set_fonts(&font, nullptr, nullptr);
        h.set_listbox_lines(rows);
        h.set_columns(columns);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(h.add_area(pictures[i].get(), ("Area " + std::to_string(i)).c_str(), 10 * (i + 1)), OK);
    }
    panel parent{&log};
    std::vector<std::unique_ptr<sprite>> pictures;
};

TEST_F(hotspot_test, layout_places_areas_column_by_column_with_one_zone_each) {
    hotspot_item h;
    fill(h);
    ASSERT_EQ(h.create(&parent, 10, 10, 0), OK);
    // Five areas at two to a column need three columns, which is also the number asked for.
    EXPECT_EQ(h.rows, 2);
    EXPECT_EQ(h.columns, 3);
    // The largest sprite decides: 20 + 4 * 4 = 36 wide and 10 + 2 * 4 = 18 high.
    EXPECT_EQ(h.max_picture_width, 36);
    EXPECT_EQ(h.max_picture_height, 18);
    // A row must hold the taller of picture and text line, so a font higher than 18 pixels makes
    // the cell grow beyond the pictures.
    EXPECT_EQ(h.cell_height, h.row_spacing + std::max(18, h.line_height_px));
    EXPECT_EQ(h.item_control::width, 3 * h.cell_width);
    // One row spacing is added once to the whole item, on top of the one already inside each cell
    // height.
    EXPECT_EQ(h.item_control::height, 2 * h.cell_height + h.row_spacing);
    ASSERT_EQ(h.zones.count(), 5);
    // Zones start where a picture of the greatest height would sit centred in its cell. With a
    // spacing of 4 and text no taller than 18, the cell is 22 high and top is 2.
    const int32_t top = std::abs(h.cell_height - 18) / 2;
    // Area i sits in column i / 2, row i % 2; a point inside its zone hits its value.
    for (int i = 0; i < 5; ++i) {
        int32_t id = 0;
        // Filling runs down a column before moving right: area 3 has 3 / 2 = 1 and 3 % 2 = 1, so
        // it is in the second column, second row. The extra pixel steps inside the zone's edge.
        const int32_t x = (i / 2) * h.cell_width + 1;
        const int32_t y = top + (i % 2) * h.cell_height + 1;
        EXPECT_GE(h.zones.hit(x, y, &id), 0) << i;
        EXPECT_EQ(id, 10 * (i + 1)) << i;
    }
    // The text beside a picture is no zone.
    int32_t id = 0;
    // x is 36 + 2 = 38, past the widest picture but still in the first cell. A negative result
    // means no zone was hit.
    EXPECT_LT(h.zones.hit(h.max_picture_width + 2, top + 1, &id), 0);
}

TEST_F(hotspot_test, add_area_refuses_no_picture_and_texts_pair_by_position) {
    hotspot_item h;
    ASSERT_EQ(h.init_pool(4096), OK);
    // The refusal must store neither area nor text: layout still finds nothing to lay out, and "x"
    // is missing from the text count below.
    EXPECT_EQ(h.add_area(nullptr, "x", 1), INVALID_PARAM);
    EXPECT_EQ(h.layout(), NOT_INITED);
    EXPECT_EQ(h.add_area(pictures[0].get(), nullptr, 7), OK);
    EXPECT_EQ(h.add_area(pictures[1].get(), "Second", 8), OK);
    EXPECT_EQ(h.area_count(), 2);
    // Areas and texts are two separate lists joined by index. An area without a text adds no
    // placeholder, so later texts move up to earlier areas.
    EXPECT_EQ(h.item_count(), 1);
    // The only text is entry 0, so it is shown with area 0.
    EXPECT_STREQ(h.text_at(0), "Second");
    // Values belong to the areas, so index 1 is valid here although there is just one text.
    EXPECT_EQ(h.value_at(1), 8);
    // An unknown value gives the number of areas, 2, which is one past the last index; callers
    // must not use it as an index unchecked.
    EXPECT_EQ(h.index_of_value(99), 2);
}

TEST_F(hotspot_test, clicks_select_by_zone_and_the_callback_can_end_the_dialog_with_return) {
    hotspot_item h;
    fill(h);
    // Two areas with one value: a click on the second selects the first.
    ASSERT_EQ(h.add_area(pictures[0].get(), "Twin", 20), OK);
    // Six areas in three rows now fill two columns, which puts area 3 at the top of column 1 and
    // the twin, area 5, in its third row. This has to be set before create.
    h.set_listbox_lines(3);
    h.set_option_a(note_click);
    h.set_option_b(note_double);
    ASSERT_EQ(h.create(&parent, 0, 0, 0), OK);
    const int32_t top = std::abs(h.cell_height - h.max_picture_height) / 2;
    // A clicked value of -1 means the callback must not run; selection is the area index expected
    // afterwards.
    struct row {
        int32_t x, y;
        int32_t clicked;
        int32_t selection;
    };
    const row rows[] = {
        {1, top + 1, 10, 0},                                  // area 0
        {h.cell_width + 1, top + 1, 40, 3},                   // area 3: column 1, row 0
        {h.cell_width + 1, top + 2 * h.cell_height + 1, 20, 1},  // area 5 has value 20: area 1
        {h.max_picture_width + 3, top + 1, -1, 1},            // on a text: nothing
    };
    // The rows depend on their order: the last one expects selection 1 because the click before it
    // left it there. The recorded value is cleared each time so that a missing call shows.
    for (const row& r : rows) {
        g_clicked = -1;
        h.on_click(r.x, r.y);
        EXPECT_EQ(g_clicked, r.clicked) << r.x << "," << r.y;
        EXPECT_EQ(h.selection, r.selection) << r.x << "," << r.y;
    }
    // A double click reports without moving the selection.
    h.on_left_double_click(1, top + 1);
    // The double click lands on area 0 while area 1 is selected, so reporting 10 and keeping 1
    // proves that the two are independent.
    EXPECT_EQ(g_double, 10);
    EXPECT_EQ(h.selection, 1);
    // A callback answering 1 types Return into the item's window.
    g_click_answer = 1;
    h.on_click(1, top + 1);
    plat::message m{};
    // The key is posted, not handled on the spot, so it is taken from the queue here. The
    // assertion guards the next line, which would otherwise read an empty message.
    ASSERT_TRUE(plat::peek_message(m, h.hwnd(), plat::WM_KEYDOWN, plat::WM_KEYDOWN, plat::PM_REMOVE));
    EXPECT_EQ(m.wparam, 13u);
}

TEST_F(hotspot_test, up_and_down_move_within_the_areas_and_modified_keys_are_not_handled) {
    hotspot_item h;
    fill(h);
    ASSERT_EQ(h.create(&parent, 0, 0, 0), OK);
    struct row {
        int32_t from, key, to, handled;
    };
    // 0x26 and 0x28 are Up and Down, 0x68 and 0x62 the keypad's 8 and 2. At either end the key
    // counts as handled but the selection stays, without wrapping. Shift is added into the key
    // code, so the sum matches none of these keys.
    const row rows[] = {
        {0, 0x26, 0, 1}, {4, 0x28, 4, 1}, {2, 0x26, 1, 1}, {2, 0x68, 1, 1},
        {2, 0x28, 3, 1}, {2, 0x62, 3, 1}, {2, 0x26 + KEY_SHIFT, 2, 0}, {2, 'A', 2, 0},
    };
    for (const row& r : rows) {
        // Setting the selection directly keeps the rows independent of each other.
        h.selection = r.from;
        EXPECT_EQ(h.on_key_down(r.key), r.handled) << r.from << " key " << r.key;
        EXPECT_EQ(h.selection, r.to) << r.from << " key " << r.key;
    }
}

TEST_F(hotspot_test, scale_two_draws_the_picture_and_its_frame_at_double_size) {
    hotspot_item h;
    ASSERT_EQ(h.init_pool(4096), OK);
    h.set_auto_size(1);
    h.set_fonts(&font, nullptr, nullptr);
    auto pic = solid_sprite(20, 10, 77);
    ASSERT_EQ(h.add_area(pic.get(), "Big", 1), OK);
    h.set_scale(2, 1);
    // A zero divisor must leave the earlier 2 / 1 in force, hence the 40 by 20 expected from a 20
    // by 10 sprite.
    h.set_scale(1, 0);  // ignored
    h.set_mark_selected(1);
    // A colour different from the picture's 77 lets the pixel checks tell frame from picture.
    h.frame_colour = 99;
    ASSERT_EQ(h.create(&parent, 0, 0, 0), OK);
    EXPECT_EQ(h.max_picture_width, 40);
    EXPECT_EQ(h.max_picture_height, 20);
    h.draw();
    // Drawing adds half a row spacing above the centred picture.
    const int32_t py = h.row_spacing / 2 + (h.cell_height - 20) / 2;
    // One byte per pixel; rows are pitch() bytes apart, which need not equal the width.
    const uint8_t* px = h.bits();
    auto at = [&](int32_t x, int32_t y) { return px[size_t(y) * size_t(h.pitch()) + size_t(x)]; };
    // The frame's corners lie 40 by 20 apart; the inside is the picture.
    EXPECT_EQ(at(0, py), 99);
    // The frame covers the picture's own outermost pixels: x 39 and y py + 19 are the last ones of
    // a 40 by 20 picture, not the first ones outside it.
    EXPECT_EQ(at(39, py + 19), 99);
    EXPECT_EQ(at(20, py + 10), 77);
    EXPECT_EQ(at(39, py + 10), 99);
    EXPECT_NE(at(40, py + 10), 77);
}

// The aggregate hands each event to the part its kind names.
TEST_F(hotspot_test, aggregate_forwards_keys_clicks_and_counts_by_kind) {
    ASSERT_NO_FATAL_FAILURE(load_item_images());
    struct row {
        int32_t kind;
        int32_t down_handled;   // Down key
        int32_t after_down;     // selection (or focus entry for the check box) after it
        int32_t count;
    };
    // The picture kind counts its 2 areas although it gets 3 texts, and the edit box counts its
    // fields. The edit box leaves Down unhandled and its selection at 0.
    const row rows[] = {
        {ITEM_KIND_CHOICE, 1, 1, 3},
        {ITEM_KIND_CHECKBOX, 1, 1, 3},
        {ITEM_KIND_LISTBOX, 1, 1, 3},
        {ITEM_KIND_PICTURE, 1, 1, 2},
        {ITEM_KIND_EDITBOX, 0, 0, 3},
    };
    for (const row& r : rows) {
        dialog_item d;
        ASSERT_EQ(d.init_pool(4096), OK);
        // Set before the entries and the layout, because layout and count go by the stored kind.
        d.kind = r.kind;
        d.set_auto_size(1);
        d.set_fonts(&font, nullptr, nullptr);
        if (r.kind == ITEM_KIND_EDITBOX) {
            for (int i = 0; i < 3; ++i) d.add_field(("Field " + std::to_string(i)).c_str(), "", 8);
        } else {
            if (r.kind == ITEM_KIND_PICTURE)
                for (int i = 0; i < 2; ++i) d.add_area(pictures[i].get(), nullptr, i);
            for (int i = 0; i < 3; ++i) d.add_item(("Entry " + std::to_string(i)).c_str(), i);
        }
        ASSERT_EQ(d.layout(), OK) << r.kind;
        ASSERT_EQ(d.create(r.kind, &parent, 0, 0), OK) << r.kind;
        EXPECT_EQ(d.count(), r.count) << r.kind;
        d.selection = 0;
        if (r.kind == ITEM_KIND_CHECKBOX) d.focus_entry = 0;
        EXPECT_EQ(d.on_key_down(0x28), r.down_handled) << r.kind;
        // The check box list moves its focus entry with the arrow keys, so the selection would be
        // the wrong thing to read there.
        const int32_t moved = r.kind == ITEM_KIND_CHECKBOX ? d.focus_entry : d.selection;
        EXPECT_EQ(moved, r.after_down) << r.kind;
        // A click reaches only the picture part; a press only the lists.
        d.selection = 0;
        // One cell height plus a little puts the point in the second row, entry 1. Click and press
        // both go to each kind, and just one of them may act.
        d.on_click(1, d.cell_height + d.row_spacing / 2 + 2);
        d.on_left_down(1, d.cell_height + d.row_spacing / 2 + 2);
        if (r.kind == ITEM_KIND_EDITBOX) {
            EXPECT_EQ(d.selection, 0) << r.kind;
        } else if (r.kind == ITEM_KIND_CHECKBOX) {
            // The state has one bit for each entry, so entry 1 alone gives 2. Had the click
            // toggled it as well, the bit would be 0 again.
            EXPECT_EQ(d.checkbox_part().state(), 2u) << "the press toggles entry 1";
        } else {
            EXPECT_EQ(d.selection, 1) << r.kind;
        }
        d.reset();
    }
    // Freed after the loop, since the parts of several passes draw with the same images.
    free_choice_images();
    free_checkbox_images();
}

TEST_F(hotspot_test, aggregate_kinds_outside_the_five_name_none) {
    dialog_item d;
    ASSERT_EQ(d.init_pool(4096), OK);
    d.set_fonts(&font, nullptr, nullptr);
    d.add_item("One", 1);
    EXPECT_EQ(d.create(32, &parent, 0, 0), INVALID_PARAM);
    d.kind = 0;
    // A nonzero width makes it visible that layout, finding no part for kind 0, succeeds and
    // clears the size.
    d.item_control::width = 50;
    EXPECT_EQ(d.layout(), OK);
    EXPECT_EQ(d.item_control::width, 0);
    EXPECT_EQ(d.count(), 0);
    // This overload takes no kind and goes by the stored one, here 0, so there is no part to
    // create.
    EXPECT_EQ(d.create(&parent, 0, 0, WINDOW_CHILD), NOT_INITED);
    EXPECT_EQ(d.on_key_down(0x28), 0);
    // 48 keeps its low five bits: a choice list.
    const auto old = std::filesystem::current_path();
    // The images are looked up from the working directory, which belongs to the whole process and
    // is therefore put back after the load.
    std::filesystem::current_path(MARRO_GAME_DIR);
    ASSERT_EQ(load_choice_images(), OK);
    std::filesystem::current_path(old);
    // 48 is 32 + 16, so its low five bits leave 16; the 32 refused above leaves 0, which names no
    // part.
    EXPECT_EQ(d.create(48, &parent, 0, 0), OK);
    EXPECT_EQ(d.kind, ITEM_KIND_CHOICE);
    EXPECT_NE(d.hwnd(), 0u);
    d.reset();
    free_choice_images();
}

}  // namespace
