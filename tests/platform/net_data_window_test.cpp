/** @file net_data_window_test.cpp Which data sequence numbers of a sender count as new: copies,
 *  late ones, numbers too far ahead and the wrap of the counter. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/net/data_window.h"

namespace net_data_window {

using plat::data_window;

struct step {
    uint32_t seq;
    bool taken;
};

struct window_case {
    const char* name;
    std::vector<uint32_t> before;  ///< taken first, each must be new
    std::vector<step> steps;
    /// When set, the window is first walked up to this number in steps it accepts (done in
    /// the test, not in the table, so that the table stays small for every process).
    uint32_t walked_to = 0;
};

class window_table : public ::testing::TestWithParam<window_case> {};

std::vector<uint32_t> walk_to(uint32_t top);

TEST_P(window_table, takes_each_number_once_and_nothing_far_ahead) {
    data_window w;
    if (GetParam().walked_to != 0) {
        for (uint32_t s : walk_to(GetParam().walked_to)) ASSERT_TRUE(w.accept(s)) << s;
    }
    for (uint32_t s : GetParam().before) ASSERT_TRUE(w.accept(s)) << s;
    for (const step& s : GetParam().steps) EXPECT_EQ(w.accept(s.seq), s.taken) << GetParam().name << " seq " << s.seq;
}

// Walks the window up to `top` in steps the window accepts.
std::vector<uint32_t> walk_to(uint32_t top) {
    std::vector<uint32_t> v;
    for (uint32_t s = 0; s != top;) {
        s += top - s > 4000 ? 4000 : top - s;
        v.push_back(s);
    }
    return v;
}

const uint32_t NEAR_WRAP = 0xFFFFFFF0u;

INSTANTIATE_TEST_SUITE_P(
    cases, window_table,
    ::testing::Values(
        window_case{"in_order_then_copies", {}, {{1, true}, {2, true}, {2, false}, {1, false}, {3, true}}},
        window_case{"late_one_is_new_once", {1, 2, 4}, {{3, true}, {3, false}, {4, false}, {5, true}}},
        // A forged jump must not move the window: the real next number still counts.
        window_case{"far_ahead_is_dropped_and_the_window_stays",
                    {1, 2},
                    {{0x40000000u, false}, {0x7FFFFFF0u, false}, {2 + data_window::MAX_AHEAD + 1, false},
                     {3, true}, {2, false}}},
        window_case{"as_far_ahead_as_allowed", {1}, {{1 + data_window::MAX_AHEAD, true}, {2, false}, {1 + data_window::MAX_AHEAD, false}}},
        window_case{"older_than_the_span_is_a_copy", {1, 100}, {{100 - data_window::SPAN, false}, {100 - data_window::SPAN + 1, true}}},
        window_case{"zero_never_counts", {}, {{0, false}, {1, true}, {0, false}}},
        // Numbers of the same message cycling across the counter's wrap are taken once each.
        window_case{"wrap_takes_the_next_numbers_and_no_old_copy",
                    {},
                    {{NEAR_WRAP + 1, true}, {0xFFFFFFFFu, true}, {0, true}, {1, true}, {0xFFFFFFFFu, false},
                     {NEAR_WRAP + 1, false}, {0, false}, {2, true}, {NEAR_WRAP, false}},
                    NEAR_WRAP}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(data_window, cycling_numbers_across_the_sign_boundary_are_each_taken_once) {
    // A sender whose numbers sit around 0x7FFFFFFF/0x80000000 and an attacker who replays
    // the same 550 numbers again and again: the second and later rounds take nothing.
    data_window w;
    for (uint32_t s : walk_to(0x7FFFFF00u)) ASSERT_TRUE(w.accept(s));
    int taken = 0;
    for (int round = 0; round < 4; ++round)
        for (uint32_t s = 0x7FFFFF00u + 1; s <= 0x7FFFFF00u + 550; ++s) taken += w.accept(s) ? 1 : 0;
    EXPECT_EQ(taken, 550);
}

}  // namespace net_data_window
