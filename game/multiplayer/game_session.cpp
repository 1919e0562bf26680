/** @file game_session.cpp The game session: the player table kept in step with the session's players, and the link the game messages use. */
#include "game/multiplayer/game_session.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "game/battle/battle_services.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/session_events.h"
#include "game/battle/harness.h"
#include "plat/net.h"
#include "vorlak/core/labels.h"
#include "vorlak/net/envelope.h"

const uint8_t GAME_APPLICATION_GUID[16] = {0x6d, 0x61, 0x72, 0x72, 0x6f, 0x77, 0x64, 0x61,
                                           0x6c, 0x65, 0x2d, 0x62, 0x61, 0x74, 0x74, 0x6c};

namespace {

std::unique_ptr<game_session> g_session;
/// The session whose players the game's messages go to: the one that connected last. The link
/// carries its messages, and leaves with it.
game_session* g_linked = nullptr;

uint32_t link_send(const void* data, int32_t size, uint32_t to, uint32_t flags) {
    return g_linked ? g_linked->send_checked(data, size, to, flags) : 0;
}
const uint8_t* link_receive(uint32_t* from, int32_t* size) {
    return g_linked ? g_linked->receive(from, size) : nullptr;
}
uint32_t link_host() { return g_linked ? g_linked->host_player_id : 0; }
uint32_t link_own() { return g_linked ? g_linked->own_player_id : 0; }
const char* link_name(uint32_t id) { return g_linked ? g_linked->player_name(id) : nullptr; }
int32_t link_connected() { return g_linked && !g_linked->lost && g_linked->own_player_id != 0 ? 1 : 0; }

const game_link g_link = {link_send, link_receive, link_host, link_own, link_name, link_connected};

void open_link(game_session* session) {
    g_linked = session;
    active_link = &g_link;
}

/// The game's messages stop with the session that carried them.
void close_link(const game_session* session) {
    if (g_linked != session) return;
    g_linked = nullptr;
    if (active_link == &g_link) active_link = nullptr;
}

void post_player_line(const char* name, int32_t label) {
    char line[160];
    std::snprintf(line, sizeof line, "%s '%s' %s.", vorlak::label_text(180), name ? name : "", vorlak::label_text(label));
    post_message_line(line);
}

/// A joined player counts once his set-up state reaches the host, as an acknowledged message:
/// the first thing this game's client sends (run_setup_screen). Nothing else keeps him in.
bool sent_setup_state(const uint8_t* payload, size_t size) {
    return size > static_cast<size_t>(vorlak::ENVELOPE_OVERHEAD) && (payload[0] & vorlak::NETMSG_GUARANTEED) != 0 &&
           (payload[0] & vorlak::NETMSG_ACK) == 0 && payload[8] == GM_SETUP_STATE;
}

}  // namespace

game_session::game_session() {
    clear_game_players();
    set_participation_test(&sent_setup_state);
}

game_session::~game_session() {
    close_link(this);
    unload_at_once();
}

void game_session::on_player_joined(const char* name, uint32_t player) {
    const int32_t taken = take_joined_player(player, name, host_player_id, own_player_id);
    if (taken == -2) remove_player(player);
    if (taken < 0) return;
    std::snprintf(opponent_name, sizeof opponent_name, "%s", name ? name : "");
    post_player_line(name, 181);
    mp_trace("player %u joined", player);
    checkpoint("player_joined");
    // The session carries the game's messages from the first player on.
    if (own_player_id != 0) open_link(this);
}

void game_session::on_player_left(const char* name, uint32_t player) {
    // Asked before he is out of the table: one whose messages had stopped coming was let go
    // for his silence (stopped, hung or cut off), and may not have left at all.
    const int32_t silent = player_silent_ms(player);
    if (take_left_player(player, host_player_id, own_player_id) < 0) return;
    mp_trace("player %u left, silent %d ms", player, silent);
    // Only in a battle does every machine hear every other one all the time.
    const bool gone_silent = multiplayer_battle_running && silent >= SILENT_FOR_GONE_MS;
    post_player_line(name, gone_silent ? LABEL_PLAYER_SILENT : 182);
    checkpoint("player_left");
}

void game_session::on_session_lost() { lost = true; }

void game_session::on_became_host() {
    take_became_host();
    is_host = 1;
    session_host = 1;
    // Both the session's record of the host and the game's: the game's tells the messages
    // this machine sends where the host is.
    host_player_id = own_player_id;
    ::host_player_id = own_player_id;
    mp_trace("became the host");
    send_new_host(own_player_id);
}

void game_session::close() {
    clear_game_players();
    close_link(this);
    multiplayer_battle_running = 0;
    lost = false;
    unload();
}

bool game_session::remove_player(uint32_t player) {
    if (service() == nullptr) return false;
    // What he is still owed (the kick that tells him why) reaches him before he is out: a
    // player on a slow line gets it in the background, after the send has returned.
    deliver_owed(player);
    return service()->destroy_player(player) == plat::NET_OK;
}

int32_t game_session::connect_lobby() {
    if (init(GAME_APPLICATION_GUID, 0, MAX_PLAYERS) != vorlak::OK) return 0;
    lost = false;
    last_service_result = 0;  // what the caller reads is this connection's word alone
    const int32_t outcome = connect_from_lobby();
    if (outcome != 0) open_link(this);
    return outcome;
}

game_session* current_game_session() { return g_session.get(); }

void create_game_session() {
    if (!g_session) g_session = std::make_unique<game_session>();
}

void destroy_game_session() {
    if (g_session) g_session->close();
    g_session.reset();
}
