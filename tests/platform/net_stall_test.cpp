/** @file net_stall_test.cpp A host and two joiners on the in-process transport with the default
 *  silence limits, one of them not running for a while (as a stopped or starved process): a
 *  stall of a few seconds leaves the session whole, a longer one drops the stalled joiner, who
 *  learns it as soon as he runs again (from the host's word, or from its answer to his first
 *  datagram when that word was lost) and never hosts a session of his own, and members take
 *  the place of a host only when it is really gone. */
#include <string>
#include <vector>

#include "net_session_fixture.h"

namespace net_stall {

const plat::net_guid APP = {{0x73, 0x74, 0x61, 0x6c, 0x6c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
constexpr uint16_t BASE = 47600;
constexpr size_t HOST = 0, FIRST = 1, SECOND = 2;

class stall : public net_fixture::in_process_session {
protected:
    void SetUp() override {
        // The shipped limits: only the port range and the quick enumeration are the test's.
        plat::net_settings s;
        s.port_base = BASE;
        s.port_count = 3;
        s.enum_ms = 5;
        open(s, 3, APP, "stall");
        if (HasFatalFailure()) return;
        forget_all();
    }

    /// What each engine received so far is forgotten: notices from here on are news.
    void forget_all() {
        for (auto& g : got) g.clear();
    }
};

TEST_F(stall, a_stall_of_a_few_seconds_leaves_the_session_whole) {
    struct row {
        size_t who;
        uint32_t ms;
    };
    for (const row r : {row{FIRST, 3000}, row{FIRST, 5000}, row{HOST, 3000}, row{HOST, 5000}}) {
        SCOPED_TRACE(std::string(r.who == HOST ? "host" : "joiner") + " stalled " + std::to_string(r.ms) + " ms");
        const std::vector<uint32_t> all = players_of(HOST);
        settle(r.ms, {r.who});
        settle(1000);
        for (size_t i = 0; i < engines.size(); ++i) {
            EXPECT_EQ(players_of(i), all) << i;
            const auto told = notices(i);
            EXPECT_TRUE(told.empty()) << i << " was told of a change, first " << told.front().first;
            EXPECT_EQ(engines[i]->host_id(), ids[HOST]) << i;
        }
        forget_all();
    }
}

/// The joiner who stalls past the limit: the host's word to him waits for him, or is lost.
class dropped : public stall, public ::testing::WithParamInterface<bool> {};

TEST_P(dropped, the_joiner_learns_it_at_once_and_never_hosts) {
    const bool word_lost = GetParam();
    settle(15000, {FIRST});
    // The host and the other joiner go on without him.
    EXPECT_EQ(players_of(HOST), (std::vector<uint32_t>{ids[HOST], ids[SECOND]}));
    EXPECT_EQ(players_of(SECOND), (std::vector<uint32_t>{ids[HOST], ids[SECOND]}));
    if (word_lost) plat::in_process_discard(ep(FIRST));
    const size_t mark = wire_mark();
    // As soon as he runs again (his first keep-alive is due at once) he knows.
    uint32_t waited = 0;
    while (!noticed(FIRST, plat::NETSYS_SESSION_LOST) && waited < 2000) {
        settle(5);
        waited += 5;
    }
    EXPECT_TRUE(noticed(FIRST, plat::NETSYS_SESSION_LOST)) << "he was never told";
    EXPECT_LE(waited, 100u) << "he learned it late";
    settle(20000);
    EXPECT_FALSE(noticed(FIRST, plat::NETSYS_HOST)) << "he hosts a second session of the same one";
    EXPECT_EQ(engines[SECOND]->host_id(), ids[HOST]);
    EXPECT_FALSE(noticed(HOST, plat::NETSYS_SESSION_LOST));
    const size_t from_him = bytes_since(mark, ep(FIRST), ep(HOST)), to_him = bytes_since(mark, ep(HOST), ep(FIRST));
    // What the host sends him after his drop is never more than what he sends.
    EXPECT_LE(to_him, from_him);
    if (word_lost) {
        EXPECT_GT(to_him, 0u) << "the host never answered him";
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
        settle(5, {HOST});
        t += 5;
    }
    ASSERT_TRUE(noticed(FIRST, plat::NETSYS_HOST)) << "nobody took the host's place";
    // Counted from the host's last keep-alive, at most one interval before it stopped.
    EXPECT_GE(t + s.keepalive_ms, limit) << "a member took the place of a host that may still answer";
    EXPECT_LE(t, limit + 500);
    settle(500, {HOST});
    EXPECT_EQ(engines[SECOND]->host_id(), ids[FIRST]);
    EXPECT_FALSE(noticed(SECOND, plat::NETSYS_HOST));
    EXPECT_EQ(players_of(SECOND), (std::vector<uint32_t>{ids[FIRST], ids[SECOND]}));
}

}  // namespace net_stall
