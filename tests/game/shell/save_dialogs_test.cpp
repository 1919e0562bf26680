/** @file save_dialogs_test.cpp Saving and loading as the player does: fixed names, the chosen file and "Latest Save", outcome texts, cancelled and refused loads. */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/battle/input_record.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "game/shell/settings.h"
#include "plat/file_replace.h"
#include "plat/profile.h"
#include "program_fixture.h"

namespace {

std::vector<std::string> g_proposed;  // names the file window was given
std::vector<std::string> g_folders;   // the folders it was opened in
std::string g_answer;                 // the path it returns, empty: cancelled
// The answer of a player who takes what the window proposes: its folder, its name and the
// extension the window adds.
const char* const TAKE_PROPOSAL = "<proposal>";

bool scripted_window(bool, const char* folder, const char* proposed, std::string& chosen) {
    g_proposed.emplace_back(proposed ? proposed : "");
    g_folders.emplace_back(folder ? folder : "");
    if (g_answer.empty()) return false;
    chosen = g_answer == TAKE_PROPOSAL ? g_folders.back() + "/" + g_proposed.back() + ".SAV" : g_answer;
    return true;
}

std::string latest_save_setting() {
    std::vector<char> value(PATH_MAX + 1);
    plat::get_private_profile_string(SETTINGS_SECTION, "Latest Save", "<none>", value.data(),
                                     static_cast<uint32_t>(value.size()), SETTINGS_FILE);
    return value.data();
}

class SaveDialogs : public game_folder_test {
protected:
    void SetUp() override {
        game_folder_test::SetUp();
        write_settings("");
        saved_game_file_window = scripted_window;
        g_proposed.clear();
        g_folders.clear();
        g_answer.clear();
        clear_unit_tables();
        clear_scenario_unit_list();
        // The lines' strengths belong to whatever battle ran before: none here.
        for (auto& side : initial_strength)
            for (int32_t& men : side) men = 0;
        std::strcpy(scenario_title, "Ford at Kellan: Second Day");
        player_side = 0;
        difficulty = 1;
        game_clock = 630 * TICKS_PER_MINUTE;
        unit_table[0][3].id = 77;
        unit_table[0][3].kind = UNIT_INFANTRY;
        unit_table[0][3].target = -1;
        unit_table[0][3].order_x = -1;
        unit_table[0][3].dest_x = unit_table[0][3].dest_y = -1;
    }
    void TearDown() override {
        saved_game_file_window = nullptr;
        quit_flag = 0;
        game_folder_test::TearDown();
    }
};

TEST(SaveOutcome, TextsSayWhatHappened) {
    struct outcome_case {
        int error;
        const char* text;
    };
    const outcome_case cases[] = {
        {0, " Game has been saved.\n Press key to continue.\n"},
        {EACCES, " Game NOT saved.\n Write access denied.\n Press key to continue.\n"},
        {ENOSPC, " Game NOT saved.\n Disk Full.\n Press key to continue.\n"},
        {EIO, " Game NOT saved.\n Input/output error.\n Press key to continue.\n"},
        {ENAMETOOLONG, " Game NOT saved.\n File name too long.\n Press key to continue.\n"},
    };
    for (const outcome_case& c : cases) EXPECT_EQ(save_outcome_text(c.error), c.text) << c.error;
    // The file is named, and a long path shows its end so that the box still holds it.
    EXPECT_EQ(save_outcome_text(EACCES, "./Union_Ford 10_30.sav"),
              " Game NOT saved.\n Write access denied.\n ./Union_Ford 10_30.sav\n Press key to continue.\n");
    const std::string deep = "/home/player/" + std::string(240, 'd') + "/Union_Ford 10_30.sav";
    const std::string fitted = fit_path_to_box(deep);
    EXPECT_LE(fitted.size(), 30u);
    EXPECT_EQ(fitted, "..." + deep.substr(deep.size() - 27));
    EXPECT_EQ(save_outcome_text(ENOSPC, deep), " Game NOT saved.\n Disk Full.\n " + fitted + "\n Press key to continue.\n");
    EXPECT_EQ(save_outcome_text(0, deep), " Game has been saved.\n Press key to continue.\n");
}

TEST(SaveOutcome, LatestSaveIsThePathCutAtTheNamesFirstDot) {
    EXPECT_EQ(latest_save_value("./Union_Ford 10_30.sav"), "./Union_Ford 10_30");
    EXPECT_EQ(latest_save_value(".\\saves.old\\quit.sav"), ".\\saves.old\\quit");
    EXPECT_EQ(latest_save_value("a.b.sav"), "a");
    EXPECT_EQ(latest_save_value("plain"), "plain");
}

TEST_F(SaveDialogs, FixedNamesSaveAndLoadWithoutTheWindow) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    EXPECT_STREQ(text_buffer, " Game has been saved.\n Press key to continue.\n");
    EXPECT_TRUE(std::filesystem::exists("quit.sav"));
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_AUTOSAVE), 0);
    EXPECT_TRUE(std::filesystem::exists("autosave.sav"));
    EXPECT_TRUE(g_proposed.empty()) << "fixed names never open the window";
    EXPECT_EQ(latest_save_setting(), "<none>") << "fixed saves leave Latest Save alone";

    const int32_t saved_clock = game_clock;
    game_clock = 1;
    unit_table[0][3].kind = UNIT_NONE;
    ASSERT_EQ(load_game_dialog(SAVE_TYPE_QUIT), 0) << last_load_refusal();
    EXPECT_EQ(game_clock, saved_clock);
    EXPECT_EQ(unit_table[0][3].id, 77);
    quit_flag = 1;  // the refusal's popup closes at once
    EXPECT_EQ(load_game_dialog(SAVE_TYPE_END), 1) << "no end save was written";
}

TEST_F(SaveDialogs, TheChosenFileBecomesLatestSaveAndIsProposedForLoading) {
    g_answer = (dir_ / "Mine.sav").string();
    ASSERT_EQ(save_game_dialog(-1), 0);
    ASSERT_EQ(g_proposed.size(), 1u);
    // The proposal: side label, title cut at the colon, the clock with "_" for ":".
    EXPECT_NE(g_proposed[0].find("_Ford at Kellan "), std::string::npos) << g_proposed[0];
    EXPECT_EQ(g_proposed[0].find(':'), std::string::npos) << g_proposed[0];
    EXPECT_EQ(g_proposed[0].substr(g_proposed[0].size() - 4), ".sav");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "Mine.sav"));
    EXPECT_EQ(latest_save_setting(), (dir_ / "Mine").string());

    // An autosave in between leaves the choice alone: the load window proposes it.
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_AUTOSAVE), 0);
    game_clock = 5;
    ASSERT_EQ(load_game_dialog(-1), 0) << last_load_refusal();
    ASSERT_EQ(g_proposed.size(), 2u);
    EXPECT_EQ(g_proposed[1], "Mine") << "the window is given the name without its folder";
    EXPECT_EQ(g_folders[1], dir_.string()) << "and opens in that folder";
    EXPECT_EQ(game_clock, 630 * TICKS_PER_MINUTE);
}

// A save in a folder as long as the system allows is proposed by its own name, in its own
// folder, and loads from there; a kept name that is no longer there is never proposed.
TEST_F(SaveDialogs, ASaveInALongFolderIsProposedWholeAndLoads) {
    // Folders of 250 characters, nested until the saved file's path nears the system's limit.
    std::filesystem::path folder = dir_;
    const std::string name = "Union_Ford at Kellan 10_30";
    while (folder.string().size() + 251 + 1 + name.size() + 4 < PATH_MAX) folder /= std::string(250, 'f');
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / (name + ".sav")).string();
    ASSERT_GT(saved.size(), PATH_MAX - 260u);
    g_answer = saved;
    ASSERT_EQ(save_game_dialog(-1), 0);
    ASSERT_STREQ(text_buffer, " Game has been saved.\n Press key to continue.\n");
    EXPECT_EQ(latest_save_setting().size(), saved.size() - 4) << "Latest Save holds the whole path";

    const int32_t saved_clock = game_clock;
    game_clock = 5;
    g_answer = TAKE_PROPOSAL;
    quit_flag = 1;  // a refusal's popup closes at once
    ASSERT_EQ(load_game_dialog(-1), 0) << last_load_refusal();
    ASSERT_EQ(g_proposed.size(), 2u);
    EXPECT_EQ(g_folders[1], folder.string());
    EXPECT_EQ(g_proposed[1], name);
    EXPECT_EQ(game_clock, saved_clock);

    struct gone_case {
        const char* what;
        std::function<void()> take_away;
        std::string folder;
    };
    const gone_case gone[] = {
        {"the file", [&] { std::filesystem::remove(saved); }, folder.string()},
        {"its folder", [&] { std::filesystem::remove_all(dir_ / std::string(250, 'f')); }, "."},
    };
    for (const gone_case& c : gone) {
        SCOPED_TRACE(c.what);
        c.take_away();
        g_answer.clear();
        EXPECT_EQ(load_game_dialog(-1), 1);
        EXPECT_EQ(g_proposed.back(), "*") << "no name of a file that is not there";
        EXPECT_EQ(g_folders.back(), c.folder);
    }
}

// "Latest Save" is a text: the chosen path replaces the whole old value, a comment after it
// too, so that the name proposed next time is the one chosen.
TEST_F(SaveDialogs, TheChosenFileReplacesTheWholeOldLatestSave) {
    write_settings("  Latest Save = .\\old ; last week\r\nMaster Volume=2 ; loud\r\n");
    g_answer = (dir_ / "Mine.sav").string();
    ASSERT_EQ(save_game_dialog(-1), 0);
    EXPECT_EQ(latest_save_setting(), (dir_ / "Mine").string());
    EXPECT_EQ(read_file("Marrowdale.INI"),
              "[Tolvane's Marrowdale]\r\n  Latest Save = " + (dir_ / "Mine").string() + "\r\nMaster Volume=2 ; loud\r\n");
}

TEST_F(SaveDialogs, ACancelledWindowSavesAndLoadsNothing) {
    EXPECT_EQ(save_game_dialog(-1), 1);
    EXPECT_EQ(load_game_dialog(-1), 1);
    EXPECT_EQ(g_proposed.size(), 2u);
    EXPECT_EQ(g_proposed[1], "*") << "the default Latest Save, cut at its dot";
    EXPECT_FALSE(std::filesystem::exists("autosave.sav"));
    saved_game_file_window = nullptr;
    EXPECT_EQ(save_game_dialog(-1), 1) << "without a file window every choice is cancelled";
}

TEST_F(SaveDialogs, ARefusedFileLeavesTheGameAsItWas) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in("quit.sav", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes.pop_back();  // one byte short
    std::ofstream("short.sav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    game_clock = 4321;
    g_answer = (dir_ / "short.sav").string();
    quit_flag = 1;  // the refusal's popup closes at once
    EXPECT_EQ(load_game_dialog(-1), 1);
    EXPECT_EQ(game_clock, 4321);
    EXPECT_EQ(unit_table[0][3].id, 77);
}

TEST_F(SaveDialogs, AReadOnlySaveIsRefusedUnchangedAndNotKeptAsLatest) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    const auto bytes_of = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<uint8_t> before = bytes_of("quit.sav");
    // The test may run as root: the save honours the file's mode, not the user's powers.
    std::filesystem::permissions("quit.sav", std::filesystem::perms::owner_read);
    game_clock += 64;
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    EXPECT_STREQ(text_buffer, " Game NOT saved.\n Write access denied.\n quit.sav\n Press key to continue.\n");
    EXPECT_EQ(bytes_of("quit.sav"), before);

    // A chosen file that could not be written is not offered as the next load.
    std::ofstream("Locked.sav") << "x";
    std::filesystem::permissions("Locked.sav", std::filesystem::perms::owner_read);
    g_answer = (dir_ / "Locked.sav").string();
    ASSERT_EQ(save_game_dialog(-1), 0);
    EXPECT_EQ(latest_save_setting(), "<none>");
    g_answer = (dir_ / "Open.sav").string();
    ASSERT_EQ(save_game_dialog(-1), 0);
    EXPECT_EQ(latest_save_setting(), (dir_ / "Open").string());
}

TEST(SaveTexts, ADamagedFileHasItsOwnMessageInEachLanguage) {
    for (const char* file : {"menu.TXT", "menu.FRE", "menu.GER"}) {
        std::ifstream in(std::string(MARRO_GAME_DIR) + "/" + file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto entry = [&](const std::string& key) {
            const size_t at = text.find("@" + key + "\r\n");
            if (at == std::string::npos) return std::string();
            const size_t end = text.find("\n@button", at);
            return text.substr(at + key.size() + 1, end == std::string::npos ? 0 : end - at - key.size() - 1);
        };
        const std::string damaged = entry("DAMAGEDSAVE");
        ASSERT_FALSE(damaged.empty()) << file;
        EXPECT_NE(damaged.find("{%STR0}"), std::string::npos) << file << ": the file's name is shown";
        EXPECT_NE(damaged.find("{%STR1}"), std::string::npos) << file << ": what was refused is shown";
        EXPECT_NE(damaged, entry("INCOMPATIBLESAVE")) << file;
    }
}

}  // namespace

namespace {

// A save that would pass the process's file-size limit is refused with its reason: the
// process (and the battle in it) goes on, and the old save is kept. Run in a child, whose
// limit the test may lower without touching the suite.
TEST_F(SaveDialogs, AFileSizeLimitRefusesTheSaveWithoutEndingTheGame) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    const auto bytes_of = [](const char* p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes_of("quit.sav");
    ASSERT_GT(before.size(), 4096u);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        game_clock += 64;
        const int r = save_game_dialog(SAVE_TYPE_QUIT);
        const bool told = std::strcmp(text_buffer, " Game NOT saved.\n File larger than this system allows.\n quit.sav\n"
                                                   " Press key to continue.\n") == 0;
        ::_exit(r == 0 && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the refusal was not told with its reason";
    EXPECT_EQ(bytes_of("quit.sav"), before);
}

// A disk that fills up refuses the save with its reason, whether the bytes stop halfway or
// only the flush finds the space missing: the old save stays whole, no temporary is left, and
// a new file that could not be written is neither made nor offered as the next load.
TEST_F(SaveDialogs, AFullDiskRefusesTheSaveAndKeepsTheOldOneWhole) {
    ASSERT_EQ(save_game_dialog(SAVE_TYPE_QUIT), 0);
    const auto bytes_of = [](const char* p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto temporaries = [this] {
        std::string names;
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().find(".tmp") != std::string::npos) names += e.path().filename().string() + " ";
        return names;
    };
    const std::string before = bytes_of("quit.sav");
    ASSERT_GT(before.size(), 2u);
    struct full_disk_case {
        const char* what;
        plat::file_faults faults;
    };
    const full_disk_case cases[] = {{"the write", {0, ENOSPC, 0}}, {"the flush", {0, 0, ENOSPC}}};
    for (const full_disk_case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::set_file_faults(&c.faults);
        game_clock += 64;
        const int fixed = save_game_dialog(SAVE_TYPE_QUIT);
        const std::string told = text_buffer;
        g_answer = (dir_ / "Full.sav").string();
        const int chosen = save_game_dialog(-1);
        plat::set_file_faults(nullptr);
        EXPECT_EQ(fixed, 0);
        EXPECT_EQ(told, " Game NOT saved.\n Disk Full.\n quit.sav\n Press key to continue.\n");
        EXPECT_EQ(bytes_of("quit.sav"), before);
        EXPECT_EQ(chosen, 0);
        EXPECT_NE(std::string(text_buffer).find(" Disk Full.\n"), std::string::npos) << text_buffer;
        EXPECT_FALSE(std::filesystem::exists("Full.sav"));
        EXPECT_EQ(latest_save_setting(), "<none>");
        EXPECT_EQ(temporaries(), "");
    }
}

}  // namespace
