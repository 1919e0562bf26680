/** @file net_tick_clock_test.cpp The transport's thread reads the clock before it takes the
 *  session's lock; a control message the game's thread sends in between is newer than that
 *  reading. The tick must not take the new message for one left unanswered since long ago and
 *  drop the player it went to (on a loaded machine this split three-player battles in two). */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/clock.h"
#include "platform/net/session_engine.h"

namespace net_tick_clock {

const plat::net_guid APP = {{0x74, 0x69, 0x63, 0x6b, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

struct pair_of_engines {
    std::unique_ptr<plat::session_engine> host, joiner;
    uint32_t host_id = 0, joiner_id = 0;
};

// Host and joiner on the in-process hub, on the manual clock, joined and settled.
bool join(pair_of_engines& e) {
    plat::net_settings s;
    s.port_base = 47310;
    s.port_count = 2;
    s.enum_ms = 5;
    s.join_ms = 200;
    s.keepalive_ms = 50;
    s.timeout_ms = 400;
    e.host = std::make_unique<plat::session_engine>(plat::make_in_process_link(), s);
    e.joiner = std::make_unique<plat::session_engine>(plat::make_in_process_link(), s);
    if (!e.host->start() || !e.joiner->start()) return false;
    plat::net_session_desc d;
    d.application = APP;
    d.max_players = 4;
    d.flags = plat::NET_SESSION_MIGRATE_HOST;
    d.name = "tick";
    if (e.host->open_create(d) != plat::NET_OK ||
        e.host->create_player("host", plat::NET_PLAYER_SERVER, &e.host_id) != plat::NET_OK)
        return false;
    std::vector<plat::net_session_desc> found;
    e.joiner->enum_sessions(APP, found);
    if (found.size() != 1 || e.joiner->open_join(found[0].instance, nullptr) != plat::NET_OK) return false;
    if (e.joiner->create_player("joiner", 0, &e.joiner_id) != plat::NET_OK) return false;
    const uint8_t hello = 1;  // he takes part: the host counts him from here
    if (e.joiner->send(e.host_id, &hello, 1) != plat::NET_OK) return false;
    // Both hear of each other and every control message so far is answered.
    for (int i = 0; i < 50; ++i) {
        plat::advance_clock(5);
        e.host->pending();
        e.joiner->pending();
    }
    return e.host->queue_sizes().unacked == 0 && e.joiner->queue_sizes().unacked == 0;
}

size_t players_known(plat::session_engine& e) {
    std::vector<plat::net_player_desc> all;
    e.enum_players(false, all);
    return all.size();
}

class tick_clock : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 100000);
        plat::net_set_log([](const char*) {});
    }
    void TearDown() override {
        plat::net_set_log(nullptr);
        plat::use_manual_clock(false);
    }
};

TEST_F(tick_clock, a_control_message_sent_after_the_ticks_clock_reading_drops_nobody) {
    struct side {
        const char* name;
        bool hosting;
    };
    for (const side& sd : {side{"joiner sends to the host", false}, side{"host sends to the joiner", true}}) {
        SCOPED_TRACE(sd.name);
        pair_of_engines e;
        ASSERT_TRUE(join(e));
        plat::session_engine& sender = sd.hosting ? *e.host : *e.joiner;
        ASSERT_EQ(players_known(sender), 2u);
        const uint32_t read_by_the_transport = plat::now_ms();
        plat::advance_clock(3);
        uint32_t group = 0;
        ASSERT_EQ(sender.create_group("after the reading", &group), plat::NET_OK);
        ASSERT_GT(sender.queue_sizes().unacked, 0u) << "the group's creation went out as a control message";
        sender.on_tick(read_by_the_transport);
        EXPECT_EQ(players_known(sender), 2u) << "the other player was dropped";
        EXPECT_EQ(sender.host_id(), e.host_id);
        // The message is still owed an answer and is resent; a real silence still counts (a
        // joiner gives the host a grace beyond the time-out; the clock ticks all along).
        const uint32_t silence = 500 + (sd.hosting ? 0 : plat::session_engine::HOST_GRACE_MS);
        for (uint32_t t = 0; t < silence; t += 100) {
            plat::advance_clock(100);
            sender.on_tick(plat::now_ms());
        }
        EXPECT_EQ(players_known(sender), 1u) << "a control message unanswered past the time-out drops its player";
    }
}

}  // namespace net_tick_clock
