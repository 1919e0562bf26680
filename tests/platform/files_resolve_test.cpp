/** @file files_resolve_test.cpp The one resolver of file names: separators, ".\" prefixes and case matching. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files_temp_dir.h"
#include "plat/files.h"

namespace {

class files_resolve : public temp_dir_test {};

TEST_F(files_resolve, dos_names_find_host_files_whatever_their_case) {
    put("menu.txt", "m");
    put("Data/Sub/Pic.PCX", "p");
    put("video/intro.avi", "v");
    struct entry {
        const char* name;
        const char* expected;
    };
    const entry cases[] = {
        {"menu.txt", "menu.txt"},
        {"MENU.TXT", "menu.txt"},
        {".\\MENU.TXT", "menu.txt"},
        {".\\.\\menu.TXT", "menu.txt"},
        {"./Menu.Txt", "menu.txt"},
        {"data\\sub\\pic.pcx", "Data/Sub/Pic.PCX"},
        {"DATA/SUB/PIC.PCX", "Data/Sub/Pic.PCX"},
        {"Video\\INTRO.AVI", "video/intro.avi"},
        // A new file in an existing folder keeps its own spelling, the folder is found.
        {"DATA\\New.TXT", "Data/New.TXT"},
        // Nothing below a missing folder can be matched: the name stays as written.
        {"missing\\Sub\\menu.txt", "missing/Sub/menu.txt"},
        {"menu.txt\\x", "menu.txt/x"},
        {".\\", "."},
    };
    for (const entry& c : cases) EXPECT_EQ(plat::resolve_path(c.name), c.expected) << c.name;
}

TEST_F(files_resolve, absolute_paths_are_matched_component_by_component) {
    put("Maps/Heights.TXT", "h");
    const std::string asked = dir_.string() + "/MAPS/heights.txt";
    EXPECT_EQ(plat::resolve_path(asked.c_str()), dir_.string() + "/Maps/Heights.TXT");
    EXPECT_EQ(plat::current_directory(), std::filesystem::current_path().string());
}

TEST_F(files_resolve, exact_name_wins_and_several_case_variants_resolve_the_same_way_every_time) {
    put("Menu.txt", "1");
    put("MENU.TXT", "2");
    EXPECT_EQ(plat::resolve_path("Menu.txt"), "Menu.txt");
    EXPECT_EQ(plat::resolve_path("MENU.TXT"), "MENU.TXT");
    // Neither is exact: the byte-wise smallest spelling, independent of directory order.
    EXPECT_EQ(plat::resolve_path("menu.txt"), "MENU.TXT");
}

TEST_F(files_resolve, null_and_empty_names_resolve_to_nothing) {
    EXPECT_EQ(plat::resolve_path(nullptr), "");
    EXPECT_EQ(plat::resolve_path(""), "");
    EXPECT_FALSE(plat::file_exists(nullptr));
    EXPECT_EQ(plat::file_size(""), -1);
    EXPECT_FALSE(plat::remove_file(nullptr));
}

TEST_F(files_resolve, queries_go_through_the_resolver) {
    put("Saves/GAME1.SAV", "12345");
    EXPECT_TRUE(plat::file_exists("saves\\game1.sav"));
    EXPECT_FALSE(plat::file_exists("saves"));  // a folder is not a file
    EXPECT_TRUE(plat::directory_exists(".\\SAVES"));
    EXPECT_FALSE(plat::directory_exists("saves\\game1.sav"));
    EXPECT_EQ(plat::file_size("SAVES\\Game1.sav"), 5);
    EXPECT_EQ(plat::file_size("saves\\game2.sav"), -1);
    EXPECT_TRUE(plat::remove_file("saves\\GAME1.sav"));
    EXPECT_EQ(get("Saves/GAME1.SAV"), "<missing>");
    EXPECT_FALSE(plat::remove_file("saves\\GAME1.sav"));
}

}  // namespace
