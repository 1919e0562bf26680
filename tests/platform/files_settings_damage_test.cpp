/** @file files_settings_damage_test.cpp Settings files that cannot be read as text, damaged lines among good ones, what the writer keeps of a file, and a replaced file's owner and mode. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "files_temp_dir.h"
#include "plat/file_replace.h"
#include "plat/files.h"
#include "plat/profile.h"

namespace files_settings_damage_test {

namespace fs = std::filesystem;

constexpr const char* SECTION = "Tolvane's Marrowdale";
constexpr const char* FILE_NAME = "Marrowdale.INI";
const std::string GOOD = "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483647\r\n";

class files_settings_damage : public temp_dir_test {};

int32_t prefs() { return plat::get_private_profile_int(SECTION, "Interface Pref.", 0, FILE_NAME); }

struct unreadable_case {
    const char* name;
    std::function<void()> make;
    int error;
};

// Every one of these reads as no settings at all, is told as unreadable with its reason,
// and is never replaced by a write that could not see what it held.
TEST_F(files_settings_damage, a_file_that_is_no_settings_text_is_told_with_its_reason_and_kept) {
    const unreadable_case cases[] = {
        {"UTF-16", [] { put(FILE_NAME, std::string("\xFF\xFE[\0T\0]\0\r\0\n\0", 12)); }, EILSEQ},
        {"a NUL in a key", [] { put(FILE_NAME, std::string("[Tolvane's Marrowdale]\r\nInterface\0Pref.=5\r\n", 44)); }, EILSEQ},
        {"UTF-16 big-endian", [] { put(FILE_NAME, std::string("\xFE\xFF\0[\0T\0]\0\r\0\n", 12)); }, EILSEQ},
        {"binary garbage", [] { put(FILE_NAME, std::string("\x01\x02\x9b\x00garbage\x04\x05", 13)); }, EILSEQ},
        {"over 1 MiB", [] { put(FILE_NAME, GOOD + std::string(plat::PROFILE_MAX_BYTES, ';')); }, EFBIG},
        {"a folder", [] { fs::create_directory(FILE_NAME); }, EISDIR},
        {"a pipe", [] { ASSERT_EQ(::mkfifo(FILE_NAME, 0644), 0); }, ENODEV},
        {"a link to a device", [] { fs::create_symlink("/dev/null", FILE_NAME); }, ENODEV},
        {"a link loop", [] {
             fs::create_symlink("b.ini", FILE_NAME);
             fs::create_symlink(FILE_NAME, "b.ini");
         }, ELOOP},
        {"a link to nothing", [] { fs::create_symlink("gone/nowhere.ini", FILE_NAME); }, ENOENT},
    };
    for (const unreadable_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(FILE_NAME, ec);
        fs::remove("b.ini", ec);
        c.make();
        const bool is_link = fs::is_symlink(FILE_NAME);
        const std::string before = is_link || !fs::is_regular_file(FILE_NAME) ? "" : get(FILE_NAME);
        int error = -1;
        EXPECT_EQ(plat::private_profile_status(FILE_NAME, error), plat::profile_status::unreadable);
        EXPECT_EQ(error, c.error) << plat::file_error_text(error);
        EXPECT_EQ(prefs(), 0);
        if (c.error != ENOENT) {
            // The writer follows a link to nothing and makes the file it names; the rest are kept.
            errno = 0;
            EXPECT_FALSE(plat::write_private_profile_string(SECTION, "Master Volume", "3", FILE_NAME));
            EXPECT_EQ(errno, c.error);
        }
        if (!before.empty()) {
            EXPECT_EQ(get(FILE_NAME), before);
        }
        EXPECT_EQ(fs::is_symlink(FILE_NAME), is_link);
    }
    fs::remove_all(FILE_NAME);
    int error = -1;
    EXPECT_EQ(plat::private_profile_status(FILE_NAME, error), plat::profile_status::missing);
    EXPECT_EQ(error, 0);
}

// An editor that begins its texts with a byte-order mark leaves the settings readable, and so
// does one that puts a second mark before the first; the marks stay where they were when a
// key is written, and the key goes into the section that was read, not a second one.
TEST_F(files_settings_damage, byte_order_marks_are_passed_over_and_kept) {
    for (const std::string& marks : {std::string("\xEF\xBB\xBF"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF")}) {
        SCOPED_TRACE(marks.size() / 3);
        put(FILE_NAME, marks + GOOD);
        int error = -1;
        EXPECT_EQ(plat::private_profile_status(FILE_NAME, error), plat::profile_status::readable);
        EXPECT_EQ(prefs(), -2147483647);
        ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Master Volume", "3", FILE_NAME));
        EXPECT_EQ(get(FILE_NAME), marks + GOOD + "Master Volume=3\r\n");
        EXPECT_EQ(prefs(), -2147483647);
    }
}

struct damaged_line_case {
    const char* name;
    std::string before;       ///< lines before the game's section
    std::string after;        ///< lines after its intact keys
    const char* damaged_key;  ///< a key that only the damaged line names
};

// One stray byte spoils its own line and no other: the intact keys are read, the damaged
// line's key reads as missing, and a write changes its own line and keeps the damaged one
// byte for byte.
TEST_F(files_settings_damage, a_line_with_a_control_byte_is_passed_over_and_kept) {
    const damaged_line_case cases[] = {
        {"a comment", "; kept by the player \x01 on a Sunday\r\n", "", "Note"},
        {"a line of garbage", std::string("\x01\x9b\x02garbage\x7f\x03\r\n"), "", "garbage"},
        {"a key's value", "", "Net Name=Ha\x02le\r\n", "Net Name"},
        {"a key's name", "", "Text\x7fOnTop=1\r\n", "TextOnTop"},
        {"a section header", "", "[Tolvane's\x01 Marrowdale]\r\nTextOnTop=1\r\n", "TextOnTop"},
        {"a line ending in one", "", "Latest Save=a.sav\x04\r\n", "Latest Save"},
    };
    for (const damaged_line_case& c : cases) {
        SCOPED_TRACE(c.name);
        put(FILE_NAME, c.before + GOOD + "Master Volume=3\r\n" + c.after);
        int error = -1;
        EXPECT_EQ(plat::private_profile_status(FILE_NAME, error), plat::profile_status::readable);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(prefs(), -2147483647);
        EXPECT_EQ(plat::get_private_profile_int(SECTION, "Master Volume", 2, FILE_NAME), 3);
        EXPECT_EQ(plat::get_private_profile_int(SECTION, c.damaged_key, 77, FILE_NAME), 77);
        ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Master Volume", "4", FILE_NAME));
        EXPECT_EQ(get(FILE_NAME), c.before + GOOD + "Master Volume=4\r\n" + c.after);
        // The damaged line's own key, written, is a new line of its own beside it.
        ASSERT_TRUE(plat::write_private_profile_string(SECTION, c.damaged_key, "5", FILE_NAME));
        EXPECT_EQ(plat::get_private_profile_int(SECTION, c.damaged_key, 77, FILE_NAME), 5);
        const std::string now = get(FILE_NAME);
        EXPECT_NE(now.find(c.before + GOOD), std::string::npos) << now;
        if (!c.after.empty()) {
            EXPECT_NE(now.find(c.after), std::string::npos) << now;
        }
    }
}

// What the writer writes is read back as it was written: a name or value that would make its
// own line a damaged one is refused and the file left as it is.
TEST_F(files_settings_damage, a_write_that_would_damage_its_line_is_refused) {
    put(FILE_NAME, GOOD);
    const char* const bad[][3] = {
        {SECTION, "Net Name", "Ha\x01le"},
        {SECTION, "Net\x1bName", "Hale"},
        {"Other\x7f", "Key", "1"},
        {SECTION, "Net Name", "tail\x1a"},
    };
    for (const auto& w : bad) {
        errno = 0;
        EXPECT_FALSE(plat::write_private_profile_string(w[0], w[1], w[2], FILE_NAME)) << w[1] << '=' << w[2];
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(get(FILE_NAME), GOOD);
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Net Name", "Ha\tle", FILE_NAME));
    char out[32];
    plat::get_private_profile_string(SECTION, "Net Name", "", out, sizeof out, FILE_NAME);
    EXPECT_STREQ(out, "Ha\tle");
}

// What follows an end-of-text mark is not read, but it is the player's: a write keeps it.
TEST_F(files_settings_damage, a_write_keeps_everything_after_an_end_of_text_mark) {
    const std::string after = std::string("\x1A") + "[Later]\r\nKey=1\r\n; a comment\r\n" + std::string(4000, 'g');
    put(FILE_NAME, GOOD + after);
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Master Volume", "3", FILE_NAME));
    EXPECT_EQ(get(FILE_NAME), GOOD + "Master Volume=3\r\n" + after);
    EXPECT_EQ(plat::get_private_profile_int("Later", "Key", 7, FILE_NAME), 7);
}

// A file the reader takes at its bound is never made larger than the reader takes.
TEST_F(files_settings_damage, what_the_writer_writes_the_reader_reads) {
    std::string full = GOOD + "; ";
    full += std::string(plat::PROFILE_MAX_BYTES - full.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(full.size(), plat::PROFILE_MAX_BYTES);
    put(FILE_NAME, full);
    EXPECT_EQ(prefs(), -2147483647) << "a file of exactly the bound is read";
    errno = 0;
    EXPECT_FALSE(plat::write_private_profile_string(SECTION, "Master Volume", "3", FILE_NAME));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(get(FILE_NAME), full);
    // A change that keeps the size is taken, and still read.
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Interface Pref.", "-2147483646", FILE_NAME));
    EXPECT_EQ(fs::file_size(FILE_NAME), plat::PROFILE_MAX_BYTES);
    EXPECT_EQ(prefs(), -2147483646);
}

struct writable_case {
    const char* name;
    std::function<void()> make;
    plat::file_faults faults;
    int error;  ///< 0: a write would be taken
};

// Whether a write would be taken is found out with the writer's own temporary and leaves the
// folder as it was: no settings file made or changed, no temporary left beside it.
TEST_F(files_settings_damage, a_trial_write_answers_as_the_write_would_and_changes_nothing) {
    const writable_case cases[] = {
        {"no file yet", [] {}, {}, 0},
        {"a file", [] { put(FILE_NAME, GOOD); }, {}, 0},
        {"a file with a damaged line", [] { put(FILE_NAME, "; \x01\r\n" + GOOD); }, {}, 0},
        {"a read-only file", [] {
             put(FILE_NAME, GOOD);
             fs::permissions(FILE_NAME, fs::perms::owner_read);
         }, {}, EACCES},
        {"a folder that takes no file", [] {}, {EACCES, 0, 0}, EACCES},
        {"a full disk", [] { put(FILE_NAME, GOOD); }, {0, ENOSPC, 0}, ENOSPC},
        {"a flush that fails", [] {}, {0, 0, EIO}, EIO},
        {"a folder of that name", [] { fs::create_directory(FILE_NAME); }, {}, EISDIR},
        {"no text", [] { put(FILE_NAME, std::string("[a]\0", 4)); }, {}, EILSEQ},
    };
    for (const writable_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::permissions(FILE_NAME, fs::perms::owner_all, ec);
        fs::remove_all(FILE_NAME, ec);
        c.make();
        const bool had_file = fs::is_regular_file(FILE_NAME);
        const std::string before = had_file ? get(FILE_NAME) : "";
        struct stat st_before {};
        ::stat(FILE_NAME, &st_before);
        plat::set_file_faults(&c.faults);
        errno = 0;
        const bool writable = plat::private_profile_writable(FILE_NAME);
        const int error = errno;
        plat::set_file_faults(nullptr);
        EXPECT_EQ(writable, c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << plat::file_error_text(error);
        }
        EXPECT_EQ(fs::is_regular_file(FILE_NAME), had_file);
        if (had_file) {
            EXPECT_EQ(get(FILE_NAME), before);
            struct stat st {};
            ASSERT_EQ(::stat(FILE_NAME, &st), 0);
            EXPECT_EQ(st.st_ino, st_before.st_ino) << "the file was replaced";
        }
        for (const fs::directory_entry& e : fs::directory_iterator("."))
            EXPECT_TRUE(e.path().filename() == FILE_NAME) << "left behind: " << e.path().filename();
    }
}

struct owner_seen {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
};
owner_seen g_temp_seen;

void look_at_temp(const char* temp) {
    struct stat st {};
    ASSERT_EQ(::stat(temp, &st), 0);
    g_temp_seen = {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// A file of another owner stays that owner's, with its group and mode, and its new content
// is never more open than the old while it is being written.
TEST_F(files_settings_damage, a_replaced_file_keeps_its_owner_group_and_mode_from_the_first_byte) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    put("quit.sav", "old");
    ASSERT_EQ(::chown("quit.sav", 1234, 2345), 0);
    ASSERT_EQ(::chmod("quit.sav", 0640), 0);
    ASSERT_EQ(plat::replace_file("quit.sav", "new save", 8, look_at_temp), 0);
    EXPECT_EQ(g_temp_seen.uid, 1234u);
    EXPECT_EQ(g_temp_seen.gid, 2345u);
    EXPECT_EQ(g_temp_seen.mode, 0640u);
    struct stat st {};
    ASSERT_EQ(::stat("quit.sav", &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(get("quit.sav"), "new save");
    // The settings writer goes the same way.
    put(FILE_NAME, GOOD);
    ASSERT_EQ(::chown(FILE_NAME, 1234, 2345), 0);
    ASSERT_EQ(::chmod(FILE_NAME, 0600), 0);
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Master Volume", "3", FILE_NAME));
    ASSERT_EQ(::stat(FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace files_settings_damage_test
