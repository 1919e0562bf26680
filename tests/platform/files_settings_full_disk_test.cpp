/** @file files_settings_full_disk_test.cpp A trial write of settings on a disk that is really full. */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "files_temp_dir.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "support/full_disk.h"

namespace files_settings_full_disk_test {

namespace fs = std::filesystem;

class files_settings_full_disk : public temp_dir_test {};

// A missing or empty settings file is written in no bytes, which a full disk still takes: the
// trial tries the keys that are to be written, and the full disk refuses them.
TEST_F(files_settings_full_disk, a_trial_of_the_keys_to_be_written_is_refused_on_a_full_disk) {
    const plat::profile_entry entries[] = {{"Interface Pref.", "-2147483648"}, {"Master Volume", "2"}};
    for (const bool empty_file : {false, true}) {
        SCOPED_TRACE(empty_file ? "an empty settings file" : "no settings file");
        const fs::path folder = dir_ / (empty_file ? "empty" : "none");
        full_disk_folder disk(folder);
        if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
        const std::string file = (folder / "Marrowdale.INI").string();
        if (empty_file) put(file, "");
        ASSERT_TRUE(disk.fill());
        errno = 0;
        EXPECT_FALSE(plat::private_profile_writable(file.c_str(), "Tolvane's Marrowdale", entries, 2));
        EXPECT_EQ(errno, ENOSPC) << plat::file_error_text(errno);
        // Nothing is left of the trial: the file as it was, no temporary beside it.
        EXPECT_EQ(get(file), empty_file ? "" : "<missing>");
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "filler.bin" || name == "Marrowdale.INI") << "left behind: " << name;
        }
    }
}

}  // namespace files_settings_full_disk_test
