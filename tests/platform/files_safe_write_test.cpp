/** @file files_safe_write_test.cpp Files a player keeps, written and read safely: links, read-only files, access lists, pipes, killed writes, oversized files. */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files_temp_dir.h"
#include "plat/file_replace.h"
#include "plat/files.h"
#include "plat/profile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* SECTION = "Tolvane's Marrowdale";

// A pipe that nobody writes would hold a blocking open for ever: the process is stopped by
// the alarm instead, which fails the test rather than hanging the suite.
struct hang_guard {
    hang_guard() { ::alarm(20); }
    ~hang_guard() { ::alarm(0); }
};

/// A process number that belonged to a process that has ended: a killed writer's.
pid_t gone_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string temporaries_left() {
    std::string names;
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        if (e.path().filename().string().find(".tmp") != std::string::npos ||
            e.path().filename().string().find(".INI.") != std::string::npos)
            names += e.path().filename().string() + " ";
    return names;
}

mode_t mode_of(const char* path) {
    struct stat st {};
    ::lstat(path, &st);
    return st.st_mode;
}

class files_safe_write : public temp_dir_test {};

// The settings file is written as saves are, by whichever of the two writers does it.
struct writer_case {
    const char* name;
    bool (*write)(const char* file);
};

bool write_setting(const char* file) { return plat::write_private_profile_string(SECTION, "Master Volume", "3", file); }
bool write_whole(const char* file) { return plat::write_whole_file(file, "Master Volume=3\n", 16); }

const writer_case WRITERS[] = {{"profile", write_setting}, {"whole file", write_whole}};

TEST_F(files_safe_write, a_link_keeps_pointing_at_the_file_it_names_and_that_file_is_written) {
    for (const writer_case& w : WRITERS) {
        SCOPED_TRACE(w.name);
        fs::remove_all("keep");
        fs::create_directory("keep");
        put("keep/real.ini", "[x]\nA=1\n");
        fs::remove("Marrowdale.INI");
        fs::create_symlink("keep/real.ini", "Marrowdale.INI");
        ASSERT_TRUE(w.write("Marrowdale.INI"));
        EXPECT_TRUE(fs::is_symlink("Marrowdale.INI"));
        EXPECT_EQ(fs::read_symlink("Marrowdale.INI"), fs::path("keep/real.ini"));
        EXPECT_NE(get("keep/real.ini").find("Master Volume=3"), std::string::npos);
        EXPECT_EQ(temporaries_left(), "");
    }
}

TEST_F(files_safe_write, permissions_are_kept_and_a_read_only_file_is_refused_unchanged) {
    for (const writer_case& w : WRITERS) {
        SCOPED_TRACE(w.name);
        put("Marrowdale.INI", "[x]\nA=1\n");
        ASSERT_EQ(::chmod("Marrowdale.INI", 0600), 0);
        ASSERT_TRUE(w.write("Marrowdale.INI"));
        EXPECT_EQ(mode_of("Marrowdale.INI") & 0777, 0600u);

        put("Marrowdale.INI", "[x]\nA=1\n");
        ASSERT_EQ(::chmod("Marrowdale.INI", 0444), 0);
        errno = 0;
        EXPECT_FALSE(w.write("Marrowdale.INI"));
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(plat::file_error_text(errno), "the file is read-only or may not be written");
        EXPECT_EQ(get("Marrowdale.INI"), "[x]\nA=1\n");
        EXPECT_EQ(mode_of("Marrowdale.INI") & 0777, 0444u);
        ::chmod("Marrowdale.INI", 0644);
        EXPECT_EQ(temporaries_left(), "");
    }
}

TEST_F(files_safe_write, the_next_write_removes_what_a_killed_write_left_behind) {
    const std::string stale = ".Marrowdale.INI." + std::to_string(gone_process()) + ".7.12345.tmp";
    put(stale, "[half a file");
    // A temporary of a writer that is still at work is its own.
    const std::string busy = ".Marrowdale.INI." + std::to_string(::getppid()) + ".1.1.tmp";
    put(busy, "[x]");
    ASSERT_TRUE(write_setting("Marrowdale.INI"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(busy));
    fs::remove(busy);
    EXPECT_EQ(temporaries_left(), "");
    EXPECT_EQ(plat::get_private_profile_int(SECTION, "Master Volume", 0, "Marrowdale.INI"), 3);
}

// Whatever a name stands for when it is no regular file, nothing is written over it.
TEST_F(files_safe_write, pipes_and_link_loops_are_refused_and_left_as_they_are) {
    hang_guard guard;
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    fs::create_symlink("pipe", "to_pipe");
    fs::create_symlink("loop_b", "loop_a");
    fs::create_symlink("loop_a", "loop_b");
    fs::create_directory("folder");
    const struct {
        const char* name;
        int error;
        fs::file_type kept;
    } cases[] = {
        {"pipe", ENODEV, fs::file_type::fifo},
        {"to_pipe", ENODEV, fs::file_type::symlink},
        {"loop_a", ELOOP, fs::file_type::symlink},
        {"folder", EISDIR, fs::file_type::directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plat::replace_file(c.name, "data", 4), c.error);
        EXPECT_EQ(fs::symlink_status(c.name).type(), c.kept);
        errno = 0;
        EXPECT_FALSE(write_setting(c.name));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(fs::symlink_status(c.name).type(), c.kept);
    }
    EXPECT_EQ(fs::status("to_pipe").type(), fs::file_type::fifo);
    EXPECT_EQ(plat::file_error_text(ENODEV), "it is a pipe or a device, not a file");
    EXPECT_EQ(plat::file_error_text(ELOOP), "its links go round in a loop");
    EXPECT_EQ(temporaries_left(), "");
}

// Reading a pipe, a device or a folder returns at once with the reason.
TEST_F(files_safe_write, reads_refuse_what_is_no_file_without_waiting) {
    hang_guard guard;
    ASSERT_EQ(::mkfifo("quit.sav", 0644), 0);
    fs::create_symlink("/dev/zero", "zero.dta");
    fs::create_directory("folder.txt");
    const struct {
        const char* name;
        int error;
    } cases[] = {{"quit.sav", ENODEV}, {"QUIT.SAV", ENODEV}, {"zero.dta", ENODEV}, {"folder.txt", EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "old";
        errno = 0;
        EXPECT_FALSE(plat::read_whole_file(c.name, bytes, 1 << 20));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(bytes, "");
        for (const char* mode : {"r", "rb", "w", "ab", "r+b"}) {
            SCOPED_TRACE(mode);
            errno = 0;
            FILE* f = plat::open_file(c.name, mode);
            EXPECT_EQ(f, nullptr);
            if (f) std::fclose(f);
            EXPECT_EQ(errno, c.error);
        }
    }
    // Nothing a profile read asks of a pipe makes it wait either: every key its default.
    EXPECT_EQ(plat::get_private_profile_int(SECTION, "Master Volume", 2, "quit.sav"), 2);
}

// A settings file far beyond any real one is neither read whole nor written back.
TEST_F(files_safe_write, an_oversized_settings_file_reads_as_defaults_and_is_kept) {
    put("Marrowdale.INI", "[Tolvane's Marrowdale]\nMaster Volume=4\n");
    // Sparse: 300 MB that take no room on the disk.
    ASSERT_EQ(::truncate("Marrowdale.INI", 300l << 20), 0);
    EXPECT_EQ(plat::get_private_profile_int(SECTION, "Master Volume", 2, "Marrowdale.INI"), 2);
    errno = 0;
    EXPECT_FALSE(write_setting("Marrowdale.INI"));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(fs::file_size("Marrowdale.INI"), 300ull << 20);
    std::string head;
    EXPECT_FALSE(plat::read_whole_file("Marrowdale.INI", head, plat::PROFILE_MAX_BYTES));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(temporaries_left(), "");
    // A text-mode stream is bounded as well.
    ASSERT_EQ(::truncate("Marrowdale.INI", static_cast<off_t>(plat::TEXT_FILE_MAX_BYTES) + 1), 0);
    errno = 0;
    EXPECT_EQ(plat::open_file("Marrowdale.INI", "r"), nullptr);
    EXPECT_EQ(errno, EFBIG);
}

// An access list as the kernel keeps it in its extended attribute: a version word, then one
// (tag, permission, id) entry per line, in the order the system sorts them.
struct acl_entry {
    uint16_t tag;  ///< 0x01 owner, 0x02 a user, 0x04 the group, 0x08 a group, 0x10 mask, 0x20 others
    uint16_t perm;
    uint32_t id;   ///< a user's or group's number; 0xFFFFFFFF for the others
};
constexpr uint32_t NO_ID = 0xFFFFFFFFu;

std::string acl_bytes(const std::vector<acl_entry>& entries) {
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(2);
    for (const acl_entry& e : entries) {
        out += static_cast<char>(e.tag & 0xFF);
        out += static_cast<char>(e.tag >> 8);
        out += static_cast<char>(e.perm & 0xFF);
        out += static_cast<char>(e.perm >> 8);
        put32(e.id);
    }
    return out;
}

/// The access list of a file as "tag:id:perm" words, "<none>" when it has none.
std::string acl_of(const char* path, const char* attribute = "system.posix_acl_access") {
    char buffer[512];
    const ssize_t n = ::getxattr(path, attribute, buffer, sizeof buffer);
    if (n < 0) return errno == ENODATA ? "<none>" : std::string("<error ") + std::to_string(errno) + ">";
    std::string words;
    for (ssize_t at = 4; at + 8 <= n; at += 8) {
        const auto byte = [&](ssize_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(buffer[at + i])); };
        const uint32_t id = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
        words += std::to_string(byte(0) | byte(1) << 8) + ":" + (id == NO_ID ? std::string("-") : std::to_string(id)) +
                 ":" + std::to_string(byte(2) | byte(3) << 8) + " ";
    }
    return words;
}

/// Sets an access list, or says why the folder's file system cannot keep one.
bool set_acl(const char* path, const char* attribute, const std::vector<acl_entry>& entries, std::string& why) {
    const std::string bytes = acl_bytes(entries);
    if (::setxattr(path, attribute, bytes.data(), bytes.size(), 0) == 0) return true;
    why = std::string("the temporary folder's file system keeps no access lists (") + std::strerror(errno) + ")";
    return false;
}

// A save shared with one other user through its own list keeps that list: the other user
// still reads it, nobody else gains anything.
TEST_F(files_safe_write, a_files_own_access_list_is_kept) {
    const std::vector<acl_entry> list = {
        {0x01, 6, NO_ID}, {0x02, 4, 4242}, {0x04, 0, NO_ID}, {0x08, 6, 4343}, {0x10, 6, NO_ID}, {0x20, 0, NO_ID}};
    for (const writer_case& w : WRITERS) {
        SCOPED_TRACE(w.name);
        put("Marrowdale.INI", "[x]\nA=1\n");
        std::string why;
        if (!set_acl("Marrowdale.INI", "system.posix_acl_access", list, why)) GTEST_SKIP() << why;
        const std::string before = acl_of("Marrowdale.INI");
        ASSERT_EQ(before, "1:-:6 2:4242:4 4:-:0 8:4343:6 16:-:6 32:-:0 ");
        ASSERT_TRUE(w.write("Marrowdale.INI"));
        EXPECT_NE(get("Marrowdale.INI").find("Master Volume=3"), std::string::npos);
        EXPECT_EQ(acl_of("Marrowdale.INI"), before);
        EXPECT_EQ(mode_of("Marrowdale.INI") & 0777, 0660u);
        EXPECT_EQ(temporaries_left(), "");
    }
}

// In a folder whose default list opens new files to another user, a file that has no list of
// its own stays closed to him when it is replaced.
TEST_F(files_safe_write, a_folders_default_list_does_not_open_a_replaced_file) {
    for (const writer_case& w : WRITERS) {
        SCOPED_TRACE(w.name);
        fs::remove_all("shared");
        fs::create_directory("shared");
        put("shared/Marrowdale.INI", "[x]\nA=1\n");
        ASSERT_EQ(::chmod("shared/Marrowdale.INI", 0660), 0);
        std::string why;
        if (!set_acl("shared", "system.posix_acl_default", {{0x01, 7, NO_ID}, {0x02, 6, 4242}, {0x04, 5, NO_ID},
                                                            {0x10, 7, NO_ID}, {0x20, 5, NO_ID}}, why))
            GTEST_SKIP() << why;
        ASSERT_EQ(acl_of("shared/Marrowdale.INI"), "<none>");
        ASSERT_TRUE(w.write("shared/Marrowdale.INI"));
        EXPECT_NE(get("shared/Marrowdale.INI").find("Master Volume=3"), std::string::npos);
        EXPECT_EQ(acl_of("shared/Marrowdale.INI"), "<none>");
        EXPECT_EQ(mode_of("shared/Marrowdale.INI") & 0777, 0660u);
        // A file the writer makes anew takes the folder's list, as any new file there does.
        ASSERT_TRUE(w.write("shared/new.INI"));
        EXPECT_NE(acl_of("shared/new.INI").find("2:4242:6"), std::string::npos) << acl_of("shared/new.INI");
    }
}

}  // namespace
