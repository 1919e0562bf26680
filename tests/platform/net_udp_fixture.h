/** @file net_udp_fixture.h Sessions over real UDP sockets on 127.0.0.1 for tests: a port range
 *  the system hands out, a raw socket that is nobody's player, and a raw member that joins
 *  by hand and keeps what the session sends it. */
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"
#include "platform/net/crypto.h"
#include "platform/net/wire.h"

namespace udptest {

/// A UDP socket on 127.0.0.1 at a port of the system's choice.
class raw_socket {
public:
    raw_socket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            socklen_t len = sizeof a;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin_port);
        }
    }
    ~raw_socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    raw_socket(const raw_socket&) = delete;
    raw_socket& operator=(const raw_socket&) = delete;

    uint16_t port() const { return port_; }

    void send_to(uint16_t port, const std::vector<uint8_t>& bytes) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    /// The next datagram within `ms`, with the port it came from; false when none came.
    bool receive(std::vector<uint8_t>& out, uint16_t& from, int ms) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        uint8_t buf[65536];
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return false;
        out.assign(buf, buf + n);
        from = ntohs(a.sin_port);
        return true;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

/// A free range of `count` ports, probed from the system: the first is one it handed out.
inline uint16_t probe_port_base(uint16_t count) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        raw_socket first;
        const uint16_t base = first.port();
        if (base == 0 || base + count > 65000) continue;
        bool free = true;
        for (uint16_t i = 1; i < count && free; ++i) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(base + i));
            free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(fd);
        }
        if (free) return base;
    }
    return 0;
}

/// UDP transport, the real clock and a probed port range for every test; the session
/// settings are put in the environment, where every new service reads them.
class udp_session_test : public ::testing::Test {
protected:
    void SetUp() override {
        plat::net_set_transport(plat::net_transport::udp);
        plat::use_manual_clock(false);
        plat::net_set_faults(nullptr);
        const uint16_t base = probe_port_base(PORTS);
        ASSERT_NE(base, 0);
        setenv("MARRO_NET_PORT_BASE", std::to_string(base).c_str(), 1);
        setenv("MARRO_NET_PORT_COUNT", std::to_string(PORTS).c_str(), 1);
        setenv("MARRO_NET_ENUM_MS", "60", 1);
    }
    void TearDown() override {
        for (const char* v : {"MARRO_NET_PORT_BASE", "MARRO_NET_PORT_COUNT", "MARRO_NET_ENUM_MS",
                              "MARRO_NET_TIMEOUT_MS", "MARRO_NET_KEEPALIVE_MS", "MARRO_NET_JOIN_MS"})
            unsetenv(v);
    }
    static constexpr uint16_t PORTS = 6;
};

/// Waits (really) until `done` holds or `ms` have passed; its last answer.
template <class F>
bool eventually(F done, int ms) {
    for (int t = 0; t < ms; t += 2) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

/// A service hosting a session of `app` with its own player "host" (server flag); none when
/// that fails.
inline std::unique_ptr<plat::net_service> host_session(const plat::net_guid& app, const char* name, int32_t max_players) {
    auto h = plat::net_service::create(plat::NET_PROVIDER_LAN);
    if (!h) return nullptr;
    plat::net_session_desc d;
    d.application = app;
    d.max_players = max_players;
    d.name = name;
    uint32_t id = 0;
    if (h->open_create(d) != plat::NET_OK || h->create_player("host", plat::NET_PLAYER_SERVER, &id) != plat::NET_OK)
        return nullptr;
    return h;
}

/// An unsigned datagram of the current wire version from `sender` (number 0, zero code).
inline std::vector<uint8_t> datagram(uint8_t kind, uint32_t sender, const plat::net_guid& session) {
    std::vector<uint8_t> b;
    plat::wire::writer(b).header(kind, sender, session);
    return b;
}

/// Numbers and signs a datagram under `key` for the player `receiver`, as a member does.
inline std::vector<uint8_t> sealed(std::vector<uint8_t> b, uint32_t number, const uint8_t* key, uint32_t receiver) {
    for (int i = 0; i < 4; ++i) b[plat::wire::NUMBER_AT + static_cast<size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
    plat::net_crypto::sign(key, receiver, b.data(), b.size(), plat::wire::MAC_AT, b.data() + plat::wire::MAC_AT);
    return b;
}

/// An enumeration query of the current layout, padded as the host requires.
inline std::vector<uint8_t> enum_query(const plat::net_guid& app, uint32_t nonce) {
    std::vector<uint8_t> q = datagram(plat::wire::ENUM_QUERY, 0, {});
    plat::wire::writer w(q);
    w.guid(app);
    w.u32(nonce);
    q.resize(plat::wire::ENUM_QUERY_SIZE, 0);
    return q;
}

/// A stand-in host's answer to an enumeration: a session of one player, as `name` under
/// `instance`, with no players listed.
inline std::vector<uint8_t> enum_reply(uint32_t nonce, const uint8_t* key, const plat::net_guid& instance,
                                       const char* name) {
    std::vector<uint8_t> b = datagram(plat::wire::ENUM_REPLY, 0, {});
    plat::wire::writer w(b);
    w.u32(nonce);
    w.bytes(key, plat::wire::KEY_SIZE);
    plat::wire::session_record s;
    s.instance = instance;
    s.max_players = 4;
    s.current_players = 1;
    s.name = name;
    w.session(s);
    w.u16(0);
    return b;
}

/// The host's public key, from its enumeration answer (all zero when it gave none).
inline std::array<uint8_t, plat::wire::KEY_SIZE> host_key(const raw_socket& sock, uint16_t host_port,
                                                          const plat::net_guid& app) {
    std::array<uint8_t, plat::wire::KEY_SIZE> key{};
    sock.send_to(host_port, enum_query(app, 0xe0e0));
    for (int tries = 0; tries < 50; ++tries) {
        std::vector<uint8_t> in;
        uint16_t from = 0;
        if (!sock.receive(in, from, 20)) continue;
        plat::wire::datagram d;
        if (plat::wire::decode(in.data(), in.size(), d) && d.kind == plat::wire::ENUM_REPLY && d.nonce == 0xe0e0) {
            std::memcpy(key.data(), d.key, key.size());
            break;
        }
    }
    return key;
}

/// A player that joins by hand through its own socket with a key pair of its own: it learns the
/// host's and the other players' public keys and addresses from the join answer, agrees its keys
/// with each, and keeps every other datagram the session sends it.
struct raw_member {
    raw_socket sock;
    plat::net_crypto::keypair keys;
    uint32_t id = 0, host_id = 0, nonce = 0x5eed1234;
    uint8_t cookie[plat::wire::COOKIE_SIZE] = {};  ///< the host's last cookie for our address
    uint8_t fresh[plat::wire::FRESH_SIZE] = {};    ///< what the host gave us at our join
    plat::net_guid session;
    std::vector<plat::wire::player_record> players;  ///< with their public keys and addresses
    std::map<uint32_t, plat::net_crypto::pair_keys> agreed;  ///< per player
    std::map<uint32_t, uint32_t> numbers;                    ///< the last number sent to each
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> heard;

    raw_member() { plat::net_crypto::make_keypair(keys); }

    /// The signed join request (a later one needs a later nonce).
    std::vector<uint8_t> join_request(const plat::net_guid& instance, const plat::net_guid& app, uint32_t flags,
                                      const char* name, const std::string& password,
                                      const plat::net_crypto::pair_keys& k) const {
        std::vector<uint8_t> b = datagram(plat::wire::JOIN_REQUEST, 0, instance);
        plat::wire::writer w(b);
        w.guid(app);
        w.u32(nonce);
        w.u32(flags);
        w.bytes(keys.pk, sizeof keys.pk);
        uint8_t proof[plat::net_crypto::MAC];
        plat::net_crypto::digest(k.tx, password.data(), password.size(), proof);
        w.bytes(proof, sizeof proof);
        w.bytes(cookie, sizeof cookie);
        w.text(name);
        return sealed(std::move(b), 0, k.tx, 0);
    }

    /// Sends the join request, answers the host's cookie, and takes the join answer signed
    /// under `k` into `reply`; false when none came.
    bool request_join(uint16_t host_port, const plat::net_guid& instance, const plat::net_guid& app, uint32_t flags,
                      const char* name, const std::string& password, const plat::net_crypto::pair_keys& k,
                      plat::wire::datagram& reply) {
        sock.send_to(host_port, join_request(instance, app, flags, name, password, k));
        for (int tries = 0; tries < 100; ++tries) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            if (!sock.receive(in, from, 20)) continue;
            plat::wire::datagram d;
            const bool ours = plat::wire::decode(in.data(), in.size(), d) && d.nonce == nonce;
            if (ours && d.kind == plat::wire::COOKIE) {
                std::memcpy(cookie, d.cookie, sizeof cookie);
                sock.send_to(host_port, join_request(instance, app, flags, name, password, k));
                continue;
            }
            if (!ours || d.kind != plat::wire::JOIN_REPLY ||
                !plat::net_crypto::check(k.rx, 0, in.data(), in.size(), plat::wire::MAC_AT)) {
                heard.emplace_back(from, in);
                continue;
            }
            reply = d;
            return true;
        }
        return false;
    }

    /// Takes a good join answer: our id, the players and the keys agreed with each of them.
    void take(const plat::wire::datagram& d) {
        id = d.id;
        host_id = d.host_id;
        players = d.players;
        std::memcpy(fresh, d.fresh, sizeof fresh);
        for (const auto& p : players) plat::net_crypto::agree(keys, p.key, id < p.id, agreed[p.id], fresh, p.fresh);
    }

    /// Joins the session hosted at `host_port`; the join answer's result.
    uint32_t join(uint16_t host_port, const plat::net_guid& instance, const plat::net_guid& app, uint32_t flags = 0,
                  const char* name = "raw", const std::string& password = "") {
        session = instance;
        const auto hk = host_key(sock, host_port, app);
        plat::net_crypto::pair_keys k;
        if (!plat::net_crypto::agree(keys, hk.data(), false, k)) return plat::NET_GENERIC;
        plat::wire::datagram d;
        if (!request_join(host_port, instance, app, flags, name, password, k, d)) return plat::NET_TIMEOUT;
        if (d.result != plat::NET_OK) return d.result;
        take(d);
        return plat::NET_OK;
    }

    /// The record of a player of the join answer (id 0 when unknown).
    plat::wire::player_record player(uint32_t pid) const {
        for (const auto& p : players)
            if (p.id == pid) return p;
        return {};
    }

    /// Keeps what arrives within `ms`.
    void listen(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            if (sock.receive(in, from, 5)) heard.emplace_back(from, std::move(in));
        }
    }

    /// A datagram of ours to `to` with `body`, numbered and signed for him.
    std::vector<uint8_t> to(uint32_t player, uint8_t kind, const std::vector<uint8_t>& body = {}) {
        std::vector<uint8_t> b = datagram(kind, id, session);
        b.insert(b.end(), body.begin(), body.end());
        return sealed(std::move(b), ++numbers[player], agreed[player].tx, player);
    }
    /// A datagram of ours to the host.
    std::vector<uint8_t> own(uint8_t kind, const std::vector<uint8_t>& body = {}) { return to(host_id, kind, body); }
    /// Takes part: one byte of data to the host, which then tells the others of us.
    void take_part(uint16_t host_port) {
        std::vector<uint8_t> body;
        plat::wire::writer w(body);
        w.u32(host_id);
        w.u8('h');
        sock.send_to(host_port, own(plat::wire::DATA, body));
    }
};

}  // namespace udptest
