/** @file nxhost_test.cpp The test host drives the built plug-in headless: exports, the offer, refused sizes, edits and cancels through the modify dialog with the host's clicks swallowed, prelaunch. */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/plugin_fixture.h"

namespace {

using namespace nxtest;

// The tool runs as a separate process from the build tree, so a crash in the plug-in shows up as
// an exit code and missing lines, not as the end of the test program.
const std::string NXHOST = std::string(MARRO_BINARY_DIR) + "/tools/nxhost/nxhost";

struct run_result {
    // Stays -1 when the shell did not exit normally, so a run that was killed cannot pass for an
    // exit code of 0.
    int exit_code = -1;
    std::vector<std::string> lines;
};

/// Runs nxhost on the plug-in copy with the script, headless, from the host's folder.
run_result run_host(const fs::path& plugin_file, const std::string& script) {
    // Script and output have fixed names in the shared temp root. Each run overwrites the last
    // one's files, so runs must not overlap.
    const fs::path folder = plugin().root;
    const fs::path script_file = folder / "script.txt";
    const fs::path out_file = folder / "nxhost.out";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the host reads it.
    std::ofstream(script_file, std::ios::binary) << script;
    // The host starts in its own folder, so the plug-in cannot find its files through the current
    // one. The quotes are needed because the plug-in folder's name holds a space. A run over 120
    // seconds ends with timeout's code 124 and fails the exit code check. Error output joins the
    // same lines, so a stray message breaks an exact comparison.
    const std::string command = "cd '" + plugin().caller_folder.string() + "' && PLAT_BACKEND=null timeout 120 '" +
                                NXHOST + "' --plugin '" + plugin_file.string() + "' --script '" +
                                script_file.string() + "' > '" + out_file.string() + "' 2>&1";
    run_result r;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; code 2, for example, has to be unpacked
    // with WEXITSTATUS.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(read_text(out_file));
    std::string line;
    while (std::getline(in, line)) r.lines.push_back(line);
    return r;
}

// The line ends right after "password=", so it matches only an offer with an empty password.
std::string offer_line(const char* name, int scenario, int type, const char* code, int difficulty) {
    return "OFFER scenario=" + std::to_string(scenario) + " type=" + std::to_string(type) + " code=" + code +
           " name=" + name + " difficulty=" + std::to_string(difficulty) + " password=";
}

TEST(nxhost, edits_an_offer_through_the_dialog_and_prelaunches_it) {
    ASSERT_NE(plugin().handle, nullptr);
    // Keys move through the lists from the first entry. Two downs pass "Random battle" and the
    // first title and reach value 3; three downs take difficulty 0 to 3. In the last round a plain
    // Enter takes the random battle although scenario 3 is set, and four downs reach kind 4, the
    // battle by code.
    const std::string script =
        "open\n"
        // The second listed scenario and the fourth difficulty; a click on the host between.
        "click scenario\nkey down\nkey down\nkey enter\n"
        "click host\n"
        "click difficulty\nkey down\nkey down\nkey down\nkey enter\n"
        "click ok\nmodify\n"
        "poke\n"
        // A choice given up and the dialog left with Esc: nothing changes.
        "click difficulty\nkey down\nkey esc\nkey esc\nmodify\n"
        // A random battle by code: a code the game cannot read is refused with a box (its
        // Enter), and asked for again.
        "click scenario\nkey enter\nkey down\nkey down\nkey down\nkey down\nkey enter\ntype A1 23\nkey enter\n"
        "key enter\ntype B12345\nkey enter\n"
        "click ok\nmodify\n"
        "prelaunch\nclose\n";
    const run_result r = run_host(plugin().plugin_folder / "libNXMarro.so", script);
    EXPECT_EQ(r.exit_code, 0);
    // Each modify reports its result, the clicks that reached the host and the offer. Result 0
    // follows OK and 2 follows Esc. The poke between them gives HOSTCLICKS 1, which proves that
    // the counter works and that the zeros come from swallowed clicks. The name of the last listed
    // scenario stays in the offer when a random battle replaces it.
    const std::vector<std::string> expected = {
        "EXPORTS OK",
        "OPEN 0 SIZE 83",
        offer_line(TITLE_00, 0, 0, "", 0),
        "MODIFY 0",
        "HOSTCLICKS 0",
        offer_line(TITLE_02, 3, 0, "", 3),
        "HOSTCLICKS 1",
        "MODIFY 2",
        "HOSTCLICKS 0",
        offer_line(TITLE_02, 3, 0, "", 3),
        "MODIFY 0",
        "HOSTCLICKS 0",
        offer_line(TITLE_02, 0, 4, "B12345", 3),
        "PRELAUNCH 0",
        "CLOSE 0",
    };
    EXPECT_EQ(r.lines, expected);
    const std::string ini = read_text(plugin().plugin_folder / "Marrowdale.INI");
    for (const char* key : {"SCENARIO=0", "RANDOM TYPE=4", "RANDOM CODE=B12345", "SCENARIO NAME=The Ridge", "DIFFICULTY=3"})
        EXPECT_NE(ini.find(key), std::string::npos) << key << "\n" << ini;
}

TEST(nxhost, launch_starts_the_game_once_per_folder_with_its_lobby_file_and_the_offer) {
    ASSERT_NE(plugin().handle, nullptr);
    // A stand-in for the game: it reports what it was given and ends with its own code.
    const fs::path game = plugin().root / "fake_game.sh";
    // The script leaves three things in the folder it runs in: its lobby file, both variables
    // joined by a colon, and the number of SCENARIO=3 lines in that folder's settings. Exit code 7
    // is unlike the host's own 0 or 2, so finding it in LAUNCHED shows that the game's code was
    // passed on.
    std::ofstream(game) << "#!/bin/sh\ncat \"$MARRO_NET_LOBBY\" > seen.txt\necho \"$NXHOST_TEST_VALUE:$NXHOST_ONE\" >> seen.txt\n"
                           "grep -c '^SCENARIO=3' Marrowdale.INI >> seen.txt\nexit 7\n";
    fs::permissions(game, fs::perms::owner_all);
    const fs::path first = plugin().root / "game_a", second = plugin().root / "game_b";
    fs::create_directories(first);
    fs::create_directories(second);
    // The number after envfor counts the folders from 0, so 1 means game_b. The first game
    // therefore writes "given:" and the second "given:joiner".
    const run_result r = run_host(plugin().plugin_folder / "libNXMarro.so",
                                  "open\nchange 3 0 2 The Ridge\nprelaunch\nenv NXHOST_TEST_VALUE=given\nenvfor 1 NXHOST_ONE=joiner\nlaunch " + game.string() + " " + first.string() + " " +
                                      second.string() + "\nclose\n");
    EXPECT_EQ(r.exit_code, 0);
    // Stops the test before the tail is cut, since end() - 3 is invalid on a shorter list.
    ASSERT_GE(r.lines.size(), 5u);
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "CHANGED 0"), r.lines.end());
    const std::vector<std::string> tail(r.lines.end() - 3, r.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"LAUNCHED " + first.string() + " 7", "LAUNCHED " + second.string() + " 7",
                                              "CLOSE 0"}));
    const std::string a = read_text(first / "seen.txt"), b = read_text(second / "seen.txt");
    EXPECT_NE(a.find("mode=create"), std::string::npos) << a;
    EXPECT_NE(b.find("mode=join"), std::string::npos) << b;
    EXPECT_NE(a.find("given:\n"), std::string::npos) << "a variable for the second game only:\n" << a;
    EXPECT_NE(b.find("given:joiner\n"), std::string::npos) << b;
    // This stand-in never opens its session: nothing says where the host is.
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "HOST unknown"), r.lines.end());
    EXPECT_EQ(b.find("host="), std::string::npos) << b;
    for (const std::string& seen : {a, b}) {
        EXPECT_NE(seen.find("session=nxhost battle"), std::string::npos) << seen;
        EXPECT_NE(seen.find("given"), std::string::npos) << "the variables given to the games:\n" << seen;
        // The count from grep stands on a line of its own, hence the line breaks around the 1.
        EXPECT_NE(seen.find("\n1\n"), std::string::npos) << "the changed offer's settings are in the game's folder:\n" << seen;
    }
}

/// A port of 127.0.0.1 that was free a moment ago.
int free_udp_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    // The port stays 0 from the zeroed address, which makes bind choose a free one; getsockname
    // then reads back which it was. If a step fails, the result is 0.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

TEST(nxhost, the_joining_game_is_told_the_host_where_the_creating_game_holds_its_session) {
    ASSERT_NE(plugin().handle, nullptr);
    const int port = free_udp_port();
    ASSERT_GT(port, 1024);
    // The creating stand-in opens its port after a while, as a game does once it has loaded,
    // and keeps it until the joiner has been started; the joining one keeps its lobby file.
    const fs::path game = plugin().root / "port_game.sh";
    // The creating side waits 0.3 seconds, binds the port and then looks for the joiner's file up
    // to 500 times at 0.02 seconds, about 10 seconds in all and well inside the script's limit of
    // 30. It exits with 0 if the file appeared, 9 if the port could not be bound and 8 if no
    // joiner came.
    std::ofstream(game) << "#!/bin/sh\n"
                           "if grep -q '^mode=create' \"$MARRO_NET_LOBBY\"; then\n"
                           "  exec perl -MIO::Socket::INET -e 'select(undef, undef, undef, 0.3);"
                           " my $s = IO::Socket::INET->new(Proto => \"udp\", LocalAddr => \"127.0.0.1\","
                           " LocalPort => $ENV{MARRO_NET_PORT_BASE}) or exit 9;"
                           " for (1 .. 500) { exit 0 if -e \"../game_d/seen.txt\"; select(undef, undef, undef, 0.02) } exit 8'\n"
                           "fi\n"
                           "cat \"$MARRO_NET_LOBBY\" > seen.txt\n";
    fs::permissions(game, fs::perms::owner_all);
    const fs::path first = plugin().root / "game_c", second = plugin().root / "game_d";
    // A joiner's file from an earlier run would let the creating stand-in leave before it is started.
    fs::remove_all(first);
    fs::remove_all(second);
    fs::create_directories(first);
    fs::create_directories(second);
    const run_result r = run_host(plugin().plugin_folder / "libNXMarro.so",
                                  "open\nprelaunch\nenv MARRO_NET_PORT_BASE=" + std::to_string(port) +
                                      "\nenv MARRO_NET_PORT_COUNT=4\ntimeout 30\nlaunch " + game.string() + " " +
                                      first.string() + " " + second.string() + "\n");
    EXPECT_EQ(r.exit_code, 0);
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "HOST " + where), r.lines.end());
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "LAUNCHED " + first.string() + " 0"), r.lines.end())
        << "the creating game saw the joiner start only after it held its port";
    const std::string b = read_text(second / "seen.txt");
    EXPECT_NE(b.find("mode=join"), std::string::npos) << b;
    // The line breaks on both sides make this a whole line, so port 5000 would not match 50001.
    EXPECT_NE(b.find("\nhost=" + where + "\n"), std::string::npos) << b;
    EXPECT_EQ(read_text(first / "lobby.txt").find("host="), std::string::npos) << "the creating game is told no host";
}

TEST(nxhost, a_game_that_does_not_end_is_ended_at_the_time_limit) {
    ASSERT_NE(plugin().handle, nullptr);
    const fs::path game = plugin().root / "hung_game.sh";
    // With exec the sleep replaces the shell, so the process the host started is the one to be
    // ended. Its 60 seconds are far beyond the limit of 1 in the script.
    std::ofstream(game) << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(game, fs::perms::owner_all);
    const fs::path folder = plugin().root / "game_hung";
    fs::create_directories(folder);
    const run_result r =
        run_host(plugin().plugin_folder / "libNXMarro.so", "open\nprelaunch\ntimeout 1\nlaunch " + game.string() + " " + folder.string() + "\n");
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_FALSE(r.lines.empty());
    // -1 stands in place of an exit code for a game that was ended at the limit; the host itself
    // still exits with 0.
    EXPECT_EQ(r.lines.back(), "LAUNCHED " + folder.string() + " -1");
}

TEST(nxhost, a_library_without_the_exports_is_refused) {
    const run_result r = run_host(fs::path(MARRO_BINARY_DIR) / "test_libs" / "fake_sound_engine.so", "open\n");
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_FALSE(r.lines.empty());
    // rfind with position 0 tests only the start of the line, so further names may follow these
    // two.
    EXPECT_EQ(r.lines[0].rfind("EXPORTS MISSING NXOpenOffer NXCloseOffer", 0), 0u) << r.lines[0];
}

}  // namespace
