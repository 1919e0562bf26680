/** @file peers_test.cpp Several network objects in one process: player lists, join refusals,
 *  enumeration, the players table and host migration. */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace {

// Keeps the callbacks in the order they came, repeats included, so a test that compares the whole
// vector also catches an event reported twice or too early.
class recorder : public network {
public:
    void on_player_joined(const char* name, uint32_t id) override { joined.emplace_back(name, id); }
    void on_player_left(const char* name, uint32_t id) override { left.emplace_back(name, id); }
    void on_became_host() override { ++became_host; }
    std::vector<std::pair<std::string, uint32_t>> joined, left;
    int became_host = 0;
};

// Reading the list moves its cursor, so the network object cannot be const here. The map is sorted
// by id, which lets two objects be compared whatever order their lists are in.
std::map<uint32_t, std::string> players_of(network& n) {
    std::map<uint32_t, std::string> out;
    for (int32_t i = 0; i < n.own_session.players.count(); ++i) {
        n.own_session.players.go_to(i);
        out[n.own_session.players.current_key()] = n.own_session.players.current_name();
    }
    return out;
}

// A slot with id 0 is free and is skipped. Unlike own_session.players, this table is expected to
// leave out the object's own player.
std::set<uint32_t> table_of(const network& n) {
    std::set<uint32_t> out;
    for (int32_t i = 0; i < n.players_size; ++i)
        if (n.players[i].id != 0) out.insert(n.players[i].id);
    return out;
}

// Four network objects share the process, all with the LAN provider selected and game rules off.
// Only a is in a session at the start: it hosts "war", which has room for three, as Anna. The
// tests bring in the others.
class peers : public net_test {
protected:
    void SetUp() override {
        net_test::SetUp();
        for (recorder* r : {&a, &b, &c, &d}) connect(*r, false);
        ASSERT_NE(a.create_session("war", 3, nullptr), nullptr);
        // Creating the session does not yet make a player; the host joins his own session like
        // anyone else and gets his id here.
        ida = a.join_session(&a.own_session, "Anna", nullptr);
        ASSERT_GE(ida, plat::NET_FIRST_PLAYER_ID);
    }
    // The clock is manual, so time passes only in here: each millisecond pumps all four objects
    // once. What a join or a departure sends is taken in by the others during these rounds.
    void settle(uint32_t ms = 20) { run_for(ms, {&a, &b, &c, &d}, {}); }

    recorder a, b, c, d;
    uint32_t ida = 0;
};

TEST_F(peers, three_players_share_one_list_and_created_goes_only_to_earlier_players) {
    const uint32_t idb = join(b, "war", "Bela");
    ASSERT_GE(idb, plat::NET_FIRST_PLAYER_ID);
    // Lets a and b take in this join before the next one, so that Bela is already an earlier
    // player when Cato comes.
    settle();
    const uint32_t idc = join(c, "war", "Cato");
    ASSERT_GE(idc, plat::NET_FIRST_PLAYER_ID);
    settle();
    const std::map<uint32_t, std::string> expected = {{ida, "Anna"}, {idb, "Bela"}, {idc, "Cato"}};
    EXPECT_EQ(players_of(a), expected);
    EXPECT_EQ(players_of(b), expected);
    EXPECT_EQ(players_of(c), expected);
    // Each hears of every player once: the later ones as created, the earlier ones at its join.
    using ev = std::vector<std::pair<std::string, uint32_t>>;
    EXPECT_EQ(a.joined, (ev{{"Anna", ida}, {"Bela", idb}, {"Cato", idc}}));
    EXPECT_EQ(b.joined, (ev{{"Anna", ida}, {"Bela", idb}, {"Cato", idc}}));
    EXPECT_EQ(c.joined, (ev{{"Anna", ida}, {"Bela", idb}, {"Cato", idc}}));
    EXPECT_EQ(table_of(a), (std::set<uint32_t>{idb, idc}));
    EXPECT_EQ(table_of(c), (std::set<uint32_t>{ida, idb}));
    EXPECT_EQ(a.own_session.current_players, 3);
}

TEST_F(peers, enumeration_lists_the_players_of_each_session) {
    ASSERT_NE(join(b, "war", "Bela"), 0u);
    settle();
    vorlak::session_list list;
    // c has not joined anything; the names and counts come from the enumeration alone.
    ASSERT_EQ(c.enum_sessions(&list, nullptr), vorlak::OK);
    ASSERT_EQ(list.count(), 1);
    list.first();
    EXPECT_STREQ(list.current()->name, "war");
    EXPECT_EQ(list.current()->max_players, 3);
    EXPECT_EQ(list.current()->current_players, 2);
    std::set<std::string> names;
    auto& pl = list.current()->players;
    for (int32_t i = 0; i < pl.count(); ++i) {
        pl.go_to(i);
        names.insert(pl.current_name());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Anna", "Bela"}));
}

TEST_F(peers, join_is_refused_when_full_or_disabled_and_returns_0) {
    ASSERT_NE(join(b, "war", "Bela"), 0u);
    settle();
    // Taken while the session has two of three players and used for all the attempts below. The
    // list still shows room when the session is full, so the refusal has to come from the join
    // itself.
    vorlak::session_list seen_by_d;
    ASSERT_EQ(d.enum_sessions(&seen_by_d, nullptr), vorlak::OK);
    ASSERT_EQ(seen_by_d.count(), 1);
    ASSERT_NE(join(c, "war", "Cato"), 0u);  // now full: 3 of 3
    settle();
    seen_by_d.first();
    EXPECT_EQ(d.join_session(seen_by_d.current(), "Dora", nullptr), 0u);
    // The library's own result is the same general error for every refusal tested here; the reason
    // is in last_service_result, which tells a full session from a closed one.
    EXPECT_EQ(d.last_result, vorlak::LIBERR_GENERAL);
    EXPECT_EQ(d.last_service_result, plat::NET_CANTADDPLAYER);
    EXPECT_EQ(d.own_player_id, 0u);

    // Room again, but joining switched off.
    c.unload();
    // Cato's departure has to reach the others first, or the next refusal could still be for a
    // full session.
    settle(50);
    a.disable_joining();
    settle();
    EXPECT_EQ(d.join_session(seen_by_d.current(), "Dora", nullptr), 0u);
    EXPECT_EQ(d.last_service_result, plat::NET_NONEWPLAYERS);
    a.enable_joining();
    settle();
    // The same old list entry works once joining is on again, so the two refusals left nothing
    // behind in d that blocks a later join.
    EXPECT_GE(d.join_session(seen_by_d.current(), "Dora", nullptr), plat::NET_FIRST_PLAYER_ID);
}

TEST_F(peers, enumerating_another_session_leaves_our_players_table_alone) {
    const uint32_t idb = join(b, "war", "Bela");
    ASSERT_NE(idb, 0u);
    settle();
    raw_peer other;
    ASSERT_TRUE(other.host("elsewhere"));
    vorlak::session_list list;
    ASSERT_EQ(b.enum_sessions(&list, nullptr), vorlak::OK);
    EXPECT_EQ(list.count(), 2);  // ours and the other one
    // The player of the other session is not added, and the entry for Anna is not lost.
    EXPECT_EQ(table_of(b), (std::set<uint32_t>{ida}));
}

TEST_F(peers, the_lowest_remaining_id_becomes_host_when_the_host_goes) {
    // Only b gets the rules, before it joins; c keeps them off.
    b.set_game_rules(true);  // game rules: the new host also takes the host's flag and id
    const uint32_t idb = join(b, "war", "Bela");
    settle();
    const uint32_t idc = join(c, "war", "Cato");
    settle();
    // The expectations below name b as the heir, which holds only if the earlier joiner got the
    // lower id.
    ASSERT_LT(idb, idc);
    a.unload();
    settle(50);
    EXPECT_EQ(b.became_host, 1);
    EXPECT_EQ(c.became_host, 0);
    EXPECT_NE(b.flags & vorlak::NET_CREATED_SESSION, 0u);
    EXPECT_EQ(b.host_player_id, idb);
    EXPECT_EQ(c.flags & vorlak::NET_CREATED_SESSION, 0u);
    ASSERT_EQ(c.left.size(), 1u);
    EXPECT_EQ(c.left[0], std::make_pair(std::string("Anna"), ida));
    EXPECT_EQ(players_of(b), players_of(c));
    // The new host takes joiners.
    EXPECT_GE(join(d, "war", "Dora"), plat::NET_FIRST_PLAYER_ID);
    settle();
    // Bela, Cato and Dora: the slot Anna left is free again under the limit of three.
    EXPECT_EQ(players_of(c).size(), 3u);
}

}  // namespace

namespace {

// Everything runs on one thread, so while a waits in a send nobody else would read or answer. As
// a's idle hook this receives for the other objects during the wait and keeps their messages per
// object.
struct pump_others {
    std::vector<network*> nets;
    std::map<network*, std::vector<std::string>> got;
    static void run(void* p) {
        auto* self = static_cast<pump_others*>(p);
        for (network* n : self->nets) {
            uint32_t from = 0;
            int32_t size = 0;
            // Empties the queue until receive gives null. The text is built from the size, because
            // the messages are sent without a closing zero.
            while (const uint8_t* m = n->receive(&from, &size))
                self->got[n].emplace_back(reinterpret_cast<const char*>(m), static_cast<size_t>(size));
        }
    }
};

// Built on net_test and not on peers, whose SetUp would create and join a session before the
// faults are switched on.
class lossy_peers : public net_test {};

TEST_F(lossy_peers, guaranteed_messages_arrive_once_and_in_order_under_injected_faults) {
    plat::net_faults f;
    ASSERT_TRUE(plat::net_parse_faults("drop=0.2,dup=0.1,reorder=0.1,delay=0-30,seed=9", f));
    plat::net_set_faults(&f);
    recorder a, b, c;
    for (recorder* r : {&a, &b, &c}) connect(*r, true);
    ASSERT_NE(a.create_session("storm", 3, nullptr), nullptr);
    ASSERT_NE(a.join_session(&a.own_session, "A", nullptr), 0u);
    a.enable_joining();
    run_for(50, {&a}, {});
    // Enumeration is one exchange of datagrams: under loss a player asks again.
    auto join_retrying = [](network& n, const char* name) {
        // Id 0 means that no session was found or that the join failed; either way the whole
        // exchange is tried again, up to eight times.
        for (int attempt = 0; attempt < 8; ++attempt)
            if (uint32_t id = join(n, "storm", name)) return id;
        return 0u;
    };
    ASSERT_NE(join_retrying(b, "B"), 0u);
    run_for(200, {&a, &b}, {});
    ASSERT_NE(join_retrying(c, "C"), 0u);
    run_for(500, {&a, &b, &c}, {});
    // Both lists must be complete before the first send, since the messages go to everyone in the
    // session and each receiver is expected to have all of them.
    ASSERT_EQ(a.own_session.players.count(), 3);
    ASSERT_EQ(b.own_session.players.count(), 3);
    pump_others others{{&b, &c}, {}};
    a.set_idle_hook(&pump_others::run, &others);
    std::vector<std::string> sent;
    for (int k = 0; k < 20; ++k) {
        sent.push_back("m" + std::to_string(k));
        // Receiver 0 addresses all the other players: one call has to reach both b and c.
        ASSERT_NE(a.send_checked(sent.back().c_str(), static_cast<int32_t>(sent.back().size()), 0, vorlak::SEND_GUARANTEED), 0u)
            << "message " << k;
    }
    // Only a is pumped in this time; the call after it collects what has arrived for b and c since
    // the last send.
    run_for(300, {&a}, {});
    pump_others::run(&others);
    // Comparing whole vectors checks all three promises at once: a lost message leaves fewer than
    // 20 entries, a repeated one gives more, and a swapped pair differs in place.
    EXPECT_EQ(others.got[&b], sent);
    EXPECT_EQ(others.got[&c], sent);
}

}  // namespace
