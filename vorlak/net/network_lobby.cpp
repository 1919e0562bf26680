/** @file network_lobby.cpp Connecting straight into a session when a lobby started the program. */
#include <cstring>
#include <string>

#include "plat/clock.h"
#include "plat/net.h"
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
    const uint32_t started = plat::now_ms();
    do {
        session_list list;
        if (enum_sessions(&list, password) == OK) {
            for (int32_t i = 0; i < list.count(); ++i) {
                list.go_to(i);
                if (c.session != list.current()->name) continue;
                if (join_session(list.current(), player, password) != 0) {
                    flags |= NET_LOBBY_JOINED;
                    return outcome;
                }
                if (player == nullptr) return 0;  // no name: no retry can mend it
            }
        }
        idle();
    } while (plat::now_ms() - started < LOBBY_JOIN_MS);
    return 0;
}

}  // namespace vorlak
