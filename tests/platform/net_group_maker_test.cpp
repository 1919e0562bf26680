/** @file net_group_maker_test.cpp A group is its maker's by his whole id: under a host made by
 *  hand that lists two players whose ids share the bits a group id carries (an honest host
 *  never does), the one who did not make a group can neither fill it nor end it. */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "net_udp_fixture.h"

namespace net_group_maker {

using namespace udptest;
namespace wire = plat::wire;
namespace nc = plat::net_crypto;

const plat::net_guid MAKER_APP = {{0x6d, 0x61, 0x6b, 0x65, 0x72, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};

/// A player of the hand-made session: his own socket and keys, and what he agreed with the
/// engine under test.
struct hand_player {
    raw_socket sock;
    nc::keypair keys;
    uint8_t fresh[wire::FRESH_SIZE] = {};
    uint32_t id = 0;
    nc::pair_keys with_joiner;
    uint32_t number = 0, seq = 0;

    explicit hand_player(uint32_t player) : id(player) {
        nc::make_keypair(keys);
        nc::random_bytes(fresh, sizeof fresh);
    }
    wire::player_record record(const char* name) const {
        wire::player_record r{id, 0, plat::LOOPBACK, sock.port(), name, {}, {}};
        std::memcpy(r.key, keys.pk, sizeof r.key);
        std::memcpy(r.fresh, fresh, sizeof r.fresh);
        return r;
    }
};

class group_maker : public udp_session_test {};

TEST_F(group_maker, a_group_is_not_taken_for_that_of_another_whose_id_shares_its_low_bits) {
    raw_socket host_sock;
    setenv("MARRO_NET_PORT_BASE", std::to_string(host_sock.port()).c_str(), 1);
    setenv("MARRO_NET_PORT_COUNT", "4", 1);  // the joiner takes a free one after it
    nc::keypair host_keys;
    ASSERT_TRUE(nc::make_keypair(host_keys));
    plat::net_guid instance;
    instance.bytes[0] = 0x47;
    const uint32_t host_id = plat::NET_FIRST_PLAYER_ID, joiner_id = host_id + 1;
    // Two players whose ids differ above the bits a group id carries of its maker.
    hand_player maker(host_id + 2), other(host_id + 2 + 0x8000);
    uint8_t joiner_fresh[wire::FRESH_SIZE] = {7, 7, 7};
    uint8_t joiner_key[wire::KEY_SIZE] = {};
    // The host made by hand lists the session and answers the join with both of them in it.
    std::thread stand_in([&] {
        for (int i = 0; i < 500; ++i) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            if (!host_sock.receive(in, from, 10)) continue;
            wire::datagram d;
            if (!wire::decode(in.data(), in.size(), d)) continue;
            if (d.kind == wire::ENUM_QUERY) {
                host_sock.send_to(from, enum_reply(d.nonce, host_keys.pk, instance, "groups"));
                continue;
            }
            if (d.kind != wire::JOIN_REQUEST) continue;
            nc::pair_keys k;
            if (!nc::agree(host_keys, d.key, true, k)) return;
            std::memcpy(joiner_key, d.key, sizeof joiner_key);
            std::vector<uint8_t> b = datagram(wire::JOIN_REPLY, host_id, {});
            wire::writer w(b);
            w.u32(d.nonce);
            w.u32(plat::NET_OK);
            w.u32(joiner_id);
            w.u32(host_id);
            w.bytes(joiner_fresh, sizeof joiner_fresh);
            wire::session_record s;
            s.instance = instance;
            s.max_players = 4;
            s.current_players = 4;
            s.name = "groups";
            w.session(s);
            wire::player_record h{host_id, plat::NET_PLAYER_SERVER, plat::LOOPBACK, host_sock.port(), "host", {}, {}};
            std::memcpy(h.key, host_keys.pk, sizeof h.key);
            w.u16(3);
            w.player(h, true);
            w.player(maker.record("maker"), true);
            w.player(other.record("other"), true);
            w.u16(0);
            host_sock.send_to(from, sealed(std::move(b), 0, k.tx, 0));
            return;
        }
    });
    auto joiner = plat::net_service::create(plat::NET_PROVIDER_LAN);
    ASSERT_NE(joiner, nullptr);
    std::vector<plat::net_session_desc> found;
    ASSERT_EQ(joiner->enum_sessions(MAKER_APP, found), plat::NET_OK);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(joiner->open_join(found[0].instance, nullptr), plat::NET_OK);
    uint32_t id = 0;
    ASSERT_EQ(joiner->create_player("joiner", 0, &id), plat::NET_OK);
    stand_in.join();
    ASSERT_EQ(id, joiner_id);
    for (hand_player* p : {&maker, &other})
        ASSERT_TRUE(nc::agree(p->keys, joiner_key, p->id < joiner_id, p->with_joiner, p->fresh, joiner_fresh));

    // A control message of `p`'s, in his order; true once the joiner has acknowledged it (taken
    // or refused, it is then applied or not for good).
    auto control = [&](hand_player& p, uint8_t what, uint32_t a, uint32_t b) {
        std::vector<uint8_t> m = datagram(wire::CONTROL, p.id, instance);
        wire::writer w(m);
        w.u32(++p.seq);
        w.u8(what);
        w.u32(a);
        if (what == wire::GROUP_CREATED) w.text("his");
        else if (what != wire::GROUP_DESTROYED) w.u32(b);
        p.sock.send_to(joiner->port(), sealed(std::move(m), ++p.number, p.with_joiner.tx, joiner_id));
        for (int tries = 0; tries < 200; ++tries) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            wire::datagram d;
            if (p.sock.receive(in, from, 10) && wire::decode(in.data(), in.size(), d) && d.kind == wire::CONTROL_ACK &&
                d.seq > p.seq)
                return true;
        }
        return false;
    };
    auto members = [&](uint32_t group) {
        std::vector<uint32_t> out;
        return joiner->enum_group_players(group, out) == plat::NET_OK ? out : std::vector<uint32_t>{0xdead};
    };
    const uint32_t group = plat::NET_GROUP_ID_BIT | (2u << 16) | 1u;
    ASSERT_TRUE(control(maker, wire::GROUP_CREATED, group, 0));
    ASSERT_EQ(members(group), std::vector<uint32_t>{}) << "the maker's group was not taken";
    // The other, whose id carries the same bits, neither fills it nor ends it.
    ASSERT_TRUE(control(other, wire::GROUP_MEMBER_ADDED, group, other.id));
    EXPECT_EQ(members(group), std::vector<uint32_t>{}) << "another player filled the maker's group";
    ASSERT_TRUE(control(other, wire::GROUP_DESTROYED, group, 0));
    EXPECT_EQ(members(group), std::vector<uint32_t>{}) << "another player ended the maker's group";
    // Its maker does both.
    ASSERT_TRUE(control(maker, wire::GROUP_MEMBER_ADDED, group, other.id));
    EXPECT_EQ(members(group), std::vector<uint32_t>{other.id});
    ASSERT_TRUE(control(maker, wire::GROUP_DESTROYED, group, 0));
    EXPECT_EQ(members(group), std::vector<uint32_t>{0xdead}) << "the maker could not end his group";
}

}  // namespace net_group_maker
