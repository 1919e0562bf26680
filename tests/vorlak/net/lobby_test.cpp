/** @file lobby_test.cpp Connecting from a lobby's settings file, and the players table at its
 *  limits, on the in-process transport. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "net_fixture.h"
#include "support/scoped_env.h"

using namespace nettest;
using vorlak::network;

namespace {

class lobby : public net_test {
protected:
    // A folder of this process's own: another run of these tests in the same build would
    // otherwise rewrite a lobby file while this one reads it.
    void SetUp() override {
        net_test::SetUp();
        dir = std::filesystem::path(MARRO_BINARY_DIR) / "net_lobby" / std::to_string(getpid()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        net_test::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::remove(dir.parent_path(), ec);  // the process's folder, once empty
    }
    void use_file(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        env.set("MARRO_NET_LOBBY", path.c_str());
    }
    /// `n` creates the session "Ridge" as the lobby tells it, with `player` as its host, and
    /// opens it to joiners.
    void host_ridge(network& n, const std::string& player) {
        ASSERT_EQ(n.init(APP_GUID, 0, 8), vorlak::OK);
        use_file("create-" + player + ".txt", "mode=create\nsession=Ridge\nplayer=" + player + "\n");
        ASSERT_EQ(n.connect_from_lobby(), 1);
        n.enable_joining();
    }
    std::filesystem::path dir;
    test_env::scoped_env env;  ///< the lobby setting, put back as it was
};

TEST_F(lobby, without_a_lobby_nothing_happens) {
    env.unset("MARRO_NET_LOBBY");
    network n;
    ASSERT_EQ(n.init(APP_GUID, 0, 8), vorlak::OK);
    EXPECT_EQ(n.connect_from_lobby(), 0);
    EXPECT_EQ(n.flags, 0u);
    EXPECT_EQ(n.own_player_id, 0u);
}

TEST_F(lobby, create_then_join_gives_1_and_2_with_their_flags) {
    network host, guest;
    ASSERT_EQ(host.init(APP_GUID, 0, 8), vorlak::OK);
    ASSERT_EQ(guest.init(APP_GUID, 0, 8), vorlak::OK);
    use_file("create.txt", "mode=create\nsession=Ridge\nplayer=Boss\n");
    ASSERT_EQ(host.connect_from_lobby(), 1);
    EXPECT_NE(host.flags & vorlak::NET_CREATED_SESSION, 0u);
    EXPECT_EQ(host.flags & vorlak::NET_LOBBY_JOINED, 0u);
    EXPECT_EQ(host.own_session.flags & plat::NET_SESSION_MIGRATE_HOST, plat::NET_SESSION_MIGRATE_HOST);
    EXPECT_EQ(host.own_session.max_players, 8);
    host.enable_joining();  // the game's host opens the session once it is ready
    use_file("join.txt", "mode=join\nsession=Ridge\nplayer=Guest\n");
    ASSERT_EQ(guest.connect_from_lobby(), 2);
    EXPECT_NE(guest.flags & vorlak::NET_LOBBY_JOINED, 0u);
    EXPECT_EQ(guest.flags & vorlak::NET_CREATED_SESSION, 0u);
    EXPECT_STREQ(guest.player_name(host.own_player_id), "Boss");
}

struct bad_lobby {
    const char* name;
    const char* text;
};

TEST_F(lobby, a_failed_connection_reports_0) {
    const bad_lobby cases[] = {
        {"no such session", "mode=join\nsession=Nowhere\nplayer=Lost\n"},
        {"no mode", "session=Ridge\nplayer=P\n"},
        {"unknown mode", "mode=watch\nsession=Ridge\n"},
        {"player count out of range", "mode=create\nsession=Ridge\nplayer=P\nmax_players=1\n"},
        {"line without a value", "mode=create\nsession\n"},
    };
    for (const auto& c : cases) {
        network n;
        ASSERT_EQ(n.init(APP_GUID, 0, 8), vorlak::OK);
        use_file("bad.txt", c.text);
        const uint32_t t0 = plat::now_ms();
        EXPECT_EQ(n.connect_from_lobby(), 0) << c.name;
        EXPECT_EQ(n.flags & (vorlak::NET_LOBBY_JOINED | vorlak::NET_CREATED_SESSION), 0u) << c.name;
        // A join stops asking after 10 s; the last question may still wait its 3 s for answers.
        EXPECT_LE(plat::now_ms() - t0, 13100u) << c.name;
    }
}

TEST_F(lobby, a_join_without_a_player_name_fails) {
    network host, guest;
    host_ridge(host, "Boss");
    ASSERT_EQ(guest.init(APP_GUID, 0, 8), vorlak::OK);
    use_file("join.txt", "mode=join\nsession=Ridge\n");
    EXPECT_EQ(guest.connect_from_lobby(), 0);
    EXPECT_EQ(guest.last_result, vorlak::NULL_ARGUMENT);
}

TEST_F(lobby, two_hosts_of_one_name_take_the_joiner_only_where_the_lobby_placed_him) {
    // The lobby's session and a look-alike of the same name on another port.
    struct hosting_net : network {
        using network::service;
    };
    hosting_net real, fake;
    host_ridge(real, "Boss");
    host_ridge(fake, "Fake");
    auto at = [](hosting_net& n) { return "\nhost=127.0.0.1:" + std::to_string(n.service()->port()) + "\n"; };
    struct placed {
        const char* what;
        std::string host_line;
        int32_t outcome;
        const char* host_name;  ///< whom he joined; none when refused
    };
    const placed cases[] = {
        {"no host named", "\n", 0, nullptr},
        {"the real host named", at(real), 2, "Boss"},
        {"the look-alike named", at(fake), 2, "Fake"},
    };
    for (const placed& c : cases) {
        SCOPED_TRACE(c.what);
        network guest;
        ASSERT_EQ(guest.init(APP_GUID, 0, 8), vorlak::OK);
        use_file("join.txt", "mode=join\nsession=Ridge\nplayer=Guest" + c.host_line);
        const uint32_t t0 = plat::now_ms();
        EXPECT_EQ(guest.connect_from_lobby(), c.outcome);
        if (c.host_name == nullptr) {
            EXPECT_EQ(guest.own_player_id, 0u);
            EXPECT_EQ(guest.last_service_result, plat::NET_TWOHOSTS) << "refused without saying why";
            EXPECT_LT(plat::now_ms() - t0, 2000u) << "looked on for the whole lobby wait";
        } else {
            EXPECT_STREQ(guest.player_name(plat::NET_FIRST_PLAYER_ID), c.host_name);
        }
    }
}

/// Opens the host to joiners once the manual clock reaches `at`: a lobby starts every player
/// at once, and a host on a busy machine reaches its set-up screen late.
struct late_opening {
    network* host = nullptr;
    uint32_t at = 0;
    bool opened = false;
    static void idle(void* context) {
        auto* o = static_cast<late_opening*>(context);
        if (o->opened || static_cast<int32_t>(plat::now_ms() - o->at) < 0) return;
        o->host->enable_joining();
        o->opened = true;
    }
};

TEST_F(lobby, a_join_on_a_lossy_line_gets_in_also_when_its_host_opens_late) {
    // A fifth of every datagram lost: a look at the sessions that loses its question or the
    // answer must not cost so much of the lobby's wait that the session is seen too seldom.
    for (const uint32_t open_after : {0u, 6000u}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("host open after " + std::to_string(open_after) + " ms, seed " + std::to_string(seed));
            plat::net_faults f;
            f.drop = 0.2;
            f.seed = seed;
            plat::net_set_faults(&f);
            network host, guest;
            ASSERT_EQ(host.init(APP_GUID, 0, 8), vorlak::OK);
            use_file("create.txt", "mode=create\nsession=Ridge\nplayer=Boss\n");
            ASSERT_EQ(host.connect_from_lobby(), 1);
            late_opening opening{&host, plat::now_ms() + open_after};
            ASSERT_EQ(guest.init(APP_GUID, 0, 8), vorlak::OK);
            guest.set_idle_hook(&late_opening::idle, &opening);
            use_file("join.txt", "mode=join\nsession=Ridge\nplayer=Guest\n");
            EXPECT_EQ(guest.connect_from_lobby(), 2);
            EXPECT_STREQ(guest.player_name(host.own_player_id), "Boss");
        }
    }
}

TEST_F(lobby, a_host_line_that_names_no_host_is_a_bad_file) {
    for (const char* bad : {"host=127.0.0.1", "host=127.0.0.1:", "host=127.0.0.1:70000", "host=nowhere:41500",
                            "host=127.0.0.1:41500x"}) {
        SCOPED_TRACE(bad);
        use_file("bad.txt", std::string("mode=join\nsession=Ridge\nplayer=P\n") + bad + "\n");
        plat::net_lobby_connection c;
        EXPECT_EQ(plat::net_lobby_settings(c), plat::NET_INVALIDPARAM);
    }
    use_file("good.txt", "mode=join\nsession=Ridge\nplayer=P\nhost=127.0.0.1:41502\n");
    plat::net_lobby_connection c;
    ASSERT_EQ(plat::net_lobby_settings(c), plat::NET_OK);
    EXPECT_EQ(c.host_address, 0x7F000001u);
    EXPECT_EQ(c.host_port, 41502);
}

class table : public net_test {};

TEST_F(table, a_player_beyond_the_table_is_listed_but_gets_no_slot_and_leaving_compacts_it) {
    // Game rules keep the table init made (2 slots) for a session of 4.
    network a, b, c, d;
    connect(a, true);
    for (network* n : {&b, &c, &d}) connect(*n, false);
    ASSERT_EQ(a.init(APP_GUID, 0, 2), vorlak::OK);  // again, with a 2-slot table
    vorlak::service_entry lan;
    std::memcpy(lan.guid, plat::NET_PROVIDER_LAN.bytes, 16);
    ASSERT_EQ(a.select_service(&lan), vorlak::OK);
    ASSERT_NE(a.create_session("wide", 4, nullptr), nullptr);
    ASSERT_NE(a.join_session(&a.own_session, "A", nullptr), 0u);
    a.enable_joining();
    const uint32_t idb = join(b, "wide", "B");
    const uint32_t idc = join(c, "wide", "C");
    const uint32_t idd = join(d, "wide", "D");
    ASSERT_TRUE(idb && idc && idd);
    run_for(20, {&a, &b, &c, &d}, {});
    ASSERT_EQ(a.players_size, 2);
    EXPECT_EQ(a.own_session.players.count(), 4);
    EXPECT_STREQ(a.player_name(idd), "D");
    EXPECT_EQ(a.players[0].id, idb);
    EXPECT_EQ(a.players[1].id, idc);
    b.unload();  // the first slot's player leaves
    run_for(50, {&a, &c, &d}, {});
    EXPECT_EQ(a.players[0].id, idc);
    EXPECT_EQ(a.players[1].id, 0u);
    EXPECT_EQ(a.own_session.players.count(), 3);
}

}  // namespace
