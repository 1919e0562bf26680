/** @file settings_notice_test.cpp A settings write the game could not make, shown to the player once, in each language. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle/harness.h"
#include "game/model/text_lookup.h"
#include "game/shell/dialog_photo.h"
#include "game/shell/file_reasons.h"
#include "game/shell/library_look.h"
#include "game/shell/program_fixture.h"
#include "game/shell/settings.h"
#include "game/shell/shell_globals_guard.h"
#include "plat/file_replace.h"
#include "plat/profile.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"

namespace settings_notice_test {

class settings_notice : public main_window_test {
    shell_globals_guard kept_globals_;
};

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The preferences a read-only settings file refuses are not lost without a word: the player
// is told, with the file and the reason, once however often the game tries again.
TEST_F(settings_notice, a_refused_settings_write_is_shown_once_with_its_reason) {
    apply_library_look();
    forget_settings_notices();
    write_settings("Interface Pref.=-2147483648\r\n");
    std::filesystem::permissions("Marrowdale.INI", std::filesystem::perms::owner_read);
    scenario_flags = 0;
    harness_start_with_text("");
    EXPECT_FALSE(tell_settings_trouble()) << "nothing refused yet";
    save_interface_prefs();
    EXPECT_NE(last_settings_refusal(), "");
    harness_start_with_text("wait settings_not_saved\nkey RETURN\n");
    EXPECT_TRUE(tell_settings_trouble());
    EXPECT_EQ(checkpoint_count("settings_not_saved"), 1);
    save_interface_prefs();  // refused again, for the same reason: not told again
    EXPECT_FALSE(tell_settings_trouble());
    EXPECT_EQ(checkpoint_count("settings_not_saved"), 1);
    EXPECT_EQ(file_text("Marrowdale.INI"), "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\n");
}

// A disk that fills up refuses the settings write as it refuses a save, whether the bytes stop
// halfway or only the flush finds the space missing: the player's file stays whole, no
// temporary is left, and the player is told why.
TEST_F(settings_notice, a_full_disk_refuses_the_settings_write_and_keeps_the_file_whole) {
    apply_library_look();
    const std::string kept = "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nMaster Volume=1\r\n";
    struct full_disk_case {
        const char* what;
        plat::file_faults faults;
    };
    const full_disk_case cases[] = {{"the write", {0, ENOSPC, 0}}, {"the flush", {0, 0, ENOSPC}}};
    for (const full_disk_case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_settings_notices();
        write_settings("Interface Pref.=-2147483648\r\nMaster Volume=1\r\n");
        scenario_flags = 0;
        master_volume = 3;
        plat::set_file_faults(&c.faults);
        save_interface_prefs();
        plat::set_file_faults(nullptr);
        EXPECT_EQ(file_text("Marrowdale.INI"), kept);
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator("."))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path().filename();
        harness_start_with_text("wait settings_not_saved\nkey RETURN\n");
        EXPECT_TRUE(tell_settings_trouble());
        EXPECT_EQ(checkpoint_count("settings_not_saved"), 1);
        const std::string told = vorlak::global_text_params().text_params[0];
        EXPECT_NE(told.find("Marrowdale.INI: the disk is full"), std::string::npos) << told;
    }
}

// A settings file at its size bound takes a value of the same length and refuses a new line:
// the preferences word is kept, the volume is not, and the player is told which is which, not
// that nothing was saved.
TEST_F(settings_notice, a_write_taken_in_part_names_the_key_kept_and_the_key_refused) {
    apply_library_look();
    forget_settings_notices();
    std::string full = "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\n; ";
    full += std::string(plat::PROFILE_MAX_BYTES - full.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(full.size(), plat::PROFILE_MAX_BYTES);
    std::ofstream("Marrowdale.INI", std::ios::binary | std::ios::trunc) << full;
    scenario_flags = 0;
    load_interface_prefs();
    difficulty = 1;  // the word becomes -2147221504: as long as the one it replaces
    master_volume = 4;
    save_interface_prefs();
    EXPECT_EQ(plat::get_private_profile_int(SETTINGS_SECTION, "Interface Pref.", 0, SETTINGS_FILE), -2147221504);
    EXPECT_EQ(plat::get_private_profile_int(SETTINGS_SECTION, "Master Volume", 2, SETTINGS_FILE), 2);
    harness_start_with_text("wait settings_part_saved\nkey RETURN\n");
    ::alarm(120);  // a message that never comes would leave the script waiting: fail instead
    EXPECT_TRUE(tell_settings_trouble());
    ::alarm(0);
    EXPECT_EQ(checkpoint_count("settings_part_saved"), 1);
    EXPECT_EQ(checkpoint_count("settings_not_saved"), 0) << "not the message that says nothing was saved";
    const vorlak::text_param_slots& told = vorlak::global_text_params();
    EXPECT_NE(std::string(told.text_params[0]).find("Marrowdale.INI: it is larger than any file of its kind"), std::string::npos)
        << told.text_params[0];
    EXPECT_STREQ(told.text_params[1], "Master Volume");
    EXPECT_STREQ(told.text_params[2], "Interface Pref.");
    EXPECT_FALSE(tell_settings_trouble()) << "told once";
}

// The message and its reason in each of the game's languages, as the player sees them: the
// box of a refusal is not the box of an unreadable file, and each language has its own.
TEST_F(settings_notice, the_messages_have_their_words_in_each_language) {
    std::string seen[3][3];
    const char* const keys_shown[3] = {"SETTINGSNOTSAVED", "SETTINGSUNREADABLE", "SETTINGSPARTSAVED"};
    for (int32_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        vorlak::set_language(language);
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::load_labels(), 0);
        apply_library_look();
        const char* keys[3] = {"SETTINGSNOTSAVED", "SETTINGSUNREADABLE", "SETTINGSPARTSAVED"};
        const char* reasons[3] = {"FILEFOLDERREADONLY", "FILENOTTEXT", "FILETOOLARGE"};
        vorlak::set_text_param(1, "Master Volume");
        vorlak::set_text_param(2, "Interface Pref.");
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(load_text("menu", reasons[k], 0), 0);
            const std::string reason = text_buffer;
            EXPECT_FALSE(reason.empty());
            g_picture = std::string(MARRO_BINARY_DIR) + "/" + keys[k] + "_" + std::to_string(language) + ".png";
            std::filesystem::remove(g_picture);
            vorlak::set_text_param(0, ("/home/player/Marrowdale.INI: " + reason).c_str());
            vorlak::popup_message("menu", keys[k], 0, photograph_and_close);
            seen[language][k] = file_text(g_picture);
            EXPECT_FALSE(seen[language][k].empty()) << keys[k];
        }
        EXPECT_NE(seen[language][0], seen[language][1]);
        EXPECT_NE(seen[language][0], seen[language][2]);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(seen[0][k], seen[1][k]) << keys_shown[k];
        EXPECT_NE(seen[0][k], seen[2][k]) << keys_shown[k];
    }
    vorlak::set_language(0);
}

/// The buttons of the box on the screen, by their captions; the box is then answered with its
/// first one, as a click on it does.
std::vector<std::string> g_buttons;
int32_t note_buttons_and_answer() {
    static int32_t passes = 0;
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (d == nullptr) return 0;
    if (++passes < 5) return 1;
    passes = 0;
    g_buttons.clear();
    for (const int32_t id : {-1, -2, 1, 2, 3, 4, 5, 6})
        if (vorlak::control* b = d->button_by_id(id)) g_buttons.emplace_back(b->caption() ? b->caption() : "");
    if (g_picture.size()) {
        const plat::point o = plat::client_to_screen(d->hwnd(), {0, 0});
        golden::save_screen_png(g_picture, o.x, o.y, d->dialog_width, d->dialog_height);
        g_picture.clear();
    }
    d->on_command(d->button_by_id(1) ? 1 : -1);
    return 1;
}

// A settings file or hall of fame that cannot be written (a full disk, a read-only file or
// folder) is told in a box with one button, its own "Continue", in every language: not a
// second OK beside it that does the same.
TEST_F(settings_notice, a_file_that_cannot_be_written_is_told_in_a_box_of_one_button) {
    const char* const keys[] = {"SETTINGSNOTSAVED", "SETTINGSPARTSAVED", "SETTINGSUNREADABLE", "HALLNOTSAVED",
                                "HALLNOTCLEARED"};
    for (int32_t language = 0; language < 3; ++language) {
        vorlak::set_language(language);
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::load_labels(), 0);
        apply_library_look();
        ASSERT_EQ(load_text("menu", "FILEDISKFULL", 0), 0);
        for (const char* key : keys)
            for (const int error : {ENOSPC, EROFS}) {
                SCOPED_TRACE(std::string(key) + " " + std::to_string(language) + " " + std::to_string(error));
                vorlak::set_text_param(0, "/home/player/Marrowdale.INI");
                vorlak::set_text_param(1, player_file_reason(error).c_str());
                if (language == 0 && error == ENOSPC && std::string(key) == "SETTINGSNOTSAVED")
                    g_picture = std::string(MARRO_BINARY_DIR) + "/disk_full_box.png";
                g_buttons = {"none"};
                show_menu_message(key, "file_not_written", note_buttons_and_answer);
                ASSERT_EQ(g_buttons.size(), 1u) << "buttons: " << g_buttons.size() << " first " << g_buttons[0];
                if (language == 0) {
                    EXPECT_EQ(g_buttons[0], "Continue");
                }
                EXPECT_EQ(vorlak::current_dialog(), nullptr) << "the box is gone once answered";
            }
    }
    vorlak::set_language(0);
}

}  // namespace settings_notice_test
