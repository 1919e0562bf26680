/** @file files_safe_write_test.cpp Files a player keeps, written and read safely: links, read-only files, pipes, killed writes, oversized files. */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace
