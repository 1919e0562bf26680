/** @file online_service_test.cpp The online service road: listed only where its launcher
 *  program is installed, and choosing it starts that program detached (a stand-in script
 *  written here into the build folder records that it ran and who its parent was). */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "vorlak/net/network.h"
#include "vorlak/net/online_service.h"

using namespace vorlak;

namespace {

const uint8_t ONLINE_APP[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Each test writes its launcher script into a folder of its own, names it through
// ONLINE_LAUNCHER_SETTING and then goes through enum_services and select_service on a real network
// object. The setting is an environment variable of the whole process, so it is cleared both
// before and after every test.
class online_service : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the folder apart from that of another
        // test or another run in the same build folder.
        dir_ = std::filesystem::path(MARRO_BINARY_DIR) / "online_service_test" /
               (std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A value inherited from the shell that started the tests would otherwise decide which
        // launcher is found.
        unsetenv(ONLINE_LAUNCHER_SETTING);
    }
    void TearDown() override {
        unsetenv(ONLINE_LAUNCHER_SETTING);
        std::error_code ec;
        // With an error code the call does not throw, so a folder that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(dir_, ec);
    }
    /// Writes a launcher script; `runnable` gives it the execute permission.
    std::string launcher(const std::string& name, const std::string& body, bool runnable) {
        const std::filesystem::path p = dir_ / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Linux refuses to execute a file that is still open for writing.
        std::ofstream(p) << body;
        // This replaces the whole mode, whatever the umask gave the new file. Without an execute
        // bit even root cannot run it.
        std::filesystem::permissions(p, runnable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read |
                                                                                       std::filesystem::perms::owner_write);
        return p.string();
    }
    /// The stand-in: records "ran", its parent process and its session, one per line (fields 4
    /// and 6 of its /proc stat line), written aside and then moved so that it appears whole.
    std::string recording_launcher() {
        const std::string file = (dir_ / "ran.txt").string();
        // The shell splits its own stat line at blanks; the name in field 2 is that of the script
        // and has no blank, so ppid and sid fall on fields 4 and 6, and rest swallows the
        // remainder. The move is a rename within one folder, so a reader finds either no ran.txt
        // or all three lines.
        return launcher("quenlo",
                        "#!/bin/sh\n"
                        "read -r pid comm state ppid pgrp sid rest < /proc/$$/stat\n"
                        "printf 'ran\\n%s\\n%s\\n' \"$ppid\" \"$sid\" > '" + file + ".part'\n"
                        "mv '" + file + ".part' '" + file + "'\n",
                        true);
    }
    /// The lines the launcher recorded, waiting up to five seconds for them.
    std::vector<std::string> recorded() const {
        const auto file = dir_ / "ran.txt";
        // The launcher runs on its own, so its file has to be polled for. If it never appears, the
        // result is an empty vector and the caller's size check fails.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> names(network& n) {
        service_list list;
        EXPECT_EQ(n.enum_services(&list), OK);
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.count(); ++i) {
            list.go_to(i);
            // A std::string must not be built from a null pointer, so a service without a name is
            // listed as an empty text.
            out.emplace_back(list.current()->name ? list.current()->name : "");
        }
        return out;
    }
    /// Selects the listed online service: select_service's result, or -1 when it is not listed.
    static int32_t choose_online(network& n) {
        service_list list;
        EXPECT_EQ(n.enum_services(&list), OK);
        for (int32_t i = 0; i < list.count(); ++i) {
            list.go_to(i);
            if (std::string(list.current()->name) == ONLINE_SERVICE_NAME) return n.select_service(list.current());
        }
        return -1;
    }

    std::filesystem::path dir_;
};

TEST_F(online_service, the_launcher_is_found_by_the_setting_or_beside_the_program) {
    const std::string beside = launcher("quenlo", "#!/bin/sh\n", true);
    // Written without the execute permission on purpose: the search is expected to return it all
    // the same, since only starting it needs that permission.
    const std::string elsewhere = launcher("my_launcher", "#!/bin/sh\n", false);
    std::filesystem::create_directories(dir_ / "sub" / "quenlo");
    struct find_case {
        const char* what;
        const char* setting;
        std::string folder;
        std::string found;
    };
    const std::string folder = dir_.string();
    // A null setting stands for an unset variable, and an empty result for no launcher. In the
    // missing file case a good launcher does lie in the folder, yet nothing is found: a non-empty
    // setting is final and does not fall back to the folder.
    const find_case cases[] = {
        {"beside the program", nullptr, folder, beside},
        {"an empty setting counts as none", "", folder, beside},
        {"the setting wins", elsewhere.c_str(), folder, elsewhere},
        {"a setting naming a missing file", "/nonexistent/quenlo", folder, ""},
        {"nothing beside the program", nullptr, (dir_ / "empty").string(), ""},
        {"a folder of that name is no program", nullptr, (dir_ / "sub").string(), ""},
        {"no program folder known", nullptr, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(find_online_launcher(c.setting, c.folder.c_str()), c.found) << c.what;
}

TEST_F(online_service, without_its_launcher_the_online_service_is_not_offered) {
    network n;
    ASSERT_EQ(n.init(ONLINE_APP, 0, 8), OK);
    const std::vector<std::string> plain = names(n);
    EXPECT_EQ(plain, std::vector<std::string>{"Local network (UDP)"});
    setenv(ONLINE_LAUNCHER_SETTING, (dir_ / "quenlo").c_str(), 1);  // named, but not there
    EXPECT_EQ(names(n), plain);
    EXPECT_EQ(choose_online(n), -1);
}

TEST_F(online_service, choosing_it_starts_the_launcher_detached_and_answers_22) {
    setenv(ONLINE_LAUNCHER_SETTING, recording_launcher().c_str(), 1);
    network n;
    ASSERT_EQ(n.init(ONLINE_APP, 0, 8), OK);
    EXPECT_EQ(names(n), (std::vector<std::string>{"Local network (UDP)", ONLINE_SERVICE_NAME}));
    EXPECT_EQ(choose_online(n), NET_LAUNCHER_STARTED);
    const std::vector<std::string> lines = recorded();
    // Stops here if the launcher never ran, before the three lines are indexed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ran");
    EXPECT_NE(lines[1], std::to_string(getpid())) << "the launcher is not our child";
    EXPECT_NE(lines[2], std::to_string(getsid(0))) << "the launcher runs in a session of its own";
    // No session service was made: the launcher takes over.
    session_list sessions;
    EXPECT_EQ(n.enum_sessions(&sessions, nullptr), NOT_INITED);
}

TEST_F(online_service, a_launcher_that_cannot_be_started_gives_1) {
    struct broken_case {
        const char* what;
        std::string body;
        bool runnable;
    };
    // The first script would leave ran.txt behind if it ran despite its mode. The second may be
    // executed, but the system cannot load the shell its first line names, so the start itself
    // fails.
    const broken_case cases[] = {
        {"not runnable", "#!/bin/sh\ntouch '" + (dir_ / "ran.txt").string() + "'\n", false},
        {"its interpreter is missing", "#!/nonexistent/shell\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setenv(ONLINE_LAUNCHER_SETTING, launcher("quenlo", c.body, c.runnable).c_str(), 1);
        network n;
        ASSERT_EQ(n.init(ONLINE_APP, 0, 8), OK);
        // An answer other than -1 also shows that the service was listed: a launcher that exists
        // is offered, and the failure comes out only when it is chosen.
        EXPECT_EQ(choose_online(n), LIBERR_GENERAL);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "ran.txt"));
        std::filesystem::remove(dir_ / "quenlo");
    }
}

}  // namespace
