/** @file net_trust_fixture.h Two and three players on the in-process transport, with a reader
 *  of every datagram on the wire and hand-made players who put in datagrams with any source
 *  address they like: the fixture of the trust and join-flood tests. */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "platform/net/crypto.h"
#include "platform/net/session_engine.h"

namespace net_trust {

namespace wire = plat::wire;
namespace nc = plat::net_crypto;

const plat::net_guid APP = {{0x74, 0x72, 0x75, 0x73, 0x74, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
constexpr uint16_t BASE = 47400;
constexpr uint32_t QUIET_MS = 3000, TIMEOUT_MS = 400;

struct on_wire {
    plat::endpoint from, to;
    std::vector<uint8_t> bytes;
};

inline std::mutex g_wire_lock;
inline std::vector<on_wire> g_wire;

inline uint8_t kind(const std::vector<uint8_t>& b) { return wire::kind_of(b.data(), b.size()); }

inline uint32_t number_of(const std::vector<uint8_t>& b) {
    wire::reader r(b.data() + wire::NUMBER_AT, 4);
    return r.u32();
}

inline void set_number(std::vector<uint8_t>& b, uint32_t n) {
    for (int i = 0; i < 4; ++i) b[wire::NUMBER_AT + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
}

/// A player made by hand at an address no engine holds: it joins through injected datagrams,
/// reads its answers off the wire and signs with the keys it agreed.
struct hand_member {
    nc::keypair keys;
    plat::endpoint ep;
    uint32_t id = 0, host_id = 0, nonce = 100;
    plat::net_guid session;
    nc::pair_keys with_host;
    uint8_t cookie[wire::COOKIE_SIZE] = {};
    uint8_t fresh[wire::FRESH_SIZE] = {};
    std::map<uint32_t, nc::pair_keys> agreed;
    std::map<uint32_t, uint32_t> numbers;

    explicit hand_member(uint16_t port) : ep{plat::LOOPBACK, port} { nc::make_keypair(keys); }

    std::vector<uint8_t> join_request(const uint8_t* host_key, const plat::net_guid& instance) {
        nc::agree(keys, host_key, false, with_host);
        uint8_t proof[nc::MAC];
        nc::digest(with_host.tx, "", 0, proof);
        std::vector<uint8_t> b = wire::join_request(instance, APP, nonce, 0, keys.pk, proof, cookie, "by hand");
        nc::sign(with_host.tx, 0, b.data(), b.size(), wire::MAC_AT, b.data() + wire::MAC_AT);
        return b;
    }

    /// Takes the newest cookie for our nonce addressed to us off the wire; false when none.
    bool take_cookie() {
        std::lock_guard<std::mutex> g(g_wire_lock);
        for (auto o = g_wire.rbegin(); o != g_wire.rend(); ++o) {
            wire::datagram d;
            if (!(o->to == ep) || kind(o->bytes) != wire::COOKIE || !wire::decode(o->bytes.data(), o->bytes.size(), d) ||
                d.nonce != nonce)
                continue;
            std::memcpy(cookie, d.cookie, sizeof cookie);
            return true;
        }
        return false;
    }

    /// Takes the join answer addressed to us off the wire; its result (NET_TIMEOUT: none).
    uint32_t take_answer() {
        std::lock_guard<std::mutex> g(g_wire_lock);
        for (const on_wire& o : g_wire) {
            wire::datagram d;
            if (!(o.to == ep) || kind(o.bytes) != wire::JOIN_REPLY || !wire::decode(o.bytes.data(), o.bytes.size(), d) ||
                d.nonce != nonce || !nc::check(with_host.rx, 0, o.bytes.data(), o.bytes.size(), wire::MAC_AT))
                continue;
            if (d.result != plat::NET_OK) return d.result;
            id = d.id;
            host_id = d.host_id;
            std::memcpy(fresh, d.fresh, sizeof fresh);
            for (const auto& p : d.players) nc::agree(keys, p.key, id < p.id, agreed[p.id], fresh, p.fresh);
            return plat::NET_OK;
        }
        return plat::NET_TIMEOUT;
    }

    std::vector<uint8_t> to(uint32_t player, uint8_t k, const std::vector<uint8_t>& body = {}) {
        std::vector<uint8_t> b;
        wire::writer(b).header(k, id, session);
        b.insert(b.end(), body.begin(), body.end());
        set_number(b, ++numbers[player]);
        nc::sign(agreed[player].tx, player, b.data(), b.size(), wire::MAC_AT, b.data() + wire::MAC_AT);
        return b;
    }
};

/// Every datagram the in-process transport carries from now on lands in g_wire, as a reader
/// of the traffic would see it.
inline void read_the_wire() {
    {
        std::lock_guard<std::mutex> g(g_wire_lock);
        g_wire.clear();
    }
    plat::in_process_set_tap([](const plat::endpoint& from, const plat::endpoint& to, const std::vector<uint8_t>& b) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        g_wire.push_back({from, to, b});
    });
}

inline plat::net_settings trust_settings() {
    plat::net_settings s;
    s.port_base = BASE;
    s.port_count = 4;
    s.enum_ms = 5;
    s.join_ms = 200;
    s.keepalive_ms = 50;
    s.timeout_ms = TIMEOUT_MS;
    s.quiet_ms = QUIET_MS;
    return s;
}

class trust : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 100000);
        plat::net_set_log([](const char*) {});
        read_the_wire();
        const plat::net_settings s = trust_settings();
        const int players = GetParam();
        for (int i = 0; i < players; ++i) {
            engines.push_back(std::make_unique<plat::session_engine>(plat::make_in_process_link(), s));
            ASSERT_TRUE(engines.back()->start());
        }
        got.resize(engines.size());
        plat::net_session_desc d;
        d.application = APP;
        d.max_players = 8;
        d.flags = plat::NET_SESSION_MIGRATE_HOST;
        d.name = "trust";
        ASSERT_EQ(host().open_create(d), plat::NET_OK);
        ids.push_back(0);
        ASSERT_EQ(host().create_player("host", plat::NET_PLAYER_SERVER, &ids[0]), plat::NET_OK);
        for (size_t i = 1; i < engines.size(); ++i) {
            std::vector<plat::net_session_desc> found;
            ASSERT_EQ(engines[i]->enum_sessions(APP, found), plat::NET_OK);
            ASSERT_EQ(found.size(), 1u);
            ASSERT_EQ(engines[i]->open_join(found[0].instance, nullptr), plat::NET_OK);
            ids.push_back(0);
            ASSERT_EQ(engines[i]->create_player("player", 0, &ids[i]), plat::NET_OK);
            // He takes part at once: a word to the host, who then tells the others of him.
            ASSERT_EQ(engines[i]->send(ids[0], "joining", 7), plat::NET_OK);
            settle(50);
        }
        // The session's own instance, as its members name it on the wire.
        plat::net_session_desc own;
        ASSERT_EQ(host().get_session_desc(own), plat::NET_OK);
        instance = own.instance;
        // Everybody knows everybody: a word to everybody.
        for (auto& e : engines) e->send(plat::NET_ALL_PLAYERS, "hello", 5);
        settle(300);
        for (size_t i = 0; i < engines.size(); ++i) ASSERT_EQ(players_of(i).size(), engines.size()) << i;
        std::lock_guard<std::mutex> g(g_wire_lock);
        for (const on_wire& o : g_wire) {
            wire::datagram dg;
            if (kind(o.bytes) == wire::ENUM_REPLY && wire::decode(o.bytes.data(), o.bytes.size(), dg)) {
                std::memcpy(host_key, dg.key, sizeof host_key);
                break;
            }
        }
    }

    void TearDown() override {
        engines.clear();
        plat::in_process_set_tap(nullptr);
        plat::net_set_log(nullptr);
        plat::use_manual_clock(false);
    }

    plat::session_engine& host() { return *engines[0]; }
    plat::endpoint ep(size_t i) const { return {plat::LOOPBACK, static_cast<uint16_t>(BASE + i)}; }

    /// Runs the clock `ms` on, servicing every engine and keeping what each receives.
    void settle(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 5) {
            plat::advance_clock(5);
            for (size_t i = 0; i < engines.size(); ++i) {
                engines[i]->pending();
                std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
                for (;;) {
                    uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
                    if (engines[i]->receive(&from, buf.data(), &size) != plat::NET_OK) break;
                    got[i].push_back({from, std::string(buf.begin(), buf.begin() + size)});
                }
            }
        }
    }

    std::vector<uint32_t> players_of(size_t i) {
        std::vector<plat::net_player_desc> all;
        engines[i]->enum_players(false, all);
        std::vector<uint32_t> out;
        for (const auto& p : all) out.push_back(p.id);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::vector<uint32_t>> snapshot() {
        std::vector<std::vector<uint32_t>> s;
        for (size_t i = 0; i < engines.size(); ++i) s.push_back(players_of(i));
        return s;
    }

    /// What `i` received from `from` with this text.
    size_t heard(size_t i, uint32_t from, const std::string& text) const {
        return static_cast<size_t>(std::count(got[i].begin(), got[i].end(), std::make_pair(from, text)));
    }

    /// Everybody still hears everybody: a fresh word from each reaches each other exactly once.
    void everybody_still_talks(const std::string& word) {
        for (auto& e : engines) e->send(plat::NET_ALL_PLAYERS, word.data(), static_cast<uint32_t>(word.size()));
        settle(200);
        for (size_t i = 0; i < engines.size(); ++i)
            for (size_t j = 0; j < engines.size(); ++j) {
                if (i != j) {
                    EXPECT_EQ(heard(i, ids[j], word), 1u) << word << ": " << j << " to " << i;
                }
            }
    }

    /// Joins `m` by hand through the host; the answer's result. With `word`, he then takes
    /// part with one datagram of data to the host.
    uint32_t join_by_hand(hand_member& m, const char* word) {
        m.session = instance;
        // The first request buys a cookie for our address; the second, with it, the answer.
        plat::in_process_inject(m.ep, ep(0), m.join_request(host_key, instance));
        settle(20);
        if (!m.take_cookie()) return plat::NET_TIMEOUT;
        plat::in_process_inject(m.ep, ep(0), m.join_request(host_key, instance));
        settle(20);
        const uint32_t result = m.take_answer();
        if (result != plat::NET_OK || word == nullptr) return result;
        std::vector<uint8_t> body(4, 0);
        body.insert(body.end(), word, word + std::strlen(word));
        plat::in_process_inject(m.ep, ep(0), m.to(m.host_id, wire::DATA, body));
        settle(50);
        return heard(0, m.id, word) == 1 ? result : static_cast<uint32_t>(plat::NET_GENERIC);
    }

    /// The datagrams seen so far from `from` to `to` of this kind.
    std::vector<std::vector<uint8_t>> read(const plat::endpoint& from, const plat::endpoint& to, uint8_t k) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        std::vector<std::vector<uint8_t>> out;
        for (const on_wire& o : g_wire)
            if (o.from == from && o.to == to && kind(o.bytes) == k) out.push_back(o.bytes);
        return out;
    }
    size_t count_on_wire(uint8_t k, const plat::endpoint& to) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        return static_cast<size_t>(std::count_if(g_wire.begin(), g_wire.end(),
                                                 [&](const on_wire& o) { return o.to == to && kind(o.bytes) == k; }));
    }

    std::vector<std::unique_ptr<plat::session_engine>> engines;
    std::vector<uint32_t> ids;
    std::vector<std::vector<std::pair<uint32_t, std::string>>> got;
    plat::net_guid instance;
    uint8_t host_key[nc::PUBLIC_KEY] = {};
};

}  // namespace net_trust
