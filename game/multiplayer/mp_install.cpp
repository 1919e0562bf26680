/** @file mp_install.cpp The multiplayer battle's hooks in the shell, the battle loop and the schedule. */
#include "game/multiplayer/mp_install.h"

#include "game/battle/battle_install.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_verdict.h"
#include "game/model/model_hooks.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_events.h"
#include "game/multiplayer/setup_state.h"
#include "game/battle/harness.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_install.h"
#include "plat/clock.h"
#include "vorlak/net/net_errors.h"

namespace {

/// The session object goes with every close, so that none outlives the program's shutdown;
/// the next connection makes a new one.
void close_session_hook() {
    // Lowered together with the session: while it is set, apply_setup_state drops every host state
    // not marked started, and a host's own state goes out as started with start_side_mask for its
    // sides.
    multiplayer_battle_running = 0;
    destroy_game_session();
}

// Returns 1 once the lobby is connected and 0 otherwise. A refusal is told to the player with the
// service's last result; a session that could not be made returns 0 without a word.
int32_t lobby_started_hook() {
    create_game_session();
    game_session* s = current_game_session();
    if (s == nullptr) return 0;
    if (s->connect_lobby() != 0) return 1;
    tell_lobby_join_refused(s->last_service_result);
    return 0;
}

void voice_hook(int32_t mode) {
    game_session* s = current_game_session();
    // Only bit 0 of network_mode counts: take_sides_deal may add bit 1 for a computer side, and a
    // mode of 3 must still pass.
    if (s == nullptr || !active_link || !(network_mode & 1)) return;
    if (mode == 0) {
        if (s->flags & vorlak::NET_SENDING_VOICE) s->stop_voice();
        return;
    }
    // A transmission under way is left alone, so going from group to direct voice takes a call
    // with mode 0 in between.
    if (s->flags & vorlak::NET_SENDING_VOICE) return;
    // Mode 1 without a voice group falls through to direct voice, as does any other non-zero mode.
    if (mode == 1 && voice_group != 0)
        s->start_voice(voice_group);
    else
        s->start_voice_direct(0);
}

/// The silent report: nobody is there to choose to look on, so a network battle whose end
/// every machine agreed is over.
int32_t silent_network_report(int32_t mode) {
    // Evaluated in every case; only the returned value is replaced below.
    const int32_t r = evaluate_battle_report(mode);
    if (mode == 1 && (network_mode & 1) && end_synced) return 0;
    return r;
}

}  // namespace

// These slots are overwritten without a test, so a repeated call just stores the same functions
// again.
void install_multiplayer_calls() {
    model_hook_table.send_unit_update = send_unit_update;
    model_hook_table.send_guns_taken = send_guns_taken;
    battle_shell_calls.send_game_speed = send_game_speed;
}

// Apart from the calls above, a slot is filled only while empty: a hook set earlier stays, and a
// second run changes nothing.
void install_multiplayer_pieces() {
    install_multiplayer_calls();
    if (vorlak::connect_idle() == nullptr) vorlak::set_connect_idle(harness_dialog_idle);
    // Replaces only the plain evaluation. Any other report, or an empty slot, is left as it is, so
    // the evaluation must be in place before this runs.
    if (battle_hooks.show_battle_report == evaluate_battle_report) battle_hooks.show_battle_report = silent_network_report;
    if (!shell_hook_table.create_session) shell_hook_table.create_session = create_game_session;
    if (!shell_hook_table.close_session) shell_hook_table.close_session = close_session_hook;
    if (!shell_hook_table.lobby_started) shell_hook_table.lobby_started = lobby_started_hook;
    if (!shell_hook_table.run_multiplayer_setup) shell_hook_table.run_multiplayer_setup = run_multiplayer_setup;
    if (!battle_loop_calls.network_pass) battle_loop_calls.network_pass = network_pass;
    if (!battle_loop_calls.drain_game_messages) battle_loop_calls.drain_game_messages = drain_game_messages;
    if (!battle_loop_calls.voice) battle_loop_calls.voice = voice_hook;
    if (!battle_loop_calls.chat_key) battle_loop_calls.chat_key = battle_chat_key;
    if (!battle_loop_calls.close_chat) battle_loop_calls.close_chat = close_chat_line;
    if (!battle_loop_calls.chat_input) battle_loop_calls.chat_input = chat_input_key;
    if (!battle_loop_calls.draw_chat_line) battle_loop_calls.draw_chat_line = draw_open_chat_line;
    if (!shell_hook_table.draw_chat_bar) shell_hook_table.draw_chat_bar = draw_chat_bar;
    if (!shell_hook_table.open_chat) shell_hook_table.open_chat = open_chat_line;
    if (!battle_hooks.send_status) battle_hooks.send_status = send_status;
    if (!battle_hooks.send_objective_owner) battle_hooks.send_objective_owner = send_objective_owner;
    if (!battle_hooks.sync_battle_end) battle_hooks.sync_battle_end = sync_battle_end;
}

void install_game_layers() {
    install_battle_calls();
    install_shell_calls();
    install_multiplayer_calls();
    // Stored here, not run: hooks set before the shell calls it win over the defaults it would
    // fill in.
    shell_hook_table.install_multiplayer_pieces = install_multiplayer_pieces;
}
