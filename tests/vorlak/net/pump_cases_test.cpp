/** @file pump_cases_test.cpp The envelope and pump pump_cases of acknowledged delivery as one table,
 *  each against a scripted raw peer on the in-process transport and the manual clock. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace {

// Keeps the (sequence, player) pair of each timeout callback in the order they came, so a case can
// check both how many there were and whom they named.
class timeout_recorder : public network {
public:
    void on_send_timed_out(uint32_t seq, uint32_t player) override { timeouts.emplace_back(seq, player); }
    std::vector<std::pair<uint32_t, uint32_t>> timeouts;
};

/// The network object joined to a session the raw peer hosts.
struct rig {
    raw_peer raw;
    timeout_recorder net;
    // Points into this same rig, and the idle hook is given the address of this vector. A copied
    // rig would still point at the first one's peer, so the cases take it by reference.
    std::vector<raw_peer*> peers{&raw};
    const uint8_t data[4] = {1, 2, 3, 4};

    // The bytes come from the raw peer and show up in the receive queue only after a later
    // net.pump().
    void deliver(const std::vector<uint8_t>& bytes) { raw.send_raw(net.own_player_id, bytes); }
    // Each turn is one millisecond: both sides work at the same clock reading, then time moves.
    // run(150) pumps at offsets 0 to 149 and leaves the clock at 150.
    void run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; ++t) {
            net.pump();
            raw.step();
            plat::advance_clock(1);
        }
    }
};

struct pump_case {
    const char* name;
    bool game_rules;
    uint32_t flags;
    bool alone;  ///< the network hosts a session of its own instead of joining the raw peer
    // Gets a rig that is already connected and in a session. A failed ASSERT inside leaves just
    // this function.
    std::function<void(rig&)> run;
};

const pump_case pump_cases[] = {
    {"first_copy_acked_late_gives_a_second_copy_at_the_first_interval", false, 0, false,
     [](rig& r) {
         // Copy 1 is answered 120 ms late and the others not at all (-1). With the second copy at
         // 50 ms and no third by 120, the gap after the second has to be longer than the first.
         r.raw.ack_policy = [](const seen&, int copy) { return copy == 1 ? 120 : -1; };
         const uint32_t t0 = plat::now_ms();
         const uint32_t seq = r.net.send_checked(r.data, 4, r.raw.id, vorlak::SEND_GUARANTEED);
         ASSERT_NE(seq, 0u);
         const auto copies = r.raw.copies(seq, 0x04);
         // Must stop the case here on a mismatch, because copies[1] is read next.
         ASSERT_EQ(copies.size(), 2u);
         EXPECT_NEAR(static_cast<double>(copies[1].at - t0), 50.0, 2.0);
         EXPECT_NEAR(static_cast<double>(plat::now_ms() - t0), 120.0, 3.0);
     }},
    {"a_duplicate_is_queued_once_and_acked_twice", false, 0, false,
     [](rig& r) {
         r.deliver(envelope(0x04, 7, {9, 8}));
         r.deliver(envelope(0x04, 7, {9, 8}));
         r.net.pump();
         EXPECT_EQ(r.net.receive_queue.count(), 1);
         r.raw.step();
         // The repeat is acked too: a sender repeats when an ack was lost, and silence would keep
         // it repeating.
         EXPECT_EQ(r.raw.copies(7, 0x02).size(), 2u);
     }},
    {"acknowledged_voice_begin_is_acked_with_0x12_and_not_queued", false, 0, false,
     [](rig& r) {
         r.deliver(envelope(0x14, 9));
         r.net.pump();
         EXPECT_EQ(r.net.receive_queue.count(), 0);
         r.raw.step();
         // The ack keeps the 0x10 bit and has 0x02 in place of 0x04, so 0x14 is answered by 0x12.
         EXPECT_EQ(r.raw.copies(9, 0x12).size(), 1u);
     }},
    {"alone_a_guaranteed_send_succeeds_at_once", false, 0, true,
     [](rig& r) {
         const uint32_t t0 = plat::now_ms();
         EXPECT_EQ(r.net.send_checked(r.data, 4, 0, vorlak::SEND_GUARANTEED), 2u);  // the first message carries 2
         // The clock has not moved: with no other player to acknowledge, even a guaranteed send
         // has nothing to wait for.
         EXPECT_EQ(plat::now_ms(), t0);
     }},
    {"payload_sizes", false, 0, false,
     [](rig& r) {
         struct size_case {
             int32_t size;
             bool typed, accepted;
         };
         // The largest payload is 8180 bytes, which with the 12 bytes around it makes 8192. An
         // empty payload is refused untyped but allowed when typed.
         const size_case sizes[] = {{0, false, false},    {1, false, true},     {8180, false, true},
                                    {8181, false, false}, {8192, false, false}, {0, true, true},
                                    {8180, true, true},   {8181, true, false}};
         // Longer than the largest size tried, so no size in the table reaches past the buffer.
         std::vector<uint8_t> big(9000, 0x5A);
         for (const auto& c : sizes) {
             const uint32_t seq = c.typed ? r.net.send_typed(big.data(), c.size, r.raw.id, 0x20, 0)
                                          : r.net.send_checked(big.data(), c.size, r.raw.id, 0);
             EXPECT_EQ(seq != 0, c.accepted) << "size " << c.size << (c.typed ? " typed" : "");
             if (seq == 0) continue;
             r.raw.step();
             const auto got = r.raw.copies(seq, c.typed ? 0x20 : 0x01);
             ASSERT_EQ(got.size(), 1u) << "size " << c.size;
             EXPECT_EQ(got[0].bytes.size(), static_cast<size_t>(c.size) + 12);  // size 0 typed: 12 bytes
         }
     }},
    {"local_delivery_puts_own_messages_last_and_all_messages_first", false, vorlak::NET_LOCAL_DELIVERY, false,
     [](rig& r) {
         // The peer's message goes in first as a fixed point: the queue grows from "r" to "ro"
         // with the own message at the back, then to "aro" with the one to all at the front.
         r.deliver(envelope(0x01, 50, {'r'}));
         r.net.pump();
         const uint8_t own = 'o', all = 'a';
         EXPECT_NE(r.net.send_checked(&own, 1, r.net.own_player_id, 0), 0u);
         EXPECT_NE(r.net.send_checked(&all, 1, 0, 0), 0u);
         r.raw.step();
         EXPECT_TRUE(r.raw.copies(r.net.sequence - 1, 0x01).empty());  // the own copy never left
         std::string order;
         uint32_t from = 0;
         while (const uint8_t* m = r.net.receive(&from, nullptr)) order += static_cast<char>(m[0]);
         EXPECT_EQ(order, "aro");
     }},
    {"a_no_wait_send_without_answer_times_out_exactly_once", false, 0, false,
     [](rig& r) {
         r.raw.ack_policy = [](const seen&, int) { return -1; };
         const uint32_t seq = r.net.send_checked(r.data, 4, r.raw.id, vorlak::SEND_NO_WAIT);
         ASSERT_NE(seq, 0u);
         // Unanswered, the message stays in fifo_send after the call has returned.
         EXPECT_EQ(r.net.fifo_send.count(), 1);
         r.run(150);
         EXPECT_TRUE(r.net.timeouts.empty());
         // No timeout by 150 ms and one by 250 ms puts the limit between the two; the further 300
         // ms show that it is not reported again.
         r.run(100);
         ASSERT_EQ(r.net.timeouts.size(), 1u);
         EXPECT_EQ(r.net.timeouts[0], std::make_pair(seq, r.raw.id));
         r.run(300);
         EXPECT_EQ(r.net.timeouts.size(), 1u);
     }},
    {"the_ack_that_completes_a_send_leaves_later_messages_for_the_next_pump", false, 0, false,
     [](rig& r) {
         // The raw peer answers with its ack and two plain messages in one burst.
         r.raw.ack_policy = [&r](const seen& s, int) {
             // The first 12 bytes carry the sequence, so cutting off the payload and changing the
             // type makes a matching ack.
             std::vector<uint8_t> ack(s.bytes.begin(), s.bytes.begin() + 12);
             ack[0] = 0x02;
             r.raw.send_raw(s.from, ack);
             r.raw.send_raw(s.from, envelope(0x01, 900, {'A'}));
             r.raw.send_raw(s.from, envelope(0x01, 901, {'B'}));
             // The ack has already been sent by hand above, so the peer must not add its own.
             return -1;
         };
         ASSERT_NE(r.net.send_checked(r.data, 4, r.raw.id, vorlak::SEND_GUARANTEED), 0u);
         EXPECT_EQ(r.net.receive_queue.count(), 1);  // A; B still waits in the service
         r.net.pump();
         EXPECT_EQ(r.net.receive_queue.count(), 2);
     }},
    {"receive_wait_with_nothing_arriving_gives_none_after_200_ms", false, 0, false,
     [](rig& r) {
         const uint32_t t0 = plat::now_ms();
         uint32_t from = 0;
         EXPECT_EQ(r.net.receive_wait(&from, nullptr), nullptr);
         EXPECT_NEAR(static_cast<double>(plat::now_ms() - t0), 200.0, 2.0);
     }},
    {"game_rules_take_one_message_per_pump_and_keep_at_most_50_plain_ones", true, 0, false,
     [](rig& r) {
         for (uint32_t i = 0; i < 60; ++i) r.deliver(envelope(0x01, 200 + i, {1}));
         r.net.pump();
         EXPECT_EQ(r.net.receive_queue.count(), 1);
         // More pumps than the 59 messages left, so the final count is set by the limit and not by
         // too few pumps.
         for (int i = 0; i < 100; ++i) r.net.pump();
         EXPECT_EQ(r.net.receive_queue.count(), vorlak::GAME_PLAIN_QUEUE_LIMIT);
     }},
    {"game_rules_ignore_no_wait_and_acknowledge_by_waiting", true, 0, false,
     [](rig& r) {
         const uint32_t seq = r.net.send_checked(r.data, 4, r.raw.id, vorlak::SEND_NO_WAIT | vorlak::SEND_GUARANTEED);
         ASSERT_NE(seq, 0u);
         // Nothing is left pending, since the call itself waited for the ack despite SEND_NO_WAIT.
         EXPECT_EQ(r.net.fifo_send.count(), 0);
         EXPECT_EQ(r.raw.copies(seq, 0x04).size(), 1u);  // sent as a waiting guaranteed message
     }},
};

class pump_table : public net_test, public ::testing::WithParamInterface<pump_case> {};

TEST_P(pump_table, behaves) {
    const pump_case& c = GetParam();
    rig r;
    // Rules and flags are set here, before any session exists.
    connect(r.net, c.game_rules, c.flags);
    if (c.alone) {
        ASSERT_NE(r.net.create_session("solo", 4, nullptr), nullptr);
        ASSERT_GE(r.net.join_session(&r.net.own_session, "me", nullptr), plat::NET_FIRST_PLAYER_ID);
    } else {
        ASSERT_TRUE(r.raw.host("s"));
        ASSERT_GE(join(r.net, "s", "me"), plat::NET_FIRST_PLAYER_ID);
        // Runs the raw peer while a call on net is waiting. Without it a guaranteed send would
        // wait for an ack that the peer had no turn to give.
        r.net.set_idle_hook(step_peers, &r.peers);
        r.raw.step();
    }
    c.run(r);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(envelope_and_pump, pump_table, ::testing::ValuesIn(pump_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
