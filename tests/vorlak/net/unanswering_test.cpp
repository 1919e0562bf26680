/** @file unanswering_test.cpp A member who took part and then acknowledges none of the
 *  library's guaranteed messages (his session still sends keep-alives, as the network thread
 *  of a game that stopped pumping does): sends wait for him a couple of seconds, then go on
 *  without him, whoever sends; after a whole wait without any answer the host drops him and he
 *  hears that his session is lost. */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace unanswering_test {

class member : public network {
public:
    void on_player_left(const char*, uint32_t id) override { left.insert(id); }
    void on_session_lost() override { ++lost; }
    std::set<uint32_t> left;
    int lost = 0;
};

/// While a send waits: the other live member pumps; the mute one's session runs (it reads
/// and sends keep-alives) but its program never pumps, so it acknowledges nothing.
struct others {
    network* live;
    network* mute;
};
void run_others(void* p) {
    auto* o = static_cast<others*>(p);
    o->live->pump();
    service_of(*o->mute)->pending();
}

class unanswering : public net_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        net_test::SetUp();
        for (member* m : {&host, &b, &mute}) connect(*m, true);
        ASSERT_NE(host.create_session("acks", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        ASSERT_NE(join(b, "acks", "b"), 0u);
        run_for(50, {&host, &b, &mute}, {});
        ASSERT_NE(join(mute, "acks", "mute"), 0u);
        run_for(50, {&host, &b, &mute}, {});
        for (member* m : {&host, &b, &mute}) ASSERT_EQ(m->own_session.players.count(), 3);
    }

    member host, b, mute;
};

TEST_P(unanswering, sends_go_on_without_him_and_the_host_drops_him_after_a_whole_wait) {
    const bool host_sends = GetParam();
    member& sender = host_sends ? host : b;
    member& other = host_sends ? b : host;
    others o{&other, &mute};
    sender.set_idle_hook(run_others, &o);
    const uint8_t one[] = "one", two[] = "two";

    const uint32_t t0 = plat::now_ms();
    const uint32_t first = sender.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED);
    const uint32_t waited = plat::now_ms() - t0;
    // The live member answers at once: the send waits for him alone, and only so long.
    EXPECT_GE(waited, vorlak::LATE_BOUND_MS) << "the first send waits for him as for any late player";
    EXPECT_LE(waited, vorlak::LATE_BOUND_MS + 300);
    // The message still goes to him in the background: the send did not fail.
    EXPECT_NE(first, 0u);

    const uint32_t t1 = plat::now_ms();
    const uint32_t second = sender.send_checked(two, sizeof two, 0, vorlak::SEND_GUARANTEED);
    EXPECT_NE(second, 0u);
    EXPECT_LT(plat::now_ms() - t1, 1000u) << "a later send waited for him again";

    // What the live member took from the sender: both messages, once each.
    run_for(50, {&host, &b}, {});
    int got_one = 0, got_two = 0;
    uint32_t from = 0;
    int32_t size = 0;
    while (const uint8_t* m = other.receive(&from, &size)) {
        if (from != sender.own_player_id || size != 4) continue;
        got_one += std::memcmp(m, one, 4) == 0 ? 1 : 0;
        got_two += std::memcmp(m, two, 4) == 0 ? 1 : 0;
    }
    EXPECT_EQ(got_one, 1);
    EXPECT_EQ(got_two, 1);

    if (!host_sends) return;
    // Nothing from him for a whole wait: the host drops him.
    for (uint32_t t = 0; t < vorlak::SEND_WAIT_LIMIT_MS; ++t) {
        host.pump();
        b.pump();
        service_of(mute)->pending();
        plat::advance_clock(1);
    }
    // He is out for everybody, and his program hears it at its next pump.
    const std::set<uint32_t> rest = {host.own_player_id, b.own_player_id};
    EXPECT_EQ(player_ids(host), rest);
    EXPECT_EQ(player_ids(b), rest);
    EXPECT_EQ(host.left.count(mute.own_player_id), 1u);
    EXPECT_EQ(b.left.count(mute.own_player_id), 1u);
    // (Under the game's rules a pump takes one message: first the copies the host sent him.)
    run_for(300, {&mute}, {});
    EXPECT_EQ(mute.lost, 1);
}

INSTANTIATE_TEST_SUITE_P(sender, unanswering, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "host" : "member"; });

}  // namespace unanswering_test
