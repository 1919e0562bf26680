/** @file log_file_test.cpp Plain-text log files and the library's general log. */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/files_temp_dir.h"
#include "plat/file_replace.h"
#include "vorlak/core/log_file.h"

using namespace vorlak;

namespace {

// Writes lines through a log_file object or the general log functions, then reads the whole file
// back with get and compares its exact text. Naming a log starts it empty and each accepted write
// adds one line, so the expected text is the full history since the name was set. Two switches
// outlive a single test, logging_off and the one behind enable_log, and the teardown puts both
// back before the base class cleans up. The file size test works in a forked child, so its limit
// and redirected stderr do not reach the other tests.
class log_files : public temp_dir_test {
protected:
    void TearDown() override {
        logging_off = false;
        enable_log(true);
        temp_dir_test::TearDown();
    }
};

TEST_F(log_files, each_write_appends_one_line) {
    put("net.log", "old contents\n");
    log_file net("NET.LOG");
    EXPECT_EQ(get("net.log"), "");  // naming the log empties its file
    net.write("send", "to", 1, -2, 3);
    net.write_values("ack", 4, 5, 6);
    // A null second text is left out together with its space, but a null first text keeps the
    // separator, so this line begins with a space: " 0 0 0".
    net.write(nullptr, nullptr, 0, 0, 0);
    // Hex values are padded to at least four digits and never cut: 0x1F gives 001f, 0x12345 keeps
    // its five digits, and -1 shows its 32-bit pattern ffffffff.
    net.write_hex("flags", "of", 0x1F, -1, 0x12345);
    net.write_hex("mask", nullptr, 0, 0xABCD, 7);
    EXPECT_EQ(get("net.log"),
              "send to 1 -2 3\n"
              "ack 4 5 6\n"
              " 0 0 0\n"
              "flags of 001f ffffffff 12345\n"
              "mask 0000 abcd 0007\n");
    net.clear();
    EXPECT_EQ(get("net.log"), "");
}

TEST_F(log_files, disabled_or_switched_off_logs_write_nothing) {
    log_file l("quiet.log");
    l.set_enabled(false);
    l.write("a", nullptr, 1, 2, 3);
    l.set_enabled(true);
    // The log itself is enabled again by now, so b and c are held back by logging_off alone.
    logging_off = true;
    l.write("b", nullptr, 1, 2, 3);
    l.write_hex("c", nullptr, 1, 2, 3);
    logging_off = false;
    l.write("d", nullptr, 1, 2, 3);
    EXPECT_EQ(get("quiet.log"), "d 1 2 3\n");

    log_file unnamed;
    unnamed.write("e", nullptr, 1, 2, 3);  // no name: nothing, no crash
    EXPECT_EQ(unnamed.file_name(), nullptr);
}

TEST_F(log_files, naming_errors_are_reported) {
    log_file l;
    EXPECT_EQ(l.set_name(nullptr), NULL_ARGUMENT);
    EXPECT_EQ(l.set_name("no\\such\\folder.log"), FILE_NOT_FOUND);
    // This line is not kept for later either: ok.log ends up with the second x line only.
    l.write("x", nullptr, 1, 2, 3);  // dropped
    EXPECT_EQ(l.set_name(".\\ok.log"), OK);
    l.write("x", nullptr, 1, 2, 3);
    EXPECT_EQ(get("ok.log"), "x 1 2 3\n");
}

// A log past the file size limit takes no line: the program goes on (the limit's signal is
// ignored, as the program does at its start) and says once on stderr why its log stays empty.
// The child's stderr is a pipe, which the limit leaves alone.
TEST_F(log_files, a_line_the_file_does_not_take_is_told_once_and_the_program_goes_on) {
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        plat::ignore_file_size_signal();
        log_file l("limited.log");
        // The braces leave the soft limit, rlim_cur, at 0, so even the first byte of a line is
        // refused.
        rlimit none{};
        none.rlim_max = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &none);
        l.write("first", nullptr, 1, 2, 3);
        l.write_hex("second", nullptr, 1, 2, 3);
        std::fprintf(stderr, "still running\n");
        ::_exit(std::ifstream("limited.log").peek() == EOF ? 0 : 2);
    }
    ::close(err[1]);
    std::string told;
    char buf[256];
    // read returns 0 only when no write end is left open, so the parent has to close its own
    // err[1] before this loop or it would wait forever.
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<size_t>(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a line reached the log";
    EXPECT_EQ(told, "limited.log: the log cannot be written: File too large\nstill running\n");
}

TEST_F(log_files, the_general_log_is_logfile_txt) {
    clear_log();
    log_values("move", 1, 2, 3);
    log("fire", "at", 4, 5, 6);
    log_hex_values("bits", 255, 0, 1);
    enable_log(false);
    log_values("hidden", 0, 0, 0);
    enable_log(true);
    log_hex("id", "of", 16, 0, 0);
    EXPECT_EQ(get("logfile.txt"), "move 1 2 3\nfire at 4 5 6\nbits 00ff 0000 0001\nid of 0010 0000 0000\n");
    clear_log();
    EXPECT_EQ(get("logfile.txt"), "");
}

}  // namespace
