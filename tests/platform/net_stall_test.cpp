/** @file net_stall_test.cpp A host and two joiners on the in-process transport with the default
 *  silence limits, one of them not running for a while (as a stopped or starved process): a
 *  stall of a few seconds leaves the session whole, a longer one drops the stalled joiner, who
 *  learns it as soon as he runs again (from the host's word, or from its answer to his first
 *  datagram when that word was lost) and never hosts a session of his own, and members take
 *  the place of a host only when it is really gone. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "platform/net/session_engine.h"
#include "platform/net/wire.h"

namespace net_stall {

const plat::net_guid APP = {{0x73, 0x74, 0x61, 0x6c, 0x6c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
constexpr uint16_t BASE = 47600;
constexpr size_t HOST = 0, FIRST = 1, SECOND = 2;

std::mutex g_lock;
size_t g_bytes[2] = {};  // joiner FIRST to the host, the host to FIRST
bool g_counting = false;

class stall : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 100000);
        plat::net_set_log([](const char*) {});
        plat::in_process_set_tap([](const plat::endpoint& from, const plat::endpoint& to, const std::vector<uint8_t>& b) {
            std::lock_guard<std::mutex> g(g_lock);
            if (!g_counting) return;
            if (from.port == BASE + FIRST && to.port == BASE + HOST) g_bytes[0] += b.size();
            if (from.port == BASE + HOST && to.port == BASE + FIRST) g_bytes[1] += b.size();
        });
        // The shipped limits: only the port range and the quick enumeration are the test's.
        plat::net_settings s;
        s.port_base = BASE;
        s.port_count = 3;
        s.enum_ms = 5;
        for (int i = 0; i < 3; ++i) {
            engines.push_back(std::make_unique<plat::session_engine>(plat::make_in_process_link(), s));
            ASSERT_TRUE(engines.back()->start());
        }
        notices.resize(engines.size());
        plat::net_session_desc d;
        d.application = APP;
        d.max_players = 4;
        d.flags = plat::NET_SESSION_MIGRATE_HOST;
        d.name = "stall";
        ASSERT_EQ(engines[HOST]->open_create(d), plat::NET_OK);
        ids.push_back(0);
        ASSERT_EQ(engines[HOST]->create_player("host", plat::NET_PLAYER_SERVER, &ids[HOST]), plat::NET_OK);
        for (size_t i = FIRST; i <= SECOND; ++i) {
            std::vector<plat::net_session_desc> found;
            ASSERT_EQ(engines[i]->enum_sessions(APP, found), plat::NET_OK);
            ASSERT_EQ(found.size(), 1u);
            ASSERT_EQ(engines[i]->open_join(found[0].instance, nullptr), plat::NET_OK);
            ids.push_back(0);
            ASSERT_EQ(engines[i]->create_player("joiner", 0, &ids[i]), plat::NET_OK);
            ASSERT_EQ(engines[i]->send(ids[HOST], "in", 2), plat::NET_OK);
            run(100);
        }
        for (auto& e : engines) e->send(plat::NET_ALL_PLAYERS, "hello", 5);
        run(300);
        for (size_t i = 0; i < engines.size(); ++i) ASSERT_EQ(players(i).size(), 3u) << i;
        for (auto& n : notices) n.clear();
    }

    void TearDown() override {
        engines.clear();
        plat::in_process_set_tap(nullptr);
        plat::net_set_log(nullptr);
        plat::use_manual_clock(false);
        std::lock_guard<std::mutex> g(g_lock);
        g_counting = false;
        g_bytes[0] = g_bytes[1] = 0;
    }

    /// Runs the clock `ms` on; every engine but the stalled ones reads and ticks every 5 ms.
    void run(uint32_t ms, const std::set<size_t>& stalled = {}) {
        for (uint32_t t = 0; t < ms; t += 5) {
            plat::advance_clock(5);
            for (size_t i = 0; i < engines.size(); ++i)
                if (stalled.count(i) == 0) take(i);
        }
    }

    /// Reads what reached engine `i`; keeps its system notices (type, player).
    void take(size_t i) {
        std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
        for (;;) {
            uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
            if (engines[i]->receive(&from, buf.data(), &size) != plat::NET_OK) break;
            if (from != plat::NET_SYSTEM_ID || size < 4) continue;
            plat::wire::reader r(buf.data(), size);
            const uint32_t type = r.u32();
            r.u32();
            notices[i].push_back({type, size >= 12 ? r.u32() : 0u});
        }
    }

    bool noticed(size_t i, uint32_t type) const {
        return std::any_of(notices[i].begin(), notices[i].end(), [type](const auto& n) { return n.first == type; });
    }

    std::vector<uint32_t> players(size_t i) {
        std::vector<plat::net_player_desc> all;
        engines[i]->enum_players(false, all);
        std::vector<uint32_t> out;
        for (const auto& p : all) out.push_back(p.id);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::unique_ptr<plat::session_engine>> engines;
    std::vector<uint32_t> ids;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> notices;
};

TEST_F(stall, a_stall_of_a_few_seconds_leaves_the_session_whole) {
    struct row {
        size_t who;
        uint32_t ms;
    };
    for (const row r : {row{FIRST, 3000}, row{FIRST, 5000}, row{HOST, 3000}, row{HOST, 5000}}) {
        SCOPED_TRACE(std::string(r.who == HOST ? "host" : "joiner") + " stalled " + std::to_string(r.ms) + " ms");
        const std::vector<uint32_t> all = players(HOST);
        run(r.ms, {r.who});
        run(1000);
        for (size_t i = 0; i < engines.size(); ++i) {
            EXPECT_EQ(players(i), all) << i;
            EXPECT_TRUE(notices[i].empty()) << i << " was told of a change, first " << notices[i].front().first;
            EXPECT_EQ(engines[i]->host_id(), ids[HOST]) << i;
        }
        for (auto& n : notices) n.clear();
    }
}

/// The joiner who stalls past the limit: the host's word to him waits for him, or is lost.
class dropped : public stall, public ::testing::WithParamInterface<bool> {};

TEST_P(dropped, the_joiner_learns_it_at_once_and_never_hosts) {
    const bool word_lost = GetParam();
    run(15000, {FIRST});
    // The host and the other joiner go on without him.
    EXPECT_EQ(players(HOST), (std::vector<uint32_t>{ids[HOST], ids[SECOND]}));
    EXPECT_EQ(players(SECOND), (std::vector<uint32_t>{ids[HOST], ids[SECOND]}));
    if (word_lost) plat::in_process_discard({plat::LOOPBACK, static_cast<uint16_t>(BASE + FIRST)});
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_counting = true;
    }
    // As soon as he runs again (his first keep-alive is due at once) he knows.
    uint32_t waited = 0;
    while (!noticed(FIRST, plat::NETSYS_SESSION_LOST) && waited < 2000) {
        run(5);
        waited += 5;
    }
    EXPECT_TRUE(noticed(FIRST, plat::NETSYS_SESSION_LOST)) << "he was never told";
    EXPECT_LE(waited, 100u) << "he learned it late";
    run(20000);
    EXPECT_FALSE(noticed(FIRST, plat::NETSYS_HOST)) << "he hosts a second session of the same one";
    EXPECT_EQ(engines[SECOND]->host_id(), ids[HOST]);
    EXPECT_FALSE(noticed(HOST, plat::NETSYS_SESSION_LOST));
    std::lock_guard<std::mutex> g(g_lock);
    g_counting = false;
    // What the host sends him after his drop is never more than what he sends.
    EXPECT_LE(g_bytes[1], g_bytes[0]);
    if (word_lost) {
        EXPECT_GT(g_bytes[1], 0u) << "the host never answered him";
    }
}

INSTANTIATE_TEST_SUITE_P(word, dropped, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "lost" : "waiting"; });

TEST_F(stall, members_take_the_host_place_only_when_it_is_really_gone) {
    plat::net_settings s;
    const uint32_t limit = s.timeout_ms + plat::session_engine::HOST_GRACE_MS;
    uint32_t t = 0;
    // The host stops for good: nothing of it comes any more.
    while (!noticed(FIRST, plat::NETSYS_HOST) && t < 3 * limit) {
        run(5, {HOST});
        t += 5;
    }
    ASSERT_TRUE(noticed(FIRST, plat::NETSYS_HOST)) << "nobody took the host's place";
    // Counted from the host's last keep-alive, at most one interval before it stopped.
    EXPECT_GE(t + s.keepalive_ms, limit) << "a member took the place of a host that may still answer";
    EXPECT_LE(t, limit + 500);
    run(500, {HOST});
    EXPECT_EQ(engines[SECOND]->host_id(), ids[FIRST]);
    EXPECT_FALSE(noticed(SECOND, plat::NETSYS_HOST));
    EXPECT_EQ(players(SECOND), (std::vector<uint32_t>{ids[FIRST], ids[SECOND]}));
}

}  // namespace net_stall
