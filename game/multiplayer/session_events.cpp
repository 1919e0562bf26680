/** @file session_events.cpp The game's answers to players joining and leaving, a change of host and the loss of the session: a late joiner refused, the set-up ended when its host goes, a dropped machine told and taken out of its battle. */
#include "game/multiplayer/session_events.h"

#include <cstdio>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/multiplayer/game_protocol.h"
#include "plat/net.h"
#include "vorlak/core/labels.h"
#include "vorlak/net/network.h"

int32_t take_joined_player(uint32_t id, const char* name, uint32_t session_host, uint32_t own_id) {
    if (is_host && multiplayer_battle_running && player_index_of(id) < 0) {
        // The battle's players were fixed at its start; one the session let in after that
        // would wait for a set-up that never comes, or play a battle nobody else plays.
        mp_trace("player %u refused: the battle has started", id);
        send_game_bytes({GM_KICK}, id, vorlak::SEND_GUARANTEED);
        return -2;
    }
    const int32_t known = player_index_of(id);
    if (known >= 0) {
        // The host's order named him before his join reached this machine.
        if (multiplayer_battle_running && known < MAX_PLAYERS && player_table[known].name[0] == '\0')
            std::snprintf(player_table[known].name, sizeof player_table[known].name, "%s", name ? name : "");
        return -1;
    }
    return add_game_player(id, session_host, own_id);
}

int32_t take_left_player(uint32_t id, uint32_t session_host, uint32_t own_id) {
    const bool was_host = id != 0 && (id == session_host || id == host_player_id);
    if (setup_running && was_host && !is_host) {
        mp_trace("the host left during the set-up");
        setup_host_gone = 1;
    }
    return remove_game_player(id, session_host, own_id);
}

void take_became_host() {
    if (setup_running && !is_host) {
        mp_trace("made the host during the set-up");
        setup_host_gone = 1;
    }
}

namespace {

/// A strip across the screen at design row `top` with the text in it, held long enough to
/// be read (a key or click ends the wait).
void show_notice_strip(vorlak::surface& screen, const char* text, int32_t top) {
    screen.fill_rect_xywh(0, scale_from_320(top), scale_from_320(320), scale_from_320(9), 255);
    draw_design_text(screen, 9, text, 160, top + 1, 0, false, true);
    present_screen();
    wait_hundredths(200, 1);
}

}  // namespace

void show_network_notice(const char* text) {
    post_message_line(text);
    if (battle_screen == nullptr) return;
    show_notice_strip(*battle_screen, text, menu_bar_shown ? 18 : 0);
}

void tell_lobby_join_refused(int32_t service_result) {
    // The other ways a lobby join fails leave nothing a player can act on; this one he can:
    // the lobby must name the host.
    if (service_result != plat::NET_TWOHOSTS) return;
    const char* why = vorlak::label_text(LABEL_LOBBY_TWO_HOSTS);
    post_message_line(why);
    checkpoint("lobby_join_refused");
    show_notice_strip(main_window, why, 0);
}

bool leave_battle_when_dropped() {
    if (!active_link || active_link->connected() || battle_ended || battle_end_code || quit_flag) return false;
    mp_trace("dropped from the session: the battle is left");
    show_network_notice(vorlak::label_text(LABEL_DROPPED_FROM_BATTLE));
    harness_note("mp_end", "dropped");
    checkpoint("network_dropped");
    quit_flag = 1;
    return true;
}
