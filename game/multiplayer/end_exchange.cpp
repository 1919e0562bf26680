/** @file end_exchange.cpp The end of a network battle: every machine passes it together, the host deals the final table, a new host brings every player through it again, and each machine says whether its end was agreed. */
#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/harness.h"
#include "game/battle/place_control.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_messages_bytes.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/session_events.h"
#include "game/multiplayer/setup_state.h"
#include "game/multiplayer/unit_sync_detail.h"
#include "game/shell/front_end.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/net/network.h"

namespace {

/// The host under which this machine agreed its end (0 none yet).
uint32_t g_agreed_under = 0;

/// The custom unit names this machine holds, each as "key=name:" and the name of the head
/// unit deployed with that key ("-" when none; the head is deployed before the regiments
/// that share its key), ';' between them.
std::string custom_names_in_battle() {
    std::string out;
    for (int32_t i = 0; i < custom_unit_name_count && i < MAX_CUSTOM_UNIT_NAMES; ++i) {
        const custom_unit_name& c = custom_unit_names[i];
        const char* deployed = "-";
        for (int32_t side = 0; side < SIDE_COUNT && deployed[0] == '-'; ++side)
            for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
                const unit_record& u = unit_table[side][slot];
                if (u.is_used() && (u.id & 0xFFF) == c.id) {
                    deployed = u.name;
                    break;
                }
            }
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%x=%s:%.16s", out.empty() ? "" : ";", static_cast<unsigned>(c.id), c.name,
                      deployed);
        out += entry;
    }
    return out.empty() ? "none" : out;
}

/// What the machines agreed at the end, for the harness dump: the agreed state, the
/// verdict the report gives and the largest lag seen.
void note_agreed_end() {
    harness_note("mp_end", "agreed");
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, final_state_hash());
    harness_note("mp_agreed", hash);
    // Each battle of the sitting keeps its own line: a second battle must agree as the first.
    harness_note(("mp_agreed_" + std::to_string(checkpoint_count("network_end_agreed") + 1)).c_str(), hash);
    harness_note("mp_agreed_parts", final_state_parts());
    harness_note("mp_captured_guns", captured_guns_held());
    evaluate_battle_report(1);
    battle_reckoning r{};
    reckon_battle(1, r);
    harness_note("mp_winner", std::to_string(battle_winner));
    harness_note("mp_level", std::to_string(victory_level));
    harness_note("mp_points", std::to_string(r.points[0]) + " " + std::to_string(r.points[1]));
    harness_note("mp_lag", std::to_string(largest_player_lag));
    harness_note("mp_speed", std::to_string(game_speed));
    harness_note("mp_players", std::to_string(players_at_start));
    harness_note("mp_local", std::to_string(local_player_index));
    harness_note("mp_custom_names", custom_names_in_battle());
    harness_note("mp_last_chat", last_chat_text[0] ? last_chat_text : "none");
}

}  // namespace

namespace {

/// Why the end handshake ended (the dump's mp_end line): agreed, or why not.
const char* end_outcome(int32_t reason) {
    switch (reason) {
    case 1: return "left";
    case 2: return "session lost";
    case 3: return "host gone";
    case 4: return "timed out";
    case 5: return "alone";
    default: return "not agreed";
    }
}

/// The end that was not agreed: the players are told so, and the report that follows is
/// this machine's own.
void note_failed_end(int32_t reason) {
    // A machine the others let go of is told so, not that the end was not agreed: it was
    // not among those who could agree.
    const bool dropped = reason == 2 && active_link != nullptr;
    mp_trace("end not agreed: %s", dropped ? "dropped" : end_outcome(reason));
    // The report follows at once: the line is shown over the battle first.
    show_network_notice(vorlak::label_text(dropped ? LABEL_DROPPED_FROM_BATTLE : LABEL_END_NOT_AGREED));
    harness_note("mp_end", dropped ? "dropped" : end_outcome(reason));
    checkpoint("network_end_failed");
}


/// How a step of the end exchange came out: done, failed, or the host changed meanwhile.
enum class step_end { done, failed, new_host };

/// One step of the end handshake in the part this machine played when the exchange began:
/// the host sends the step's data and asks; a client waits, doing `idle`, until `ready` and
/// answers. When the session names another host meanwhile the step stops (new_host): that
/// host brings every player through the exchange again from its start, this machine among
/// them (or as it). `reason` says why a step failed.
template <typename Send, typename Ready, typename Idle>
step_end end_step(int32_t step, bool hosting, int32_t& reason, Send send, Ready ready, Idle idle) {
    network_wait w;
    barrier_mask = 0;
    const uint32_t host = current_host_id();
    const auto host_changed = [&] { return (is_host && !hosting) || (!is_host && current_host_id() != host); };
    for (;;) {
        if (host_changed()) return step_end::new_host;
        // A step is done under the host that asked it: a new host named while this machine
        // answered (a guaranteed answer takes messages while it waits) begins it all again.
        const auto passed = [&] { return host_changed() ? step_end::new_host : step_end::done; };
        if (is_host) {
            send();
            if (sync_step(step)) return passed();
        } else if (ready()) {
            if (sync_step(step)) return passed();
            if (host_changed()) return step_end::new_host;
            if (!is_host) {
                reason = w.must_stop() ? w.reason : 4;
                return step_end::failed;
            }
        } else {
            idle();
            network_wait_beat();
        }
        if (host_changed()) return step_end::new_host;
        if (w.must_stop()) {
            reason = w.reason;
            return step_end::failed;
        }
    }
}

/// The step after the table's last part: the host asks it once every player has answered
/// the last part, so a client that hears it knows every other one holds the table too. Until
/// then a client whose host goes may be brought through the exchange again by the next.
constexpr int32_t TABLE_HELD_STEP = FINAL_TABLE_STEP + FINAL_TABLE_PARTS;
static_assert(TABLE_HELD_STEP < 99);

/// The table part a host deals: the one it laid already, as its dealer sent it (a client made
/// the host deals again what every other player may hold), else made from its own tables.
std::vector<uint8_t> part_to_deal(int32_t part) {
    std::vector<uint8_t> bytes = laid_final_part(part);
    if (bytes.empty()) bytes = encode_final_part(part);
    lay_final_part(bytes.data(), bytes.size());
    return bytes;
}

/// True when every part a host would deal is one it laid already.
bool holds_every_part() {
    for (int32_t part = 0; part < FINAL_TABLE_PARTS; ++part)
        if (laid_final_part(part).empty()) return false;
    return true;
}

/// One pass of the exchange from its start, in the part this machine plays as it begins:
/// 1 agreed, 0 failed (why in `reason`), -1 the host changed meanwhile (begin again).
int32_t run_end_exchange(int32_t& reason) {
    const bool hosting = is_host != 0;
    const auto outcome = [&](step_end e) { return e == step_end::new_host ? -1 : 0; };
    end_phase = 1;
    // Every machine has ended: the host says so until every client has answered step 99; a
    // client reports its end until it hears it.
    uint32_t reported_at = plat::now_ms() - END_REPORT_MS;
    const auto report_end = [&] {
        if (plat::now_ms() - reported_at < END_REPORT_MS) return;
        reported_at = plat::now_ms();
        send_status_with(game_clock, battle_tally, STATUS_END);
    };
    step_end e = end_step(
        99, hosting, reason, [] { send_game_bytes({GM_BATTLE_OVER}, 0, 0); }, [] { return battle_over_seen != 0; },
        report_end);
    if (e != step_end::done) return outcome(e);
    // The host deals the final table once it has every live client's end report (one that
    // holds the whole table already deals it again as it is).
    end_phase = 2;
    network_wait w;
    while (hosting && !holds_every_part() && (live_other_players_mask() & ~end_reports_in()) != 0) {
        network_wait_beat();
        if (w.must_stop()) {
            reason = w.reason;
            return 0;
        }
    }
    for (int32_t part = 0; part < FINAL_TABLE_PARTS; ++part) {
        std::vector<uint8_t> bytes;
        const auto deal = [&bytes, part] {
            // Made once, and laid over the host's own tables first.
            if (bytes.empty()) bytes = part_to_deal(part);
            send_game_bytes(bytes, 0, vorlak::SEND_GUARANTEED);
        };
        e = end_step(
            FINAL_TABLE_STEP + part, hosting, reason, deal, [part] { return (final_parts_in() & (1u << part)) != 0; },
            [] {});
        if (e != step_end::done) return outcome(e);
    }
    e = end_step(
        TABLE_HELD_STEP, hosting, reason, [] {}, [] { return true; }, [] {});
    if (e != step_end::done) return outcome(e);
    return 1;
}

}  // namespace

uint32_t end_wait_until = 0;

int32_t run_end_handshake(int32_t& reason) {
    reason = 0;
    forget_barrier_answers();
    end_phase = 1;
    // The whole exchange has one bound, whoever hosts it: a host that goes is named gone
    // within the session's own bounds, and the next one has time to bring everyone through.
    end_wait_until = plat::now_ms() + NETWORK_WAIT_MS;
    // A client's own tally and reserve values as its battle ended go to every machine, sure
    // to arrive: the host deals them in the final table (a client that becomes host has them).
    if (!is_host) send_game_bytes(encode_end_report(), 0, vorlak::SEND_GUARANTEED);
    int32_t agreed = 0;
    for (;;) {
        agreed = run_end_exchange(reason);
        if (agreed >= 0) break;
        // A new host: the players stand at whatever step the old one had brought each to, so
        // every one goes through the whole exchange again with the new one. What the old host
        // dealt is kept to be dealt again; nothing of it is answered for until the new host
        // deals it.
        mp_trace("new host in the end exchange: it begins again");
        reason = 0;
        forget_barrier_answers();
        forget_dealt_parts();
        const uint32_t least = plat::now_ms() + NETWORK_WAIT_MS / 2;
        if (static_cast<int32_t>(least - end_wait_until) > 0) end_wait_until = least;
    }
    end_wait_until = 0;
    if (!agreed) return 0;
    // Nobody else is left: there was no one to agree with (the others went, or they took
    // this machine for gone while it stood still).
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    if (n >= 2 && live_other_players_mask() == 0) {
        reason = 5;
        return 0;
    }
    return 1;
}

/// A machine made the host after it agreed its end: the others may still stand in the
/// exchange the old host left unfinished. It holds the whole table every one of them took
/// (they had all answered for it before it heard that they had), and deals it again, as
/// it is, through the whole exchange.
void deal_agreed_end_again() {
    static bool dealing = false;
    if (dealing || !end_synced || g_agreed_under == 0 || !is_host || current_host_id() == g_agreed_under) return;
    dealing = true;
    g_agreed_under = current_host_id();
    mp_trace("made the host after the agreed end: the table is dealt again");
    forget_barrier_answers();
    end_wait_until = plat::now_ms() + NETWORK_WAIT_MS;
    int32_t reason = 0;
    const int32_t again = run_end_exchange(reason);
    end_phase = 0;
    end_wait_until = 0;
    mp_trace("dealt again: %d (%d)", again, reason);
    dealing = false;
}

void sync_battle_end() {
    battle_ended = 1;
    battle_end_code = 1;
    barrier_mask = 0;
    // Once per battle: afterwards the players may look on until they leave.
    if (!(network_mode & 1) || end_synced) return;
    end_synced = 1;
    checkpoint("network_end");
    if (!active_link) {
        note_failed_end(2);
        return;
    }
    mp_trace("end: host %d ended %d code %d over_seen %d", is_host, battle_ended, battle_end_code, battle_over_seen);
    // Before the end barrier every machine makes sure its units have arrived, and the host
    // that the place owners have.
    settle_own_units(5000);
    if (is_host)
        for (int32_t place = 0; place < PLACE_COUNT; ++place)
            if (place_table[place].x != -1 && place_table[place].value != 0) {
                std::vector<uint8_t> b(12, 0);
                b[0] = GM_OBJECTIVE_OWNER;
                gm_bytes::put_i32(b.data() + 4, place);
                const uint8_t owner = place_table[place].owner;
                gm_bytes::put_i32(b.data() + 8, owner > 1 ? -1 : static_cast<int32_t>(owner));
                send_game_bytes(b, 0, vorlak::SEND_GUARANTEED);
            }
    int32_t reason = 0;
    const uint32_t began = plat::now_ms();
    const int32_t agreed = run_end_handshake(reason);
    end_phase = 0;
    // How long the machines took to agree, for the harness: a barrier that waits for its
    // time-out shows here.
    harness_note("mp_end_ms", std::to_string(plat::now_ms() - began));
    if (!agreed) {
        note_failed_end(reason);
        return;
    }
    mp_trace("end agreed");
    g_agreed_under = current_host_id();
    note_agreed_end();
    checkpoint("network_end_agreed");
}
