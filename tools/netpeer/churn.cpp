/** @file churn.cpp netchurn: join/leave churn against a host, for watching the host's memory.
 *    netchurn host SECONDS    hosts the session "churn" (game rules) and pumps; once a minute,
 *                             and at the end, prints: RSS <seconds> <kilobytes> <players>
 *    netchurn guest SECONDS   joins "churn", sends the host one guaranteed and one plain
 *                             message, leaves, again and again; a line FAIL <result> <service's
 *                             result> for each join that failed; at the end: DONE <joins> <fails>
 *  Everything runs on 127.0.0.1 (the session service's default). Exit 0 when it ran its time. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/network.h"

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

bool choose_service(vorlak::network& n) {
    vorlak::service_list services;
    return n.init(APP, 0, 8) == vorlak::OK && n.enum_services(&services) == vorlak::OK && services.first() == 1 &&
           n.select_service(services.current()) == vorlak::OK;
}

int host(uint32_t seconds) {
    vorlak::network n;
    n.set_game_rules(true);
    if (!choose_service(n)) return 3;
    vorlak::session_info* s = n.create_session("churn", 8, nullptr);
    if (s == nullptr || n.join_session(s, "host", nullptr) == 0) return 4;
    n.enable_joining();
    const uint32_t start = plat::now_ms();
    uint32_t next_report = 0;
    for (;;) {
        const uint32_t elapsed = (plat::now_ms() - start) / 1000;
        const bool last = elapsed >= seconds;
        if (elapsed >= next_report || last) {
            std::printf("RSS %u %ld %d\n", elapsed, resident_kb(), n.own_session.players.count());
            next_report += 60;
        }
        if (last) return 0;
        uint32_t from = 0;
        int32_t size = 0;
        while (n.receive(&from, &size) != nullptr) {
        }
        plat::sleep_ms(1);
    }
}

int guest(uint32_t seconds) {
    const uint32_t start = plat::now_ms();
    unsigned long long joins = 0, fails = 0;
    while (plat::now_ms() - start < seconds * 1000) {
        vorlak::network n;
        n.set_game_rules(true);
        bool joined = false;
        if (choose_service(n)) {
            vorlak::session_list list;
            if (n.enum_sessions(&list, nullptr) == vorlak::OK) {
                for (int32_t i = 0; i < list.count() && !joined; ++i) {
                    list.go_to(i);
                    if (std::strcmp(list.current()->name, "churn") == 0)
                        joined = n.join_session(list.current(), "guest", nullptr) != 0;
                }
            }
        }
        if (joined) {
            const char g[] = "guaranteed", p[] = "plain";
            n.send_checked(g, sizeof g, n.host_player_id, vorlak::SEND_GUARANTEED);
            n.send_checked(p, sizeof p, n.host_player_id, 0);
            ++joins;
        } else {
            ++fails;
            std::printf("FAIL %d %d\n", n.last_result, n.last_service_result);
        }
        n.unload();
    }
    std::printf("DONE %llu %llu\n", joins, fails);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 0;
    if (seconds <= 0 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "guest") != 0)) {
        std::fprintf(stderr, "usage: netchurn host|guest SECONDS\n");
        return 2;
    }
    setenv("MARRO_NET_ENUM_MS", "20", 0);
    return std::strcmp(argv[1], "host") == 0 ? host(static_cast<uint32_t>(seconds)) : guest(static_cast<uint32_t>(seconds));
}
