/** @file data_notices_test.cpp What damaged battle data left out, told to the player before the battle. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/battle/harness.h"
#include "game/model/scenario_text.h"
#include "game/shell/data_notices.h"
#include "game/shell/dialog_photo.h"
#include "game/shell/library_look.h"
#include "game/shell/program_fixture.h"
#include "plat/screen.h"
#include "support/screen_png.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/window/dialog_owner.h"

namespace data_notices_test {


class data_notices : public main_window_test {};

// The notes live outside the fixture, so the test clears them at its start and end. It checks the
// silent case first, then five notes told through the real call, then one note photographed.
TEST_F(data_notices, what_was_left_out_is_told_once_before_the_battle) {
    apply_library_look();
    clear_left_out_notes();
    // Nothing left out: no message at all.
    harness_start_with_text("");
    tell_data_left_out();
    EXPECT_EQ(checkpoint_count("data_left_out"), 0);

    for (int line = 20; line < 25; ++line)
        note_left_out("marro03.scn", line, "no unit of obu.txt has the id 11: the line and the units it would bring are left out");
    EXPECT_EQ(left_out_text(),
              "marro03.scn:20: no unit of obu.txt has the id 11: the line and the units it would bring are left out\n"
              "marro03.scn:21: no unit of obu.txt has the id 11: the line and the units it would bring are left out\n"
              "marro03.scn:22: no unit of obu.txt has the id 11: the line and the units it would bring are left out\n"
              "(2 more)");
    // The script has to be in place before the call, since it is what presses RETURN once the
    // message is up.
    harness_start_with_text("wait data_left_out\nkey RETURN\n");
    tell_data_left_out();
    EXPECT_EQ(checkpoint_count("data_left_out"), 1);
    EXPECT_EQ(left_out_count(), 0) << "told once";

    // The box as the player sees it.
    const std::string picture = std::string(MARRO_BINARY_DIR) + "/data_left_out.png";
    // A picture left by an earlier run would satisfy the existence check below.
    std::filesystem::remove(picture);
    g_picture = picture;
    // Telling emptied the list, so a fresh note is needed to have text for the picture.
    note_left_out("marro03.scn", 23, "no unit of obu.txt has the id 11: the line and the units it would bring are left out");
    vorlak::set_text_param(0, left_out_text().c_str());
    // The popup is opened directly so that the photographing callback can be passed in; the text
    // parameter must be set beforehand because the box takes its wording from it.
    vorlak::popup_message("menu", "DATALEFTOUT", 0, photograph_and_close);
    EXPECT_TRUE(std::filesystem::exists(picture));
    clear_left_out_notes();
}

// Reads the bytes unchanged, in binary mode. A file that cannot be opened gives an empty string,
// which the caller's emptiness check turns into a failure.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A battle that cannot be prepared names the file and line that were refused: the box with
// the reason is not the box without it.
TEST_F(data_notices, a_refused_battle_shows_its_reason) {
    apply_library_look();
    std::string pictures[2];
    for (int with_reason = 0; with_reason < 2; ++with_reason) {
        // Each pass starts without an error, so the first picture cannot carry a reason left by
        // another test.
        clear_data_error();
        if (with_reason)
            report_data_error("obu.txt", 154, "an end-of-text mark (byte 0x1A) in the middle of the file: the file is damaged");
        g_picture = std::string(MARRO_BINARY_DIR) + "/scenario_failed_" + std::to_string(with_reason) + ".png";
        std::filesystem::remove(g_picture);
        // Set on both passes, so the box never shows the parameter of an earlier popup.
        vorlak::set_text_param(0, battle_refusal_text().c_str());
        vorlak::popup_message("menu", "SCENARIOFAILED", 0, photograph_and_close);
        pictures[with_reason] = file_text(g_picture);
        EXPECT_FALSE(pictures[with_reason].empty());
    }
    // The second pass reported the error last, and showing the box does not use it up, so the text
    // can still be read here.
    EXPECT_EQ(battle_refusal_text(),
              "obu.txt:154: an end-of-text mark (byte 0x1A) in the middle of the file: the file is damaged");
    // Both boxes use the same template and look, so differing bytes come from the reason alone.
    EXPECT_NE(pictures[0], pictures[1]) << "the reason reaches the screen";
    clear_data_error();
}

}  // namespace data_notices_test
