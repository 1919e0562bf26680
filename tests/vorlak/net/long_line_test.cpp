/** @file long_line_test.cpp Players on long lines and late ones, seen at their ports: a steady
 *  400 or 600 ms round trip is waited for like any other and never judged late; one who answers
 *  2.5 s late has several messages out at once, each resent at the first interval, takes every
 *  one once and in order, and holds nobody else past one bound; the wait for room in a late
 *  player's outbox counts against nobody; what a late player is owed reaches him before he is
 *  taken out of the session. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace long_line_test {

/// The first copy of each guaranteed message of `sender` that reached `r`, in the order they came.
std::vector<seen> first_copies(const raw_peer& r, uint32_t sender) {
    std::vector<seen> out;
    std::set<uint32_t> had;
    for (const seen& s : r.got)
        if (s.from == sender && (s.type() & vorlak::NETMSG_GUARANTEED) != 0 && s.bytes.size() > 12 &&
            had.insert(s.sequence()).second)
            out.push_back(s);
    return out;
}

std::vector<std::string> texts(const std::vector<seen>& v) {
    std::vector<std::string> out;
    for (const seen& s : v) out.emplace_back(reinterpret_cast<const char*>(s.bytes.data() + 8));
    return out;
}

/// What a network object takes from `sender`, in order; a raw player's one-byte word is none
/// of this test's messages.
std::vector<std::string> taken(network& n, uint32_t sender) { return nettest::taken(n, sender, 2); }

uint32_t send_text(network& n, const std::string& text) {
    return n.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED);
}

/// While a send waits: the other live player pumps, the raw players read and answer.
struct others {
    network* live = nullptr;
    std::vector<raw_peer*> raws;
};
void run_others(void* p) {
    auto* o = static_cast<others*>(p);
    if (o->live != nullptr) o->live->pump();
    for (raw_peer* r : o->raws) r->step();
}

/// Host, member b (network objects) and a raw player who answers as his line lets him.
class three : public net_test {
protected:
    void SetUp() override {
        net_test::SetUp();
        for (network* m : {&host, &b}) connect(*m, true);
        ASSERT_NE(host.create_session("far", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        ASSERT_NE(join(b, "far", "b"), 0u);
        run_for(50, {&host, &b}, {});
        ASSERT_TRUE(far.join("far", "far"));
        run_for(50, {&host, &b}, {&far});
        for (network* m : {&host, &b}) ASSERT_EQ(m->own_session.players.count(), 3);
    }
    void expect_nobody_let_go() {
        for (network* m : {&host, &b}) EXPECT_EQ(player_ids(*m).count(far.id), 1u) << "he was let go";
    }

    network host, b;
    raw_peer far;
};

struct line_case {
    const char* name;
    int round_trip_ms;
    bool host_sends;
};

class steady_line : public three, public ::testing::WithParamInterface<line_case> {};

TEST_P(steady_line, is_waited_for_at_his_own_pace_and_never_judged_late) {
    const line_case& c = GetParam();
    const int rtt = c.round_trip_ms;
    far.ack_policy = [rtt](const seen&, int) { return rtt; };  // every copy, a round trip later
    network& sender = c.host_sends ? host : b;
    network& other = c.host_sends ? b : host;
    others o{&other, {&far}};
    sender.set_idle_hook(run_others, &o);
    constexpr int SENDS = 20;
    for (int k = 0; k < SENDS; ++k) {
        const uint32_t t0 = plat::now_ms();
        EXPECT_NE(send_text(sender, "m" + std::to_string(k)), 0u) << k;
        const uint32_t took = plat::now_ms() - t0;
        EXPECT_GE(took, static_cast<uint32_t>(rtt)) << "message " << k << " went on without him";
        EXPECT_LE(took, static_cast<uint32_t>(rtt) + 5) << "message " << k << " held past his line";
    }
    EXPECT_EQ(sender.late_judgements, 0u);
    run_for(static_cast<uint32_t>(rtt) + 200, {&host, &b}, {&far});
    EXPECT_EQ(texts(first_copies(far, sender.own_player_id)), numbered(SENDS));
    EXPECT_EQ(taken(other, sender.own_player_id), numbered(SENDS));
    expect_nobody_let_go();
}

INSTANTIATE_TEST_SUITE_P(lines, steady_line,
                         ::testing::Values(line_case{"rtt_400_host_sends", 400, true},
                                           line_case{"rtt_600_host_sends", 600, true},
                                           line_case{"rtt_400_member_sends", 400, false},
                                           line_case{"rtt_600_member_sends", 600, false}),
                         [](const ::testing::TestParamInfo<line_case>& i) { return std::string(i.param.name); });

/// One who answers every copy 2.5 s late: the others go on after one bound, and he gets his
/// messages several at a time.
TEST_F(three, a_late_acker_gets_several_messages_at_once_in_order_and_holds_nobody_past_one_bound) {
    constexpr int LATE = 2500;
    far.ack_policy = [](const seen&, int) { return LATE; };
    others o{&b, {&far}};
    host.set_idle_hook(run_others, &o);
    constexpr int SENDS = 60;
    uint32_t held = 0, longest = 0;
    for (int k = 0; k < SENDS; ++k) {
        const uint32_t t0 = plat::now_ms();
        EXPECT_NE(send_text(host, "m" + std::to_string(k)), 0u) << k;
        const uint32_t took = plat::now_ms() - t0;
        held += took;
        longest = std::max(longest, took);
    }
    std::printf("[ late ] held %u ms in all, %u ms the longest send\n", held, longest);
    EXPECT_LE(longest, vorlak::LATE_BOUND_MS);
    EXPECT_LE(held, vorlak::LATE_BOUND_MS + SENDS * 5) << "sends waited for him after the bound";
    EXPECT_EQ(host.late_judgements, 1u);
    EXPECT_EQ(taken(b, host.own_player_id), numbered(SENDS));

    const uint32_t bound = (SENDS / static_cast<uint32_t>(vorlak::LATE_IN_FLIGHT) + 2) * (LATE + 500);
    for (uint32_t t = 0; t < bound && first_copies(far, host.own_player_id).size() < SENDS; t += 100)
        run_for(100, {&host, &b}, {&far});
    run_for(LATE + 500, {&host, &b}, {&far});
    const std::vector<seen> firsts = first_copies(far, host.own_player_id);
    EXPECT_EQ(texts(firsts), numbered(SENDS)) << "every message, first copies in order";
    // Several out at once: the first copies of a whole flight come within one of his round trips.
    size_t widest = 0;
    for (size_t i = 0; i < firsts.size(); ++i) {
        size_t n = 0;
        for (size_t j = i; j < firsts.size() && firsts[j].at - firsts[i].at < static_cast<uint32_t>(LATE); ++j) ++n;
        widest = std::max(widest, n);
    }
    EXPECT_GE(widest, vorlak::LATE_IN_FLIGHT) << "his messages went out one round trip at a time";
    // Each resent no later than a send to one player is (the first interval doubling up to the
    // cap; copies of the wait before he was let go keep the first interval), until his answer
    // came, and no longer.
    for (const seen& f : firsts) {
        const auto copies = far.copies(f.sequence(), f.type());
        ASSERT_GE(copies.size(), 2u) << texts({f})[0] << " was never resent while his answer was on its way";
        uint32_t last_gap = 0;
        for (size_t i = 1; i < copies.size(); ++i) {
            const uint32_t doubled = std::min<uint32_t>(host.first_resend_interval << std::min<size_t>(i - 1, 4),
                                                        vorlak::RESEND_INTERVAL_CAP_MS);
            last_gap = copies[i].at - copies[i - 1].at;
            EXPECT_LE(last_gap, doubled + 2) << texts({f})[0] << " copy " << i;
        }
        EXPECT_LE(copies.back().at - f.at, static_cast<uint32_t>(LATE) + last_gap + 5)
            << texts({f})[0] << " was resent after his answer";
    }
    expect_nobody_let_go();
}

/// A late reader on a line that loses, doubles and mixes datagrams: with several messages out,
/// later ones reach him before earlier ones, and he still takes every one once and in order.
class late_reader : public net_test {
protected:
    void open(const char* faults) {
        plat::net_faults f;
        ASSERT_TRUE(plat::net_parse_faults(faults, f));
        faults_ = f;
        plat::net_set_faults(&faults_);
        for (network* n : nets_) connect(*n, true);
        ASSERT_NE(host.create_session("mixed", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        for (network* n : {&b, &slow}) {
            uint32_t id = 0;
            for (int attempt = 0; attempt < 10 && id == 0; ++attempt) id = join(*n, "mixed", "m");
            ASSERT_NE(id, 0u);
            for (int k = 0; k < 5; ++k) {
                raw_peer::say_hello(*service_of(*n));
                run(20);
            }
        }
        run(500);
        for (network* n : nets_) ASSERT_EQ(n->own_session.players.count(), 3);
        host.set_idle_hook(&late_reader::tick_others, this);
    }
    /// b reads at once; slow reads all that came, but only every `every` ms.
    static void tick_others(void* p) {
        auto* t = static_cast<late_reader*>(p);
        t->b.pump();
        if (++t->tick_ % t->every != 0) return;
        for (int k = 0; k < 100000 && service_of(t->slow)->pending() != 0; ++k) t->slow.pump();
        t->slow.pump();
        std::vector<std::string> got = taken(t->slow, t->host.own_player_id);
        t->at_slow.insert(t->at_slow.end(), got.begin(), got.end());
    }
    void run(uint32_t ms) {
        for (uint32_t i = 0; i < ms; ++i) {
            host.pump();
            tick_others(this);
            plat::advance_clock(1);
        }
    }

    network host, b, slow;
    std::vector<network*> nets_{&host, &b, &slow};
    plat::net_faults faults_;
    uint32_t every = 1;
    uint32_t tick_ = 0;
    std::vector<std::string> at_slow;
};

TEST_F(late_reader, takes_every_message_once_and_in_order_with_several_out_at_once) {
    open("drop=0.2,dup=0.1,reorder=0.3,delay=0-40,seed=17");
    if (HasFatalFailure()) return;
    every = 2500;
    constexpr int SENDS = 80;
    for (int k = 0; k < SENDS; ++k) EXPECT_NE(send_text(host, "m" + std::to_string(k)), 0u) << k;
    EXPECT_GE(host.late_judgements, 1u) << "he was never in the background: the case shows nothing";
    for (int t = 0; t < 120 && at_slow.size() < SENDS; ++t) run(1000);
    run(3000);
    EXPECT_EQ(at_slow, numbered(SENDS)) << "once each, in order";
    EXPECT_EQ(taken(b, host.own_player_id), numbered(SENDS));
    for (network* n : nets_) EXPECT_EQ(n->own_session.players.count(), 3) << "somebody was let go";
}

/// What he is owed reaches him before the host takes him out, though most of it was not yet
/// out when the host decided (as a kick is sent and the player removed).
TEST_F(late_reader, what_a_late_player_is_owed_reaches_him_before_he_is_taken_out) {
    open("drop=0.1,seed=23");
    if (HasFatalFailure()) return;
    every = 2500;
    constexpr int SENDS = 3 * static_cast<int>(vorlak::LATE_IN_FLIGHT);
    for (int k = 0; k < SENDS; ++k) EXPECT_NE(send_text(host, "m" + std::to_string(k)), 0u) << k;
    ASSERT_TRUE(host.deliver_owed(slow.own_player_id) || at_slow.size() == SENDS);
    const uint32_t gone = slow.own_player_id;
    ASSERT_EQ(service_of(host)->destroy_player(gone), plat::NET_OK);
    run(6000);
    EXPECT_EQ(at_slow, numbered(SENDS)) << "his last messages were lost with him";
    EXPECT_EQ(player_ids(host).count(gone), 0u);
}

/// The time a send waits for room in a late player's full outbox is not the others' answer:
/// one who answers at once is not judged late for it.
TEST_F(net_test, waiting_for_room_in_a_full_outbox_counts_against_nobody) {
    network host;
    connect(host, true);
    ASSERT_NE(host.create_session("room", 4, nullptr), nullptr);
    ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
    host.enable_joining();
    raw_peer fast, slow;
    ASSERT_TRUE(fast.join("room", "fast"));
    run_for(50, {&host}, {&fast});
    ASSERT_TRUE(slow.join("room", "slow"));
    run_for(50, {&host}, {&fast, &slow});
    ASSERT_EQ(host.own_session.players.count(), 3);
    slow.ack_policy = [](const seen&, int) { return 9000; };
    others o{nullptr, {&fast, &slow}};
    host.set_idle_hook(run_others, &o);
    const uint8_t one[] = "x";
    // He is let go at the first send; then his outbox fills.
    for (size_t k = 0; k <= vorlak::LATE_OUTBOX_LIMIT; ++k)
        ASSERT_NE(host.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED), 0u) << k;
    ASSERT_EQ(host.late_judgements, 1u);
    // The next send waits for room first, longer than the bound.
    const uint32_t t0 = plat::now_ms();
    const uint32_t seq = host.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED);
    ASSERT_NE(seq, 0u);
    const uint32_t took = plat::now_ms() - t0;
    const auto at_fast = fast.copies(seq, vorlak::NETMSG_GUARANTEED);
    ASSERT_FALSE(at_fast.empty());
    std::printf("[ room ] the send held %u ms, its copy reached fast after %u ms\n", took, at_fast[0].at - t0);
    // The copy goes once room is made, within a pump or two of the bound.
    EXPECT_GE(at_fast[0].at - t0 + 5, vorlak::LATE_BOUND_MS) << "the send did not wait that long for room";
    EXPECT_LE(t0 + took - at_fast[0].at, 5u) << "fast's prompt answer was not taken as one";
    EXPECT_EQ(host.late_judgements, 1u) << "the one who answered at once was judged late for the wait";
    EXPECT_EQ(player_ids(host).count(fast.id), 1u);
    EXPECT_EQ(player_ids(host).count(slow.id), 1u);
}

}  // namespace long_line_test
