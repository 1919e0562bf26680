/** @file net_replay_answer_test.cpp What the host says to copies of old datagrams: a join
 *  request with another code gets no kept answer again, and an old datagram of a member it
 *  dropped gets no word that he is out; the genuine ones still do. Two and three players. */
#include <gtest/gtest.h>

#include <vector>

#include "net_trust_fixture.h"

namespace net_replay_answer {

using namespace net_trust;

using replay = trust;

TEST_P(replay, a_join_request_with_another_code_gets_no_kept_answer) {
    hand_member m(BASE + 33);
    ASSERT_EQ(join_by_hand(m, nullptr), plat::NET_OK);
    // His request with the cookie, as it went out (made again: the same keys, nonce and cookie).
    const std::vector<uint8_t> request = m.join_request(host_key, instance);
    const size_t answers = count_on_wire(wire::JOIN_REPLY, m.ep);
    ASSERT_EQ(answers, 1u);

    const uint64_t refused = host().rejected();
    std::vector<uint8_t> other_code = request;
    other_code[wire::MAC_AT] ^= 0x5A;
    plat::in_process_inject(m.ep, ep(0), other_code);
    settle(20);
    EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, m.ep), answers) << "a request nobody signed bought the kept answer";
    EXPECT_GT(host().rejected(), refused);

    // His own request again: its answer went missing, and it comes again.
    plat::in_process_inject(m.ep, ep(0), request);
    settle(20);
    EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, m.ep), answers + 1);
}

TEST_P(replay, an_old_datagram_of_a_dropped_member_gets_no_word_that_he_is_out) {
    hand_member m(BASE + 34);
    ASSERT_EQ(join_by_hand(m, "here"), plat::NET_OK);
    std::vector<std::vector<uint8_t>> old;
    for (int k = 0; k < 3; ++k) {
        old.push_back(m.to(m.host_id, wire::DATA, {0, 0, 0, 0, 'x'}));
        plat::in_process_inject(m.ep, ep(0), old.back());
    }
    settle(20);
    ASSERT_EQ(host().time_out_player(m.id), plat::NET_OK);
    settle(plat::session_engine::GONE_ANSWER_MS * 2);
    // He was told with the host's control message; GONE answers what he sends later.
    const size_t told = count_on_wire(wire::GONE, m.ep);

    // Each old one again, spaced so that the host would answer each: none is answered.
    for (const auto& b : old) {
        plat::in_process_inject(m.ep, ep(0), b);
        settle(plat::session_engine::GONE_ANSWER_MS * 2);
    }
    EXPECT_EQ(count_on_wire(wire::GONE, m.ep), told) << "a replayed old datagram was answered";

    // A datagram he sends now is his, and is answered.
    plat::in_process_inject(m.ep, ep(0), m.to(m.host_id, wire::KEEPALIVE));
    settle(20);
    EXPECT_EQ(count_on_wire(wire::GONE, m.ep), told + 1);
    everybody_still_talks("after the replays");
}

INSTANTIATE_TEST_SUITE_P(players, replay, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_players"; });

}  // namespace net_replay_answer
