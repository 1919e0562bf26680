/** @file session_connect.cpp The main menu's way into a network game: the service, then joining or creating a session through the join and create dialogs, names kept in the configuration file. */
#include <cstdio>
#include <cstring>

#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/game_session.h"
#include "game/shell/settings.h"
#include "plat/net.h"
#include "plat/profile.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

namespace {

constexpr const char* SECTION = "Tolvane's Marrowdale";
constexpr int32_t JOIN_SEARCHES = 20;

void read_name(const char* key, const char* english_default, char* out, size_t size) {
    const char* def = language_id == 0 ? english_default : "---";
    plat::get_private_profile_string(SECTION, key, def, out, static_cast<uint32_t>(size), SETTINGS_FILE);
}

void write_name(const char* key, const char* value) {
    plat::write_private_profile_string(SECTION, key, value, SETTINGS_FILE);
}

const char* text_slot(int32_t n) { return vorlak::global_text_params().text_params[n]; }

bool modem_or_serial(const uint8_t* guid) {
    return std::memcmp(guid, plat::NET_PROVIDER_MODEM.bytes, 16) == 0 ||
           std::memcmp(guid, plat::NET_PROVIDER_SERIAL.bytes, 16) == 0;
}

}  // namespace

/// The join dialog: the name asked and kept; with `from_list` the given session, otherwise
/// the first one found. The own player id, 0 when cancelled or failed.
uint32_t session_join(game_session& s, vorlak::session_info* chosen) {
    char name[256];
    read_name("Net Name", "My Name", name, sizeof name);
    if (vorlak::popup_ask_text("vorlak", "NETCONNECT_JOIN", 127, name, nullptr) < 0) return 0;
    std::snprintf(name, sizeof name, "%s", text_slot(0));
    write_name("Net Name", name);
    if (chosen != nullptr) return s.join_session(chosen, name, nullptr);
    for (int32_t tries = 0; tries < JOIN_SEARCHES; ++tries) {
        vorlak::session_list list;
        if (s.enum_sessions(&list, nullptr) == vorlak::OK && list.count() > 0) {
            list.first();
            return s.join_session(list.current(), name, nullptr);
        }
        // Nothing found: ask whether to search again.
        if (vorlak::popup_show("vorlak", "NETCONNECT_SESSION_NOT_FOUND", nullptr) != 1) return 0;
    }
    return 0;
}

/// The create dialog. The own player id; 0 when cancelled; 1 when the session or the player
/// could not be made.
uint32_t session_create(game_session& s) {
    char session_name[256], name[256];
    for (;;) {
        read_name("Net Session", "My Session", session_name, sizeof session_name);
        read_name("Net Name", "My Name", name, sizeof name);
        vorlak::set_text_param(0, session_name);
        vorlak::set_text_param(1, name);
        char both[520];
        std::snprintf(both, sizeof both, "%s\n%s", session_name, name);
        if (vorlak::popup_ask_text("vorlak", "NETCONNECT_CREATE", 127, both, nullptr) < 0) return 0;
        std::snprintf(session_name, sizeof session_name, "%s", text_slot(0));
        std::snprintf(name, sizeof name, "%s", text_slot(1));
        if (session_name[0] == '\0') {
            vorlak::popup_show("vorlak", "NETCONNECT_NEED_SESSION", nullptr);
            continue;
        }
        if (name[0] == '\0') {
            vorlak::popup_show("vorlak", "NETCONNECT_NEED_PLAYER", nullptr);
            continue;
        }
        write_name("Net Session", session_name);
        write_name("Net Name", name);
        break;
    }
    int32_t players = 2;
    if (!modem_or_serial(s.provider_guid)) {
        const int32_t chosen = vorlak::popup_run("vorlak", "NETCONNECT_MAX_PLAYERS", 8, "2\n3\n4\n5\n6\n7\n8", 0, nullptr, 1, 1, nullptr);
        players = chosen >= 0 && chosen <= 6 ? chosen + 2 : chosen >= 2 && chosen <= 8 ? chosen : 8;
    }
    vorlak::session_info* own = s.create_session(session_name, players, nullptr);
    if (own == nullptr) return 1;
    const uint32_t id = s.join_session(own, name, nullptr);
    return id == 0 ? 1 : id;
}

int32_t game_session::connect() {
    for (;;) {
        if (init(GAME_APPLICATION_GUID, 0, MAX_PLAYERS) != vorlak::OK) return 1;
        lost = false;
        vorlak::service_list services;
        if (enum_services(&services) != vorlak::OK || services.count() == 0) return 1;
        services.first();
        if (select_service(services.current()) != vorlak::OK) return 1;
        const int32_t choice = vorlak::popup_show("vorlak", "NETCONNECT_JOIN_OR_CREATE", nullptr);
        if (choice == -1) return 1;
        const uint32_t id = choice == 1 ? session_join(*this, nullptr) : session_create(*this);
        // A failed create answers 1, which is no player: it does not count as connected.
        if (id >= plat::NET_FIRST_PLAYER_ID && own_player_id == id) return 0;
        unload();
    }
}
