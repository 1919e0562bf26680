/** @file battle_sync.cpp The battle's network traffic: clock, status, place owners, speed, and the lag test of each pass. */
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/place_control.h"
#include "game/model/battle_tables_io.h"
#include "game/model/scenario.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/session_events.h"
#include "game/multiplayer/setup_state.h"
#include "game/multiplayer/unit_sync_detail.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"
#include "vorlak/net/network.h"

int32_t largest_player_lag = 0;
int32_t battle_over_seen = 0;
int32_t end_phase = 0;
int32_t end_synced = 0;

namespace {

constexpr uint32_t CHANGED = 0x80000000u;

bool session_up() { return active_link != nullptr && (network_mode & 1) != 0; }

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void send_status_with(int32_t clock_field, const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS],
                      uint32_t flags, uint32_t send_flags) {
    std::vector<uint8_t> b(216, 0);
    b[0] = GM_STATUS;
    put32(b, 4, static_cast<uint32_t>(clock_field));
    put32(b, 8, static_cast<uint32_t>(battle_deadline));
    write_battle_tally(tally, b.data() + 12, BATTLE_TALLY_BYTES);
    put32(b, 212, flags);
    send_game_bytes(b, 0, send_flags);
}

namespace {

/// Step 1 of the pass for one side: changed units this machine owns go to all; the others'
/// changed marks are dropped; an unchanged own unit goes again once every 200 ticks.
void send_changed_units(int side, bool refresh) {
    for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
        unit_record& u = unit_table[side][slot];
        const bool own = u.owner_player == local_player_index;
        if (u.flags & CHANGED) {
            u.flags &= ~CHANGED;
            if (own) send_unit_update(side, slot, 0, 0);
        } else if (refresh && own && u.is_used() && (local_player_index * 50 - slot + game_clock) % 200 == 0) {
            // The refresh is acknowledged like any update, so every peer ends up holding it.
            send_unit_update(side, slot, 0, 0);
        }
    }
}

}  // namespace

network_wait::network_wait(uint32_t limit, bool esc)
    : started_ms(plat::now_ms()), limit_ms(limit), esc_leaves(esc) {}

bool network_wait::must_stop() {
    if (!esc_leaves) {
        // Nothing a player types or clicks here has a use, nor may it reach the battle after.
        flush_input();
    } else if (!no_key_pending()) {
        const int32_t c = take_char();
        take_key();
        if (c == 27) {
            reason = 1;
            return true;
        }
    }
    if (quit_flag) {
        reason = 1;
        return true;
    }
    if (!active_link || !active_link->connected()) {
        reason = 2;
        return true;
    }
    // Nobody holds the set-up's scenario once its host has gone: no new host follows there.
    // Only while the set-up runs: a mark left from its last moments must not end the battle's waits.
    if (setup_running && setup_host_gone) {
        reason = 3;
        return true;
    }
    // The session names the new host as soon as the old one is gone: only a host that is
    // still gone then ends the wait.
    if (!is_host && current_host_id() != 0) {
        const int32_t h = current_host_index();
        if (h < 0 || (player_table[h].flags & PLAYER_DROPPED)) {
            reason = 3;
            return true;
        }
    }
    if (plat::now_ms() - started_ms >= limit_ms) {
        reason = 4;
        return true;
    }
    // The end exchange as a whole lasts no longer than one wait, however many steps or hosts.
    if (end_phase != 0 && end_wait_until != 0 && static_cast<int32_t>(plat::now_ms() - end_wait_until) >= 0) {
        reason = 4;
        return true;
    }
    return false;
}

void pump_network_wait() {
    vorlak::pump_other_messages();
    harness_service();
    vorlak::run_network_pump();
}

void network_wait_beat() {
    pump_network_wait();
    drain_game_messages();
    plat::sleep_ms(5);
}

void send_game_time() {
    if (!session_up()) return;
    std::vector<uint8_t> b(8, 0);
    b[0] = GM_GAME_TIME;
    put32(b, 4, static_cast<uint32_t>(game_clock));
    send_game_bytes(b, 0, 0);
}

void send_status() {
    if (!session_up()) return;
    uint32_t flags = static_cast<uint32_t>(status_flags);
    const bool gives_up = (flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1)) != 0;
    // A client's bare end asks the host to end the battle now: it is asked once, and the host
    // alone decides it, so it must reach the host.
    const bool asks_end = !is_host && (flags & STATUS_END) && !gives_up && battle_end_code == 0;
    if ((is_host && battle_end_code) || gives_up) flags |= STATUS_END;
    status_flags = 0;
    send_status_with(game_clock, battle_tally, flags, asks_end ? vorlak::SEND_GUARANTEED : 0);
}

void send_objective_owner(int32_t place) {
    if (!session_up() || place < 0 || place >= PLACE_COUNT) return;
    std::vector<uint8_t> b(12, 0);
    b[0] = GM_OBJECTIVE_OWNER;
    put32(b, 4, static_cast<uint32_t>(place));
    const uint8_t owner = place_table[place].owner;
    put32(b, 8, static_cast<uint32_t>(owner > 1 ? -1 : static_cast<int32_t>(owner)));
    send_game_bytes(b, 0, 0);
}

void send_new_host(uint32_t id) {
    if (!active_link) return;
    std::vector<uint8_t> b(8, 0);
    b[0] = GM_NEW_HOST;
    put32(b, 4, id);
    send_game_bytes(b, 0, vorlak::SEND_GUARANTEED);
}

void send_game_speed() {
    if (!session_up()) return;
    std::vector<uint8_t> b(8, 0);
    b[0] = GM_GAME_SPEED;
    put32(b, 4, static_cast<uint32_t>(game_speed));
    send_game_bytes(b, 0, 0);
}

void send_barrier(uint8_t step, uint32_t to, uint32_t flags) {
    std::vector<uint8_t> b{GM_BARRIER, step};
    send_game_bytes(b, to, flags);
}


int32_t network_pass() {
    if (!session_up() || leave_battle_when_dropped()) return 0;
    deal_agreed_end_again();
    // Made the host during the battle while another player stands in his end exchange: the
    // old host had ended it (a client's end report follows only an end), and its word may
    // have gone with it. This battle ends too, so that the exchange can be brought through.
    if (is_host && local_player_index != 0 && battle_end_code == 0 && (end_reports_in() & live_other_players_mask()) != 0) {
        mp_trace("made the host while others end: the battle ends");
        battle_ended = 1;
        battle_end_code = 1;
        game_clock = scenario_end_minute * TICKS_PER_MINUTE - 1;
        battle_deadline = scenario_end_minute * TICKS_PER_MINUTE - 2;
    }
    const int32_t waited = paused;
    if (player_side >= 0 && player_side < SIDE_COUNT) send_changed_units(player_side, true);
    resend_unacked_updates();
    if ((network_mode & 2) && player_side >= 0 && player_side < SIDE_COUNT) send_changed_units(1 - player_side, true);
    send_game_time();
    drain_game_messages();

    bool waiting = false;
    int32_t worst = -1, worst_lag = 0;
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    for (int32_t i = 0; i < n; ++i) {
        if (i == local_player_index || (player_table[i].flags & PLAYER_DROPPED)) continue;
        // A player in his end exchange sends no clock: waiting for it would hold this battle
        // short of the end he waits in.
        if ((end_reports_in() >> i) & 1u) continue;
        const int32_t lag = game_clock - player_last_clock[i];
        if (player_last_clock[i] >= 0 && lag > largest_player_lag && !battle_ended && !battle_end_code) largest_player_lag = lag;
        if (player_last_clock[i] < game_clock - 2 && players_at_start >= 2) {
            waiting = true;
            if (worst < 0 || lag > worst_lag) {
                worst = i;
                worst_lag = lag;
            }
        }
    }
    if (battle_ended) {
        waiting = false;
        paused = key_pause = 0;
    }
    if (waiting) {
        // The count of waiting passes: the loop names the player only after a few of them.
        // The wait holds the battle beside the player's own pause, which it leaves as it is.
        ++network_wait_passes;
        paused = 1;
        waited_player = worst;
        return 1;
    }
    waited_player = -1;
    network_wait_passes = 0;
    // Nobody is waited for: every player has been heard in this battle, so the pause it
    // began with ends here (waiting for the clock to pass the start first would wait for
    // ever, since a paused clock stands still). Only the pause key's pause outlasts it,
    // also one pressed while the wait was under way.
    paused = key_pause;
    // The wait for the other machines, the battle's start among them, is no player's pause:
    // the men it silenced, or never let be heard, sound again once it is over.
    if (waited && !paused) select_ambient_loop();
    return 0;
}

void mp_trace(const char* format, ...) {
    static const bool on = std::getenv("MARRO_NET_TRACE") != nullptr;
    if (!on) return;
    std::va_list args;
    va_start(args, format);
    std::fprintf(stderr, "net %u clock %d: ", plat::now_ms(), game_clock);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}
