/** @file library_look_test.cpp The library's dialogs as start-up dresses them: OK and Cancel in the player's language, the game's font and colours, photographed in all three languages. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/shell/library_look.h"
#include "game/shell/save_dialogs.h"
#include "vorlak/core/text_params.h"
#include "game/shell/program_fixture.h"
#include "plat/screen.h"
#include "support/golden.h"
#include "support/screen_png.h"
#include "vorlak/dialog/dialog_styles.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/dialog_owner.h"
#include "vorlak/window/startup_dialogs.h"

namespace library_look_test {

class library_look : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The game's colours, as the menu shows them.
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        main_window.clear(0);
        main_window.flush();
        vorlak::set_dialog_owner_window(&main_window);
    }
    void TearDown() override {
        vorlak::popup_close();
        vorlak::set_dialog_owner_window(nullptr);
        vorlak::set_language(0);
        main_window_test::TearDown();
    }
    /// The labels of a language, as start-up loads them.
    static void load_language(int32_t language) {
        vorlak::set_language(language);
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
};

/// What the popup showed: its Cancel button's text, and whether its picture matched.
struct shown {
    std::string cancel;
    ::testing::AssertionResult same = ::testing::AssertionFailure() << "not photographed";
};
shown* g_shown = nullptr;
const char* g_golden = nullptr;
std::filesystem::path g_build_dir;
int32_t g_close_with = -2;  // the button the photographer presses: Cancel, or -1 for OK

/// The popup's idle: a few passes to settle, then the photograph and Cancel.
int32_t photograph_then_cancel() {
    static int32_t passes = 0;
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (d == nullptr) return 0;
    if (++passes < 20) return 1;
    passes = 0;
    if (vorlak::control* c = d->button_by_id(-2)) g_shown->cancel = c->caption() ? c->caption() : "";
    const plat::point o = plat::client_to_screen(d->hwnd(), {0, 0});
    const uint8_t* at = plat::screen_pixels() + size_t(o.y) * 800 + o.x;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(g_build_dir);  // the references are found from the build folder
    g_shown->same = golden::matches(g_golden, at, d->dialog_width, d->dialog_height, 800);
    golden::save_screen_png(golden::screenshot_path(g_golden), o.x, o.y, d->dialog_width, d->dialog_height);
    std::filesystem::current_path(here);
    d->on_command(g_close_with);
    return 1;
}

TEST_F(library_look, dialogs_show_ok_and_cancel_in_the_players_language) {
    struct row {
        int32_t language;
        const char* ok;
        const char* cancel;
        const char* golden;
    };
    const row rows[] = {
        {0, "OK", "Cancel", "library_look_english"},
        {1, "OK", "Annuler", "library_look_french"},
        {2, "OK", "Abbrechen", "library_look_german"},
    };
    g_build_dir = old_cwd_;
    for (const row& r : rows) {
        SCOPED_TRACE(r.golden);
        ASSERT_NO_FATAL_FAILURE(load_language(r.language));
        apply_library_look();
        EXPECT_STREQ(vorlak::default_ok_text(), r.ok);
        EXPECT_STREQ(vorlak::default_cancel_text(), r.cancel);
        // The random battle's choice has a Cancel button: the player backs out with it.
        shown seen;
        g_shown = &seen;
        g_golden = r.golden;
        EXPECT_EQ(vorlak::popup_message("menu", "SELECTSCENARIOTYPE", 0x42, photograph_then_cancel), -1);
        EXPECT_EQ(seen.cancel, r.cancel);
        EXPECT_TRUE(seen.same);
    }
    g_shown = nullptr;
}

TEST_F(library_look, a_missing_label_leaves_the_librarys_own_text) {
    vorlak::clear_labels();
    apply_library_look();
    EXPECT_STREQ(vorlak::default_ok_text(), "OK");
    EXPECT_STREQ(vorlak::default_cancel_text(), "Cancel");
}

TEST_F(library_look, dialog_text_and_buttons_take_font_3_without_shadow) {
    apply_library_look();
    const vorlak::dialog_text_styles body = vorlak::dialog_body_defaults();
    const vorlak::dialog_text_styles buttons = vorlak::dialog_button_defaults();
    for (const vorlak::dialog_text_styles* s : {&body, &buttons}) {
        EXPECT_EQ(s->fonts[0], game_font(3));
        EXPECT_EQ(s->colour[0], 0);
        EXPECT_EQ(s->shadow_colour[0], -1);
        EXPECT_EQ(s->shadow_dx[0], 1);
        EXPECT_EQ(s->shadow_dy[0], 1);
    }
}

}  // namespace library_look_test

namespace library_look_test {

TEST_F(library_look, a_damaged_save_names_its_file_and_reason_inside_the_box_whatever_the_path) {
    ASSERT_NO_FATAL_FAILURE(load_language(0));
    apply_library_look();
    g_build_dir = old_cwd_;
    // As the load shows a refused file: the path fitted to the box, and what was refused.
    const std::string path = "/home/player/" + std::string(200, 'g') + "/saves/Union_Ford 10_30.sav";
    vorlak::set_text_param(0, fit_path_to_box(path).c_str());
    vorlak::set_text_param(1, "0:17 counter 5 at 2147483647");
    shown seen;
    g_shown = &seen;
    g_golden = "damaged_save_message";
    g_close_with = -1;  // the message has no Cancel
    vorlak::popup_message("menu", "DAMAGEDSAVE", 0, photograph_then_cancel);
    g_close_with = -2;
    EXPECT_TRUE(seen.same);
    g_shown = nullptr;
}

}  // namespace library_look_test
