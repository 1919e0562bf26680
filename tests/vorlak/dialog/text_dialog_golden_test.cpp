/** @file text_dialog_golden_test.cpp Reference pictures of a choice dialog, a check box dialog and an edit dialog as the player sees them. */
#include <gtest/gtest.h>

#include "support/golden.h"
#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Compares three dialogs, as drawn on the screen, with stored reference pictures. SetUp writes one
// description file with three sections; a test names a section, and expect_picture parses it, runs
// its modal loop under a script and compares the pixels while the window is still up. The outcome
// leaves the loop in a local and is reported after the loop ends, so a run that never reaches the
// comparison fails too.
class dialog_pictures : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_item_images());
        write("LOOKS.TXT", {"@Choice", "@title=Scenario", "^Which battle do you want to fight?", "", "The ford",
                            "The ridge", "The village", "@Checks", "@title=Options", "@checkbox",
                            "^Show these during the battle:", "@itemlist", "Unit flags", "Sight lines", "Messages",
                            "@Edit", "@title=New battle", "^^Name your battle and yourself.", "@editbox", "@itemlist",
                            "Battle", "Commander", "@END"});
    }
    void TearDown() override {
        free_choice_images();
        free_checkbox_images();
        text_dialog_test::TearDown();
    }
    // Runs the description, photographs the dialog's screen area a few passes in, then OKs it.
    void expect_picture(const char* section, uint32_t flags, const char* golden_name) {
        text_dialog d;
        ASSERT_EQ(d.parse("LOOKS.TXT", section, 1, nullptr, flags), OK);
        d.set_check_bits(5);
        ::testing::AssertionResult same = ::testing::AssertionFailure() << "not photographed";
        // Steps play one per pass, so the 30 empty ones let the loop settle first: the comparison
        // runs on pass 31 and the OK on pass 32.
        std::vector<std::function<void()>> steps(30, [] {});
        steps.push_back([&] {
            const plat::point o = plat::client_to_screen(d.hwnd(), {0, 0});
            // Rows are 800 bytes apart, the width set by the fixture, at one byte a pixel: an
            // origin of (100, 50) gives offset 50 * 800 + 100 = 40100.
            const uint8_t* at = plat::screen_pixels() + size_t(o.y) * 800 + o.x;
            std::filesystem::current_path(old_dir_);  // the references are found from the build folder
            same = golden::matches(golden_name, at, d.dialog_width, d.dialog_height, 800);
            std::filesystem::current_path(dir_);
        });
        steps.push_back([] { current_dialog()->on_command(-1); });
        set_script(steps);
        d.run_with(play_script);
        EXPECT_TRUE(same) << golden_name;
    }
};

TEST_F(dialog_pictures, choice_dialog) { expect_picture("Choice", DIALOG_CANCEL, "dialog_text_choice"); }
TEST_F(dialog_pictures, checkbox_dialog) { expect_picture("Checks", 0, "dialog_text_checkbox"); }
TEST_F(dialog_pictures, edit_dialog) {
    // With a null text argument, parse fills these fields from text slots 0 and 1, so the slots
    // must be set before it.
    set_text_param(0, "Crossing");
    set_text_param(1, "Tolvane");
    expect_picture("Edit", DIALOG_CANCEL, "dialog_text_edit");
    set_text_param(0, "");
    set_text_param(1, "");
}

}  // namespace
