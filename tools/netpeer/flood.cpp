/** @file flood.cpp netflood: floods the host of a session with join requests from one socket on
 *  127.0.0.1, for measuring what a flood costs the host and its members.
 *    netflood SESSION RATE SECONDS [fresh]
 *  finds SESSION (the netpeer application) on the session ports (MARRO_NET_PORT_BASE/_COUNT)
 *  and sends RATE join requests a second for SECONDS, each with a fresh nonce, one key, signed,
 *  and the last cookie the host gave (asked for anew every 2 s). With "fresh" every request
 *  first buys its own cookie (a round trip). At the end: SENT <n> COOKIES <n> ANSWERS <n>.
 *  Exit 0 when it found the session. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/crypto.h"
#include "platform/net/wire.h"

namespace {

namespace wire = plat::wire;
namespace nc = plat::net_crypto;
using clock_type = std::chrono::steady_clock;

const uint8_t APP[16] = {0x6e, 0x65, 0x74, 0x70, 0x65, 0x65, 0x72, 0x21, 1, 2, 3, 4, 5, 6, 7, 8};

struct flood_socket {
    int fd = -1;
    flood_socket() {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~flood_socket() {
        if (fd >= 0) ::close(fd);
    }
    void send_to(uint16_t port, const std::vector<uint8_t>& b) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // only ever 127.0.0.1
        a.sin_port = htons(port);
        ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    /// One datagram if any waits (no waiting), and the port it came from.
    bool take(std::vector<uint8_t>& out, uint16_t* from = nullptr) const {
        out.resize(2048);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const ssize_t n = ::recvfrom(fd, out.data(), out.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return false;
        out.resize(static_cast<size_t>(n));
        if (from != nullptr) *from = ntohs(a.sin_port);
        return true;
    }
};

int env_int(const char* name, int def) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::atoi(v) : def;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: netflood SESSION RATE SECONDS [fresh]\n");
        return 2;
    }
    const std::string session = argv[1];
    const double rate = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const bool fresh = argc > 4 && std::strcmp(argv[4], "fresh") == 0;
    flood_socket s;
    nc::keypair keys;
    if (s.fd < 0 || rate <= 0 || !nc::make_keypair(keys)) return 3;
    // The session: an enumeration query to every session port.
    plat::net_guid app;
    std::memcpy(app.bytes, APP, 16);
    const int base = env_int("MARRO_NET_PORT_BASE", 41500), count = env_int("MARRO_NET_PORT_COUNT", 16);
    wire::datagram host;
    uint16_t host_port = 0;
    for (int round = 0; round < 20 && host_port == 0; ++round) {
        for (int p = base; p < base + count; ++p) {
            std::vector<uint8_t> q;
            wire::writer w(q);
            w.header(wire::ENUM_QUERY, 0, {});
            w.guid(app);
            w.u32(0xF100D);
            q.resize(wire::ENUM_QUERY_SIZE, 0);
            s.send_to(static_cast<uint16_t>(p), q);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<uint8_t> in;
        uint16_t from = 0;
        while (s.take(in, &from)) {
            wire::datagram d;
            if (wire::decode(in.data(), in.size(), d) && d.kind == wire::ENUM_REPLY && d.desc.name == session) {
                host = d;
                host_port = from;
            }
        }
    }
    if (host_port == 0) {
        std::printf("NOSESSION\n");
        return 4;
    }
    nc::pair_keys k;
    if (!nc::agree(keys, host.key, false, k)) return 3;
    uint8_t cookie[wire::COOKIE_SIZE] = {};
    uint32_t nonce = 1;
    auto request = [&](uint32_t n, const uint8_t* with_cookie) {
        uint8_t proof[nc::MAC];
        nc::digest(k.tx, "", 0, proof);
        std::vector<uint8_t> b = wire::join_request(host.desc.instance, app, n, 0, keys.pk, proof, with_cookie, "flood");
        nc::sign(k.tx, 0, b.data(), b.size(), wire::MAC_AT, b.data() + wire::MAC_AT);
        return b;
    };
    const uint8_t none[wire::COOKIE_SIZE] = {};
    unsigned long long sent = 0, cookies = 0, answers = 0;
    const auto start = clock_type::now();
    auto last_cookie = start - std::chrono::seconds(10);
    const auto step = std::chrono::duration<double>(1.0 / rate);
    auto next = start;
    std::vector<uint8_t> in;
    while (clock_type::now() - start < std::chrono::duration<double>(seconds)) {
        // Answers: a cookie for a request without one is sent on at once with it.
        while (s.take(in)) {
            wire::datagram d;
            if (!wire::decode(in.data(), in.size(), d)) continue;
            if (d.kind == wire::COOKIE) {
                ++cookies;
                std::memcpy(cookie, d.cookie, sizeof cookie);
                if (fresh) {
                    s.send_to(host_port, request(d.nonce, cookie));
                    ++sent;
                }
            } else if (d.kind == wire::JOIN_REPLY) {
                ++answers;
            }
        }
        const auto now = clock_type::now();
        if (now < next) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            continue;
        }
        next += std::chrono::duration_cast<clock_type::duration>(step);
        ++nonce;
        if (fresh || now - last_cookie > std::chrono::seconds(2)) {
            last_cookie = now;
            s.send_to(host_port, request(nonce, none));  // buys a cookie
        } else {
            s.send_to(host_port, request(nonce, cookie));
        }
        ++sent;
    }
    std::printf("SENT %llu COOKIES %llu ANSWERS %llu\n", sent, cookies, answers);
    return 0;
}
