/** @file churn.cpp netchurn: a host on 127.0.0.1 whose caller reads nothing, and a second service
 *  that joins and leaves it in a loop for the given seconds. Prints the process's resident
 *  memory once a minute (and at the start and end), one line each:
 *    RSS <seconds> <kilobytes> <cycles> <host's players> <host's inbox>
 *  Usage: netchurn SECONDS. Exit 0 when every join succeeded. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"

namespace {

const uint8_t APP[16] = {0x63, 0x68, 0x75, 0x72, 0x6e, 0x21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

long resident_kb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * 4 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: netchurn SECONDS\n");
        return 2;
    }
    const uint32_t seconds = static_cast<uint32_t>(std::atoi(argv[1]));
    setenv("MARRO_NET_ENUM_MS", "20", 0);
    plat::net_guid app;
    std::memcpy(app.bytes, APP, 16);
    auto host = plat::net_service::create(plat::NET_PROVIDER_LAN);
    plat::net_session_desc d;
    d.application = app;
    d.max_players = 8;
    d.name = "churn";
    uint32_t id = 0;
    if (!host || host->open_create(d) != plat::NET_OK || host->create_player("host", plat::NET_PLAYER_SERVER, &id) != plat::NET_OK) {
        std::fprintf(stderr, "cannot host\n");
        return 1;
    }
    const uint32_t start = plat::now_ms();
    uint32_t next_report = 0;
    uint64_t cycles = 0, failures = 0;
    for (;;) {
        const uint32_t elapsed = (plat::now_ms() - start) / 1000;
        const bool last = elapsed >= seconds;
        if (elapsed >= next_report || last) {
            const plat::net_queue_sizes q = host->queue_sizes();
            std::printf("RSS %u %ld %llu %zu %zu\n", elapsed, resident_kb(), static_cast<unsigned long long>(cycles),
                        q.players, q.inbox);
            std::fflush(stdout);
            next_report += 60;
        }
        if (last) break;
        auto guest = plat::net_service::create(plat::NET_PROVIDER_LAN);
        std::vector<plat::net_session_desc> found;
        if (!guest || guest->enum_sessions(app, found) != plat::NET_OK || found.empty() ||
            guest->open_join(found[0].instance, nullptr) != plat::NET_OK ||
            guest->create_player("guest", 0, &id) != plat::NET_OK) {
            ++failures;
        } else {
            const uint8_t hello[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            guest->send(plat::NET_ALL_PLAYERS, hello, sizeof hello);
        }
        guest.reset();  // leaves
        ++cycles;
    }
    std::printf("DONE %llu cycles, %llu failed joins\n", static_cast<unsigned long long>(cycles),
                static_cast<unsigned long long>(failures));
    return failures == 0 ? 0 : 1;
}
