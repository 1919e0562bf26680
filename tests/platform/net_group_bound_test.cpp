/** @file net_group_bound_test.cpp What one member can make every other keep of groups: only
 *  his own groups, a bounded number of them, holding only real players, gone when he goes;
 *  with two and three players, the member made by hand. A full session leaves every player
 *  room for his own, and a newcomer long after the others owns none of theirs. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net_trust_fixture.h"

namespace net_group_bound {

using namespace net_trust;

uint32_t group_of(uint32_t maker, uint32_t counter) {
    return plat::NET_GROUP_ID_BIT | (((maker - plat::NET_FIRST_PLAYER_ID) & 0x7FFF) << 16) | (counter & 0xFFFF);
}

class group_bound : public trust {
protected:
    /// A control message of the hand member to every engine, numbered in each one's order.
    void control_to_all(hand_member& m, const std::vector<uint8_t>& tail) {
        for (size_t i = 0; i < engines.size(); ++i) {
            std::vector<uint8_t> body;
            wire::writer w(body);
            w.u32(++control_number[i]);
            body.insert(body.end(), tail.begin(), tail.end());
            plat::in_process_inject(m.ep, ep(i), m.to(ids[i], wire::CONTROL, body));
        }
    }
    void create(hand_member& m, uint32_t group) {
        std::vector<uint8_t> t;
        wire::writer w(t);
        w.u8(wire::GROUP_CREATED);
        w.u32(group);
        w.text("swell");
        control_to_all(m, t);
    }
    void member(hand_member& m, uint8_t what, uint32_t group, uint32_t player) {
        std::vector<uint8_t> t;
        wire::writer w(t);
        w.u8(what);
        w.u32(group);
        w.u32(player);
        control_to_all(m, t);
    }
    std::vector<uint32_t> members(size_t i, uint32_t group) {
        std::vector<uint32_t> out;
        if (engines[i]->enum_group_players(group, out) != plat::NET_OK) out = {0xFFFFFFFFu};
        std::sort(out.begin(), out.end());
        return out;
    }

    /// What one player may have made at a time in this session.
    size_t share() {
        plat::net_session_desc d;
        EXPECT_EQ(host().get_session_desc(d), plat::NET_OK);
        return plat::session_engine::group_share(static_cast<uint32_t>(d.max_players));
    }

    std::vector<uint32_t> control_number = std::vector<uint32_t>(8, 0);
};

TEST_P(group_bound, a_member_keeps_a_bounded_share_of_groups_of_real_players_and_they_go_with_him) {
    const auto before = host().queue_sizes();
    hand_member m(BASE + 31);
    ASSERT_EQ(join_by_hand(m, "here"), plat::NET_OK);

    // Three hundred groups of his own, and some under the others' names.
    for (uint32_t k = 1; k <= 300; ++k) {
        create(m, group_of(m.id, k));
        if (k % 50 == 0) settle(20);
    }
    for (size_t i = 0; i < engines.size(); ++i) create(m, group_of(ids[i], 0x7777));
    // His first group with everyone real in it, and with ids nobody holds.
    const uint32_t first = group_of(m.id, 1);
    for (uint32_t id : ids) member(m, wire::GROUP_MEMBER_ADDED, first, id);
    member(m, wire::GROUP_MEMBER_ADDED, first, m.id);
    for (uint32_t bogus = 1; bogus <= 200; ++bogus) member(m, wire::GROUP_MEMBER_ADDED, first, 0x00500000u + bogus);
    // Into somebody else's group he puts nobody; a group of another he cannot end.
    uint32_t hosts = 0;
    ASSERT_EQ(host().create_group("host's", &hosts), plat::NET_OK);
    settle(40);
    member(m, wire::GROUP_MEMBER_ADDED, hosts, m.id);
    std::vector<uint8_t> end;
    wire::writer ew(end);
    ew.u8(wire::GROUP_DESTROYED);
    ew.u32(hosts);
    control_to_all(m, end);
    settle(60);

    std::vector<uint32_t> real = ids;
    real.push_back(m.id);
    std::sort(real.begin(), real.end());
    for (size_t i = 0; i < engines.size(); ++i) {
        const auto q = engines[i]->queue_sizes();
        // His share, plus the host's own group.
        EXPECT_EQ(q.groups, share() + 1) << "engine " << i;
        EXPECT_EQ(members(i, first), real) << "engine " << i;
        EXPECT_EQ(members(i, hosts), std::vector<uint32_t>{}) << "engine " << i;
        for (size_t j = 0; j < engines.size(); ++j)
            EXPECT_EQ(members(i, group_of(ids[j], 0x7777)), std::vector<uint32_t>{0xFFFFFFFFu}) << i << " " << j;
        EXPECT_EQ(members(i, group_of(m.id, static_cast<uint32_t>(share()) + 1)),
                  std::vector<uint32_t>{0xFFFFFFFFu}) << "engine " << i;
    }

    // He goes silent and is dropped: nothing he made stays anywhere.
    settle(TIMEOUT_MS * 3);
    for (size_t i = 0; i < engines.size(); ++i) {
        const auto q = engines[i]->queue_sizes();
        EXPECT_EQ(q.players, before.players) << "engine " << i;
        EXPECT_EQ(q.groups, 1u) << "engine " << i;
        EXPECT_EQ(q.group_members, 0u) << "engine " << i;
    }
}

TEST_P(group_bound, a_players_own_groups_stop_at_his_share_and_reach_everybody) {
    for (size_t k = 0; k < share(); ++k) {
        uint32_t id = 0;
        ASSERT_EQ(engines.back()->create_group("mine", &id), plat::NET_OK) << k;
        ASSERT_EQ(engines.back()->group_member(id, ids[0], true), plat::NET_OK);
    }
    uint32_t more = 0;
    EXPECT_NE(engines.back()->create_group("one too many", &more), plat::NET_OK);
    EXPECT_EQ(engines.back()->group_member(group_of(ids.back(), 1), 0x00500001u, true), plat::NET_INVALIDPLAYER);
    settle(100);
    for (size_t i = 0; i < engines.size(); ++i) {
        EXPECT_EQ(engines[i]->queue_sizes().groups, share()) << i;
        EXPECT_EQ(engines[i]->queue_sizes().group_members, share()) << i;
    }
}

TEST_P(group_bound, a_newcomer_32768_joins_after_the_others_owns_none_of_their_groups) {
    uint32_t hosts = 0;
    ASSERT_EQ(host().create_group("host's", &hosts), plat::NET_OK);
    ASSERT_EQ(host().group_member(hosts, ids[1], true), plat::NET_OK);
    settle(40);
    // A long evening: players came and went until the next id is the host's own 32,768 on.
    host().pass_player_ids(0x8000 - static_cast<uint32_t>(ids.size()));
    hand_member m(BASE + 31);
    ASSERT_EQ(join_by_hand(m, "late"), plat::NET_OK);

    // He ends the host's group, fills and empties it, and makes groups in the host's numbers.
    std::vector<uint8_t> end;
    wire::writer ew(end);
    ew.u8(wire::GROUP_DESTROYED);
    ew.u32(hosts);
    member(m, wire::GROUP_MEMBER_ADDED, hosts, m.id);
    member(m, wire::GROUP_MEMBER_REMOVED, hosts, ids[1]);
    control_to_all(m, end);
    create(m, group_of(ids[0], 0x7777));
    // His own group is his to make and fill.
    create(m, group_of(m.id, 1));
    member(m, wire::GROUP_MEMBER_ADDED, group_of(m.id, 1), ids[0]);
    settle(60);

    for (size_t i = 0; i < engines.size(); ++i) {
        EXPECT_EQ(members(i, hosts), std::vector<uint32_t>{ids[1]}) << "engine " << i;
        EXPECT_EQ(members(i, group_of(ids[0], 0x7777)), std::vector<uint32_t>{0xFFFFFFFFu}) << "engine " << i;
        EXPECT_EQ(members(i, group_of(m.id, 1)), std::vector<uint32_t>{ids[0]}) << "engine " << i;
    }
    // He goes silent and is dropped: the host's group stays, his goes.
    settle(TIMEOUT_MS * 3);
    for (size_t i = 0; i < engines.size(); ++i) {
        EXPECT_EQ(members(i, hosts), std::vector<uint32_t>{ids[1]}) << "engine " << i;
        EXPECT_EQ(members(i, group_of(m.id, 1)), std::vector<uint32_t>{0xFFFFFFFFu}) << "engine " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(players, group_bound, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_players"; });

/// A full session of eight players, each an engine.
class full_session : public net_fixture::in_process_session {
protected:
    void SetUp() override { open(net_fixture::quick_settings(BASE + 40, 8), 8, APP, "full"); }
};

TEST_F(full_session, when_the_others_made_all_the_groups_they_may_the_last_player_still_makes_his) {
    // Every player but the last makes groups until he is refused, one after the other.
    std::vector<size_t> made(engines.size(), 0);
    for (size_t i = 0; i + 1 < engines.size(); ++i) {
        for (uint32_t id = 0; made[i] < plat::session_engine::GROUP_LIMIT && engines[i]->create_group("ours", &id) == plat::NET_OK;)
            ++made[i];
        settle(60);
    }
    // Eight each in a session of eight: the whole bound, shared out evenly.
    for (size_t i = 0; i + 1 < engines.size(); ++i) EXPECT_EQ(made[i], 8u) << i;
    // The last comes to his set-up: his group is made and reaches everybody, with his side in it.
    uint32_t his = 0;
    ASSERT_EQ(engines.back()->create_group("myteam", &his), plat::NET_OK);
    ASSERT_EQ(engines.back()->group_member(his, ids[0], true), plat::NET_OK);
    settle(100);
    for (size_t i = 0; i < engines.size(); ++i) {
        std::vector<uint32_t> in;
        EXPECT_EQ(engines[i]->enum_group_players(his, in), plat::NET_OK) << i;
        EXPECT_EQ(in, std::vector<uint32_t>{ids[0]}) << i;
    }
    // A word to his group reaches its member.
    ASSERT_EQ(engines.back()->send(his, "to my side", 10), plat::NET_OK);
    settle(50);
    EXPECT_EQ(heard(0, ids.back(), "to my side"), 1u);
}

}  // namespace net_group_bound
