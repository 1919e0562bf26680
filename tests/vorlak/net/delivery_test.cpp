/** @file delivery_test.cpp The faults of the plain delivery design, each a case that design
 *  fails, against a scripted raw peer on the in-process transport and the manual clock. */
#include <gtest/gtest.h>

#include <algorithm>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace {

class delivery : public net_test {
protected:
    void start(bool game_rules, uint32_t flags = 0) {
        ASSERT_TRUE(raw.host("s"));
        connect(net, game_rules, flags);
        ASSERT_GE(join(net, "s", "me"), plat::NET_FIRST_PLAYER_ID);
        net.set_idle_hook(step_peers, &peers);
        raw.step();
    }
    void deliver(const std::vector<uint8_t>& bytes) { raw.send_raw(net.own_player_id, bytes); }
    /// A third player who joins, takes part and then acknowledges nothing.
    void join_quiet(raw_peer& quiet) {
        ASSERT_TRUE(quiet.join("s", "quiet"));
        run_for(5, {&net}, {&raw, &quiet});
        ASSERT_EQ(net.own_session.players.count(), 3);
        quiet.ack_policy = [](const seen&, int) { return -1; };
    }

    raw_peer raw;
    network net;
    std::vector<raw_peer*> peers{&raw};
    const uint8_t data[4] = {1, 2, 3, 4};
};

// --- Faults of the plain design, each a case that the plain design fails.

TEST_F(delivery, a_stale_ack_does_not_complete_a_newer_send) {
    start(false);
    uint32_t first = 0;
    // First message: its first copy is acknowledged late, the second at once. Second message:
    // its first copy is lost. The late ack of the first arrives while the second waits.
    raw.ack_policy = [&first](const seen& s, int copy) {
        if (s.sequence() == first) return copy == 1 ? 70 : 0;
        return copy == 1 ? -1 : 0;
    };
    first = net.sequence + 1;
    ASSERT_EQ(net.send_checked(data, 4, raw.id, vorlak::SEND_GUARANTEED), first);
    const uint32_t second = net.send_checked(data, 4, raw.id, vorlak::SEND_GUARANTEED);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(raw.copies(second, 0x04).size(), 2u);  // it waited for the ack of its own resend
}

struct nesting_hook {
    network* net;
    std::vector<raw_peer*> peers;
    uint32_t inner_at;
    uint32_t inner_result = 0;
    bool inner_sent = false;
    static void run(void* p) {
        auto* h = static_cast<nesting_hook*>(p);
        for (raw_peer* r : h->peers) r->step();
        if (!h->inner_sent && plat::now_ms() >= h->inner_at) {
            h->inner_sent = true;  // once: the inner send's own waiting comes back here
            const uint8_t b = 7;
            h->inner_result = h->net->send_checked(&b, 1, h->peers[0]->id, vorlak::SEND_GUARANTEED);
        }
    }
};

TEST_F(delivery, a_nested_send_neither_clears_nor_re_marks_the_outer_one) {
    start(false);
    raw_peer slow;
    ASSERT_TRUE(slow.join("s", "slow"));
    run_for(5, {&net}, {&raw, &slow});
    // The slow player acknowledges only the second copy, which only the outer send's own
    // resend gives him.
    slow.ack_policy = [](const seen&, int copy) { return copy >= 2 ? 0 : -1; };
    const uint32_t t0 = plat::now_ms();
    nesting_hook hook{&net, {&raw, &slow}, t0 + 20};
    net.set_idle_hook(&nesting_hook::run, &hook);
    const uint32_t outer = net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED);
    EXPECT_NE(hook.inner_result, 0u);
    EXPECT_NE(outer, 0u);
    EXPECT_GE(slow.copies(outer, 0x04).size(), 2u);
    EXPECT_LT(plat::now_ms() - t0, 500u);
}

struct window_case {
    const char* name;
    std::vector<uint32_t> sequences;
    int32_t queued;
};

TEST_F(delivery, duplicates_by_window_in_serial_arithmetic) {
    start(false);
    const window_case cases[] = {
        {"same twice", {5, 5}, 1},
        {"resend overtaken by a later message", {11, 10}, 2},
        {"overtaken then repeated", {10, 11, 10, 11}, 2},
        {"wrap past 0xFFFFFFFF", {0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1}, 4},
        {"wrap with a late copy", {0xFFFFFFFFu, 0, 0xFFFFFFFFu}, 2},
    };
    for (const auto& c : cases) {
        // A fresh sender for every case: a new peer id is a new window.
        raw_peer other;
        ASSERT_TRUE(other.join("s", "w"));
        peers.push_back(&other);
        run_for(5, {&net}, peers);
        net.receive_queue.clear();
        for (uint32_t s : c.sequences) other.send_raw(net.own_player_id, envelope(0x04, s, {1}));
        for (int i = 0; i < 10; ++i) net.pump();
        EXPECT_EQ(net.receive_queue.count(), c.queued) << c.name;
        peers.pop_back();
        other.svc->close();
        run_for(5, {&net}, peers);
    }
}

struct ahead_case {
    const char* name;
    /// Envelopes from one sender in order: type 0x04 acknowledged, 0x01 plain.
    std::vector<std::pair<uint8_t, uint32_t>> sent;
    int32_t queued;                       ///< acknowledged payloads queued
    std::vector<uint32_t> acked, unacked;  ///< numbers acknowledged, and ones left unanswered
};

TEST_F(delivery, the_window_moves_ahead_no_farther_than_the_sender_has_shown) {
    start(true);
    const ahead_case cases[] = {
        // Within the bound the window moves: 11 is then older than it remembers.
        {"just within the bound", {{0x04, 10}, {0x04, 10 + 4096}, {0x04, 11}}, 2, {10, 10 + 4096, 11}, {}},
        // Too far: refused unanswered, and the window stays where the real messages are.
        {"past the bound", {{0x04, 10}, {0x04, 10 + 4097}, {0x04, 11}}, 2, {10, 11}, {10 + 4097}},
        {"past the bound from the first", {{0x01, 10}, {0x04, 10 + 4097}}, 0, {}, {10 + 4097}},
        // The sender numbers its plain traffic too: a long gap it has shown is real.
        {"a gap the plain traffic shows", {{0x04, 10}, {0x01, 9000}, {0x04, 9001}}, 2, {10, 9001}, {}},
        // A refused number gets in once the sender's traffic has caught up with it.
        {"a resend after the traffic caught up", {{0x04, 10}, {0x04, 6000}, {0x01, 5990}, {0x04, 6000}}, 2,
         {10, 6000}, {}},
        {"a plain number does not vouch for itself", {{0x04, 10}, {0x01, 100000}, {0x04, 104097}}, 1, {10}, {104097}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw_peer other;
        ASSERT_TRUE(other.join("s", "w"));
        peers.push_back(&other);
        run_for(5, {&net}, peers);
        net.receive_queue.clear();
        for (const auto& [type, seq] : c.sent) {
            // The payload tells the acknowledged messages from the plain ones in the queue.
            other.send_raw(net.own_player_id, envelope(type, seq, {type}));
            for (int i = 0; i < 3; ++i) net.pump();
        }
        other.step();
        int32_t queued = 0;
        uint32_t from = 0;
        int32_t size = 0;
        for (const uint8_t* p = nullptr; (p = net.receive(&from, &size)) != nullptr;)
            if (from == other.id && size == 1 && p[0] == 0x04) ++queued;
        EXPECT_EQ(queued, c.queued);
        for (uint32_t s : c.acked) EXPECT_EQ(other.copies(s, 0x02).size(), 1u) << s;
        for (uint32_t s : c.unacked) EXPECT_TRUE(other.copies(s, 0x02).empty()) << s;
        peers.pop_back();
        other.svc->close();
        run_for(5, {&net}, peers);
    }
}

TEST_F(delivery, resends_to_one_are_capped_and_one_who_never_answers_holds_the_send_for_the_late_bound) {
    start(false);
    raw.ack_policy = [](const seen&, int) { return -1; };
    const uint32_t t0 = plat::now_ms();
    const uint32_t seq = net.send_checked(data, 4, raw.id, vorlak::SEND_GUARANTEED);
    // Nobody waits for him longer; the message goes on to him in the background.
    EXPECT_EQ(seq, net.sequence);
    const uint32_t waited = plat::now_ms() - t0;
    EXPECT_GE(waited, vorlak::LATE_BOUND_MS);
    EXPECT_LE(waited, vorlak::LATE_BOUND_MS + 5) << "let go later than the bound";
    const size_t in_wait = raw.copies(seq, 0x04).size();
    EXPECT_GE(in_wait, 4u);
    run_for(3000, {&net}, {&raw});
    const auto copies = raw.copies(seq, 0x04);
    // In the background they go on as to one player, past the doubling at the cap.
    ASSERT_GE(copies.size(), in_wait + 2) << "the copies stopped";
    uint32_t widest = 0;
    for (size_t i = 1; i < copies.size(); ++i) widest = std::max(widest, copies[i].at - copies[i - 1].at);
    EXPECT_LE(widest, vorlak::RESEND_INTERVAL_CAP_MS + 2);
    // Going on in the background, the interval does not fall back to the first one.
    for (size_t i = in_wait + 1; i < copies.size(); ++i)
        EXPECT_GE(copies[i].at - copies[i - 1].at + 2, copies[i - 1].at - copies[i - 2].at) << "copy " << i;
}

/// Copies to all and to a group keep the first interval: a lossy line needs them, and a
/// doubling interval would hold every sender for the one copy in a few that gets through.
struct keep_case {
    const char* name;
    bool game_rules;
    bool group;
};

class keeps_first_interval : public delivery, public ::testing::WithParamInterface<keep_case> {};

TEST_P(keeps_first_interval, resends_to_all_never_double) {
    const keep_case& c = GetParam();
    start(c.game_rules);
    // He answers only the sixth copy of each message: five intervals, well short of lateness.
    raw.ack_policy = [](const seen&, int copy) { return copy == 6 ? 0 : -1; };
    uint32_t seq = 0;
    if (c.group) {
        const uint32_t group = net.create_group("all");
        ASSERT_NE(group, 0u);
        ASSERT_EQ(net.add_player_to_group(group, raw.id), vorlak::OK);
        run_for(5, {&net}, {&raw});
        seq = net.send_to_group(data, 4, group, vorlak::SEND_GUARANTEED);
    } else {
        seq = net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED);
    }
    ASSERT_NE(seq, 0u);
    const auto copies = raw.copies(seq, vorlak::NETMSG_GUARANTEED);
    ASSERT_EQ(copies.size(), 6u);
    for (size_t i = 1; i < copies.size(); ++i) {
        EXPECT_LE(copies[i].at - copies[i - 1].at, net.first_resend_interval + 2) << "copy " << i + 1;
        EXPECT_GE(copies[i].at - copies[i - 1].at, net.first_resend_interval) << "copy " << i + 1;
        EXPECT_EQ(copies[i].bytes[1], i + 1) << "each copy names its count";
    }
    EXPECT_EQ(net.late_judgements, 0u);
}

INSTANTIATE_TEST_SUITE_P(roads, keeps_first_interval,
                         ::testing::Values(keep_case{"to_all_library_rules", false, false},
                                           keep_case{"to_all_game_rules", true, false},
                                           keep_case{"to_a_group", false, true}),
                         [](const ::testing::TestParamInfo<keep_case>& i) { return std::string(i.param.name); });

struct leave_hook {
    raw_peer* stays;
    raw_peer* leaves;
    uint32_t leave_at;
    static void run(void* p) {
        auto* h = static_cast<leave_hook*>(p);
        h->stays->step();
        if (h->leaves->svc && plat::now_ms() >= h->leave_at) h->leaves->svc.reset();
        else if (h->leaves->svc) h->leaves->step();
    }
};

TEST_F(delivery, a_player_who_leaves_ends_his_part_of_the_wait) {
    start(false);
    raw_peer quiet;
    join_quiet(quiet);
    const uint32_t t0 = plat::now_ms();
    leave_hook hook{&raw, &quiet, t0 + 300};
    net.set_idle_hook(&leave_hook::run, &hook);
    const uint32_t seq = net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED);
    EXPECT_NE(seq, 0u);  // the one who stayed acknowledged it
    EXPECT_LT(plat::now_ms() - t0, 1000u);
    EXPECT_EQ(net.own_session.players.count(), 2);
}

TEST_F(delivery, short_and_unknown_envelopes_are_dropped_and_the_pump_goes_on) {
    start(false);
    raw.send_raw(net.own_player_id, {0x01, 0, 0, 0, 5});
    deliver(envelope(0x05, 30, {1}));
    deliver(envelope(0x01, 31, {'k'}));
    for (int i = 0; i < 5; ++i) net.pump();
    EXPECT_EQ(net.dropped_messages, 2u);
    uint32_t from = 0;
    int32_t size = 0;
    const uint8_t* m = net.receive(&from, &size);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0], 'k');
    EXPECT_EQ(from, raw.id);
    EXPECT_EQ(net.receive_queue.count(), 0);
}

TEST_F(delivery, a_message_larger_than_the_buffer_is_dropped_not_stuck) {
    start(false);
    net.max_message_size = 64;
    deliver(envelope(0x01, 40, std::vector<uint8_t>(100, 1)));
    deliver(envelope(0x01, 41, {'z'}));
    for (int i = 0; i < 5; ++i) net.pump();
    uint32_t from = 0;
    const uint8_t* m = net.receive(&from, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0], 'z');
    EXPECT_EQ(net.dropped_messages, 1u);
}

TEST_F(delivery, a_full_queue_neither_queues_nor_acks_and_the_resend_gets_in) {
    start(false);
    const uint32_t n = vorlak::RECEIVE_QUEUE_LIMIT;
    for (uint32_t i = 0; i <= n; ++i) deliver(envelope(0x04, 1000 + i, {1}));
    for (int i = 0; i < 5; ++i) net.pump();
    EXPECT_EQ(net.receive_queue.count(), static_cast<int32_t>(n));
    raw.step();
    EXPECT_EQ(raw.copies(1000 + n, 0x02).size(), 0u);
    EXPECT_EQ(raw.copies(1000 + n - 1, 0x02).size(), 1u);
    uint32_t from = 0;
    ASSERT_NE(net.receive(&from, nullptr), nullptr);
    deliver(envelope(0x04, 1000 + n, {2}));
    net.pump();
    raw.step();
    EXPECT_EQ(raw.copies(1000 + n, 0x02).size(), 1u);
    EXPECT_EQ(net.receive_queue.count(), static_cast<int32_t>(n));
}

}  // namespace

namespace {

/// The quiet player leaves just before the first resend, while the host's queue holds plain
/// messages ahead of the notice of his leaving: the resend finds him gone before the pump
/// has told the network object.
struct leave_before_resend {
    raw_peer* stays;
    raw_peer* leaves;
    uint32_t leave_at;
    uint32_t to;
    static void run(void* p) {
        auto* h = static_cast<leave_before_resend*>(p);
        h->stays->step();
        if (!h->leaves->svc) return;
        if (plat::now_ms() < h->leave_at) {
            h->leaves->step();
            return;
        }
        for (uint32_t k = 0; k < 20; ++k) h->stays->send_raw(h->to, envelope(vorlak::NETMSG_DATA, 500 + k, {9}));
        h->leaves->svc.reset();
    }
};

class delivery_rules : public delivery, public ::testing::WithParamInterface<bool> {};

TEST_P(delivery_rules, a_resend_to_a_player_who_has_just_left_is_his_leaving_not_a_failed_send) {
    start(GetParam());
    raw_peer quiet;
    join_quiet(quiet);
    const uint32_t t0 = plat::now_ms();
    leave_before_resend hook{&raw, &quiet, t0 + net.first_resend_interval - 2, net.own_player_id};
    net.set_idle_hook(&leave_before_resend::run, &hook);
    const uint32_t expected = net.sequence + 1;
    EXPECT_EQ(net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED), expected)
        << "every player still in the session acknowledged it";
    EXPECT_EQ(raw.copies(expected, 0x04).size(), 1u);
    EXPECT_LT(plat::now_ms() - t0, 1000u);
    net.set_idle_hook(nullptr, nullptr);
    run_for(50, {&net}, {&raw});
    EXPECT_EQ(net.own_session.players.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(rules, delivery_rules, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "game" : "library"; });

}  // namespace

namespace {

TEST_F(delivery, a_joined_player_who_never_takes_part_holds_up_no_guaranteed_message) {
    start(true);
    // He joins, keeps himself alive on the session's own clock and acknowledges nothing.
    raw_peer silent;
    ASSERT_TRUE(silent.join("s", "silent", false));
    silent.ack_policy = [](const seen&, int) { return -1; };
    peers.push_back(&silent);
    run_for(20, {&net}, {&raw, &silent});
    ASSERT_EQ(net.own_session.players.count(), 2) << "he is nobody's player before he takes part";
    const uint32_t t0 = plat::now_ms();
    for (int k = 0; k < 20; ++k) EXPECT_NE(net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED), 0u) << k;
    // Each took one round trip on the manual clock, not the wait limit.
    EXPECT_LT(plat::now_ms() - t0, 20u * 10u);
    for (uint32_t seq = net.sequence - 19; seq <= net.sequence; ++seq) EXPECT_EQ(raw.copies(seq, 0x04).size(), 1u);
    // Only the host knows of him: a member's messages to all never reach him.
    EXPECT_TRUE(silent.got.empty());
}

}  // namespace


namespace {

class hosting : public net_test {};

TEST_F(hosting, a_joiner_who_never_takes_part_holds_up_none_of_the_hosts_guaranteed_messages) {
    network host_net;
    connect(host_net, true);
    ASSERT_NE(host_net.create_session("h", 4, nullptr), nullptr);
    ASSERT_NE(host_net.join_session(&host_net.own_session, "host", nullptr), 0u);
    host_net.enable_joining();
    raw_peer member, silent;
    ASSERT_TRUE(member.join("h", "member"));
    ASSERT_TRUE(silent.join("h", "silent", false));
    silent.ack_policy = [](const seen&, int) { return -1; };
    run_for(20, {&host_net}, {&member, &silent});
    ASSERT_EQ(host_net.own_session.players.count(), 2) << "the host's program knows only who took part";
    std::vector<raw_peer*> peers{&member, &silent};
    host_net.set_idle_hook(step_peers, &peers);
    const uint32_t t0 = plat::now_ms();
    const uint8_t data[4] = {5, 6, 7, 8};
    for (int k = 0; k < 20; ++k) EXPECT_NE(host_net.send_checked(data, 4, 0, vorlak::SEND_GUARANTEED), 0u) << k;
    EXPECT_LT(plat::now_ms() - t0, 20u * 10u) << "the sends waited for the silent joiner";
    for (uint32_t seq = host_net.sequence - 19; seq <= host_net.sequence; ++seq)
        EXPECT_EQ(member.copies(seq, 0x04).size(), 1u);
    // Nor does the host's message to all reach him: he hears nothing of the session until he
    // takes part.
    EXPECT_TRUE(silent.got.empty()) << silent.got.size() << " messages to all reached one who never took part";
    host_net.set_idle_hook(nullptr, nullptr);
}

}  // namespace
