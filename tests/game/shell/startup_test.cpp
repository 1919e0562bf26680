/** @file startup_test.cpp The whole program's start: failures that stop it cleanly, first runs, stored preferences, tutorials and the close request. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/model/campaign_state.h"

#include "game/model/battle_tables.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game.h"
#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "game/shell/startup.h"
#include "plat/file_replace.h"
#include "plat/profile.h"
#include "support/full_disk.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/window/startup_dialogs.h"

namespace {

class startup_test : public game_folder_test {
protected:
    void SetUp() override {
        game_folder_test::SetUp();
        setenv("PLAT_BACKEND", "null", 1);
        inject_win_main_fault(win_main_step::none);
    }
    void TearDown() override {
        inject_win_main_fault(win_main_step::none);
        game_folder_test::TearDown();
    }
    // The program with a script; its result.
    static int run(const std::string& script) {
        harness_start_with_text(script);
        return win_main();
    }
};

TEST_F(startup_test, each_failing_step_ends_with_1_and_leaves_nothing_started) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=0\r\n");
    const win_main_step steps[] = {win_main_step::back_end, win_main_step::version, win_main_step::library,
                                   win_main_step::labels,   win_main_step::window,  win_main_step::display};
    for (win_main_step step : steps) {
        inject_win_main_fault(step);
        EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 1) << int(step);
        EXPECT_EQ(checkpoint_count("main_menu"), 0) << int(step);
        EXPECT_EQ(main_window.hwnd(), 0u) << int(step);
        EXPECT_EQ(vorlak::label_handle_count(), 0) << int(step);
        EXPECT_STREQ(plat::backend_name(), "null");
    }
    // A start after all those failures runs normally.
    inject_win_main_fault(win_main_step::none);
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
    EXPECT_EQ(checkpoint_count("main_menu"), 1);
}

TEST_F(startup_test, the_library_start_failing_also_ends_with_1) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    vorlak::inject_startup_fault(vorlak::startup_step::cursors, vorlak::OUT_OF_MEMORY);
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 1);
    vorlak::inject_startup_fault(vorlak::startup_step::cursors, vorlak::OK);
    EXPECT_EQ(main_window.hwnd(), 0u);
}

TEST_F(startup_test, a_first_run_starts_scenario_0_without_the_menu_and_remembers_the_run) {
    // No settings file at all: a random side, no menu, the opening battle at once; the
    // films and scripts that are not there are skipped.
    // The quit question leaves the battle for the menu; Esc there ends the program.
    // The battle greets the newcomer with a tip; its "No more tips" box is ticked.
    EXPECT_EQ(run("wait tip_shown\nclick 256 352\nkey RETURN\nwait battle_started\nkey ESC\nwait quit_question\nkey Y\n"
                  "wait main_menu\nkey ESC\n"),
              0);
    EXPECT_EQ(checkpoint_count("main_menu"), 1);
    EXPECT_EQ(checkpoint_count("battle_started"), 1);
    EXPECT_EQ(checkpoint_count("battle_ended"), 1);
    EXPECT_STREQ(scenario_title, "Skirmish at Sorrel Hill");
    const int32_t stored = plat::get_private_profile_int(SETTINGS_SECTION, "Interface Pref.", 0, SETTINGS_FILE);
    EXPECT_NE(stored & int32_t(0x80000000u), 0);
    EXPECT_EQ((stored >> 24) & 1, player_side);
    EXPECT_EQ((stored >> 16) & 3, 2);  // the first battle's variant
    EXPECT_NE(stored & 0x200, 0);       // no more tips, as ticked
}

TEST_F(startup_test, a_stored_marker_alone_is_no_first_run) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
    EXPECT_EQ(checkpoint_count("main_menu"), 1);
    EXPECT_EQ(checkpoint_count("battle_started"), 0);
    EXPECT_EQ(checkpoint_count("quit_question"), 0);  // Esc in the menu quits without asking
}

// With no settings file in a folder that takes no new file, a first run could never be
// remembered and every start would be one again, its film and its battle: each start tells
// the refused write once, plainly, and goes to the menu. The folder is made read-only; as
// root, whom the system lets write there all the same, the writer refuses as such a folder does.
TEST_F(startup_test, a_folder_that_takes_no_settings_file_makes_no_first_run_and_says_so_at_each_start) {
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const plat::file_faults read_only_folder{EACCES, 0, 0};
    if (::geteuid() == 0) plat::set_file_faults(&read_only_folder);
    // A first run's battle waits for no script: fail rather than hang (two starts to the menu
    // take seconds).
    ::alarm(120);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(run("wait settings_not_saved\nkey RETURN\nwait main_menu\nkey ESC\n"), 0);
        EXPECT_EQ(checkpoint_count("settings_not_saved"), 1) << "told once in each start";
        EXPECT_EQ(checkpoint_count("main_menu"), 1);
        EXPECT_EQ(checkpoint_count("battle_started"), 0) << "no first run";
        const std::string told = vorlak::global_text_params().text_params[0];
        EXPECT_NE(told.find("Marrowdale.INI: the folder is read-only: no file can be made in it"), std::string::npos)
            << told;
    }
    ::alarm(0);
    plat::set_file_faults(nullptr);
    fs::permissions(dir_, fs::perms::owner_all);
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
        EXPECT_FALSE(e.is_regular_file() && !e.is_symlink() && e.path().filename() != "logfile.txt")
            << "written into a read-only folder: " << e.path().filename();
}

// A first run on a full disk, with no settings file or an empty one: the preferences it would
// write find no room, so it is no first run (or every start would be one again); the player is
// told why at each start and goes to the menu.
TEST_F(startup_test, a_first_run_on_a_full_disk_is_no_first_run_and_says_so) {
    namespace fs = std::filesystem;
    for (const bool empty_file : {false, true}) {
        SCOPED_TRACE(empty_file ? "an empty settings file" : "no settings file");
        const fs::path full = dir_ / (empty_file ? "empty" : "none");
        full_disk_folder disk(full);
        if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
        for (const fs::directory_entry& e : fs::directory_iterator(dir_))
            if (e.is_symlink()) fs::create_symlink(fs::read_symlink(e.path()), full / e.path().filename());
        if (empty_file) std::ofstream(full / "Marrowdale.INI", std::ios::binary);
        fs::current_path(full);
        ASSERT_TRUE(disk.fill());
        ::alarm(120);  // a first run's battle waits for no script: fail rather than hang
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            EXPECT_EQ(run("wait settings_not_saved\nkey RETURN\nwait main_menu\nkey ESC\n"), 0);
            EXPECT_EQ(checkpoint_count("main_menu"), 1);
            EXPECT_EQ(checkpoint_count("battle_started"), 0) << "no first run";
            const std::string told = vorlak::global_text_params().text_params[0];
            EXPECT_NE(told.find("Marrowdale.INI: the disk is full"), std::string::npos) << told;
        }
        ::alarm(0);
        EXPECT_EQ(read_file("Marrowdale.INI"), empty_file ? "" : "<missing>");
        fs::current_path(dir_);
    }
}

TEST_F(startup_test, a_tutorial_never_writes_the_preferences) {
    const std::string settings = "Interface Pref.=-2147221504\r\nWindowed Mode=1\r\n";
    write_settings(settings);
    EXPECT_EQ(run("wait main_menu\nkey 3\nwait scenario_picker\nkey RETURN\nwait battle_started\nkey ESC\nwait quit_question\nkey Y\n"
                  "wait main_menu\nkey ESC\n"),
              0);
    EXPECT_EQ(checkpoint_count("battle_ended"), 1);
    EXPECT_EQ(read_file("Marrowdale.INI"), "[Tolvane's Marrowdale]\r\n" + settings);
}

TEST_F(startup_test, a_battle_at_the_easiest_level_shows_a_tip_about_a_unit_after_the_greeting) {
    // Tips not switched off: after the greeting, the first situation a unit meets brings its
    // tip onto the screen and the battle waits for the answer.
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    EXPECT_EQ(run("wait main_menu\nkey 1\nwait scenario_picker\nkey RETURN\nwait side_choice\nkey U\nwait tip_shown\n"
                  "key RETURN\nwait battle_started\nkey PLUS\nwait tip_shown\nkey RETURN\npause 300\nkey ESC\n"
                  "wait quit_question\nkey Y\nwait main_menu\nkey ESC\n"),
              0);
    EXPECT_TRUE(harness_script_done());
    EXPECT_EQ(checkpoint_count("tip_shown"), 2);
    EXPECT_EQ(checkpoint_count("battle_ended"), 1);
    // Answered without the box ticked: tips stay on.
    const int32_t stored = plat::get_private_profile_int(SETTINGS_SECTION, "Interface Pref.", 0, SETTINGS_FILE);
    EXPECT_EQ(stored & 0x200, 0);
}

std::string g_cancel_at_logo;
std::string g_ok_at_logo;

TEST_F(startup_test, the_dialog_buttons_speak_the_players_language_from_the_start) {
    struct row {
        int32_t language;
        const char* cancel;
    };
    const row rows[] = {{0, "Cancel"}, {1, "Annuler"}, {2, "Abbrechen"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.cancel);
        write_settings("Foreign Language=" + std::to_string(r.language) +
                       "\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
        // The logo film comes after the library's look is set: what the dialogs would show then.
        shell_hook_table = {};
        g_cancel_at_logo = g_ok_at_logo = "<not reached>";
        shell_hook_table.show_video_screen = [](const char*) {
            g_cancel_at_logo = vorlak::default_cancel_text() ? vorlak::default_cancel_text() : "<none>";
            g_ok_at_logo = vorlak::default_ok_text() ? vorlak::default_ok_text() : "<none>";
        };
        EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
        EXPECT_EQ(g_cancel_at_logo, r.cancel);
        EXPECT_EQ(g_ok_at_logo, "OK");
    }
}

int32_t g_clock_at_end = 0;

TEST_F(startup_test, a_single_battle_runs_to_its_end_and_comes_back_to_the_menu) {
    // No more tips (bit 9): only the greeting of the first battle stops the run, and Enter answers it.
    write_settings("Interface Pref.=-2147483136\r\nWindowed Mode=1\r\n");
    g_clock_at_end = 0;
    battle_loop_calls.after_pass = [] { g_clock_at_end = game_clock; };
    // At the end the report: a click past the first page, the three awards on the field,
    // then its main-menu button.
    EXPECT_EQ(run("wait main_menu\nkey 1\nwait scenario_picker\nkey RETURN\nwait side_choice\nkey U\nwait tip_shown\nkey RETURN\n"
                  "wait battle_started\nkey PLUS\nkey PLUS\nwait report_continue\n"
                  "click 400 540\nwait award_shown\nclick 400 300\nwait award_shown\nclick 400 300\n"
                  "wait award_shown\nclick 400 300\nwait battle_report_end\nclick 700 540\nwait battle_ended\n"
                  "wait main_menu\nkey ESC\n"),
              0);
    EXPECT_EQ(checkpoint_count("main_menu"), 2);
    EXPECT_EQ(checkpoint_count("report_left"), 1);
    EXPECT_EQ(read_award_entry(saved_session.award_count).scenario, 0);  // the battle's award entry
    EXPECT_EQ(checkpoint_count("after_battle"), 1);
    EXPECT_GE(g_clock_at_end, scenario_end_minute * TICKS_PER_MINUTE);
    EXPECT_TRUE(harness_script_done());
}

TEST_F(startup_test, a_menu_cycle_forgets_where_the_last_battle_pointed) {
    // A tutorial or a random battle has no briefing to name its next battle: after it the
    // menu comes back, wherever the battle before it pointed.
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    for (int32_t i = 0; i < 3; ++i) campaign_next_scenario[i] = 6 + i;
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
    for (int32_t n : campaign_next_scenario) EXPECT_EQ(n, -1);
}

using startup_death_test = startup_test;

TEST_F(startup_death_test, a_close_request_ends_with_3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    EXPECT_EXIT(run("wait main_menu\nclose\n"), ::testing::ExitedWithCode(3), "");
}

// A first run keeps the word 0 until its battle or the preferences screen writes it: closing
// the window before (here at the battle's first tip, the opening film being shorter than a
// script can catch) leaves no preferences behind, and the next start is a first run again.
TEST_F(startup_death_test, a_first_run_closed_before_it_began_comes_back_at_the_next_start) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The run that is closed is a process of its own, started afresh: it plays in this test's
    // folder, named to it by the environment, and leaves its own.
    constexpr const char* SHARED = "MARRO_FIRST_RUN_FOLDER";
    if (const char* shared = ::getenv(SHARED)) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_ = shared;
        std::filesystem::current_path(dir_);
    } else {
        ::setenv(SHARED, dir_.c_str(), 1);
    }
    EXPECT_EXIT(run("wait tip_shown\nclose\n"), ::testing::ExitedWithCode(3), "");
    ::unsetenv(SHARED);
    std::filesystem::current_path(dir_);
    EXPECT_EQ(plat::get_private_profile_int(SETTINGS_SECTION, "Interface Pref.", 0, SETTINGS_FILE), 0)
        << read_file("Marrowdale.INI");
    load_interface_prefs();
    EXPECT_EQ(first_run, 1);
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path().filename();
}

struct startup_settings_case {
    const char* what;
    std::function<void()> make;
};

void put_startup_settings(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string STARTUP_SETTINGS_TEXT = "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\nWindowed Mode=1\r\n";

// A settings file the reader cannot take belongs to a player who had settings: each start
// tells it once and reaches the menu, never the first run's film and battle, which would come
// back at every start while the file stays as it is.
TEST_F(startup_test, a_settings_file_that_cannot_be_read_is_told_once_and_never_makes_a_first_run) {
    namespace fs = std::filesystem;
    const startup_settings_case cases[] = {
        {"UTF-16", [] { put_startup_settings("Marrowdale.INI", std::string("\xFF\xFE[\0T\0]\0\r\0\n\0", 12)); }},
        {"over 1 MiB", [] { put_startup_settings("Marrowdale.INI", STARTUP_SETTINGS_TEXT + std::string(1 << 20, ';')); }},
        {"a pipe", [] { ASSERT_EQ(::mkfifo("Marrowdale.INI", 0644), 0); }},
        {"a folder", [] { fs::create_directory("Marrowdale.INI"); }},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "Marrowdale.INI"); }},
        {"a link loop", [] {
             fs::create_symlink("loop.ini", "Marrowdale.INI");
             fs::create_symlink("Marrowdale.INI", "loop.ini");
         }},
        {"a link to nothing", [] { fs::create_symlink("gone/settings.ini", "Marrowdale.INI"); }},
        {"a NUL in a key", [] { put_startup_settings("Marrowdale.INI", std::string("[Tolvane's Marrowdale]\r\nInterface\0Pref.=5\r\n", 44)); }},
        {"binary garbage", [] { put_startup_settings("Marrowdale.INI", std::string("\x01\x9b\x02garbage\x00\x03", 12)); }},
        {"Interface Pref. no number", [] { put_startup_settings("Marrowdale.INI", "[Tolvane's Marrowdale]\r\nInterface Pref.=many\r\n"); }},
    };
    ::alarm(600);  // a first run's battle waits for no script: fail rather than hang
    for (const startup_settings_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all("Marrowdale.INI", ec);
        fs::remove("loop.ini", ec);
        c.make();
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(run("wait settings_unreadable\nkey RETURN\nwait main_menu\nkey ESC\n"), 0);
            EXPECT_EQ(checkpoint_count("settings_unreadable"), 1) << "told once in each start";
            EXPECT_EQ(checkpoint_count("main_menu"), 1);
            EXPECT_EQ(checkpoint_count("battle_started"), 0) << "no first run";
        }
    }
    // A byte-order mark is no damage: the settings after it are the player's.
    fs::remove_all("Marrowdale.INI");
    fs::remove("loop.ini");
    put_startup_settings("Marrowdale.INI", "\xEF\xBB\xBF" + STARTUP_SETTINGS_TEXT);
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
    EXPECT_EQ(checkpoint_count("settings_unreadable"), 0);
    EXPECT_EQ(checkpoint_count("main_menu"), 1);
    EXPECT_EQ(checkpoint_count("battle_started"), 0);
    ::alarm(0);
}

// A stray control byte in one line (a comment, say) or a second byte-order mark leaves the
// player's settings his: no notice, no first run, his volume read, and the file as it was.
TEST_F(startup_test, a_stray_byte_or_a_second_mark_leaves_the_other_settings_read) {
    const std::string kept = STARTUP_SETTINGS_TEXT + "Master Volume=3\r\n";
    const std::string files[] = {
        "; my settings \x01\r\n" + kept,
        kept + "Net Name=Ha\x02le\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF" + kept,
    };
    ::alarm(600);  // a first run's battle waits for no script: fail rather than hang
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        put_startup_settings("Marrowdale.INI", file);
        master_volume = 2;
        EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 0);
        EXPECT_EQ(checkpoint_count("settings_unreadable"), 0);
        EXPECT_EQ(checkpoint_count("settings_not_saved"), 0);
        EXPECT_EQ(checkpoint_count("main_menu"), 1);
        EXPECT_EQ(checkpoint_count("battle_started"), 0) << "no first run";
        EXPECT_EQ(master_volume, 3);
        EXPECT_EQ(read_file("Marrowdale.INI"), file);
    }
    ::alarm(0);
}

// Labels read from a sound file that cannot be kept (the step failing as when no memory is
// left for them) are told as that, not as a fault of the file.
TEST_F(startup_test, labels_that_cannot_be_kept_are_not_blamed_on_the_file) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    inject_win_main_fault(win_main_step::labels);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("start-up failed: label table: no memory to keep the labels\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("labels.TXT"), std::string::npos) << said;
}

// A label file beyond any text file's bound ends the start naming the file and the reason.
TEST_F(startup_test, an_oversized_label_file_is_named_with_its_reason) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    std::filesystem::remove("labels.TXT");
    put_startup_settings("labels.TXT", "");
    std::filesystem::resize_file("labels.TXT", plat::TEXT_FILE_MAX_BYTES + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("wait main_menu\nkey ESC\n"), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("start-up failed: label table: labels.TXT:"), std::string::npos) << said;
    EXPECT_NE(said.find("it is larger than any file of its kind (16777217 bytes, at most 16777216)"), std::string::npos)
        << said;
}

}  // namespace
