/** @file text_dialog_pictures_test.cpp Text dialogs with pictures (the scaled popup forms, several pictures as a picture item) and their own fonts, styles and button texts. */
#include <gtest/gtest.h>

#include <memory>

#include "text_dialog_fixture.h"
#include "vorlak/dialog/dialog_item.h"
#include "vorlak/dialog/dialog_styles.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Checks dialogs that carry pictures, and the fonts, styles and button texts that can be set for
// one dialog or for the whole library. SetUp writes a three-entry description and makes three
// sprites of different sizes. The tests show the dialog through the popup calls or a text_dialog,
// and script steps read the layout or click a picture while the loop runs, as current_dialog()
// names the dialog only then. TearDown closes the popup and resets the library-wide styles so that
// they don't reach the next test.
class dialog_pictures_and_styles : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        write("PIC.TXT", {"@Pick", "@title=Banner", "^Which flag?", "@itemlist", "North", "South", "West", "@END"});
        pic_a = solid_sprite(30, 20, 50);
        pic_b = solid_sprite(24, 16, 60);
        pic_c = solid_sprite(20, 12, 70);
        ASSERT_TRUE(pic_a && pic_b && pic_c);
    }
    void TearDown() override {
        popup_close();
        reset_dialog_styles();
        text_dialog_test::TearDown();
    }
    // The dialogs are handed raw pointers to these sprites, so the fixture keeps them alive for as
    // long as a dialog may draw them.
    std::unique_ptr<sprite> pic_a, pic_b, pic_c;
};

TEST_F(dialog_pictures_and_styles, popup_picture_forms_scale_the_picture_and_indent_the_text) {
    struct row {
        int32_t num, den;
    };
    for (const row r : {row{1, 1}, row{2, 1}, row{1, 2}}) {
        int32_t indent = -1, height = -1, margin = -1;
        set_script({[&] {
                        indent = current_dialog()->text_indent;
                        height = current_dialog()->picture_height;
                        margin = current_dialog()->margin;
                    },
                    [] { current_dialog()->on_command(-1); }});
        // The 1/1 row goes through the overload without a ratio, so both forms are held to the
        // same sums.
        const int32_t answer = (r.num == 1 && r.den == 1) ? popup_show("PIC.TXT", "Pick", pic_a.get(), play_script)
                                                          : popup_show("PIC.TXT", "Pick", pic_a.get(), r.num, r.den,
                                                                       play_script);
        EXPECT_EQ(answer, 0);
        // pic_a is 30 by 20. At 2/1 the text starts 60 past the margin and the picture is 40 high;
        // at 1/2 the figures are 15 and 10.
        EXPECT_EQ(indent, margin + 30 * r.num / r.den) << r.num << "/" << r.den;
        EXPECT_EQ(height, 20 * r.num / r.den) << r.num << "/" << r.den;
    }
}

TEST_F(dialog_pictures_and_styles, several_pictures_become_a_picture_item_whose_click_selects_the_entry) {
    text_dialog d;
    ASSERT_EQ(d.parse("PIC.TXT", "Pick", -1, nullptr, DIALOG_MARK_SELECTED), OK);
    // The refused null leaves no trace: the three sprites added next give exactly three areas.
    EXPECT_EQ(d.set_picture(nullptr), INVALID_PARAM);
    ASSERT_EQ(d.set_picture(pic_a.get()), OK);
    ASSERT_EQ(d.set_picture(pic_b.get()), OK);
    ASSERT_EQ(d.set_picture(pic_c.get()), OK);
    EXPECT_EQ(d.picture(), pic_a.get());  // the first one is also drawn at the top left
    int32_t kind = 0, areas = 0, marked = 0;
    set_script({[&] {
                    kind = current_dialog()->kind();
                    hotspot_item* h = current_dialog()->picture_item();
                    ASSERT_NE(h, nullptr);
                    areas = h->area_count();
                    marked = h->frame_selected;
                    // A click on the third picture selects the third entry.
                    const int32_t top = std::abs(h->cell_height - h->max_picture_height) / 2;
                    // The y lands one pixel inside the third cell. With a cell height of 24 and a
                    // tallest picture of 20, top is 2 and y is 2 + 48 + 1 = 51. The run then
                    // returns 2, the third entry's value.
                    h->on_click(1, top + 2 * h->cell_height + 1);
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(d.run_with(play_script), 2);
    EXPECT_EQ(kind, DIALOG_KIND_PICTURE);
    EXPECT_EQ(areas, 3);
    EXPECT_EQ(marked, 1);
}

// Answers 1 whatever was clicked, which asks the dialog to end as though OK had been chosen.
int32_t end_on_click(int32_t) { return 1; }

TEST_F(dialog_pictures_and_styles, a_click_callback_answering_one_ends_the_dialog_as_ok_on_the_clicked_picture) {
    text_dialog d;
    ASSERT_EQ(d.parse("PIC.TXT", "Pick", -1, nullptr, 0), OK);
    for (sprite* p : {pic_a.get(), pic_b.get(), pic_c.get()}) ASSERT_EQ(d.set_picture(p), OK);
    set_script({[] {
        hotspot_item* h = current_dialog()->picture_item();
        ASSERT_NE(h, nullptr);
        h->set_option_a(end_on_click);
        const int32_t top = std::abs(h->cell_height - h->max_picture_height) / 2;
        // One cell height below the top, plus one pixel, is the second picture, so the run returns
        // 1.
        h->on_click(1, top + h->cell_height + 1);
    }});
    // No button is pressed: the typed Return the click posts ends the loop.
    EXPECT_EQ(d.run_with(play_script), 1);
    EXPECT_FALSE(script_forced());
    // The answer counts as OK, yet no button was pressed: the OK button would have left its own
    // id, -1, rather than 0.
    EXPECT_EQ(d.pressed_button(), 0);
}

TEST_F(dialog_pictures_and_styles, fonts_styles_and_button_texts_per_dialog_and_library_wide) {
    vorlak::font second;
    ASSERT_EQ(second.create("Arial", 24, 0), OK);
    text_dialog d;
    // The first font can't be cleared, as the others fall back on it being there; CLEAR_FONT is
    // accepted for the second, whose lookup then gives null.
    EXPECT_EQ(d.set_fonts(CLEAR_FONT, nullptr, nullptr), INVALID_PARAM);
    EXPECT_EQ(d.set_button_fonts(CLEAR_FONT, nullptr, nullptr), INVALID_PARAM);
    EXPECT_EQ(d.body_font(0), dialog_text_font()) << "font 0 falls back to the library's";
    EXPECT_EQ(d.set_fonts(nullptr, &second, nullptr), OK);
    EXPECT_EQ(d.body_font(1), &second);
    EXPECT_EQ(d.set_fonts(nullptr, CLEAR_FONT, nullptr), OK);
    EXPECT_EQ(d.body_font(1), nullptr);
    EXPECT_EQ(d.set_button_fonts(&second, nullptr, nullptr), OK);
    EXPECT_EQ(d.button_font(0), &second);

    // Library-wide: dialogs reset afterwards take them, with the button colour as a byte.
    set_dialog_button_plain_style(0x1F7, -1, 1, 1);
    set_dialog_text_fonts(&second, nullptr, nullptr);
    EXPECT_EQ(set_dialog_ok_text(nullptr), INVALID_PARAM);
    ASSERT_EQ(set_dialog_ok_text("Fine"), OK);
    ASSERT_EQ(set_dialog_cancel_text("Back"), OK);
    // Constructed after the library-wide calls, so it starts with the new text font.
    text_dialog e;
    EXPECT_EQ(e.body_font(0), &second);
    EXPECT_EQ(e.button_font(0), dialog_button_font());
    ASSERT_EQ(e.parse("PIC.TXT", "Pick", -1, nullptr, DIALOG_CANCEL), OK);
    ASSERT_EQ(e.set_cancel_text("Leave"), OK);
    std::string ok, cancel;
    int32_t button_height = 0;
    set_script({[&] {
                    // The captions and height are copied out during the loop, while the buttons
                    // exist; -1 is the OK button and -2 is Cancel.
                    ok = current_dialog()->button_by_id(-1)->caption();
                    cancel = current_dialog()->button_by_id(-2)->caption();
                    button_height = current_dialog()->button_height;
                },
                [] { current_dialog()->on_command(-1); }});
    e.run_with(play_script);
    EXPECT_EQ(ok, "Fine");
    EXPECT_EQ(cancel, "Leave") << "the dialog's own text wins";
    // Button height is seven quarters of the button font's size, rounded down: a size of 18 gives
    // 126 / 4 = 31.
    EXPECT_EQ(button_height, dialog_button_font()->size() * 7 / 4);
    // Only the low byte of the colour is kept: 0x1F7 is 503, and 503 - 256 = 247, or 0xF7.
    EXPECT_EQ(dialog_button_defaults().colour[0], 0xF7);
    // These texts are shared by the whole library, so the test replaces its own before it ends.
    set_dialog_ok_text("OK");
    set_dialog_cancel_text("Cancel");
}

}  // namespace
