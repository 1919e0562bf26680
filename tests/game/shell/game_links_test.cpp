/** @file game_links_test.cpp The tests' game folders: a player's settings, saves, hall of fame and logs beside the game's data stay his whatever a test writes. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "plat/files.h"
#include "support/game_links.h"
#include "vorlak/core/log_file.h"

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

// A game folder a player has played in: the game's data, and his own files in the cases a
// player may have given them. The test's folder links the data; the program's writers, which
// write through a link, then write each of the player's names in it: his files stay as they were.
TEST(game_links, a_test_folder_links_the_game_data_and_none_of_a_player_s_files) {
    std::string templ = (fs::temp_directory_path() / "marro-links-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    const fs::path root = templ, played = root / "game", run = root / "run";
    fs::create_directories(played / "sounds");
    fs::create_directory(run);
    const std::set<std::string> data = {"marro00.scn", "menu.TXT", "names.txt", "stuff.pcx", "sound.so"};
    // The logs are appended to in place; the other files are replaced through a temporary.
    struct player_file {
        const char* name;
        bool log;
    };
    const player_file players[] = {{"Marrowdale.INI", false}, {"quit.sav", false},   {"autosave.SAV", false},
                                   {"My battle.sav", false},  {"HISCORE.DTA", false}, {"logfile.txt", true},
                                   {"vodnet.log", true},      {"VorlakNet.LOG", true}};
    for (const std::string& f : data) std::ofstream(played / f) << "data " << f;
    for (const player_file& f : players) std::ofstream(played / f.name) << "the player's own " << f.name;

    link_game_files(played, run);
    std::set<std::string> linked;
    for (const auto& e : fs::directory_iterator(run)) {
        EXPECT_TRUE(e.is_symlink()) << e.path();
        linked.insert(e.path().filename().string());
    }
    EXPECT_EQ(linked, data);

    for (const player_file& f : players) {
        SCOPED_TRACE(f.name);
        const std::string path = (run / f.name).string();
        if (f.log) {
            vorlak::log_file log(path.c_str());  // emptied at its start, as the program's logs are
            log.write("a test's line", nullptr, 1, 2, 3);
        } else {
            EXPECT_TRUE(plat::write_whole_file(path.c_str(), "the test's", 10));
        }
        EXPECT_EQ(bytes_of(played / f.name), std::string("the player's own ") + f.name);
        EXPECT_FALSE(fs::is_symlink(run / f.name));
    }
    fs::remove_all(root);
}
