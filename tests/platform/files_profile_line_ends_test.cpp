/** @file files_profile_line_ends_test.cpp A settings file's line ends: each line keeps its own, a new line takes the file's most common one, and a lone CR ends a line. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files_temp_dir.h"
#include "plat/profile.h"

namespace files_profile_line_ends_test {

constexpr const char* FILE_NAME = "Marrowdale.INI";

class files_profile_line_ends : public temp_dir_test {};

struct line_end_case {
    const char* what;
    std::string before;
    const char* key;    ///< written into section "a" (null: the section is removed)
    const char* value;  ///< null: the key is removed
    std::string after;
};

// The writer changes only the lines it writes: every other line keeps its end byte for byte,
// whatever the other lines end with, and a new line ends as most lines of the file do.
TEST_F(files_profile_line_ends, each_line_keeps_its_own_end_and_a_new_line_takes_the_most_common) {
    const line_end_case cases[] = {
        {"LF lines and one CR LF line, a value changed", "[a]\nx=1\r\ny=2\nz=3\n", "y", "5", "[a]\nx=1\r\ny=5\nz=3\n"},
        {"LF lines and one CR LF line, a key added", "[a]\nx=1\r\ny=2\n", "n", "4", "[a]\nx=1\r\ny=2\nn=4\n"},
        {"CR LF lines and one LF line, a key added", "[a]\r\nx=1\ny=2\r\n", "n", "4", "[a]\r\nx=1\ny=2\r\nn=4\r\n"},
        {"CR LF lines and one LF line, a key removed", "[a]\r\nx=1\ny=2\r\nz=3\r\n", "y", nullptr, "[a]\r\nx=1\nz=3\r\n"},
        {"a last line without an end, its value changed", "[a]\r\nx=1", "x", "2", "[a]\r\nx=2"},
        {"a last line without an end, a key added after it", "[a]\nx=1\nw=0", "y", "2", "[a]\nx=1\nw=0\ny=2\n"},
        {"a new section after a last line without an end", "[b]\r\nx=1", "k", "v", "[b]\r\nx=1\r\n\r\n[a]\r\nk=v\r\n"},
        {"a section removed, the lines around it kept", "[b]\nx=1\r\n[a]\r\nk=v\r\n[c]\ny=2", nullptr, nullptr,
         "[b]\nx=1\r\n[c]\ny=2"},
        {"lone CRs, a value changed", "[a]\rx=1\ry=2\r", "y", "3", "[a]\rx=1\ry=3\r"},
        {"lone CRs, a key added", "[a]\rx=1\ry=2\r", "n", "4", "[a]\rx=1\ry=2\rn=4\r"},
        {"lone CRs beside a CR LF, a key added", "[a]\rx=1\r\ny=2\rz=3\r", "n", "4", "[a]\rx=1\r\ny=2\rz=3\rn=4\r"},
        {"a new file", "", "k", "v", "[a]\r\nk=v\r\n"},
    };
    for (const line_end_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before.empty()) {
            std::remove(FILE_NAME);
        } else {
            put(FILE_NAME, c.before);
        }
        ASSERT_TRUE(plat::write_private_profile_string("a", c.key, c.value, FILE_NAME));
        EXPECT_EQ(::testing::PrintToString(get(FILE_NAME)), ::testing::PrintToString(c.after));
    }
}

// An old Mac editor ends its lines with a CR alone: every key of such a file is read, and a
// write finds the key it changes instead of adding a second behind the old bytes.
TEST_F(files_profile_line_ends, a_file_of_lone_crs_is_read_line_by_line) {
    const std::string mac = "[Tolvane's Marrowdale]\rInterface Pref.=-2147483647\rMaster Volume=3\r\r[Other]\rKey=9\r";
    put(FILE_NAME, mac);
    EXPECT_EQ(plat::get_private_profile_int("Tolvane's Marrowdale", "Interface Pref.", 0, FILE_NAME), -2147483647);
    EXPECT_EQ(plat::get_private_profile_int("Tolvane's Marrowdale", "Master Volume", 0, FILE_NAME), 3);
    EXPECT_EQ(plat::get_private_profile_int("Other", "Key", 0, FILE_NAME), 9);
    char names[64] = {};
    const uint32_t n = plat::get_private_profile_string(nullptr, nullptr, "", names, sizeof names, FILE_NAME);
    EXPECT_EQ(std::string(names, n + 1), std::string("Tolvane's Marrowdale\0Other\0\0", 28));
    ASSERT_TRUE(plat::write_private_profile_string("Tolvane's Marrowdale", "Master Volume", "1", FILE_NAME));
    std::string expected = mac;
    expected.replace(expected.find("Volume=3"), 8, "Volume=1");
    EXPECT_EQ(::testing::PrintToString(get(FILE_NAME)), ::testing::PrintToString(expected));
}


// An editor may leave a byte-order mark before a section header in the middle of the file (a
// section pasted from another text): the section is found by reader and writer alike, so its
// settings are read and a write changes the key in place instead of appending a second section.
TEST_F(files_profile_line_ends, a_mark_before_a_section_header_anywhere_hides_no_section) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"at the file's start", bom + "[Tolvane's Marrowdale]\r\nWindowed Mode=1\r\n"},
        {"in the middle", "[Other]\r\nKey=9\r\n" + bom + "[Tolvane's Marrowdale]\r\nWindowed Mode=1\r\n"},
        {"two marks and blanks", "; mine\n  " + bom + bom + " [Tolvane's Marrowdale]\nWindowed Mode=1\n"},
        {"lone CRs", "[Other]\rKey=9\r" + bom + "[Tolvane's Marrowdale]\rWindowed Mode=1\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(FILE_NAME, c.file);
        EXPECT_EQ(plat::get_private_profile_int("Tolvane's Marrowdale", "Windowed Mode", 0, FILE_NAME), 1);
        ASSERT_TRUE(plat::write_private_profile_string("Tolvane's Marrowdale", "Windowed Mode", "0", FILE_NAME));
        std::string want = c.file;
        want.replace(want.find("Windowed Mode=1"), 15, "Windowed Mode=0");
        EXPECT_EQ(::testing::PrintToString(get(FILE_NAME)), ::testing::PrintToString(want));
    }
}
}  // namespace files_profile_line_ends_test
