/** @file files_mapping_test.cpp Files mapped into memory: creation, saving, cutting and the read-only fall-back. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "files_temp_dir.h"
#include "plat/files.h"

namespace {

class files_mapping : public temp_dir_test {};

TEST_F(files_mapping, a_new_file_is_zero_filled_and_keeps_what_is_written) {
    plat::file_mapping m;
    ASSERT_TRUE(plat::map_new_file("Game.SAV", 100, true, m));
    ASSERT_NE(m.view, nullptr);
    EXPECT_EQ(m.size, 100u);
    EXPECT_FALSE(m.read_only);
    const auto* bytes = static_cast<const unsigned char*>(m.view);
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memcpy(m.view, "battle", 6);
    plat::unmap_file(m);
    EXPECT_EQ(m.view, nullptr);
    EXPECT_EQ(m.handle, -1);
    EXPECT_EQ(get("Game.SAV"), std::string("battle") + std::string(94, '\0'));
}

TEST_F(files_mapping, an_existing_file_is_mapped_in_full_and_changes_are_saved) {
    put("MAP.DAT", "0123456789");
    plat::file_mapping m;
    ASSERT_TRUE(plat::map_file("map.dat", false, m));
    EXPECT_EQ(m.size, 10u);
    EXPECT_EQ(std::string(static_cast<const char*>(m.view), 10), "0123456789");
    static_cast<char*>(m.view)[9] = 'X';
    plat::unmap_file(m);
    EXPECT_EQ(get("MAP.DAT"), "012345678X");
}

TEST_F(files_mapping, truncation_cuts_the_file_where_asked) {
    plat::file_mapping m;
    ASSERT_TRUE(plat::map_new_file("cut.bin", 100, false, m));
    std::memset(m.view, 'a', 100);
    EXPECT_TRUE(plat::unmap_and_truncate(m, 40));
    EXPECT_EQ(m.view, nullptr);
    EXPECT_EQ(get("cut.bin"), std::string(40, 'a'));

    ASSERT_TRUE(plat::map_file("cut.bin", false, m));
    EXPECT_FALSE(plat::unmap_and_truncate(m, 41));  // past the end: closed, not cut
    EXPECT_EQ(m.handle, -1);
    EXPECT_EQ(get("cut.bin"), std::string(40, 'a'));
}

TEST_F(files_mapping, what_cannot_be_mapped_leaves_the_record_empty) {
    put("empty.bin", "");
    std::filesystem::create_directory("folder");
    plat::file_mapping m;
    EXPECT_FALSE(plat::map_file("empty.bin", false, m));
    EXPECT_FALSE(plat::map_file("missing.bin", false, m));
    EXPECT_FALSE(plat::map_file("folder", false, m));
    EXPECT_FALSE(plat::map_file(nullptr, false, m));
    EXPECT_FALSE(plat::map_new_file("zero.bin", 0, false, m));
    EXPECT_EQ(get("zero.bin"), "<missing>");
    EXPECT_FALSE(plat::map_new_file("no\\folder.bin", 10, false, m));
    EXPECT_EQ(m.view, nullptr);
    EXPECT_EQ(m.handle, -1);
    plat::unmap_file(m);  // closing an empty record is harmless
}

// Maps a file that lies, read-only, in a read-only folder. Returns a code for the parent:
// 0 all as expected, other values name the failed step.
int map_read_only_file() {
    plat::file_mapping m;
    if (!plat::map_file("ro\\DATA.BIN", true, m)) return 1;
    if (!m.read_only) return 2;
    if (std::string(static_cast<const char*>(m.view), m.size) != "original") return 3;
    static_cast<char*>(m.view)[0] = 'O';  // the view is writable even so
    if (static_cast<const char*>(m.view)[0] != 'O') return 4;
    if (plat::unmap_and_truncate(m, 2)) return 5;  // a private view never cuts the file
    if (plat::map_new_file("ro\\new.bin", 10, false, m)) return 6;
    return 0;
}

TEST_F(files_mapping, a_read_only_file_in_a_read_only_folder_is_still_readable) {
    put("ro/data.bin", "original");
    ::chmod("ro/data.bin", 0444);
    ::chmod("ro", 0555);
    int code = 0;
    if (::geteuid() == 0) {
        // The super-user may write anything: check the fall-back as an ordinary user.
        ::chmod(dir_.c_str(), 0755);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
            ::_exit(map_read_only_file());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        code = WEXITSTATUS(status);
    } else {
        code = map_read_only_file();
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(get("ro/data.bin"), "original");
}

}  // namespace
