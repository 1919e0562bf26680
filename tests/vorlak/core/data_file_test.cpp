/** @file data_file_test.cpp Finding data files in the current directory and the second root. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files_temp_dir.h"
#include "vorlak/core/data_file.h"

using namespace vorlak;

namespace {

class data_files : public temp_dir_test {
protected:
    void TearDown() override {
        // The second root outlives a test, so it is cleared here; the first test expects it to be
        // empty at its start.
        set_second_root(nullptr);
        temp_dir_test::TearDown();
    }
    // Builds the full path with the spelling on disk, which is what the lookups are expected to
    // return.
    std::string here(const std::string& rel) { return (std::filesystem::current_path() / rel).string(); }
};

// Requests use backslashes and a different letter case from the files, so each hit also proves
// that matching ignores both.
TEST_F(data_files, the_current_directory_comes_first_then_the_second_root) {
    put("sound/Cannon.WAV", "here");
    put("cd/sound/cannon.wav", "there");
    put("cd/sound/bugle.wav", "there");
    EXPECT_STREQ(second_root(), "");
    const char* p = locate_data_file("SOUND\\cannon.wav");
    ASSERT_NE(p, nullptr);
    // The file in the current directory wins over the one under "cd", and the result has the case
    // on disk, not that of the request.
    EXPECT_EQ(std::string(p), here("sound/Cannon.WAV"));
    EXPECT_EQ(locate_data_file("sound\\bugle.wav"), nullptr);  // no second root yet

    set_second_root((here("cd") + "\\").c_str());
    p = locate_data_file("sound\\BUGLE.WAV");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), here("cd/sound/bugle.wav"));
    // The last path found can also be fetched separately.
    EXPECT_STREQ(data_file_path(), p);
    set_second_root(here("cd").c_str());  // a root without its separator works too
    ASSERT_NE(locate_data_file("sound\\bugle.wav"), nullptr);
    EXPECT_EQ(locate_data_file("sound\\drum.wav"), nullptr);
    EXPECT_EQ(locate_data_file("sound"), nullptr);  // a folder is no data file
    EXPECT_EQ(locate_data_file(nullptr), nullptr);
}

TEST_F(data_files, paths_longer_than_256_characters_are_whole) {
    std::string deep;
    // Twelve folders make 314 characters, so even the relative path is past 256 before the file
    // name is added.
    for (int i = 0; i < 12; ++i) deep += "folder_with_a_long_name_" + std::to_string(i) + "/";
    put(deep + "map.dat", "m");
    std::string dos = deep;
    for (char& c : dos)
        if (c == '/') c = '\\';
    const char* p = locate_data_file((dos + "MAP.DAT").c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_GT(std::string(p).size(), 256u);
    EXPECT_EQ(std::string(p), here(deep + "map.dat"));
}

}  // namespace
