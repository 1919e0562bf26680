/** @file processes_test.cpp netpeer processes over UDP on 127.0.0.1: delivery under injected
 *  loss, duplication, reordering and delay; the host killed mid-session; a host that leaves a
 *  slow line owing says what did not reach it; a lobby connection. */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/free_ports.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct child {
    pid_t pid = -1;
    fs::path out;
    int status = -1;
};

/// What one netpeer printed.
struct report {
    uint32_t id = 0;
    bool host_message = false, done = false;
    bool left_before_host = false;  ///< named player's LEFT came before HOST
    std::vector<std::string> events;
    std::map<uint32_t, std::vector<int>> guaranteed, plain;
};

class processes : public ::testing::Test {
protected:
    // The folder is this process's own: another run of these tests in the same build (another
    // shuffle, a repeat) would otherwise empty it at its own start, taking the running peers'
    // output and the folder their logs are written in from under them.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = process_dir() / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (child& c : children)
            if (c.status == -1 && c.pid > 0) {
                kill(c.pid, SIGKILL);
                waitpid(c.pid, nullptr, 0);
            }
        // What the peers printed stays for a failed test only.
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(dir, ec);
            for (fs::path p = dir.parent_path(); p != process_dir().parent_path() && fs::is_empty(p, ec);
                 p = p.parent_path())
                fs::remove(p, ec);
        }
    }
    static fs::path process_dir() { return fs::path(MARRO_BINARY_DIR) / "net_processes" / std::to_string(getpid()); }

    /// Starts netpeer in the test's folder with the given settings added to the environment.
    child& start(const std::string& label, std::vector<std::string> args, const std::vector<std::string>& env) {
        std::vector<std::string> all_env;
        for (char** e = environ; *e != nullptr; ++e) all_env.emplace_back(*e);
        all_env.insert(all_env.end(), env.begin(), env.end());
        if (std::find(args.begin(), args.end(), "lobby") == args.end()) args.insert(args.end(), {"--session", session_name()});
        args.insert(args.begin(), std::string(MARRO_BINARY_DIR) + "/tools/netpeer/netpeer");
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : all_env) envp.push_back(e.data());
        envp.push_back(nullptr);
        children.push_back({});
        child& c = children.back();
        c.out = dir / (label + ".txt");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        EXPECT_EQ(posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        return c;
    }

    /// The exit code, or -1 when it had to be killed after `ms`.
    static int finish(child& c, int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (waitpid(c.pid, &c.status, WNOHANG) == c.pid) return WIFEXITED(c.status) ? WEXITSTATUS(c.status) : -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &c.status, 0);
        return -1;
    }

    static report read(const child& c) {
        report r;
        std::ifstream in(c.out);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            std::string word;
            s >> word;
            if (word != "RECV") r.events.push_back(line);
            if (word == "ID") s >> r.id;
            else if (word == "HOST") r.host_message = true;
            else if (word == "DONE") r.done = true;
            else if (word == "RECV") {
                char kind = 0;
                uint32_t from = 0;
                int k = 0;
                s >> kind >> from >> k;
                (kind == 'G' ? r.guaranteed : r.plain)[from].push_back(k);
            }
        }
        return r;
    }

    static bool wait_for_line(const child& c, const std::string& text, int ms) {
        for (int t = 0; t < ms; t += 10) {
            std::ifstream in(c.out);
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (all.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static std::vector<int> count_to(int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        return v;
    }

    static void expect_plain_at_most_once(const report& r) {
        for (const auto& [from, ks] : r.plain)
            EXPECT_EQ(std::set<int>(ks.begin(), ks.end()).size(), ks.size()) << "plain twice from " << from;
    }

    // Test runs of other checkouts may share this machine: each test takes a run of ports the
    // system calls free (as many as a process scans) and names its sessions after its process.
    static std::string port_base() {
        const uint16_t base = test_ports::free_udp_ports(16);
        EXPECT_NE(base, 0) << "no free ports";
        return "MARRO_NET_PORT_BASE=" + std::to_string(base);
    }
    static std::string session_name() { return "netpeer " + std::to_string(getpid()); }

    fs::path dir;
    std::deque<child> children;
};

const char* const LOSSY = "MARRO_NET_FAULTS=drop=0.2,dup=0.1,reorder=0.1,delay=0-30,seed=11";

TEST_F(processes, three_peers_under_loss_get_every_guaranteed_message_once_and_in_order) {
    const std::vector<std::string> env = {port_base(), LOSSY};
    const std::vector<std::string> common = {"--expect", "3", "--guaranteed", "15", "--plain", "15"};
    auto args = [&](const char* role, const char* name) {
        std::vector<std::string> a = {"--role", role, "--name", name};
        a.insert(a.end(), common.begin(), common.end());
        return a;
    };
    child& h = start("host", args("host", "H"), env);
    ASSERT_TRUE(wait_for_line(h, "ID", 5000));
    child& b = start("b", args("join", "B"), env);
    child& c = start("c", args("join", "C"), env);
    EXPECT_EQ(finish(h, 30000), 0);
    EXPECT_EQ(finish(b, 30000), 0);
    EXPECT_EQ(finish(c, 30000), 0);
    const report rs[] = {read(h), read(b), read(c)};
    for (const report& r : rs) {
        EXPECT_TRUE(r.done);
        for (const report& other : rs) {
            if (other.id == r.id) continue;
            auto it = r.guaranteed.find(other.id);
            ASSERT_NE(it, r.guaranteed.end()) << r.id << " got nothing from " << other.id;
            EXPECT_EQ(it->second, count_to(15)) << r.id << " from " << other.id;
        }
        expect_plain_at_most_once(r);
    }
}

/// A line between far places: every datagram each process sends this late, some of them lost.
struct long_line {
    const char* faults;
};

class long_lines : public processes, public ::testing::WithParamInterface<long_line> {};

TEST_P(long_lines, a_joiner_finds_joins_and_is_heard_by_the_host_on_a_long_lossy_line) {
    const std::vector<std::string> env = {port_base(), std::string("MARRO_NET_FAULTS=") + GetParam().faults};
    const std::vector<std::string> common = {"--expect", "2", "--guaranteed", "3", "--plain", "0", "--deadline", "40000"};
    auto args = [&](const char* role, const char* name) {
        std::vector<std::string> a = {"--role", role, "--name", name};
        a.insert(a.end(), common.begin(), common.end());
        return a;
    };
    child& h = start("host", args("host", "H"), env);
    ASSERT_TRUE(wait_for_line(h, "ID", 5000));
    child& j = start("joiner", args("join", "J"), env);
    EXPECT_EQ(finish(j, 60000), 0);
    EXPECT_EQ(finish(h, 60000), 0);
    report rh = read(h), rj = read(j);
    ASSERT_NE(rj.id, 0u) << "the joiner never got in";
    EXPECT_EQ(rh.guaranteed[rj.id], count_to(3));
    EXPECT_EQ(rj.guaranteed[rh.id], count_to(3));
    EXPECT_TRUE(rh.done && rj.done);
}

// A one-second round trip with a fifth of the datagrams lost; an answer 1.8 s after its question.
INSTANTIATE_TEST_SUITE_P(lines, long_lines,
                         ::testing::Values(long_line{"delay=500,drop=0.2,seed=3"}, long_line{"delay=900,seed=5"}));

TEST_F(processes, when_the_host_is_killed_the_lowest_id_hosts_and_no_guaranteed_message_is_lost) {
    const std::vector<std::string> env = {port_base(), "MARRO_NET_TIMEOUT_MS=2000",
                                          "MARRO_NET_FAULTS=drop=0.05,delay=0-5,seed=5"};
    child& h = start("host", {"--role", "host", "--name", "H", "--expect", "3", "--guaranteed", "100000", "--plain", "0",
                              "--deadline", "60000"},
                     env);
    ASSERT_TRUE(wait_for_line(h, "ID", 5000));
    const std::vector<std::string> joiner = {"--role", "join", "--expect", "3", "--guaranteed", "30", "--plain", "0"};
    auto with_name = [&](const char* n) {
        std::vector<std::string> a = joiner;
        a.insert(a.end(), {"--name", n});
        return a;
    };
    child& b = start("b", with_name("B"), env);
    ASSERT_TRUE(wait_for_line(b, "ID", 5000));
    child& c = start("c", with_name("C"), env);
    ASSERT_TRUE(wait_for_line(c, "RECV G", 8000));
    kill(h.pid, SIGKILL);
    waitpid(h.pid, &h.status, 0);
    EXPECT_EQ(finish(b, 30000), 0);
    EXPECT_EQ(finish(c, 30000), 0);
    const report rb = read(b), rc = read(c), rh = read(h);
    ASSERT_NE(rb.id, 0u);
    ASSERT_NE(rc.id, 0u);
    const report& lowest = rb.id < rc.id ? rb : rc;
    const report& higher = rb.id < rc.id ? rc : rb;
    EXPECT_TRUE(lowest.host_message);
    // The higher one hosts only once the lowest has finished and left in turn.
    const auto& ev = higher.events;
    const auto host_at = std::find(ev.begin(), ev.end(), "HOST");
    const auto lowest_left = std::find(ev.begin(), ev.end(), "LEFT " + std::to_string(lowest.id));
    if (host_at != ev.end()) {
        EXPECT_LT(lowest_left - ev.begin(), host_at - ev.begin());
    }
    EXPECT_EQ(rb.guaranteed.at(rc.id), count_to(30));
    EXPECT_EQ(rc.guaranteed.at(rb.id), count_to(30));
    // What the host managed to send arrived in order, without gaps or repeats.
    for (const report* r : {&rb, &rc}) {
        auto it = r->guaranteed.find(rh.id);
        if (it != r->guaranteed.end()) {
            EXPECT_EQ(it->second, count_to(static_cast<int>(it->second.size())));
        }
    }
}

/// A host that leaves while the player on a 1.5 s line is owed more than that line takes in a
/// whole wait says, as it goes, how many guaranteed messages did not reach him: what he took,
/// in order, and what it names cover everything it sent him.
TEST_F(processes, a_host_leaving_a_slow_line_owing_says_how_many_did_not_reach_it) {
    const std::string base = port_base();
    constexpr int SENDS = 3000;
    child& h = start("host",
                     {"--role", "host", "--name", "H", "--expect", "2", "--guaranteed", std::to_string(SENDS), "--plain",
                      "0", "--deadline", "60000"},
                     {base});
    ASSERT_TRUE(wait_for_line(h, "ID", 5000));
    child& j = start("joiner",
                     {"--role", "join", "--name", "J", "--expect", "2", "--guaranteed", "0", "--plain", "0", "--deadline",
                      "60000", "--linger", "0"},
                     {base, "MARRO_NET_FAULTS=delay=1500,seed=7"});
    EXPECT_EQ(finish(h, 90000), 0);
    EXPECT_NE(finish(j, 90000), -1);
    const report rh = read(h), rj = read(j);
    ASSERT_NE(rj.id, 0u) << "the joiner never got in";
    std::vector<std::string> told;
    for (const std::string& e : rh.events)
        if (e.rfind("UNDELIVERED ", 0) == 0) told.push_back(e);
    ASSERT_EQ(told.size(), 1u) << "one line, for the one player owed";
    std::istringstream line(told[0]);
    std::string word;
    uint32_t to = 0;
    int missed = 0;
    line >> word >> to >> missed;
    EXPECT_EQ(to, rj.id);
    EXPECT_GT(missed, 0);
    const auto got = rj.guaranteed.find(rh.id);
    const int taken = got == rj.guaranteed.end() ? 0 : static_cast<int>(got->second.size());
    if (got != rj.guaranteed.end()) {
        EXPECT_EQ(got->second, count_to(taken)) << "in order, once each";
    }
    // He may have taken some whose answers had not come back: those count as not delivered.
    EXPECT_GE(taken + missed, SENDS);
    EXPECT_LE(missed, SENDS + 1) << "the messages and the closing word at most";
}

TEST_F(processes, lobby_create_and_join_with_the_joiner_started_first) {
    std::ofstream(dir / "join.txt") << "mode=join\nsession=" << session_name() << "\nplayer=Guest\n";
    std::ofstream(dir / "create.txt") << "mode=create\nsession=" << session_name() << "\nplayer=Boss\nmax_players=4\n";
    const std::string base = port_base();
    const std::vector<std::string> args = {"--role", "lobby", "--expect", "2", "--guaranteed", "3", "--plain", "0"};
    child& j = start("joiner", args, {base, "MARRO_NET_LOBBY=" + (dir / "join.txt").string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    child& h = start("creator", args, {base, "MARRO_NET_LOBBY=" + (dir / "create.txt").string()});
    EXPECT_EQ(finish(j, 20000), 0);
    EXPECT_EQ(finish(h, 20000), 0);
    const report rj = read(j), rh = read(h);
    ASSERT_NE(rj.id, 0u);
    ASSERT_NE(rh.id, 0u);
    EXPECT_EQ(rj.guaranteed.at(rh.id), count_to(3));
    EXPECT_EQ(rh.guaranteed.at(rj.id), count_to(3));
}

TEST_F(processes, voice_buffers_reach_the_other_process_byte_exact) {
    const std::vector<std::string> env = {port_base()};
    child& talker = start("talker", {"--role", "host", "--expect", "2", "--guaranteed", "1", "--plain", "0", "--talk", "20"}, env);
    ASSERT_TRUE(wait_for_line(talker, "ID", 5000));
    child& listener = start("listener", {"--role", "join", "--expect", "2", "--guaranteed", "1", "--plain", "0", "--listen"}, env);
    EXPECT_EQ(finish(talker, 20000), 0);
    EXPECT_EQ(finish(listener, 20000), 0);
    const report rt = read(talker);
    std::ifstream in(listener.out);
    std::vector<std::string> heard;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VOICE ", 0) == 0) heard.push_back(line);
    ASSERT_EQ(heard.size(), 20u);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(heard[static_cast<size_t>(k)], "VOICE " + std::to_string(rt.id) + " " + std::to_string(k) + " OK");
}

}  // namespace
