/** @file network_lobby.cpp Connecting straight into a session when a lobby started the program. */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"

namespace vorlak {

namespace {
/// How long a lobby join keeps looking for its session (the host may start after us).
constexpr uint32_t LOBBY_JOIN_MS = 10000;
}  // namespace

int32_t network::connect_from_lobby() {
    plat::net_lobby_connection c;
    if (plat::net_lobby_settings(c) != plat::NET_OK) return 0;
    const int32_t outcome = c.create ? 1 : 2;
    service_entry lan;
    std::memcpy(lan.guid, plat::NET_PROVIDER_LAN.bytes, GUID_SIZE);
    if (select_service(&lan) != OK) return 0;
    const char* player = c.player.empty() ? nullptr : c.player.c_str();
    const char* password = c.password.empty() ? nullptr : c.password.c_str();
    if (c.create) {
        if (create_session(c.session.c_str(), c.max_players, password) == nullptr) return 0;
        if (join_session(&own_session, player, nullptr) == 0) return 0;
        return outcome;
    }
    // The session goes by its name, which any host may claim: the lobby's host, when it names
    // one, is the only one taken; when it names none and two hosts answer with that name, the
    // join is refused with that reason rather than made with whichever answered.
    plat::net_guid app;
    std::memcpy(app.bytes, application_guid, GUID_SIZE);
    std::vector<std::pair<uint32_t, uint16_t>> hosts;  // every host that answered with the name
    bool seen_before = false;
    const uint32_t started = plat::now_ms();
    do {
        std::vector<plat::net_session_desc> found;
        const plat::net_session_desc* ours = nullptr;
        if (service_->enum_sessions(app, found) == plat::NET_OK) {
            for (const plat::net_session_desc& d : found) {
                if (d.host_name != c.session) continue;
                if (c.host_address != 0 && (d.host_address != c.host_address || d.host_port != c.host_port)) continue;
                const std::pair<uint32_t, uint16_t> where{d.host_address, d.host_port};
                if (std::find(hosts.begin(), hosts.end(), where) == hosts.end()) hosts.push_back(where);
                ours = &d;
            }
        }
        if (hosts.size() > 1) {
            last_result = LIBERR_GENERAL;
            last_service_result = plat::NET_TWOHOSTS;
            net_delivery_log().write("Lobby join refused: two hosts answer as the session", c.session.c_str(),
                                     static_cast<int32_t>(hosts[0].second), static_cast<int32_t>(hosts[1].second), 0);
            return 0;
        }
        // A session the lobby did not place is looked for twice before it is joined: a second
        // host of that name has one more chance to show itself.
        if (ours != nullptr && (c.host_address != 0 || seen_before)) {
            session_info chosen;
            std::memcpy(chosen.guid, ours->instance.bytes, GUID_SIZE);
            if (join_session(&chosen, player, password) != 0) {
                flags |= NET_LOBBY_JOINED;
                return outcome;
            }
            if (player == nullptr) return 0;  // no name: no retry can mend it
        }
        seen_before = seen_before || ours != nullptr;
        idle();
    } while (plat::now_ms() - started < LOBBY_JOIN_MS);
    return 0;
}

}  // namespace vorlak
