/** @file session_connect.cpp The main menu's way into a network game: the service, then the session browser (local network) or the join-or-create question, and the join and create dialogs with the names kept in the configuration file. */
#include <cstdio>
#include <cstring>
#include <string>

#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_screen.h"
#include "game/shell/settings.h"
#include "plat/net.h"
#include "plat/profile.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/net/connect_window.h"
#include "vorlak/net/net_errors.h"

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

/// The number of players a new battle takes (2-8); 0 when the player cancelled the question.
int32_t ask_player_count() {
    vorlak::text_dialog d;
    if (d.load("vorlak", "NETCONNECT_MAX_PLAYERS", 0x50) != vorlak::OK) return MAX_PLAYERS;
    for (int32_t n = 2; n <= MAX_PLAYERS; ++n) d.add_item(std::to_string(n).c_str(), n);
    const int32_t chosen = d.run_with(vorlak::connect_idle());
    return chosen >= 2 && chosen <= MAX_PLAYERS ? chosen : 0;
}

/// The local network's service is the one whose sessions the browser lists.
bool is_lan(const uint8_t* guid) { return std::memcmp(guid, plat::NET_PROVIDER_LAN.bytes, 16) == 0; }

}  // namespace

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

uint32_t session_create(game_session& s) {
    char session_name[256], name[256];
    int32_t players = 0;
    while (players == 0) {
        read_name("Net Session", "My Session", session_name, sizeof session_name);
        read_name("Net Name", "My Name", name, sizeof name);
        // The first field starts from the given text, the others from their text slots.
        vorlak::set_text_param(0, session_name);
        vorlak::set_text_param(1, name);
        vorlak::set_text_param(2, "");
        if (vorlak::popup_ask_text("vorlak", "NETCONNECT_CREATE", 127, session_name, nullptr) < 0) return 0;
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
        players = modem_or_serial(s.provider_guid) ? 2 : ask_player_count();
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
        // The choice is asked even with one service: the player sees how he is connected and
        // can still back out here.
        const int32_t service = vorlak::select_service_dialog(this);
        if (service != vorlak::OK) return service;
        if (is_lan(provider_guid)) {
            session_screen screen(*this);
            const uint32_t id = screen.run();
            if (id != 0 && own_player_id == id) return 0;
            if (!screen.failed()) return 1;
        } else {
            const int32_t choice = vorlak::popup_show("vorlak", "NETCONNECT_JOIN_OR_CREATE", nullptr);
            if (choice != -1) {
                const uint32_t id = choice == 1 ? session_join(*this, nullptr) : session_create(*this);
                // A failed create answers 1, which is no player: it does not count as connected.
                if (id >= plat::NET_FIRST_PLAYER_ID && own_player_id == id) return 0;
            }
        }
        // Back to the choice of the service, on a fresh connection.
        unload();
    }
}
