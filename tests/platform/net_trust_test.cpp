/** @file net_trust_test.cpp Two and three players on the in-process transport, with a test
 *  that reads every datagram on the wire and puts in datagrams with any source address it
 *  likes: a join forged from a member's address, a read datagram replayed with another payload,
 *  a read datagram pushed far ahead in its numbers, and a squatter who joins and never takes
 *  part each leave the session as it was; the host's removal keeps a player out for good. */
#include "net_trust_fixture.h"

namespace net_trust {

TEST_P(trust, a_join_forged_from_a_members_address_changes_nothing) {
    const auto before = snapshot();
    const plat::endpoint victim = ep(engines.size() - 1);
    const auto requests = read(victim, ep(0), wire::JOIN_REQUEST);
    ASSERT_FALSE(requests.empty()) << "the victim's own join request is on the wire";
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "set-up");
        if (running) {
            ASSERT_EQ(host().set_session_flags(plat::NET_SESSION_JOIN_DISABLED), plat::NET_OK);
        }
        const size_t answers = count_on_wire(wire::JOIN_REPLY, victim);
        // A request of the forger's own, signed with his own key, from the victim's address;
        // one signed with nobody's key; and the victim's own request, read and sent again,
        // soon and after the host forgot its answer.
        hand_member forger(victim.port);
        forger.nonce = 0xFFFFFFF0u;
        plat::in_process_inject(victim, ep(0), forger.join_request(host_key, instance));
        std::vector<uint8_t> unsigned_request = forger.join_request(host_key, instance);
        std::memset(unsigned_request.data() + wire::MAC_AT, 0, wire::MAC_SIZE);
        plat::in_process_inject(victim, ep(0), unsigned_request);
        settle(100);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, victim), answers) << "the host answered a request it should ignore";
        // The victim's own request again gets at most the answer he had (to him, not to the
        // forger); later, when the host has forgotten it, nothing at all.
        plat::in_process_inject(victim, ep(0), requests.front());
        settle(100);
        EXPECT_EQ(snapshot(), before);
        settle(10500);
        plat::in_process_inject(victim, ep(0), requests.front());
        settle(100);
        EXPECT_EQ(snapshot(), before);
        everybody_still_talks(running ? "after, running" : "after, set-up");
    }
}

TEST_P(trust, a_read_datagram_replayed_with_another_payload_changes_nothing) {
    const size_t j = engines.size() - 1;
    ASSERT_EQ(engines[j]->send(ids[0], "genuine", 7), plat::NET_OK);
    settle(50);
    ASSERT_EQ(heard(0, ids[j], "genuine"), 1u);
    const auto data = read(ep(j), ep(0), wire::DATA);
    ASSERT_FALSE(data.empty());
    const std::vector<uint8_t>& original = data.back();
    struct variant {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<variant> cases;
    std::vector<uint8_t> b = original;
    b.back() ^= 0x20;
    cases.push_back({"payload changed", b});
    b = original;
    b.push_back('!');
    cases.push_back({"payload lengthened", b});
    b = original;
    b.resize(wire::HEADER_SIZE + 4);
    cases.push_back({"payload cut", b});
    b = original;
    b[wire::HEADER_SIZE] ^= 1;  // the target
    cases.push_back({"target changed", b});
    b = original;
    set_number(b, number_of(b) + 1);
    cases.push_back({"number moved on", b});
    const uint64_t rejected = host().rejected();
    const auto before = snapshot();
    for (const variant& v : cases) plat::in_process_inject(ep(j), ep(0), v.bytes);
    plat::in_process_inject(ep(j), ep(0), original);  // the copy itself: taken once already
    settle(100);
    EXPECT_EQ(host().rejected(), rejected + cases.size());
    EXPECT_EQ(heard(0, ids[j], "genuine"), 1u);
    EXPECT_EQ(std::count_if(got[0].begin(), got[0].end(), [&](const auto& m) { return m.first == ids[j]; }), 3)
        << "only his first word, the hello and the genuine datagram came from him";
    EXPECT_EQ(snapshot(), before);
    everybody_still_talks("after the replays");
}

TEST_P(trust, a_read_datagram_pushed_four_thousand_ahead_holds_up_nobody) {
    const auto before = snapshot();
    // Every member's last datagram to every other, read off the wire and sent on with its
    // number 4000 past the newest: the code no longer holds, so the window stays.
    for (size_t from = 0; from < engines.size(); ++from) {
        for (size_t to = 0; to < engines.size(); ++to) {
            if (from == to) continue;
            auto seen = read(ep(from), ep(to), wire::DATA);
            ASSERT_FALSE(seen.empty());
            std::vector<uint8_t> pushed = seen.back();
            set_number(pushed, number_of(pushed) + 4000);
            const uint64_t rejected = engines[to]->rejected();
            plat::in_process_inject(ep(from), ep(to), pushed);
            settle(10);
            EXPECT_EQ(engines[to]->rejected(), rejected + 1);
        }
    }
    // What each sends next still arrives, and nobody times out meanwhile or later.
    for (int round = 0; round < 5; ++round) everybody_still_talks("round " + std::to_string(round));
    settle(TIMEOUT_MS * 3);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(trust, a_member_whose_datagrams_all_fall_outside_the_window_counts_as_silent) {
    hand_member m(BASE + 20);
    ASSERT_EQ(join_by_hand(m, "hi"), plat::NET_OK);
    // His own numbers jump past the window: each is genuinely his, none is taken.
    m.numbers[m.host_id] += plat::data_window::MAX_AHEAD + 10;
    for (uint32_t t = 0; t < TIMEOUT_MS * 2; t += 20) {
        plat::in_process_inject(m.ep, ep(0), m.to(m.host_id, wire::KEEPALIVE));
        settle(20);
    }
    const auto now = players_of(0);
    EXPECT_EQ(std::count(now.begin(), now.end(), m.id), 0) << "kept in by datagrams that were never taken";
}

TEST_P(trust, a_squatter_who_sends_anything_but_taking_part_is_nobodys_business_and_is_dropped) {
    const auto before = snapshot();
    const size_t held = host().queue_sizes().players;
    hand_member squatter(BASE + 21);
    ASSERT_EQ(join_by_hand(squatter, nullptr), plat::NET_OK);
    // One empty datagram of data, then he answers every control message and keeps himself
    // alive: nobody but the host ever hears of him, and the host lets him go at the bound.
    plat::in_process_inject(squatter.ep, ep(0), squatter.to(squatter.host_id, wire::DATA, {0, 0, 0, 0}));
    // Nor does a group of his make it into the session.
    const uint32_t his_group = plat::NET_GROUP_ID_BIT | 0x7F0001;
    std::vector<uint8_t> group;
    wire::writer gw(group);
    gw.u32(1);
    gw.u8(wire::GROUP_CREATED);
    gw.u32(his_group);
    gw.text("squat");
    plat::in_process_inject(squatter.ep, ep(0), squatter.to(squatter.host_id, wire::CONTROL, group));
    size_t acked = 0;
    uint32_t t = 0;
    for (; t < QUIET_MS + TIMEOUT_MS * 2; t += 20) {
        const auto controls = read(ep(0), squatter.ep, wire::CONTROL);
        for (; acked < controls.size(); ++acked) {
            wire::datagram d;
            if (!wire::decode(controls[acked].data(), controls[acked].size(), d)) continue;
            std::vector<uint8_t> body;
            wire::writer(body).u32(d.seq + 1);
            plat::in_process_inject(squatter.ep, ep(0), squatter.to(squatter.host_id, wire::CONTROL_ACK, body));
        }
        plat::in_process_inject(squatter.ep, ep(0), squatter.to(squatter.host_id, wire::KEEPALIVE));
        settle(20);
        ASSERT_EQ(snapshot(), before) << "somebody heard of the squatter at " << t << " ms";
        if (host().queue_sizes().players == held) break;
    }
    EXPECT_GE(t, QUIET_MS - 100) << "dropped before the bound";
    EXPECT_LT(t, QUIET_MS + TIMEOUT_MS) << "the squatter stayed past the bound";
    for (size_t i = 0; i < engines.size(); ++i)
        for (const auto& [from, text] : got[i]) EXPECT_NE(from, squatter.id) << "his data reached " << i;
    std::vector<uint32_t> members;
    EXPECT_EQ(host().enum_group_players(his_group, members), plat::NET_INVALIDGROUP);
    everybody_still_talks("without the squatter");
}

TEST_P(trust, a_captured_join_request_sent_again_makes_no_twin) {
    const size_t victim = engines.size() - 1;
    std::vector<std::vector<uint8_t>> requests;
    for (auto& r : read(ep(victim), ep(0), wire::JOIN_REQUEST)) {
        wire::datagram d;
        if (wire::decode(r.data(), r.size(), d) && std::any_of(d.cookie, d.cookie + wire::COOKIE_SIZE, [](uint8_t b) { return b != 0; }))
            requests.push_back(r);
    }
    ASSERT_FALSE(requests.empty()) << "the victim's request with its cookie is on the wire";
    const auto before = snapshot();
    const size_t held = host().queue_sizes().players;
    const plat::endpoint attacker{plat::LOOPBACK, static_cast<uint16_t>(BASE + 25)};
    // From the attacker's own socket, soon and once the cookie has run out; then from the
    // victim's own address: nobody new anywhere, and nothing but cookies for the attacker.
    for (const uint32_t wait : {0u, 5000u}) {
        settle(wait);
        for (const auto& r : requests) plat::in_process_inject(attacker, ep(0), r);
        settle(100);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(host().queue_sizes().players, held) << "the host keeps a twin of the victim";
        EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, attacker), 0u);
    }
    const size_t answers = count_on_wire(wire::JOIN_REPLY, ep(victim));
    for (int copy = 0; copy < 10; ++copy)
        for (const auto& r : requests) plat::in_process_inject(ep(victim), ep(0), r);
    settle(100);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(host().queue_sizes().players, held);
    EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, ep(victim)), answers) << "an old request bought a new answer";
    everybody_still_talks("after the replayed joins");
}

TEST_P(trust, a_datagram_made_for_one_member_never_checks_out_at_another) {
    // What the host sends one member, put in at each other player as if from the host (and
    // what a member sends the host, at the others as if from him): refused and counted.
    for (size_t made_for = 1; made_for < engines.size(); ++made_for) {
        for (const uint8_t k : {wire::DATA, wire::KEEPALIVE}) {
            const auto seen = read(ep(0), ep(made_for), k);
            ASSERT_FALSE(seen.empty());
            for (size_t at = 1; at < engines.size(); ++at) {
                if (at == made_for) continue;
                const uint64_t rejected = engines[at]->rejected();
                plat::in_process_inject(ep(0), ep(at), seen.back());
                settle(5);
                EXPECT_EQ(engines[at]->rejected(), rejected + 1) << made_for << " to " << at;
            }
        }
    }
    // The code covers the receiver: the same bytes under the same key, made for another id.
    nc::keypair a, b;
    nc::pair_keys ka, kb;
    ASSERT_TRUE(nc::make_keypair(a) && nc::make_keypair(b) && nc::agree(a, b.pk, true, ka) && nc::agree(b, a.pk, false, kb));
    std::vector<uint8_t> d(wire::HEADER_SIZE + 8, 0x33);
    nc::sign(ka.tx, 0x10001, d.data(), d.size(), wire::MAC_AT, d.data() + wire::MAC_AT);
    EXPECT_TRUE(nc::check(kb.rx, 0x10001, d.data(), d.size(), wire::MAC_AT));
    EXPECT_FALSE(nc::check(kb.rx, 0x10002, d.data(), d.size(), wire::MAC_AT));
    everybody_still_talks("after the misdirected datagrams");
}

TEST_P(trust, a_join_in_a_forged_source_is_answered_with_no_more_than_it_carried) {
    struct victim_case {
        const char* what;
        plat::endpoint ep;
    };
    const auto before = snapshot();
    const size_t held = host().queue_sizes().players;
    for (const victim_case& v : {victim_case{"an outsider", {plat::LOOPBACK, static_cast<uint16_t>(BASE + 26)}},
                                 victim_case{"the host itself", ep(0)}, victim_case{"a member", ep(engines.size() - 1)}}) {
        SCOPED_TRACE(v.what);
        hand_member forger(v.ep.port);
        forger.session = instance;
        const std::vector<uint8_t> request = forger.join_request(host_key, instance);
        size_t to_victim_before = 0;
        {
            std::lock_guard<std::mutex> g(g_wire_lock);
            for (const on_wire& o : g_wire) to_victim_before += o.to == v.ep ? o.bytes.size() : 0;
        }
        plat::in_process_inject(v.ep, ep(0), request);
        settle(3000);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(host().queue_sizes().players, held);
        if (v.ep.port == BASE + 26) {
            // Nobody holds that address: whatever reaches it is the answer to the forgery.
            size_t answered = 0;
            {
                std::lock_guard<std::mutex> g(g_wire_lock);
                for (const on_wire& o : g_wire) answered += o.to == v.ep ? o.bytes.size() : 0;
            }
            answered -= to_victim_before;
            EXPECT_LE(answered, request.size());
            std::printf("forged join: %zu bytes in, %zu bytes to the victim (ratio %.2f)\n", request.size(), answered,
                        static_cast<double>(answered) / static_cast<double>(request.size()));
        }
    }
    everybody_still_talks("after the forged joins");
}

TEST_P(trust, squatters_with_fresh_keys_coming_and_going_hold_no_place_from_a_real_player) {
    // Seven squatters, more than the session has places left, join and never take part; the
    // host drops them at the bound, and each time they are back at once with fresh keys.
    std::vector<std::unique_ptr<hand_member>> squatters;
    uint16_t next_port = BASE + 40;
    auto top_up = [&] {
        int in = 0;
        for (int k = 0; k < 7; ++k) {
            auto sq = std::make_unique<hand_member>(next_port++);
            if (join_by_hand(*sq, nullptr) != plat::NET_OK) break;
            squatters.push_back(std::move(sq));
            ++in;
        }
        return in;
    };
    ASSERT_GE(top_up(), static_cast<int>(8 - engines.size())) << "the squatters got in";
    plat::session_engine real(plat::make_in_process_link(), trust_settings());
    ASSERT_TRUE(real.start());
    const uint32_t started = plat::now_ms();
    uint32_t id = 0, last_top_up = started;
    bool in = false;
    while (!in && plat::now_ms() - started < QUIET_MS * 3) {
        std::vector<plat::net_session_desc> found;
        real.enum_sessions(APP, found);
        if (found.size() == 1 && real.open_join(found[0].instance, nullptr) == plat::NET_OK &&
            real.create_player("real", 0, &id) == plat::NET_OK) {
            real.send(ids[0], "I am here", 9);
            settle(20);
            const auto now = players_of(0);
            in = std::count(now.begin(), now.end(), id) == 1;
        }
        if (in) break;
        real.close();
        settle(50);
        if (plat::now_ms() - last_top_up >= QUIET_MS / 2) {
            top_up();
            last_top_up = plat::now_ms();
        }
    }
    const uint32_t took = plat::now_ms() - started;
    EXPECT_TRUE(in) << "the real player never got in";
    EXPECT_LT(took, 1000u);
    std::printf("a real player got in after %u ms (manual clock) beside %zu squatters\n", took, squatters.size());
    const auto now = players_of(0);
    EXPECT_EQ(now.size(), engines.size() + 1) << "only the real player joined the members";
}

TEST_P(trust, a_player_the_host_removed_stays_out_in_the_set_up_and_in_the_battle) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "set-up");
        const auto before = snapshot();
        hand_member kicked(static_cast<uint16_t>(BASE + (running ? 23 : 22)));
        ASSERT_EQ(join_by_hand(kicked, "in"), plat::NET_OK);
        if (running) {
            ASSERT_EQ(host().set_session_flags(plat::NET_SESSION_JOIN_DISABLED), plat::NET_OK);
        }
        ASSERT_EQ(host().destroy_player(kicked.id), plat::NET_OK);
        settle(50);
        EXPECT_EQ(snapshot(), before);
        // He is told, on the wire, that he is out.
        bool told = false;
        for (const auto& c : read(ep(0), kicked.ep, wire::CONTROL)) {
            wire::datagram d;
            if (wire::decode(c.data(), c.size(), d) && d.control == wire::PLAYER_REMOVED && d.id == kicked.id) told = true;
        }
        EXPECT_TRUE(told);
        // His signed data is refused; so is a new join, with his key or a fresh one.
        const uint64_t rejected = host().rejected();
        for (size_t i = 0; i < engines.size(); ++i)
            plat::in_process_inject(kicked.ep, ep(i), kicked.to(ids[i], wire::DATA, {0, 0, 0, 0, 'b', 'a', 'c', 'k'}));
        settle(20);
        EXPECT_EQ(host().rejected(), rejected + 1);
        for (size_t i = 0; i < engines.size(); ++i) EXPECT_EQ(heard(i, kicked.id, "back"), 0u);
        const size_t answers = count_on_wire(wire::JOIN_REPLY, kicked.ep);
        kicked.nonce += 10;
        plat::in_process_inject(kicked.ep, ep(0), kicked.join_request(host_key, instance));
        hand_member fresh(kicked.ep.port);
        plat::in_process_inject(kicked.ep, ep(0), fresh.join_request(host_key, instance));
        settle(100);
        EXPECT_EQ(count_on_wire(wire::JOIN_REPLY, kicked.ep), answers);
        EXPECT_EQ(snapshot(), before);
        if (running) {
            ASSERT_EQ(host().set_session_flags(0), plat::NET_OK);
        }
    }
    everybody_still_talks("after the removals");
}

TEST_P(trust, a_running_session_tells_a_stranger_nothing_that_names_it) {
    ASSERT_EQ(host().set_session_flags(plat::NET_SESSION_JOIN_DISABLED), plat::NET_OK);
    settle(50);
    // Enumeration finds nothing; a join request (signed with the key the open session gave
    // out earlier) hears why, and nothing else.
    std::vector<plat::net_session_desc> found;
    ASSERT_EQ(engines[1]->enum_sessions(APP, found), plat::NET_OK);
    EXPECT_TRUE(found.empty());
    hand_member stranger(BASE + 24);
    EXPECT_EQ(join_by_hand(stranger, nullptr), static_cast<uint32_t>(plat::NET_NONEWPLAYERS));
    const auto answers = read(ep(0), stranger.ep, wire::JOIN_REPLY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].size(), wire::HEADER_SIZE + 8) << "nonce and result only";
    EXPECT_EQ(std::search(answers[0].begin(), answers[0].end(), instance.bytes, instance.bytes + 16), answers[0].end());
    {
        std::lock_guard<std::mutex> g(g_wire_lock);
        for (const on_wire& o : g_wire) {
            if (!(o.to == stranger.ep)) continue;
            EXPECT_EQ(std::search(o.bytes.begin(), o.bytes.end(), instance.bytes, instance.bytes + 16), o.bytes.end());
        }
    }
    EXPECT_EQ(players_of(0).size(), engines.size());
}

TEST_P(trust, a_removed_player_of_ours_hears_he_is_out_and_the_others_stop_hearing_him) {
    const size_t out = engines.size() - 1;
    ASSERT_EQ(host().destroy_player(ids[out]), plat::NET_OK);
    settle(100);
    EXPECT_EQ(engines[out]->send(plat::NET_ALL_PLAYERS, "still here", 10), plat::NET_SESSIONLOST);
    for (size_t i = 0; i < out; ++i) {
        const auto now = players_of(i);
        EXPECT_EQ(std::count(now.begin(), now.end(), ids[out]), 0) << i;
        EXPECT_EQ(now.size(), engines.size() - 1) << i;
    }
    EXPECT_EQ(host().destroy_player(ids[out]), plat::NET_INVALIDPLAYER);
    if (out > 1) {
        EXPECT_EQ(engines[1]->destroy_player(ids[0]), plat::NET_GENERIC) << "only the host removes";
    }
}

INSTANTIATE_TEST_SUITE_P(players, trust, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_players"; });

TEST(trust_password, the_password_is_checked_and_never_travels) {
    plat::use_manual_clock(true, 100000);
    plat::net_set_log([](const char*) {});
    read_the_wire();
    plat::net_settings s;
    s.port_base = BASE + 30;
    s.port_count = 4;
    s.enum_ms = 5;
    s.join_ms = 200;
    const std::string secret = "Sorrel-Hill-1862";
    {
        plat::session_engine host(plat::make_in_process_link(), s);
        ASSERT_TRUE(host.start());
        plat::net_session_desc d;
        d.application = APP;
        d.max_players = 4;
        d.name = "locked";
        d.password = secret;
        ASSERT_EQ(host.open_create(d), plat::NET_OK);
        uint32_t id = 0;
        ASSERT_EQ(host.create_player("host", plat::NET_PLAYER_SERVER, &id), plat::NET_OK);
        struct attempt {
            const char* password;
            int32_t result;
        };
        for (const attempt& a : {attempt{nullptr, plat::NET_INVALIDPASSWORD}, attempt{"sorrel-hill-1862", plat::NET_INVALIDPASSWORD},
                                 attempt{"Sorrel-Hill-1862", plat::NET_OK}}) {
            SCOPED_TRACE(a.password != nullptr ? a.password : "none");
            plat::session_engine joiner(plat::make_in_process_link(), s);
            ASSERT_TRUE(joiner.start());
            std::vector<plat::net_session_desc> found;
            ASSERT_EQ(joiner.enum_sessions(APP, found), plat::NET_OK);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_TRUE(found[0].has_password);
            ASSERT_EQ(joiner.open_join(found[0].instance, a.password), plat::NET_OK);
            uint32_t jid = 0;
            EXPECT_EQ(joiner.create_player("joiner", 0, &jid), a.result);
            EXPECT_EQ(jid != 0, a.result == plat::NET_OK);
        }
    }
    std::lock_guard<std::mutex> g(g_wire_lock);
    EXPECT_FALSE(g_wire.empty());
    for (const on_wire& o : g_wire)
        EXPECT_EQ(std::search(o.bytes.begin(), o.bytes.end(), secret.begin(), secret.end()), o.bytes.end());
    plat::in_process_set_tap(nullptr);
    plat::net_set_log(nullptr);
    plat::use_manual_clock(false);
}

}  // namespace net_trust
