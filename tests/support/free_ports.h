/** @file free_ports.h A run of free UDP ports on 127.0.0.1, found through the system, for tests that start networked processes. */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace test_ports {

/// The first of `count` consecutive UDP ports of 127.0.0.1 that were all free a moment ago, or
/// 0 when no such run was found. The system chooses the first (a bind to port 0), so that test
/// runs sharing a machine do not meet; each further port is proven free by binding it too.
inline uint16_t free_udp_ports(int count, int attempts = 200) {
    if (count < 1 || count > 256) return 0;
    auto bind_to = [](uint16_t port) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    };
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int first = bind_to(0);
        if (first < 0) return 0;
        sockaddr_in a{};
        socklen_t size = sizeof a;
        getsockname(first, reinterpret_cast<sockaddr*>(&a), &size);
        const uint16_t base = ntohs(a.sin_port);
        std::vector<int> held = {first};
        bool all_free = base >= 1024 && base + count - 1 <= 65000;
        for (int i = 1; i < count && all_free; ++i) {
            const int fd = bind_to(static_cast<uint16_t>(base + i));
            if (fd < 0) all_free = false;
            else held.push_back(fd);
        }
        for (int fd : held) close(fd);
        if (all_free) return base;
    }
    return 0;
}

}  // namespace test_ports
