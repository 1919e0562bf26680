/** @file slow_acker_test.cpp A member who acknowledges, but late: 9 s after every message, or
 *  at once to the host and 0.2 s late to the others. He holds the others' guaranteed sends up
 *  for a few seconds at most, then nobody waits for him; the host drops him; the live players
 *  still get every message. Three players, the slow one a raw peer that answers by script. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace slow_acker_test {

struct others {
    network* live;  ///< none with two players
    raw_peer* slow;
};
void run_others(void* p) {
    auto* o = static_cast<others*>(p);
    if (o->live != nullptr) o->live->pump();
    o->slow->step();
}

struct slow_case {
    const char* name;
    int players;
    bool host_sends;
    int late_to_host_ms, late_to_others_ms;
    bool dropped;  ///< the host sees him hold it up and drops him
    /// The most the first 300 sends may take in all: a few seconds of his, then none.
    uint32_t bound_ms;
};

class slow_acker : public net_test, public ::testing::WithParamInterface<slow_case> {
protected:
    void SetUp() override {
        net_test::SetUp();
        for (network* m : {&host, &b}) connect(*m, true);
        ASSERT_NE(host.create_session("late", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        const slow_case& c = GetParam();
        if (c.players == 3) {
            ASSERT_NE(join(b, "late", "b"), 0u);
            run_for(50, {&host, &b}, {});
            live = {&host, &b};
        }
        ASSERT_TRUE(slow.join("late", "slow"));
        run_for(50, live, {&slow});
        for (network* m : live) ASSERT_EQ(m->own_session.players.count(), c.players);
        const uint32_t host_id = host.own_player_id;
        slow.ack_policy = [c, host_id](const seen& s, int) {
            return s.from == host_id ? c.late_to_host_ms : c.late_to_others_ms;
        };
    }

    network host, b;
    std::vector<network*> live = {&host};
    raw_peer slow;
};

TEST_P(slow_acker, holds_the_sends_up_for_a_few_seconds_at_most) {
    const slow_case& c = GetParam();
    network& sender = c.host_sends ? host : b;
    network& other = c.host_sends ? b : host;
    others o{c.players == 3 ? &other : nullptr, &slow};
    sender.set_idle_hook(run_others, &o);

    constexpr int SENDS = 300;
    const uint32_t t0 = plat::now_ms();
    int sent = 0;
    // Bounded by the work; the clock bound only keeps a failing run short.
    while (sent < SENDS && plat::now_ms() - t0 < c.bound_ms * 4) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "m%d", sent);
        sender.send_checked(text, n + 1, 0, vorlak::SEND_GUARANTEED);
        ++sent;
    }
    const uint32_t took = plat::now_ms() - t0;
    std::printf("[ rate ] %s: %d sends in %u ms of the clock: %.1f a second\n", c.name, sent, took,
                took != 0 ? sent * 1000.0 / took : 0.0);
    EXPECT_EQ(sent, SENDS);
    EXPECT_LE(took, c.bound_ms) << "the slow member held the sends up for long";

    run_for(200, live, {&slow});
    if (c.players == 2) {
        EXPECT_EQ(player_ids(host), std::set<uint32_t>{host.own_player_id}) << "the host keeps him";
        return;
    }
    // The live player got every message, once each, in order.
    uint32_t from = 0;
    int32_t size = 0;
    int next = 0;
    while (const uint8_t* m = other.receive(&from, &size)) {
        if (from != sender.own_player_id) continue;
        char want[16];
        std::snprintf(want, sizeof want, "m%d", next);
        if (std::strcmp(reinterpret_cast<const char*>(m), want) == 0) ++next;
    }
    EXPECT_EQ(next, SENDS);

    const std::set<uint32_t> live = {host.own_player_id, b.own_player_id};
    if (c.dropped) {
        EXPECT_EQ(player_ids(host), live);
        EXPECT_EQ(player_ids(b), live);
    } else {
        EXPECT_EQ(player_ids(host).count(slow.id), 1u) << "the host, whom he answers at once, keeps him";
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, slow_acker,
    ::testing::Values(
        // Late past two seconds again and again: two long waits and a short one at most.
        slow_case{"two_players_nine_seconds_late", 2, true, 9000, 9000, true,
                  2 * vorlak::SEND_WAIT_LIMIT_MS + vorlak::SLOW_ACK_MS + 2000},
        // With others who answer, he is waited for alone: a few seconds of that at most.
        slow_case{"nine_seconds_late_host_sends", 3, true, 9000, 9000, true, vorlak::SLOW_ALONE_MS + 2000},
        slow_case{"nine_seconds_late_member_sends", 3, false, 9000, 9000, false, vorlak::SLOW_ALONE_MS + 2000},
        // At once to the host, 0.2 s late to the others: waited for alone a few seconds.
        slow_case{"late_to_members_only", 3, false, 0, 200, false, vorlak::SLOW_ALONE_MS + 2000}),
    [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

}  // namespace slow_acker_test

namespace slow_acker_test {

/// Loss alone makes nobody slow: three players who all answer at once, under the stress
/// profile, and every guaranteed message reaches both others with nobody dropped.
class under_loss : public net_test, public ::testing::WithParamInterface<uint32_t> {};

void pump_both(void* p) {
    for (network* n : *static_cast<std::vector<network*>*>(p)) n->pump();
}

TEST_P(under_loss, nobody_who_answers_is_let_go) {
    plat::net_faults f;
    const std::string profile = "drop=0.2,dup=0.1,reorder=0.1,delay=0-20,seed=" + std::to_string(GetParam());
    ASSERT_TRUE(plat::net_parse_faults(profile.c_str(), f));
    plat::net_set_faults(&f);
    network host, b, c;
    for (network* m : {&host, &b, &c}) connect(*m, true);
    ASSERT_NE(host.create_session("lossy", 4, nullptr), nullptr);
    ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
    host.enable_joining();
    for (network* m : {&b, &c}) {
        uint32_t id = 0;
        for (int attempt = 0; attempt < 10 && id == 0; ++attempt) id = join(*m, "lossy", "m");
        ASSERT_NE(id, 0u);
        // His word may be lost: he says it again a few times.
        for (int k = 0; k < 5; ++k) {
            raw_peer::say_hello(*service_of(*m));
            run_for(20, {&host, &b, &c}, {});
        }
    }
    run_for(500, {&host, &b, &c}, {});
    for (network* m : {&host, &b, &c}) ASSERT_EQ(m->own_session.players.count(), 3);

    std::vector<network*> others = {&b, &c};
    host.set_idle_hook(pump_both, &others);
    constexpr int SENDS = 300;
    int failed = 0;
    for (int k = 0; k < SENDS; ++k) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "m%d", k);
        if (host.send_checked(text, n + 1, 0, vorlak::SEND_GUARANTEED) == 0) ++failed;
    }
    EXPECT_EQ(failed, 0);
    run_for(500, {&host, &b, &c}, {});
    for (network* m : {&host, &b, &c}) EXPECT_EQ(m->own_session.players.count(), 3) << "somebody was let go";
    for (network* m : {&b, &c}) {
        std::set<int> got;
        uint32_t from = 0;
        int32_t size = 0;
        while (const uint8_t* msg = m->receive(&from, &size)) {
            int k = -1;
            if (from == host.own_player_id && std::sscanf(reinterpret_cast<const char*>(msg), "m%d", &k) == 1) got.insert(k);
        }
        EXPECT_EQ(got.size(), static_cast<size_t>(SENDS));
    }
}

INSTANTIATE_TEST_SUITE_P(seeds, under_loss, ::testing::Values(3u, 11u, 29u));

}  // namespace slow_acker_test
