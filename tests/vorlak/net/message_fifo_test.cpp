/** @file message_fifo_test.cpp The network message queue's edge fifo_cases, as one table. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "vorlak/net/message_fifo.h"

using vorlak::message_fifo;

namespace {

// One row of the table: `name` becomes the last part of the test's name, so it has to be unique
// and hold only letters, digits and underscores; `run` gets a queue that is still empty.
struct fifo_case {
    const char* name;
    std::function<void(message_fifo&)> run;
};

// Player ids of the nodes from head to tail.
std::vector<uint32_t> order(const message_fifo& f) {
    std::vector<uint32_t> out;
    // Walks the `next` links instead of asking `count()`, so a broken or wrongly joined chain
    // shows up even when the count is right.
    for (const auto* n = f.first_node(); n != nullptr; n = n->next) out.push_back(n->player_id);
    return out;
}

const fifo_case fifo_cases[] = {
    {"taking_the_tail_then_adding_keeps_order",
     [](message_fifo& f) {
         // The arguments are data, size, player id, sequence and the value that a later take or
         // peek returns, here -1.
         f.add("a", 1, 1, 10, -1);
         f.add("b", 1, 2, 11, -1);
         f.add("c", 1, 3, 12, -1);
         // Player 3 is the tail. Taking him must move the tail back to player 2, or "d" would be
         // linked behind a node that is gone and the walk from the head would miss it.
         EXPECT_EQ(f.take_from(nullptr, 3, nullptr), -1);
         EXPECT_EQ(f.last_node()->player_id, 2u);
         f.add("d", 1, 4, 13, -1);
         EXPECT_EQ(order(f), (std::vector<uint32_t>{1, 2, 4}));
         EXPECT_EQ(f.count(), 3);
     }},
    {"size_0_stores_no_data_and_reports_0",
     [](message_fifo& f) {
         // The data pointer is valid here; the size of 0 alone decides that nothing is stored.
         f.add("ignored", 0, 5, 1, 7);
         EXPECT_EQ(f.first_node()->data, nullptr);
         int32_t size = 99;
         uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
         EXPECT_EQ(f.take_first(buf, nullptr, nullptr, &size), 7);
         EXPECT_EQ(size, 0);
         // With no bytes to copy, the caller's buffer keeps its 0xAA fill.
         EXPECT_EQ(buf[0], 0xAA);
     }},
    {"take_first_without_buffer_frees_the_data",
     [](message_fifo& f) {
         f.add("xyz", 3, 1, 1, 5);
         uint32_t player = 0;
         int32_t size = 0;
         EXPECT_EQ(f.take_first(nullptr, &player, nullptr, &size), 5);
         EXPECT_EQ(size, 3);
         EXPECT_EQ(player, 1u);
         EXPECT_EQ(f.count(), 0);
         EXPECT_EQ(f.first_node(), nullptr);
         EXPECT_EQ(f.last_node(), nullptr);  // under ASan a leak of the data would fail the run
     }},
    {"value_0_node_is_removed_but_reads_as_a_miss",
     [](message_fifo& f) {
         f.add("q", 1, 1, 1, 0);
         // The result is the node's own value, 0, which is also what a miss returns; only the
         // count tells the two apart.
         EXPECT_EQ(f.take(nullptr, nullptr, nullptr), 0);
         EXPECT_EQ(f.count(), 0);
         EXPECT_EQ(f.take(nullptr, nullptr, nullptr), 0);
     }},
    {"remove_match_needs_player_and_sequence",
     [](message_fifo& f) {
         // Player 7, sequence 20, value 1000: the two misses below each get one of the keys wrong,
         // and the hit returns the 1000.
         f.add_pending(7, 20, 1000);
         int32_t size = -5;
         EXPECT_EQ(f.remove_match(nullptr, 7, 21, &size), 0);
         EXPECT_EQ(size, -5);  // a miss leaves the out argument alone
         EXPECT_EQ(f.remove_match(nullptr, 8, 20, nullptr), 0);
         EXPECT_EQ(f.remove_match(nullptr, 7, 20, nullptr), 1000);
         EXPECT_EQ(f.count(), 0);
     }},
    {"add_first_on_empty_is_head_and_tail",
     [](message_fifo& f) {
         f.add_first("a", 1, 1, 0, -1);
         EXPECT_EQ(f.first_node(), f.last_node());
         // Adding at the tail right after `add_first` proves that the lone node was also set as
         // tail.
         f.add("b", 1, 2, 0, -1);
         f.add_first("c", 1, 3, 0, -1);
         EXPECT_EQ(order(f), (std::vector<uint32_t>{3, 1, 2}));
     }},
    {"peek_copies_and_keeps",
     [](message_fifo& f) {
         f.add("hello", 5, 4, 9, -1);
         char buf[8] = {};
         int32_t size = 0;
         uint32_t seq = 0;
         EXPECT_EQ(f.peek_by_player(buf, 4, &seq, &size), -1);
         // Only five bytes are copied, without a terminator; the zeroed buffer supplies it.
         EXPECT_STREQ(buf, "hello");
         EXPECT_EQ(seq, 9u);
         EXPECT_EQ(f.count(), 1);
         uint32_t player = 0;
         EXPECT_EQ(f.peek_by_sequence(nullptr, &player, 9, nullptr), -1);
         EXPECT_EQ(player, 4u);
         // Player 4 is queued, but with sequence 9, so asking for 8 misses.
         EXPECT_EQ(f.peek_match(nullptr, 4, 8, nullptr), 0);
     }},
    {"take_by_sequence_from_the_middle",
     [](message_fifo& f) {
         f.add(nullptr, 2, 1, 1, -1);
         f.add(nullptr, 2, 2, 2, -1);
         f.add(nullptr, 2, 3, 3, -1);
         // Filled with 9 so that the zero read below must have been written by the take.
         uint8_t buf[2] = {9, 9};
         uint32_t player = 0;
         EXPECT_EQ(f.take_by_sequence(buf, &player, 2, nullptr), -1);
         EXPECT_EQ(player, 2u);
         EXPECT_EQ(buf[0], 0);  // data given as none is zero-filled
         EXPECT_EQ(order(f), (std::vector<uint32_t>{1, 3}));
         // Sequence 3 is the tail, and its neighbour was just taken out, so the tail must fall
         // back past the gap to player 1.
         EXPECT_EQ(f.take_by_sequence(nullptr, nullptr, 3, nullptr), -1);
         EXPECT_EQ(f.last_node()->player_id, 1u);
     }},
    {"empty_queue_leaves_outputs_untouched",
     [](message_fifo& f) {
         uint32_t player = 42, seq = 43;
         int32_t size = 44;
         EXPECT_EQ(f.take_first(nullptr, &player, &seq, &size), 0);
         EXPECT_EQ(f.peek_first(nullptr, &player, &seq, &size), 0);
         EXPECT_EQ(player, 42u);
         EXPECT_EQ(seq, 43u);
         EXPECT_EQ(size, 44);
     }},
};

class fifo_edges : public ::testing::TestWithParam<fifo_case> {};

TEST_P(fifo_edges, behaves) {
    // A new queue for each case, so no case depends on what another left behind.
    message_fifo f;
    GetParam().run(f);
}

INSTANTIATE_TEST_SUITE_P(message_fifo, fifo_edges, ::testing::ValuesIn(fifo_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
