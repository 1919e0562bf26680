/** @file net_refusal_log_test.cpp Refused datagrams are counted and the count reaches the
 *  session log at most once a second, however many arrive. */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net_udp_fixture.h"

namespace net_refusal_log {

using namespace udptest;
namespace wire = plat::wire;

const plat::net_guid REFUSAL_APP = {{0x6c, 0x6f, 0x67, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}};

struct logged {
    std::chrono::steady_clock::time_point at;
    std::string line;
};
std::mutex g_lines_lock;
std::vector<logged> g_lines;

void keep_line(const char* line) {
    std::lock_guard<std::mutex> g(g_lines_lock);
    g_lines.push_back({std::chrono::steady_clock::now(), line});
}

class refusal_log : public udp_session_test {
protected:
    void SetUp() override {
        udp_session_test::SetUp();
        g_lines.clear();
        plat::net_set_log(&keep_line);
    }
    void TearDown() override {
        plat::net_set_log(nullptr);
        udp_session_test::TearDown();
    }
};

TEST_F(refusal_log, a_flood_of_forged_datagrams_is_counted_and_logged_once_a_second) {
    auto host = host_session(REFUSAL_APP, "log", 4);
    ASSERT_NE(host, nullptr);
    plat::net_session_desc desc;
    ASSERT_EQ(host->get_session_desc(desc), plat::NET_OK);
    raw_member member;
    ASSERT_EQ(member.join(host->port(), desc.instance, REFUSAL_APP), plat::NET_OK);
    member.take_part(host->port());

    raw_socket stranger;
    uint64_t sent = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300);
    while (std::chrono::steady_clock::now() < end) {
        // The member's signed datagram from the wrong port, then the right port with a bad code.
        stranger.send_to(host->port(), member.own(wire::KEEPALIVE));
        std::vector<uint8_t> bad = member.own(wire::KEEPALIVE);
        bad[wire::MAC_AT] ^= 1;
        member.sock.send_to(host->port(), bad);
        sent += 2;
        member.sock.send_to(host->port(), member.own(wire::KEEPALIVE));  // genuine: keeps him in
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(eventually([&] { return host->rejected() == sent; }, 1000)) << host->rejected() << " of " << sent;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the last count reaches the log
    std::lock_guard<std::mutex> g(g_lines_lock);
    ASSERT_GE(g_lines.size(), 2u);
    EXPECT_LE(g_lines.size(), 4u);
    for (size_t i = 1; i < g_lines.size(); ++i)
        EXPECT_GE(g_lines[i].at - g_lines[i - 1].at, std::chrono::milliseconds(950)) << g_lines[i].line;
    EXPECT_EQ(g_lines.back().line.rfind(std::to_string(sent) + " datagrams refused", 0), 0u) << g_lines.back().line;
    // The member whose id the forgeries carried is still a player.
    std::vector<plat::net_player_desc> players;
    ASSERT_EQ(host->enum_players(true, players), plat::NET_OK);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].id, member.id);
}

}  // namespace net_refusal_log
