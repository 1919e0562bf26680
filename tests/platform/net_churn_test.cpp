/** @file net_churn_test.cpp A host over UDP on 127.0.0.1 whose caller reads nothing, with a
 *  member that took part and then keeps itself alive but never acknowledges, and one address
 *  joining and leaving in a loop (taking part every other time): what the host holds stays
 *  flat and the silent member is dropped. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>

#include "net_udp_fixture.h"
#include "platform/net/session_engine.h"

namespace net_churn {

using namespace udptest;
namespace wire = plat::wire;

const plat::net_guid APP = {{0x63, 0x68, 0x75, 0x72, 0x6e, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};

class churn : public udp_session_test {};

TEST_F(churn, the_hosts_queues_stay_flat_and_a_member_that_never_acknowledges_is_dropped) {
    setenv("MARRO_NET_TIMEOUT_MS", "400", 1);
    setenv("MARRO_NET_KEEPALIVE_MS", "50", 1);
    setenv("MARRO_NET_JOIN_MS", "1000", 1);
    auto host = host_session(APP, "churn", 8);
    ASSERT_NE(host, nullptr);
    plat::net_session_desc desc;
    ASSERT_EQ(host->get_session_desc(desc), plat::NET_OK);

    // The silent member: genuine keep-alives, never an acknowledgement.
    raw_member silent;
    ASSERT_EQ(silent.join(host->port(), desc.instance, APP, 0, "silent"), plat::NET_OK);
    silent.take_part(host->port());
    std::atomic<bool> running{true};
    std::thread keep_alive([&] {
        while (running) {
            silent.sock.send_to(host->port(), silent.own(wire::KEEPALIVE));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // One address (and key) joining again and again, each join ending in a leave; every other
    // time he takes part first, so the caller is told of him (and never reads it).
    raw_member again;
    again.session = desc.instance;
    const auto hk = host_key(again.sock, host->port(), APP);
    plat::net_crypto::pair_keys k;
    ASSERT_TRUE(plat::net_crypto::agree(again.keys, hk.data(), false, k));
    auto rejoin = [&](uint32_t nonce, bool take_part) {
        again.nonce = nonce;
        wire::datagram r;
        if (!again.request_join(host->port(), desc.instance, APP, 0, "again", "", k, r) || r.result != plat::NET_OK)
            return false;
        again.numbers.clear();
        again.take(r);
        if (take_part) again.take_part(host->port());
        again.sock.send_to(host->port(), again.own(wire::LEAVE));
        return true;
    };

    plat::net_queue_sizes most;
    int cycles = 0, service_joins = 0, words = 1;  // the silent member's word
    bool silent_dropped_at_some_point = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    // One source has a bounded number of requests taken within a cookie's life (a flood from
    // it buys no more): the churn stays within that share.
    for (uint32_t nonce = 1; std::chrono::steady_clock::now() < end && nonce < plat::session_engine::SEEN_PER_SOURCE; ++nonce) {
        EXPECT_TRUE(rejoin(nonce * 2, nonce % 2 == 0)) << nonce;
        words += nonce % 2 == 0 ? 1 : 0;
        if (nonce % 8 == 0) {
            // A whole service joining and closing from the next port of the range.
            auto j = plat::net_service::create(plat::NET_PROVIDER_LAN);
            std::vector<plat::net_session_desc> found;
            uint32_t id = 0;
            if (j && j->enum_sessions(APP, found) == plat::NET_OK && !found.empty() &&
                j->open_join(found[0].instance, nullptr) == plat::NET_OK && j->create_player("j", 0, &id) == plat::NET_OK)
                ++service_joins;
        }
        ++cycles;
        const plat::net_queue_sizes q = host->queue_sizes();
        most.inbox = std::max(most.inbox, q.inbox);
        most.notices = std::max(most.notices, q.notices);
        most.unacked = std::max(most.unacked, q.unacked);
        most.join_answers = std::max(most.join_answers, q.join_answers);
        most.players = std::max(most.players, q.players);
        std::vector<plat::net_player_desc> players;
        host->enum_players(true, players);
        if (std::none_of(players.begin(), players.end(), [&](const auto& p) { return p.id == silent.id; }))
            silent_dropped_at_some_point = true;
    }
    running = false;
    keep_alive.join();

    EXPECT_GT(cycles, 40) << "too few joins to show anything";
    std::printf("churn: %d joins, %d of them whole services; at most %zu notices, %zu unacknowledged\n", cycles,
                service_joins, most.notices, most.unacked);
    EXPECT_GT(service_joins, 2);
    EXPECT_TRUE(silent_dropped_at_some_point) << "a member that never acknowledges stays for ever";
    // The caller never read: players who came and went while unread leave no notice behind;
    // what waits besides is the words they took part with.
    EXPECT_LE(most.notices, 8u);
    EXPECT_LE(most.inbox, 8u + static_cast<size_t>(words));
    EXPECT_LE(most.players, 3u);
    // A player's unanswered control messages end at the limit or the time-out, whichever first.
    EXPECT_LE(most.unacked, plat::session_engine::UNACKED_LIMIT);
    EXPECT_LE(most.join_answers, 64u);
    const plat::net_queue_sizes last = host->queue_sizes();
    EXPECT_LE(last.unacked, 4u);
}

}  // namespace net_churn
