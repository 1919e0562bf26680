/** @file message_apply.cpp Taking one game message and applying it: every value checked by the decoder first, and the host's messages taken only from the session's host. */
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/harness.h"
#include "game/model/battle_text.h"
#include "game/model/campaign_state.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/setup_state.h"
#include "game/multiplayer/unit_sync_detail.h"
#include "game/battle/input_record.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"
#include "vorlak/net/network.h"

int32_t last_applied_type = -1;

namespace {

bool in_battle() { return (battle_mode_flags & 0x20) != 0; }

/// A peer's word that the battle is over. The clock goes to the end's last tick only where
/// the end is news: the pass that takes it then moves the clock on one tick, as the pass of
/// the machine that ended the battle did. A machine whose battle has ended already keeps the
/// clock its own end left, so that a later word of the same end (the host's battle-over in
/// the end exchange, a status that still carries the end) does not put its report a minute
/// before the others'.
void take_battle_end() {
    if (battle_end_code == 0) {
        game_clock = scenario_end_minute * TICKS_PER_MINUTE - 1;
        battle_deadline = scenario_end_minute * TICKS_PER_MINUTE - 2;
    }
    battle_ended = 1;
    battle_end_code = 1;
}

void announce_place(const place_record& p, int32_t old_owner, int32_t owner) {
    const int32_t pitch = static_cast<int32_t>((static_cast<uint32_t>(game_clock) * 7u) % 40u) - 20;
    if (owner < 0) {
        if (old_owner < 0) return;
        compose_menu_text(old_owner == 0 ? "CONFEDAPPROACH" : "UNIONAPPROACH", p.name, nullptr);
        announce_at_unit(p.x, p.y);
        play_sound_at_view(p.x, p.y, old_owner == 0 ? SOUND_YEEHAW : SOUND_HURRAH, pitch, 0);
        return;
    }
    compose_menu_text(owner == 0 ? "UNIONCAPTURE" : "CONFEDCAPTURE", p.name, nullptr);
    announce_at_unit(p.x, p.y);
    play_sound(owner == player_side ? SOUND_GOOD_WORK : SOUND_WELL_GET_IT_BACK, 100, 0, 0, 0);
    play_sound_at_view(p.x, p.y, owner == 0 ? SOUND_HURRAH : SOUND_YEEHAW, pitch, 0);
    // The sudden-death rule: the first place the player's side takes ends the battle, once
    // the cheer has been heard.
    if (scenario_flags == 2 && owner == player_side) {
        wait_hundredths(120, 0);
        battle_end_code = 1;
    }
}

void apply(const objective_owner_msg& m) {
    place_record& p = place_table[m.place];
    const int32_t old_owner = p.owner > 1 ? -1 : p.owner;
    const bool opening = (battle_mode_flags & 8) != 0 && elapsed_minutes <= 15;
    if (old_owner != m.owner && !opening) announce_place(p, old_owner, m.owner);
    p.owner = m.owner < 0 ? 255 : static_cast<uint8_t>(m.owner);
}

/// Whether a player of `side` may end the battle now, as this machine holds it.
bool end_granted_to(int32_t side) {
    if (side != 0 && side != 1) return false;
    if (scenario_flags & 2)
        for (const place_record& p : place_table)
            if (p.x != -1 && p.value != 0 && p.owner == side) return true;
    // The asking report's verdict, with nothing of this machine's own report state changed.
    const int32_t state = victory_state, winner = battle_winner, margin = score_margin;
    evaluate_battle_report(0);
    const int32_t verdict = victory_state;
    victory_state = state;
    battle_winner = winner;
    score_margin = margin;
    return verdict >= 0 && (verdict & 1) == side;
}

void apply(const status_msg& m, int32_t sender, bool from_host) {
    // In the end exchange the tallies travel in the final table: a status is stale there.
    if (end_phase != 0) return;
    note_player_clock(sender, m.clock);
    std::memcpy(player_table[sender].tally, m.tally, sizeof m.tally);
    uint32_t flags = m.flags;
    // The clock and the deadline are the host's to move: it runs the places and deals a
    // saved game out. The deadline the host moved to travels in the message.
    if ((flags & STATUS_EXTEND_DEADLINE) && battle_end_code == 0 && from_host) battle_deadline = m.deadline;
    // The clock is set only when the host deals a saved game out: its deadline comes with it,
    // which may lie past the scenario's end after a capture.
    if ((flags & STATUS_SET_CLOCK) && battle_end_code == 0 && from_host) {
        game_clock = m.clock;
        battle_deadline = m.deadline;
        // The saved game's losses so far go on from where the host's file left them.
        std::memcpy(battle_tally, m.tally, sizeof battle_tally);
    }
    if (flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1)) {
        // A player who gives the battle up hands the places to the other side: his word can
        // cost his own side the battle, never win it places or the victory. A give-up to his
        // own side (or to both) is no give-up, and the end it came with is not taken either.
        const uint32_t to_other_side = player_table[sender].side == 0   ? STATUS_PLACES_TO_SIDE1
                                       : player_table[sender].side == 1 ? STATUS_PLACES_TO_SIDE0
                                                                         : 0;
        if ((flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1)) != to_other_side) {
            mp_trace("refused give-up from %d of side %d: flags %u", sender, player_table[sender].side, flags);
            flags &= ~(STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1 | STATUS_END);
        }
    }
    // A client's bare end is his "End the battle now". The host alone decides it, on its own
    // battle: granted only when the report, asked here, gives his side the victory (or his side
    // took the place a sudden-death battle ends with); its end then ends every machine's. The
    // other clients wait for that word: each judging on its own tallies, a status apart from
    // the host's, would end some machines and not others. The host's end is the battle's.
    if ((flags & STATUS_END) && !from_host && !(flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1)) &&
        battle_end_code == 0 && (!is_host || !end_granted_to(player_table[sender].side))) {
        mp_trace("%s end from %d of side %d", is_host ? "refused" : "left to the host the", sender,
                 player_table[sender].side);
        flags &= ~STATUS_END;
        // The asker would otherwise wait for an end that never comes: he is told, and only he.
        if (is_host && sender >= 0 && sender < MAX_PLAYERS)
            send_game_bytes(encode_game_message(end_refused_msg{}), game_player_table[sender].id, vorlak::SEND_GUARANTEED);
    }
    if (flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1)) {
        const uint8_t side = (flags & STATUS_PLACES_TO_SIDE1) ? 1 : 0;
        for (place_record& p : place_table)
            if (p.x != -1 && p.value != 0) p.owner = side;
        flags |= STATUS_END;
    }
    if (flags & STATUS_END) {
        mp_trace("status end from %d flags %u", sender, flags);
        take_battle_end();
    }
}

void apply(const chat_msg& m, uint32_t sender_id) {
    const char* name = active_link ? active_link->player_name(sender_id) : nullptr;
    vorlak::set_text_param(0, name ? name : "");
    char said[96];
    vorlak::expand_text_params(vorlak::label_text(202), said);
    // A long line is cut to what the chat line holds; the optimised build wants that said.
    if (std::snprintf(last_chat_text, sizeof last_chat_text, "%s %s", said, m.text) < 0) last_chat_text[0] = '\0';
    if (in_battle()) {
        play_sound(SOUND_REPORT, 100, 0, 0, 0);
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", last_chat_text);
        int32_t x = -1, y = -1;
        if (player_side >= 0 && player_side < SIDE_COUNT && valid_unit_ref(player_side, selected_unit)) {
            x = unit_table[player_side][selected_unit].x;
            y = unit_table[player_side][selected_unit].y;
        }
        announce_at_unit(x, y);
    } else {
        post_message_line(last_chat_text);
        show_chat_outside_battle(last_chat_text);
    }
}

/// The host refused this machine's "End the battle now": the battle goes on, and the player
/// hears and reads why nothing ended, as when his own report refuses it.
void end_refused() {
    if (battle_end_code != 0 || battle_ended) return;
    mp_trace("the host refused the end");
    play_sound(SOUND_NOSIR, 100, 0, 0, 0);
    compose_menu_text("ENDREFUSED", nullptr, nullptr);
    post_message_line(text_buffer);
    checkpoint("end_refused");
}

void battle_over() {
    battle_over_seen = 1;
    mp_trace("battle over");
    take_battle_end();
}

}  // namespace

namespace {
/// When each player's last game message came (platform clock, ms), 0 never.
uint32_t g_heard_ms[MAX_PLAYERS] = {};
}  // namespace

int32_t player_silent_ms(uint32_t id) {
    const int32_t i = player_index_of(id);
    if (i < 0 || i >= MAX_PLAYERS || g_heard_ms[i] == 0) return -1;
    const uint32_t gap = plat::now_ms() - g_heard_ms[i];
    return gap > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(gap);
}

void forget_players_heard() {
    for (uint32_t& t : g_heard_ms) t = 0;
}

int32_t apply_game_message(uint32_t sender_id, const uint8_t* data, size_t size) {
    const int32_t sender = player_index_of(sender_id);
    if (sender < 0 || data == nullptr || size == 0) return 0;
    if (sender < MAX_PLAYERS) g_heard_ms[sender] = plat::now_ms() | 1u;
    message_source from{sender_id, active_link ? active_link->host_id() : host_player_id};
    if (is_end_message(data[0])) {
        const int32_t took = take_end_message(sender, from.from_host(), data, size);
        if (took) last_applied_type = data[0];
        return took;
    }
    game_message msg;
    if (const vorlak::result r = decode_game_message(data, size, from, msg); r != vorlak::OK) {
        mp_trace("refused type %u from %d: %d", data[0], sender, static_cast<int>(r));
        return 0;
    }
    const uint8_t type = data[0];
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, new_host_msg>) {
                host_player_id = m.host_id;
            } else if constexpr (std::is_same_v<T, objective_owner_msg>) {
                apply(m);
            } else if constexpr (std::is_same_v<T, unit_update_msg>) {
                apply_unit_update(m, sender);
            } else if constexpr (std::is_same_v<T, game_time_msg>) {
                note_player_clock(sender, m.clock);
            } else if constexpr (std::is_same_v<T, setup_state_msg>) {
                apply_setup_state(m, sender);
            } else if constexpr (std::is_same_v<T, barrier_msg>) {
                take_barrier(m.step, sender_id);
            } else if constexpr (std::is_same_v<T, status_msg>) {
                apply(m, sender, from.from_host());
            } else if constexpr (std::is_same_v<T, game_speed_msg>) {
                game_speed = m.speed;
            } else if constexpr (std::is_same_v<T, chat_msg>) {
                apply(m, sender_id);
            } else if constexpr (std::is_same_v<T, unit_record_msg>) {
                apply_unit_record(m, sender);
            } else if constexpr (std::is_same_v<T, kick_msg>) {
                kicked = 1;
            } else if constexpr (std::is_same_v<T, battle_over_msg>) {
                battle_over();
            } else if constexpr (std::is_same_v<T, end_refused_msg>) {
                end_refused();
            } else if constexpr (std::is_same_v<T, unit_ack_msg>) {
                apply_unit_ack(m, sender);
            } else if constexpr (std::is_same_v<T, scenario_block_msg>) {
                take_scenario_block(m);
            } else if constexpr (std::is_same_v<T, objective_msg>) {
                take_objective(m);
            } else if constexpr (std::is_same_v<T, unit_names_msg>) {
                take_unit_names(m);
            } else if constexpr (std::is_same_v<T, guns_taken_msg>) {
                apply_guns_taken(m, sender);
            } else if constexpr (std::is_same_v<T, sides_msg>) {
                take_sides(m);
            }
        },
        msg);
    last_applied_type = type;
    return 1;
}

int32_t poll_game_message() {
    if (!active_link) return 0;
    uint32_t from = 0;
    int32_t size = 0;
    const uint8_t* data = active_link->receive(&from, &size);
    if (data == nullptr) return 0;
    if (size > 0) apply_game_message(from, data, static_cast<size_t>(size));
    return 1;
}

void drain_game_messages() {
    // Bounded: a flood cannot hold the caller forever.
    for (int32_t n = 0; n < 4096 && poll_game_message(); ++n) {
    }
}

uint32_t send_game_bytes(const std::vector<uint8_t>& bytes, uint32_t to, uint32_t flags) {
    if (!active_link || bytes.empty()) return 0;
    return active_link->send(bytes.data(), static_cast<int32_t>(bytes.size()), to, flags);
}
