/** @file net_tick_clock_test.cpp The transport's thread reads the clock before it takes the
 *  session's lock; a control message the game's thread sends in between is newer than that
 *  reading. The tick must not take the new message for one left unanswered since long ago and
 *  drop the player it went to (on a loaded machine this split three-player battles in two). */
#include "net_session_fixture.h"

namespace net_tick_clock {

const plat::net_guid APP = {{0x74, 0x69, 0x63, 0x6b, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
constexpr size_t HOST = 0, JOINER = 1;

// Host and joiner on the in-process hub, on the manual clock, joined and settled; the case
// says which of them sends.
class tick_clock : public net_fixture::in_process_session, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        open(net_fixture::quick_settings(47310, 2), 2, APP, "tick");
        if (HasFatalFailure()) return;
        // Both hear of each other and every control message so far is answered.
        ASSERT_EQ(host().queue_sizes().unacked, 0u);
        ASSERT_EQ(engines[JOINER]->queue_sizes().unacked, 0u);
    }
};

TEST_P(tick_clock, a_control_message_sent_after_the_ticks_clock_reading_drops_nobody) {
    const bool hosting = GetParam();
    const size_t who = hosting ? HOST : JOINER;
    plat::session_engine& sender = *engines[who];
    ASSERT_EQ(players_of(who).size(), 2u);
    const uint32_t read_by_the_transport = plat::now_ms();
    plat::advance_clock(3);
    uint32_t group = 0;
    ASSERT_EQ(sender.create_group("after the reading", &group), plat::NET_OK);
    ASSERT_GT(sender.queue_sizes().unacked, 0u) << "the group's creation went out as a control message";
    sender.on_tick(read_by_the_transport);
    EXPECT_EQ(players_of(who).size(), 2u) << "the other player was dropped";
    EXPECT_EQ(sender.host_id(), ids[HOST]);
    // The message is still owed an answer and is resent; a real silence still counts (a
    // joiner gives the host a grace beyond the time-out; the clock ticks all along).
    const uint32_t silence = 500 + (hosting ? 0 : plat::session_engine::HOST_GRACE_MS);
    for (uint32_t t = 0; t < silence; t += 100) {
        plat::advance_clock(100);
        sender.on_tick(plat::now_ms());
    }
    EXPECT_EQ(players_of(who).size(), 1u) << "a control message unanswered past the time-out drops its player";
}

INSTANTIATE_TEST_SUITE_P(sender, tick_clock, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return i.param ? "host_sends_to_the_joiner" : "joiner_sends_to_the_host";
});

}  // namespace net_tick_clock
