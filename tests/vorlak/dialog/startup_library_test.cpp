/** @file startup_library_test.cpp Library start-up and stop: argument checks, every step started and stopped, recovery from a failure at any step. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "plat/screen.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/dialog/dialog_styles.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/dialog/window_part_install.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_state.h"

namespace fs = std::filesystem;
using namespace vorlak;

namespace {

/// A fresh current directory holding the library's picture and text file.
class startup : public ::testing::Test {
protected:
    // The tests delete and overwrite the picture and the text file, so they work on copies in a
    // directory of their own.
    void SetUp() override {
        old_cwd_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "marro-startup-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so it needs a writable
        // buffer, and dir_ takes the finished name only after it succeeded.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        const fs::path picture = fs::path(MARRO_GAME_DIR) / "vorlak.pcx";
        ASSERT_TRUE(fs::exists(picture)) << "datagen makes " << picture;
        fs::copy_file(picture, dir_ / "vorlak.pcx");
        fs::copy_file(fs::path(MARRO_SOURCE_DIR) / "data" / "vorlak.TXT", dir_ / "vorlak.TXT");
        fs::current_path(dir_);
        // vorlak_start borrows a font made by the caller, so this one exists before any start and
        // is not part of what a stop must undo.
        ASSERT_EQ(font_.create("Arial", 16, 0), OK);
        // The library's state is global; anything left over from an earlier test is caught here
        // instead of confusing the next one.
        expect_nothing_started("before the test");
    }
    void TearDown() override {
        // The value count is not a real step, so this leaves no fault armed for the next test,
        // even when a test ended early.
        inject_startup_fault(startup_step::count, OK);
        // The current directory is left before it is deleted. The error_code form of remove_all
        // reports a failure without throwing.
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Lists the visible traces of a start. The fault test relies on it to find steps that were not
    // undone, so a step added to the library needs its trace here as well.
    static void expect_nothing_started(const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(window_class_references(), 0);
        EXPECT_EQ(gdi_palette_handle(), nullptr);
        EXPECT_EQ(library_palette(), nullptr);
        EXPECT_FALSE(checkbox_box_image.has_pixels());
        EXPECT_FALSE(checkbox_mark_image.has_pixels());
        EXPECT_FALSE(choice_off_image.has_pixels());
        EXPECT_FALSE(choice_on_image.has_pixels());
        EXPECT_EQ(control_defaults().fonts[0], nullptr);
        EXPECT_EQ(default_font(), nullptr);
        EXPECT_EQ(window_parts().create_title_button, nullptr);
        EXPECT_EQ(window_parts().create_scroll_bar, nullptr);
        EXPECT_FALSE(library_glyphs().left.has_pixels());
        EXPECT_EQ(dialog_text_font(), nullptr);
        EXPECT_EQ(dialog_button_font(), nullptr);
        EXPECT_EQ(default_ok_text(), nullptr);
        EXPECT_EQ(default_cancel_text(), nullptr);
        EXPECT_EQ(file_window_label(), nullptr);
        EXPECT_FALSE(connect_icon.has_pixels());
        EXPECT_EQ(library_frame_defaults().title_font, nullptr);
        // This is zero only without a table: a started library already counts one, the nil label.
        EXPECT_EQ(global_label_table().count(), 0);
    }

    // Holds after exactly one start, since the window class count must be 1; two starts in a row
    // would fail it.
    void expect_all_started() {
        EXPECT_EQ(window_class_references(), 1);
        EXPECT_NE(gdi_palette_handle(), nullptr);
        // Compared by address: the library keeps the caller's palette and font and makes no
        // copies, so both must live until the stop.
        EXPECT_EQ(library_palette(), &colours_);
        EXPECT_EQ(current_palette(), &colours_);
        // The four control pictures share one size and one key colour, so a picture cut with the
        // wrong arguments fails here.
        for (const sprite* s : {&checkbox_box_image, &checkbox_mark_image, &choice_off_image, &choice_on_image}) {
            EXPECT_TRUE(s->has_pixels());
            EXPECT_EQ(s->source_width(), 32);
            EXPECT_EQ(s->source_height(), 32);
            EXPECT_EQ(s->colour_key(), 9);
        }
        EXPECT_TRUE(connect_icon.has_pixels());
        EXPECT_EQ(connect_icon.source_width(), 16);
        EXPECT_EQ(control_defaults().fonts[0], &font_);
        // Only the first font slot is filled by the start; the second stays empty.
        EXPECT_EQ(control_defaults().fonts[1], nullptr);
        EXPECT_EQ(default_font(), &font_);
        EXPECT_EQ(dialog_text_font(), &font_);
        EXPECT_EQ(dialog_button_font(), &font_);
        EXPECT_STREQ(default_ok_text(), "OK");
        EXPECT_STREQ(default_cancel_text(), "Cancel");
        EXPECT_STREQ(file_window_label(), "File name:");
        EXPECT_EQ(library_frame_defaults().title_font, &font_);
        EXPECT_EQ(cursor_width, SYSTEM_CURSOR_SIZE);
        EXPECT_EQ(global_label_table().count(), 1) << "a fresh label table holds only its nil label";
        EXPECT_NE(window_parts().create_title_button, nullptr) << "framed windows get their title buttons";
        EXPECT_NE(window_parts().create_scroll_bar, nullptr) << "scrolling windows get their own bars";
        EXPECT_EQ(window_parts().scroll_bar_size, 16);
        for (const sprite* s : {&library_glyphs().up, &library_glyphs().close, &library_glyphs().restore}) {
            EXPECT_TRUE(s->has_pixels());
            EXPECT_EQ(s->source_width(), 10);
        }
    }

    // Passed to vorlak_start by pointer, so as members they outlast the start and stop in a test
    // body.
    palette colours_;
    font font_;
    fs::path old_cwd_, dir_;
};

// Each call leaves out one argument and gives the other correctly, and the refusal must come
// before any step has left a trace.
TEST_F(startup, missing_palette_or_font_starts_nothing) {
    EXPECT_EQ(vorlak_start(&colours_, nullptr, 0), INVALID_PARAM);
    expect_nothing_started("null font");
    EXPECT_EQ(vorlak_start(nullptr, &font_, 0), INVALID_PARAM);
    expect_nothing_started("null palette");
}

TEST_F(startup, start_stop_and_start_again) {
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    expect_all_started();
    vorlak_stop();
    expect_nothing_started("after the stop");
    // A second round catches a stop that leaves something behind which only a new start would trip
    // over.
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    expect_all_started();
    vorlak_stop();
    expect_nothing_started("after the second stop");
}

TEST_F(startup, the_stop_forgets_the_dialog_fonts_and_the_popup_seam_but_keeps_the_colours) {
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    EXPECT_NE(library_popup(), nullptr) << "the lower modules' popups go through the dialogs";
    // Set after the start, so the stop has to drop pointers that it did not install itself.
    ASSERT_EQ(set_dialog_text_fonts(&font_, &font_, nullptr), OK);
    set_dialog_plain_style(12, -1, 1, 1);
    vorlak_stop();
    EXPECT_EQ(dialog_body_defaults().fonts[0], nullptr);
    EXPECT_EQ(dialog_body_defaults().fonts[1], nullptr);
    // The colour is a plain number and refers to nothing that could go away, so it may survive the
    // stop while the font pointers may not.
    EXPECT_EQ(dialog_body_defaults().colour[0], 12);
    EXPECT_EQ(library_popup(), nullptr) << "no popups without started dialogs";
    // The colours outlive the stop, so they are put back by hand for the tests that follow.
    reset_dialog_styles();
}

TEST_F(startup, counted_modules_need_one_stop_per_start) {
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    EXPECT_EQ(window_class_references(), 2);
    // The first stop only lowers the count from 2 to 1; the default font must still be there for
    // the remaining user.
    vorlak_stop();
    EXPECT_EQ(window_class_references(), 1);
    EXPECT_EQ(default_font(), &font_);
    vorlak_stop();
    expect_nothing_started("after both stops");
}

TEST_F(startup, a_fault_at_any_step_returns_its_code_and_undoes_the_rest) {
    // Runs up to count, so a step added before it in the enum is tested without any change here.
    for (int32_t i = 0; i < static_cast<int32_t>(startup_step::count); ++i) {
        const auto step = static_cast<startup_step>(i);
        SCOPED_TRACE(startup_step_name(step));
        // Step 0 gives 40, step 1 gives 41 and so on, so the returned code shows which step
        // failed.
        const result code = 40 + i;  // distinct from every real code
        inject_startup_fault(step, code);
        EXPECT_EQ(vorlak_start(&colours_, &font_, 0), code);
        expect_nothing_started("after the failed start");
        // The fault would otherwise hit the retry below. A full start after each failure shows
        // that the undo left no half-started module.
        inject_startup_fault(step, OK);
        ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK) << "a retry starts clean";
        expect_all_started();
        vorlak_stop();
    }
}

TEST_F(startup, missing_files_fail_with_the_loaders_codes) {
    struct file_case {
        const char* remove;
        const char* replace_with;  // file contents, or null to leave it removed
        result expected;
    };
    // A text file without the @FILEWIN entry gives the same code as no file at all, while an entry
    // with no line under it, at the end of the file or before the next entry, gives
    // LIBERR_GENERAL.
    const file_case cases[] = {
        {"vorlak.pcx", nullptr, FILE_NOT_FOUND},
        {"vorlak.pcx", "not a picture at all", INVALID_PARAM},
        {"vorlak.TXT", nullptr, FILE_NOT_FOUND},
        {"vorlak.TXT", "@OTHER\nx\n", FILE_NOT_FOUND},
        {"vorlak.TXT", "@FILEWIN\n@NEXT\nline\n", LIBERR_GENERAL},
        {"vorlak.TXT", "@FILEWIN\n", LIBERR_GENERAL},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(std::string(c.remove) + " / " + (c.replace_with ? c.replace_with : "(none)"));
        const fs::path saved = dir_ / "saved";
        fs::rename(dir_ / c.remove, saved);
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before vorlak_start reads them.
        if (c.replace_with) std::ofstream(dir_ / c.remove, std::ios::binary) << c.replace_with;
        EXPECT_EQ(vorlak_start(&colours_, &font_, 0), c.expected);
        expect_nothing_started("after the failed start");
        // Clears the replacement to make room for the saved file. In rows without a replacement
        // there is nothing to remove, which is no error.
        fs::remove(dir_ / c.remove);
        fs::rename(saved, dir_ / c.remove);
    }
    // Confirms that the original files are back and that six failed starts do not hinder a good
    // one.
    ASSERT_EQ(vorlak_start(&colours_, &font_, 0), OK);
    vorlak_stop();
}

TEST_F(startup, connect_icon_without_the_picture_is_an_invisible_placeholder) {
    fs::remove(dir_ / "vorlak.pcx");
    // Loading the icons alone accepts a missing picture, unlike vorlak_start, which answers
    // FILE_NOT_FOUND for it.
    ASSERT_EQ(load_connect_icons(), OK);
    EXPECT_EQ(connect_icon.source_width(), 16);
    EXPECT_EQ(connect_icon.source_height(), 16);
    surface target;
    ASSERT_EQ(target.create(16, 16), OK);
    // The background is filled with 77 so that a single pixel drawn by the placeholder would show.
    target.clear(77);
    connect_icon.draw(&target, 0, 0);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(target.get_pixel(x, y), 77) << x << "," << y;
    free_connect_icons();
    EXPECT_FALSE(connect_icon.has_pixels());
}

/// The cut images show what they are for: the box is a white face in a dark frame, the tick
/// lies inside that face, the chosen button has a dark centre the other lacks, and around
/// them the key colour lets the background through.
TEST_F(startup, images_are_cut_where_the_picture_draws_them) {
    // The loaders are called directly, without vorlak_start, so each needs its own free call at
    // the end.
    ASSERT_EQ(load_checkbox_images(), OK);
    ASSERT_EQ(load_choice_images(), OK);
    ASSERT_EQ(load_connect_icons(), OK);
    surface s;
    ASSERT_EQ(s.create(32, 32), OK);
    // Differs from the 0 and 255 looked for in the pictures, so an untouched pixel cannot be
    // mistaken for a drawn one.
    const int32_t BACK = 100;

    s.clear(BACK);
    ASSERT_EQ(checkbox_box_image.draw(&s, 0, 0), OK);
    EXPECT_EQ(s.get_pixel(0, 0), BACK);
    EXPECT_EQ(s.get_pixel(16, 16), 255) << "white face";
    EXPECT_EQ(s.get_pixel(8, 16), 0) << "dark inner frame on the left";
    // Drawn over the box without clearing, as a ticked box is. The square from 9 to 22 holds 14 *
    // 14 = 196 pixels of white face, so black ones counted there belong to the tick.
    ASSERT_EQ(checkbox_mark_image.draw(&s, 0, 0), OK);
    int32_t ink = 0;
    for (int32_t y = 9; y <= 22; ++y)
        for (int32_t x = 9; x <= 22; ++x) ink += s.get_pixel(x, y) == 0;
    EXPECT_GT(ink, 20) << "the tick is drawn inside the face";
    EXPECT_EQ(s.get_pixel(0, 0), BACK);

    s.clear(BACK);
    ASSERT_EQ(choice_off_image.draw(&s, 0, 0), OK);
    EXPECT_EQ(s.get_pixel(16, 16), 255);
    EXPECT_EQ(s.get_pixel(1, 1), BACK);
    s.clear(BACK);
    ASSERT_EQ(choice_on_image.draw(&s, 0, 0), OK);
    // The same pixel is 255 in the unchosen button, so this one point tells the two pictures
    // apart.
    EXPECT_EQ(s.get_pixel(16, 16), 0) << "the chosen button has a dot";

    s.clear(BACK);
    ASSERT_EQ(connect_icon.draw(&s, 0, 0), OK);
    int32_t drawn = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) drawn += s.get_pixel(x, y) != BACK;
    EXPECT_GT(drawn, 40);
    // Fewer than all 256 pixels means that the key colour left some background visible.
    EXPECT_LT(drawn, 16 * 16);
    // The surface is 32 wide and the icon 16, so a cut that is too large would spill into these
    // columns.
    for (int32_t x = 16; x < 32; ++x) ASSERT_EQ(s.get_pixel(x, 20), BACK) << "nothing beyond 16 pixels";

    free_checkbox_images();
    free_choice_images();
    free_connect_icons();
}

}  // namespace
