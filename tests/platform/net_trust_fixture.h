/** @file net_trust_fixture.h Two and three players on the in-process transport with short
 *  limits, and hand-made players who put in datagrams with any source address they like: the
 *  fixture of the trust and join-flood tests. */
#pragma once
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net_session_fixture.h"

namespace net_trust {

namespace wire = plat::wire;
namespace nc = plat::net_crypto;

const plat::net_guid APP = {{0x74, 0x72, 0x75, 0x73, 0x74, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
constexpr uint16_t BASE = 47400;
constexpr uint32_t QUIET_MS = 3000, TIMEOUT_MS = net_fixture::QUICK_TIMEOUT_MS;

using net_fixture::g_wire;
using net_fixture::g_wire_lock;
using net_fixture::kind;
using net_fixture::on_wire;
using net_fixture::read_the_wire;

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

inline plat::net_settings trust_settings() {
    plat::net_settings s = net_fixture::quick_settings(BASE, 4);
    s.quiet_ms = QUIET_MS;
    return s;
}

class trust : public net_fixture::in_process_session, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { open(trust_settings(), static_cast<size_t>(GetParam()), APP, "trust"); }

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
};

}  // namespace net_trust
