/** @file net_join_flood_test.cpp Floods of join requests and joiners who never take part, on
 *  the in-process transport with chosen source addresses: a request costs the host a key
 *  agreement only under a cookie made for that very request, one sender never fills what the
 *  host remembers, one who has not taken part hears nothing of the session, and a flood of
 *  joins never pushes a real joiner out before his first message. */
#include "net_trust_fixture.h"

namespace net_join_flood {

using namespace net_trust;

class join_flood : public trust {
protected:
    /// One request of `m` from `m.ep` with the cookie made for it: the cookie round trip a
    /// flooder who hears at his address makes. With `forged` the code is nobody's.
    void request_with_its_cookie(hand_member& m, bool forged) {
        std::memset(m.cookie, 0, sizeof m.cookie);
        plat::in_process_inject(m.ep, ep(0), m.join_request(host_key, instance));
        host().pending();
        if (!m.take_cookie()) return;
        std::vector<uint8_t> b = m.join_request(host_key, instance);
        if (forged) std::memset(b.data() + wire::MAC_AT, 0, wire::MAC_SIZE);
        plat::in_process_inject(m.ep, ep(0), b);
        host().pending();
    }

    /// What the wire carried to any port of `address`, by kind.
    std::map<uint8_t, size_t> to_address(uint32_t address) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        std::map<uint8_t, size_t> out;
        for (const on_wire& o : g_wire)
            if (o.to.address == address) ++out[kind(o.bytes)];
        return out;
    }

    /// Datagrams of a kind the host sent so far, to anybody.
    size_t sent_by_host(uint8_t k) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        return static_cast<size_t>(
            std::count_if(g_wire.begin(), g_wire.end(), [&](const on_wire& o) { return o.from == ep(0) && kind(o.bytes) == k; }));
    }

    /// Runs the clock on while hand-made players keep themselves alive, as their programs would.
    void settle_alive(uint32_t ms, const std::vector<hand_member*>& alive) {
        for (uint32_t t = 0; t < ms; t += 20) {
            for (hand_member* m : alive) plat::in_process_inject(m->ep, ep(0), m->to(m->host_id, wire::KEEPALIVE));
            settle(20);
        }
    }

    /// A real player joins through the service and takes part; true when the host counts him.
    bool real_player_gets_in() {
        plat::session_engine real(plat::make_in_process_link(), trust_settings());
        if (!real.start()) return false;
        std::vector<plat::net_session_desc> found;
        uint32_t id = 0;
        if (real.enum_sessions(APP, found) != plat::NET_OK || found.size() != 1 ||
            real.open_join(found[0].instance, nullptr) != plat::NET_OK || real.create_player("real", 0, &id) != plat::NET_OK)
            return false;
        real.send(ids[0], "here", 4);
        settle(20);
        const auto now = players_of(0);
        const bool in = std::count(now.begin(), now.end(), id) == 1;
        real.close();
        settle(20);
        return in;
    }
};

TEST_P(join_flood, a_request_under_the_cookie_of_another_costs_no_key_agreement) {
    hand_member m(BASE + 60);
    m.ep.address = 0x7F000002;
    m.session = instance;
    plat::in_process_inject(m.ep, ep(0), m.join_request(host_key, instance));
    settle(10);
    ASSERT_TRUE(m.take_cookie());
    const uint64_t rejected = host().rejected();
    const size_t held = host().queue_sizes().players;
    const uint32_t first = m.nonce;
    // One address, one key, the one cookie: every request with a fresh nonce, half of them
    // signed and half forged. None is the request the cookie was made for.
    for (uint32_t n = 1; n <= 300; ++n) {
        m.nonce = first + n;
        std::vector<uint8_t> b = m.join_request(host_key, instance);
        if (n % 2 == 0) std::memset(b.data() + wire::MAC_AT, 0, wire::MAC_SIZE);
        plat::in_process_inject(m.ep, ep(0), b);
    }
    settle(20);
    auto seen = to_address(m.ep.address);
    EXPECT_EQ(seen[wire::JOIN_REPLY], 0u) << "a request was taken under a cookie made for another";
    EXPECT_EQ(host().rejected(), rejected) << "the host checked codes, so it ran a key agreement for each";
    EXPECT_EQ(host().queue_sizes().players, held);
    EXPECT_EQ(seen[wire::COOKIE], 301u) << "each request hears of a cookie of its own, and nothing more";
    // The cookie still takes the very request it was made for.
    m.nonce = first;
    plat::in_process_inject(m.ep, ep(0), m.join_request(host_key, instance));
    settle(20);
    EXPECT_EQ(m.take_answer(), static_cast<uint32_t>(plat::NET_OK));
}

TEST_P(join_flood, one_sender_fills_neither_the_hosts_memory_nor_its_pool_and_a_real_player_gets_in) {
    struct flood_case {
        const char* what;
        uint32_t address;
        bool port_each, forged;
        size_t at_most;  ///< answers (signed) or codes checked (forged) the flood may buy
    };
    const flood_case cases[] = {
        {"signed, one address with a port per request", 0x7F000002, true, false, plat::session_engine::PENDING_PER_ADDRESS},
        {"forged, one source", 0x7F000003, false, true, plat::session_engine::SEEN_PER_SOURCE},
        {"forged, one address with a port per request", 0x7F000004, true, true, plat::session_engine::SEEN_PER_ADDRESS},
    };
    for (const flood_case& c : cases) {
        SCOPED_TRACE(c.what);
        hand_member m(BASE + 100);
        m.ep.address = c.address;
        m.session = instance;
        const uint64_t rejected = host().rejected();
        // More requests than the host remembers in all, each in a cookie's life.
        for (uint32_t n = 0; n < plat::session_engine::SEEN_LIMIT + 100; ++n) {
            m.nonce = 1000 + n;
            if (c.port_each) {
                // A joiner of his own each time: a port and a key nobody in the session holds.
                m.ep.port = static_cast<uint16_t>(BASE + 100 + n);
                nc::make_keypair(m.keys);
            }
            request_with_its_cookie(m, c.forged);
        }
        const size_t bought = c.forged ? host().rejected() - rejected : to_address(c.address)[wire::JOIN_REPLY];
        EXPECT_LE(bought, c.at_most);
        EXPECT_GT(bought, 0u) << "the flood never reached the check it is bounded by";
        EXPECT_TRUE(real_player_gets_in());
        // Everything of this flood is forgotten before the next.
        settle(2 * plat::session_engine::COOKIE_BUCKET_MS + QUIET_MS);
    }
    everybody_still_talks("after the floods");
}

TEST_P(join_flood, one_who_has_not_taken_part_hears_nothing_of_the_session_until_he_does) {
    hand_member listener(BASE + 61);
    listener.ep.address = 0x7F000005;
    ASSERT_EQ(join_by_hand(listener, nullptr), plat::NET_OK);
    const size_t data_before = sent_by_host(wire::DATA);
    // A word and a chat line to all, a group and its member, and the session's flags.
    ASSERT_EQ(host().send(plat::NET_ALL_PLAYERS, "to all", 6), plat::NET_OK);
    ASSERT_EQ(engines[1]->send(plat::NET_ALL_PLAYERS, "chat", 4), plat::NET_OK);
    uint32_t group = 0;
    ASSERT_EQ(host().create_group("blue", &group), plat::NET_OK);
    ASSERT_EQ(host().group_member(group, ids[1], true), plat::NET_OK);
    ASSERT_EQ(host().set_session_flags(plat::NET_SESSION_MIGRATE_HOST), plat::NET_OK);
    settle_alive(QUIET_MS / 2, {&listener});
    std::map<uint8_t, size_t> heard_by_him = to_address(listener.ep.address);
    for (const auto& [k, n] : heard_by_him)
        EXPECT_TRUE(k == wire::COOKIE || k == wire::JOIN_REPLY || k == wire::KEEPALIVE)
            << n << " datagrams of kind " << int(k) << " reached one who never took part";
    EXPECT_EQ(sent_by_host(wire::DATA) - data_before, engines.size() - 1) << "the message to all went once to each member";
    // He takes part: what the session said meanwhile reaches him now, in order.
    std::vector<uint8_t> body(4, 0);
    body.push_back('w');
    plat::in_process_inject(listener.ep, ep(0), listener.to(listener.host_id, wire::DATA, body));
    settle(50);
    std::vector<uint8_t> controls;
    for (const auto& c : read(ep(0), listener.ep, wire::CONTROL)) {
        wire::datagram d;
        if (wire::decode(c.data(), c.size(), d)) controls.push_back(d.control);
    }
    ASSERT_GE(controls.size(), 3u);
    EXPECT_EQ(controls[0], wire::GROUP_CREATED);
    EXPECT_EQ(controls[1], wire::GROUP_MEMBER_ADDED);
    EXPECT_EQ(controls[2], wire::SESSION_FLAGS);
    const auto now = players_of(0);
    EXPECT_EQ(std::count(now.begin(), now.end(), listener.id), 1);
}

TEST_P(join_flood, a_flood_of_joins_never_pushes_a_real_joiner_out_before_his_first_message) {
    hand_member real(BASE + 62);
    const uint32_t joined = plat::now_ms();
    ASSERT_EQ(join_by_hand(real, nullptr), plat::NET_OK);
    std::vector<hand_member*> alive = {&real};
    // Joiners who never take part, from five addresses, more than the pool holds; each
    // completes the cookie exchange. All of it within the time a real client takes.
    std::vector<std::unique_ptr<hand_member>> squatters;
    for (uint32_t k = 0; k < 30; ++k) {
        auto sq = std::make_unique<hand_member>(static_cast<uint16_t>(BASE + 200 + k));
        sq->ep.address = 0x7F000010 + k % 5;
        if (join_by_hand(*sq, nullptr) == plat::NET_OK) alive.push_back(sq.get());
        squatters.push_back(std::move(sq));
        settle_alive(20, alive);
    }
    ASSERT_GE(alive.size(), plat::session_engine::PENDING_LIMIT) << "the squatters filled the pool";
    ASSERT_LT(plat::now_ms() - joined, plat::session_engine::PENDING_GRACE_MS) << "the flood took longer than a real client";
    std::vector<uint8_t> body(4, 0);
    body.insert(body.end(), {'f', 'i', 'r', 's', 't'});
    plat::in_process_inject(real.ep, ep(0), real.to(real.host_id, wire::DATA, body));
    settle(50);
    EXPECT_EQ(heard(0, real.id, "first"), 1u) << "the real joiner was pushed out before his first message";
    const auto now = players_of(0);
    EXPECT_EQ(std::count(now.begin(), now.end(), real.id), 1);
    EXPECT_EQ(now.size(), engines.size() + 1) << "only the real joiner became a member";
}

INSTANTIATE_TEST_SUITE_P(players, join_flood, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_players"; });

}  // namespace net_join_flood
