/** @file net_version_test.cpp Peers of different versions of the session protocol refuse to
 *  join each other with NET_BADVERSION instead of waiting for the time-out, and the refusal
 *  names nothing; only public keys travel. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "net_udp_fixture.h"

namespace net_versions {

using namespace udptest;
namespace wire = plat::wire;

const plat::net_guid VERSION_APP = {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6}};

class versions : public udp_session_test {};

// A joiner of an older layout asks to join: the first has a 28-byte header, the second a token
// after it (body at 36), the third a number and a code (body at 48), a public key and a
// password proof but no cookie.
std::vector<uint8_t> old_join_request(uint8_t version, const plat::net_guid& instance, uint32_t nonce) {
    std::vector<uint8_t> b;
    wire::writer w(b);
    w.u32(wire::MAGIC);
    w.u8(version);
    w.u8(wire::JOIN_REQUEST);
    w.u16(0);
    w.u32(0);
    w.guid(instance);
    if (version == 2) w.u64(0);
    if (version == 3) b.resize(b.size() + 4 + wire::MAC_SIZE, 0x3c);
    w.guid(VERSION_APP);
    w.u32(nonce);
    w.u32(0);
    if (version == 3) b.resize(b.size() + wire::KEY_SIZE + wire::MAC_SIZE, 0x3d);
    else w.text("");
    // A name as long as players give: the refusal, in that version's layout, may be no longer
    // than the request.
    w.text("an old joiner of the first layout");
    return b;
}

TEST_F(versions, a_first_version_joiner_is_refused_in_its_own_layout) {
    auto h = host_session(VERSION_APP, "versions", 4);
    ASSERT_NE(h, nullptr);
    plat::net_session_desc desc;
    ASSERT_EQ(h->get_session_desc(desc), plat::NET_OK);
    raw_socket old;
    old.send_to(h->port(), old_join_request(1, desc.instance, 0xABCD0123));
    std::vector<uint8_t> in;
    uint16_t from = 0;
    ASSERT_TRUE(old.receive(in, from, 2000));
    EXPECT_EQ(from, h->port());
    // Read as that version reads its join answer: header of 28, nonce, result, id, host id.
    wire::reader r(in.data(), in.size());
    EXPECT_EQ(r.u32(), wire::MAGIC);
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.u8(), wire::JOIN_REPLY);
    r.u16();
    r.u32();
    plat::net_guid session;
    r.guid(session);
    EXPECT_EQ(session, desc.instance);
    EXPECT_EQ(r.u32(), 0xABCD0123u);
    EXPECT_EQ(r.u32(), static_cast<uint32_t>(plat::NET_BADVERSION));
    EXPECT_EQ(r.u32(), 0u) << "no player id for a refused joiner";
    ASSERT_TRUE(r.ok());
    std::vector<plat::net_player_desc> players;
    ASSERT_EQ(h->enum_players(true, players), plat::NET_OK);
    EXPECT_TRUE(players.empty());
}

TEST_F(versions, a_joiner_whose_host_answers_in_another_version_fails_at_once_with_badversion) {
    // A stand-in host on a port of the range: lists a session in our layout, then answers
    // the join request in a later version.
    raw_socket fake;
    const uint16_t base = static_cast<uint16_t>(std::atoi(std::getenv("MARRO_NET_PORT_BASE")));
    setenv("MARRO_NET_PORT_BASE", std::to_string(fake.port()).c_str(), 1);
    setenv("MARRO_NET_PORT_COUNT", "4", 1);  // the joiner takes a free one after it
    setenv("MARRO_NET_JOIN_MS", "5000", 1);
    plat::net_guid instance;
    instance.bytes[0] = 0x42;
    plat::net_crypto::keypair fake_keys;
    ASSERT_TRUE(plat::net_crypto::make_keypair(fake_keys));
    std::thread stand_in([&] {
        for (int i = 0; i < 400; ++i) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            if (!fake.receive(in, from, 10)) continue;
            plat::wire::datagram d;
            if (!wire::decode(in.data(), in.size(), d)) continue;
            if (d.kind == wire::ENUM_QUERY) {
                fake.send_to(from, enum_reply(d.nonce, fake_keys.pk, instance, "later"));
            } else if (d.kind == wire::JOIN_REQUEST) {
                std::vector<uint8_t> b = datagram(wire::JOIN_REPLY, 0x10000, instance);
                b[4] = wire::VERSION + 1;
                b.resize(b.size() + 40, 0);
                fake.send_to(from, b);
                return;
            }
        }
    });
    auto joiner = plat::net_service::create(plat::NET_PROVIDER_LAN);
    std::vector<plat::net_session_desc> found;
    ASSERT_EQ(joiner->enum_sessions(VERSION_APP, found), plat::NET_OK);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(joiner->open_join(found[0].instance, nullptr), plat::NET_OK);
    uint32_t id = 0;
    const uint32_t started = plat::now_ms();
    EXPECT_EQ(joiner->create_player("new", 0, &id), plat::NET_BADVERSION);
    EXPECT_LT(plat::now_ms() - started, 2000u) << "refused at the answer, not at the time-out";
    EXPECT_EQ(id, 0u);
    stand_in.join();
    setenv("MARRO_NET_PORT_BASE", std::to_string(base).c_str(), 1);
}

TEST_F(versions, a_second_or_third_version_joiner_hears_our_version_and_nothing_that_names_the_session) {
    auto h = host_session(VERSION_APP, "versions", 4);
    ASSERT_NE(h, nullptr);
    plat::net_session_desc desc;
    ASSERT_EQ(h->get_session_desc(desc), plat::NET_OK);
    // Open and then closed (running): the answer is the same and names nothing either way.
    // Version 3, whose game messages differ from ours, is refused alike.
    for (const uint8_t version : {uint8_t{2}, uint8_t{3}})
    for (const uint32_t flags : {0u, plat::NET_SESSION_JOIN_DISABLED}) {
        SCOPED_TRACE(static_cast<int>(version));
        ASSERT_EQ(h->set_session_flags(flags), plat::NET_OK);
        raw_socket old;
        old.send_to(h->port(), old_join_request(version, desc.instance, 0x77));
        std::vector<uint8_t> in;
        uint16_t from = 0;
        ASSERT_TRUE(old.receive(in, from, 2000));
        EXPECT_EQ(wire::version_of(in.data(), in.size()), wire::VERSION) << "the old joiner reports NET_BADVERSION from this";
        wire::datagram d;
        ASSERT_TRUE(wire::decode(in.data(), in.size(), d));
        EXPECT_EQ(d.kind, wire::JOIN_REPLY);
        EXPECT_EQ(d.result, static_cast<uint32_t>(plat::NET_BADVERSION));
        EXPECT_EQ(d.session, plat::net_guid{}) << "the refusal named the session";
        EXPECT_EQ(in.size(), wire::HEADER_SIZE + 8) << "nothing but nonce and result";
        EXPECT_EQ(std::search(in.begin(), in.end(), desc.instance.bytes, desc.instance.bytes + 16), in.end());
    }
}

TEST_F(versions, only_public_keys_travel_and_the_join_answer_carries_the_one_enumeration_gave) {
    auto h = host_session(VERSION_APP, "versions", 4);
    ASSERT_NE(h, nullptr);
    plat::net_session_desc desc;
    ASSERT_EQ(h->get_session_desc(desc), plat::NET_OK);
    raw_socket asker;
    const auto key = host_key(asker, h->port(), VERSION_APP);
    EXPECT_NE(key, (std::array<uint8_t, wire::KEY_SIZE>{})) << "no public key in the enumeration answer";

    raw_member first, second;
    ASSERT_EQ(first.join(h->port(), desc.instance, VERSION_APP), plat::NET_OK);
    first.take_part(h->port());
    first.listen(100);
    ASSERT_EQ(second.join(h->port(), desc.instance, VERSION_APP), plat::NET_OK);
    EXPECT_EQ(std::memcmp(second.player(h->own_id()).key, key.data(), key.size()), 0);
    // The second learns the first's public key, and with it agrees the same keys the first
    // agrees with him: what one signs the other checks.
    const auto fk = second.player(first.id);
    ASSERT_EQ(fk.id, first.id);
    EXPECT_EQ(std::memcmp(fk.key, first.keys.pk, sizeof first.keys.pk), 0);
    plat::net_crypto::pair_keys at_first;
    ASSERT_TRUE(plat::net_crypto::agree(first.keys, second.keys.pk, first.id < second.id, at_first, first.fresh,
                                        second.fresh));
    EXPECT_EQ(std::memcmp(at_first.rx, second.agreed[first.id].tx, plat::net_crypto::KEY), 0);
    EXPECT_EQ(std::memcmp(at_first.tx, second.agreed[first.id].rx, plat::net_crypto::KEY), 0);
    EXPECT_NE(std::memcmp(at_first.tx, first.agreed[h->own_id()].tx, plat::net_crypto::KEY), 0);
}

}  // namespace net_versions
