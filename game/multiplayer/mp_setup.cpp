/** @file mp_setup.cpp The set-up state, the barrier steps, the scenario blocks and the players' sides of a network battle. */
#include <bitset>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/place_control.h"
#include "game/battle/screen_layout.h"
#include "game/model/scenario.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/setup_state.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/main_window.h"
#include "game/shell/save_game.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/net/network.h"

uint32_t objectives_taken = 0;
uint32_t scenario_blocks_taken = 0;
uint32_t unit_names_taken = 0;
int32_t announced_custom_names = 0;
int32_t setup_state_seen = 0;
int32_t start_state_seen = 0;
int32_t sides_seen = 0;
sides_msg dealt_sides;

namespace {

// How long the host goes on repeating a saved game's unit records nobody has acknowledged.
constexpr uint32_t SAVED_DEAL_REPAIR_MS = 10000;

/// One line of the synchronising screen: a step, or all the objectives' steps on one line.
struct sync_line {
    int32_t step;
    int32_t last_step;
    bool done;
};
/// The lines shown since the set-up's steps began, in their order: numbered 1, 2, 3 ... as
/// the player sees them, whatever the steps' own numbers (the blocks of a small scenario
/// leave gaps before the last step).
std::vector<sync_line> g_sync_lines;

bool is_end_step(int32_t step) { return step >= 80 && step <= 99; }

sync_line& sync_line_of(int32_t step) {
    for (sync_line& l : g_sync_lines)
        if (l.step == step || (l.step >= 100 && step >= 100)) return l;
    g_sync_lines.push_back({step, step, false});
    return g_sync_lines.back();
}

/// The synchronising screen drawn whole on its own picture: the set-up's title and the
/// scenario above, each step's line below, "done" after the finished ones. Drawn again for
/// every change, so that nothing of the set-up screen or of a step's earlier state stays.
void draw_sync_screen() {
    show_setup_background();
    draw_design_text(main_window, 9, vorlak::label_text(184), 160, 4, 0, false, true);
    draw_design_text(main_window, 9, scenario_title, 160, 36, 0, false, true);
    for (size_t k = 0; k < g_sync_lines.size(); ++k) {
        const sync_line& l = g_sync_lines[k];
        char text[96];
        const int32_t number = static_cast<int32_t>(k) + 1;
        if (l.step < 100) {
            std::snprintf(text, sizeof text, "%s %d...", vorlak::label_text(195), number);
        } else {
            // The objectives on one line: a dot for each one copied so far.
            std::snprintf(text, sizeof text, "%s %d", vorlak::label_text(195), number);
            for (int32_t d = 0; d < l.last_step - 99 && std::strlen(text) + 2 < sizeof text; ++d) std::strcat(text, ".");
        }
        const int32_t y = 72 + 8 * number;
        draw_design_text(main_window, 9, text, 100, y, 249, false, false);
        if (l.done) draw_design_text(main_window, 9, vorlak::label_text(196), 172, y, 249, false, false);
    }
    present_screen();
}

void draw_progress(int32_t step) {
    if (is_end_step(step)) return;
    sync_line& l = sync_line_of(step);
    l.last_step = step;
    l.done = false;
    draw_sync_screen();
}

uint8_t all_players_bits() {
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    return static_cast<uint8_t>((1u << n) - 1u);
}

}  // namespace

setup_state_msg make_setup_state() {
    setup_state_msg m;
    m.from_host = is_host != 0;
    if (!is_host && local_player_index >= 0 && local_player_index < MAX_PLAYERS)
        player_difficulty[local_player_index] = static_cast<uint8_t>(own_difficulty);
    m.ready = static_cast<uint8_t>(is_host ? ready_mask : own_ready);
    std::memcpy(m.difficulty, player_difficulty, sizeof m.difficulty);
    // Once the battle has started the host deals the sides as they stood at the start: a
    // click or a leave heard since changes no side.
    m.side = static_cast<uint8_t>(!is_host ? wished_side : multiplayer_battle_running ? start_side_mask : side_mask);
    m.player_count = static_cast<uint8_t>(player_count < 0 ? 0 : player_count > MAX_PLAYERS ? MAX_PLAYERS : player_count);
    for (int32_t i = 0; i < m.player_count; ++i) m.player_ids[i] = game_player_table[i].id;
    m.started = is_host && multiplayer_battle_running ? 1 : 0;
    m.scenario_number = static_cast<int8_t>(scenario_number);
    m.scenario_variant = static_cast<uint8_t>(scenario_variant);
    std::snprintf(m.title, sizeof m.title, "%s", scenario_title);
    // Longer lines are cut at the fields' sizes (the encoder keeps the zero at the end).
    std::memcpy(m.description, scenario_briefing[0], sizeof m.description);
    for (int k = 0; k < 2; ++k) std::memcpy(m.briefing[k], scenario_briefing[k], sizeof m.briefing[k]);
    const int32_t start[4] = {scenario_start_minute, scenario_start_day, scenario_start_month, scenario_start_year};
    const int32_t end[4] = {scenario_end_minute, scenario_end_day, scenario_end_month, scenario_end_year};
    std::memcpy(m.start, start, sizeof start);
    std::memcpy(m.end, end, sizeof end);
    std::memcpy(m.pending_arrivals, pending_arrivals, sizeof m.pending_arrivals);
    m.custom_name_count = custom_unit_name_count < 0                      ? 0
                          : custom_unit_name_count > MAX_CUSTOM_UNIT_NAMES ? MAX_CUSTOM_UNIT_NAMES
                                                                           : custom_unit_name_count;
    m.objective_count = objective_count;
    return m;
}

void send_setup_state() {
    const setup_state_msg m = make_setup_state();
    const std::vector<uint8_t> bytes = encode_game_message(m);
    if (is_host)
        send_game_bytes(bytes, 0, 0);
    else
        send_game_bytes(bytes, host_player_id, vorlak::SEND_GUARANTEED);
}

void apply_setup_state(const setup_state_msg& m, int32_t sender) {
    if (is_host) {
        // A client's choice counts only while the set-up screen is open: a click that comes
        // in after it closed would move a side on the host alone.
        if (!setup_screen_active || m.from_host || sender <= 0 || sender >= MAX_PLAYERS) return;
        const uint8_t bit = static_cast<uint8_t>(1u << sender);
        ready_mask = m.ready ? (ready_mask | bit) : (ready_mask & ~bit);
        side_mask = take_side_wish(game_player_table[sender].id, m.side, side_mask, bit);
        player_difficulty[sender] = m.difficulty[sender];
        return;
    }
    // A client takes only the host's whole state (the decoder refused anyone else's form).
    if (!m.from_host) return;
    if (multiplayer_battle_running) {
        // A state the host sent before its start, arriving late, deals nothing.
        if (!m.started) return;
        // The first step: the host's players and sides become the battle's, whatever this
        // machine heard of joins and leaves at another moment than the host.
        if (!active_link || !take_host_player_order(m.player_ids, m.player_count, active_link->own_id())) return;
        players_at_start = player_count;
        start_side_mask = m.side;
        // A saved network game is dealt out unit by unit once the copy is through: this
        // machine must then hold those units and no other, not what its own last battle
        // left in the tables. Emptied once, before anything of the deal can arrive.
        if (!start_state_seen && m.scenario_number == -2) clear_unit_tables();
        start_state_seen = 1;
    }
    ready_mask = m.ready;
    side_mask = m.side;
    // Until the player clicks his side, his word carries the host's latest deal for him: the
    // first state he heard may have named him before the host dealt him a side, and a click
    // on ready must not move him back to it.
    if (!multiplayer_battle_running && !side_chosen && local_player_index >= 0 && local_player_index < MAX_PLAYERS)
        wished_side = (side_mask >> local_player_index) & 1;
    std::memcpy(player_difficulty, m.difficulty, sizeof player_difficulty);
    scenario_number = m.scenario_number;
    scenario_variant = m.scenario_variant;
    std::memcpy(scenario_title, m.title, sizeof m.title);
    // The report's "Situation" is the host's briefing: a client's own is of its last battle.
    std::memset(scenario_briefing, 0, sizeof scenario_briefing);
    for (int k = 0; k < 2; ++k) std::memcpy(scenario_briefing[k], m.briefing[k], sizeof m.briefing[k]);
    scenario_start_minute = m.start[0];
    scenario_start_day = m.start[1];
    scenario_start_month = m.start[2];
    scenario_start_year = m.start[3];
    scenario_end_minute = m.end[0];
    scenario_end_day = m.end[1];
    scenario_end_month = m.end[2];
    scenario_end_year = m.end[3];
    std::memcpy(pending_arrivals, m.pending_arrivals, sizeof pending_arrivals);
    objective_count = m.objective_count;
    announced_custom_names = m.custom_name_count;
    setup_state_seen = 1;
}

scenario_block_msg make_scenario_block(int32_t n) {
    scenario_block_msg m;
    m.block = static_cast<uint8_t>(n);
    m.host_side = static_cast<uint8_t>(player_side == 1 ? 1 : 0);
    m.scenario_number = static_cast<uint8_t>(scenario_number);
    m.variant_difficulty = static_cast<uint8_t>(variant_level < 0 ? 0 : variant_level > 3 ? 3 : variant_level);
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        m.place_value[i] = place_table[i].value;
        m.place_owner[i] = place_table[i].owner > 1 ? 255 : place_table[i].owner;
    }
    for (int32_t k = 0; k < SCENARIO_BLOCK_ENTRIES; ++k) {
        const int32_t e = n * SCENARIO_BLOCK_ENTRIES + k;
        if (e < SCENARIO_ENTRY_COUNT) m.entries[k] = scenario_unit_list[e];
        else {
            m.entries[k] = scenario_unit_entry{};
            m.entries[k].side = 255;
            m.entries[k].initial_side = 255;
            m.entries[k].id = -1;
            m.entries[k].slot = -1;
        }
    }
    return m;
}

void take_scenario_block(const scenario_block_msg& m) {
    if (is_host || m.block >= SCENARIO_BLOCK_COUNT) return;
    // Only the block this machine's copy waits for is taken: one heard late, at a later step
    // or in the battle, would put back place owners and lines the battle has since changed.
    if (barrier_step != SCENARIO_BLOCK_STEP + m.block) return;
    // The first block starts the lines afresh: an earlier battle's lines beyond the host's
    // last block would otherwise arrive on this machine alone.
    if (m.block == 0) clear_scenario_unit_list();
    variant_level = m.variant_difficulty;
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        place_table[i].value = m.place_value[i];
        place_table[i].owner = m.place_owner[i];
    }
    for (int32_t k = 0; k < SCENARIO_BLOCK_ENTRIES; ++k) {
        const int32_t e = m.block * SCENARIO_BLOCK_ENTRIES + k;
        if (e < SCENARIO_ENTRY_COUNT) scenario_unit_list[e] = m.entries[k];
    }
    battle_day = battle_date{scenario_start_day, scenario_start_month, scenario_start_year, scenario_start_minute / 60};
    // The set-up word a saved game keeps belongs to the client's last game, not this one.
    saved_session.multiplayer_setup_word = 0;
    scenario_blocks_taken |= 1u << m.block;
}

void take_objective(const objective_msg& m) {
    // As a block: only the place this machine's copy waits for, never one heard in the battle.
    if (is_host || barrier_step != OBJECTIVE_STEP + m.index) return;
    place_table[m.place] = m.record;
    objectives_taken |= 1u << m.index;
}

unit_names_msg make_unit_names() {
    unit_names_msg m;
    static_assert(MAX_CUSTOM_UNIT_NAMES <= MESSAGE_NAME_COUNT && CUSTOM_NAME_LENGTH < MESSAGE_NAME_BYTES);
    for (int32_t i = 0; i < custom_unit_name_count && i < MAX_CUSTOM_UNIT_NAMES; ++i) {
        m.keys[i] = custom_unit_names[i].id;
        std::snprintf(m.names[i], sizeof m.names[i], "%s", custom_unit_names[i].name);
    }
    return m;
}

void clear_custom_unit_names() {
    custom_unit_name_count = 0;
    std::memset(custom_unit_names, 0, sizeof custom_unit_names);
}

void take_unit_names(const unit_names_msg& m) {
    if (is_host) return;
    clear_custom_unit_names();
    const int32_t count = announced_custom_names < 0                      ? 0
                          : announced_custom_names > MAX_CUSTOM_UNIT_NAMES ? MAX_CUSTOM_UNIT_NAMES
                                                                           : announced_custom_names;
    for (int32_t i = 0; i < count; ++i) {
        if (m.keys[i] < 0 || m.keys[i] > 0xFFF) continue;
        custom_unit_name& e = custom_unit_names[custom_unit_name_count++];
        e.id = m.keys[i];
        // A name longer than the table's field is cut to fit it.
        const size_t n = strnlen(m.names[i], sizeof e.name - 1);
        std::memcpy(e.name, m.names[i], n);
        e.name[n] = '\0';
    }
    unit_names_taken = 1;
}

namespace {

std::bitset<256> g_answered_steps;
/// The host the steps above were answered to.
uint32_t g_answered_to = 0;

/// The host's side of a step: its own bit and the dropped players' bits stand; the step is
/// asked again every BARRIER_REPEAT_MS so that a lost question or answer is repaired at once,
/// and after BARRIER_LIMIT_MS the caller sends the step's data again. Answers that came in
/// stay in the mask across the repeats: only the missing players are waited for.
bool host_barrier(int32_t step) {
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    const uint32_t started = plat::now_ms();
    uint32_t asked = started - BARRIER_REPEAT_MS;
    for (;;) {
        barrier_mask = static_cast<uint8_t>(barrier_mask | (1u << local_player_index));
        for (int32_t i = 0; i < n; ++i)
            if (player_table[i].flags & PLAYER_DROPPED) barrier_mask = static_cast<uint8_t>(barrier_mask | (1u << i));
        if ((barrier_mask & all_players_bits()) == all_players_bits()) return true;
        const uint32_t now = plat::now_ms();
        if (now - started >= BARRIER_LIMIT_MS) return false;
        if (now - asked >= BARRIER_REPEAT_MS) {
            asked = now;
            send_barrier(static_cast<uint8_t>(step), 0, 0);
        }
        network_wait_beat();
    }
}

}  // namespace

void expect_step(int32_t step) {
    barrier_step = step & 0xFF;
    barrier_mask = 0;
}

bool host_step(int32_t step, const std::function<void()>& send) {
    network_wait w(NETWORK_WAIT_MS, false);
    barrier_mask = 0;
    for (;;) {
        send();
        if (sync_step(step)) return true;
        if (w.must_stop()) return false;
    }
}

bool client_wait(const std::function<bool()>& arrived) {
    network_wait w(NETWORK_WAIT_MS, false);
    while (!arrived()) {
        if (w.must_stop()) return false;
        network_wait_beat();
    }
    return true;
}

void forget_barrier_answers() {
    g_answered_steps.reset();
    g_answered_to = 0;
    g_sync_lines.clear();
}

void take_barrier(uint8_t step, uint32_t sender_id) {
    const int32_t sender = player_index_of(sender_id);
    if (sender < 0) return;
    const bool from_host = sender_id == current_host_id();
    // The host counts its clients' answers; a client only its host's question.
    if (step == static_cast<uint8_t>(barrier_step) && (is_host ? !from_host : from_host))
        barrier_mask = static_cast<uint8_t>(barrier_mask | (1u << sender));
    // The host repeats a step while an answer is missing: every step this client answered
    // is answered again, whatever step the client waits on now. Inside the end exchange only
    // to the host it answered: a new one is answered once this machine has begun again with
    // it and taken what it deals (an end agreed already holds the whole table for any host).
    const bool same_host = end_phase == 0 || sender_id == g_answered_to;
    if (!is_host && from_host && same_host && g_answered_steps.test(step)) send_barrier(step, sender_id, 0);
}

int32_t sync_step(int32_t step) {
    barrier_step = step & 0xFF;
    mp_trace("barrier %d", step);
    draw_progress(step);
    if (!active_link) return 0;
    bool done = false;
    // The end exchange (steps 80-99) runs on the report, whose Esc still leaves; the set-up's
    // steps take no key.
    network_wait w(NETWORK_WAIT_MS, step >= 80 && step <= 99);
    const uint32_t host = current_host_id();
    const bool was_client = !is_host;
    while (!is_host) {
        // In the end exchange a new host begins it again from its start: this step's wait
        // is over, whichever machine the session names.
        if (end_phase != 0 && current_host_id() != host) return 0;
        // The host's bit: after a change of host the new host's index, not the old one's.
        const int32_t h = current_host_index();
        if (h >= 0 && ((barrier_mask >> h) & 1u)) {
            g_answered_steps.set(static_cast<size_t>(step & 0xFF));
            g_answered_to = current_host_id();
            send_barrier(static_cast<uint8_t>(step), current_host_id(), vorlak::SEND_GUARANTEED);
            done = true;
            break;
        }
        if (w.must_stop()) return 0;
        network_wait_beat();
    }
    // A client that became the host while it waited takes the host's part of the step.
    // A client made the host during the set-up holds no scenario: nobody answers it.
    if (!done && was_client && end_phase != 0) return 0;
    if (!done && (setup_host_gone || !host_barrier(step))) {
        // The step is asked again at once: its line stays as it is.
        mp_trace("barrier %d failed, mask %u", step, barrier_mask);
        return 0;
    }
    if (!is_end_step(step) && (step < 100 || step == 99 + objective_count)) {
        sync_line_of(step).done = true;
        draw_sync_screen();
    }
    return 1;
}

void fill_player_table(uint8_t gone) {
    side_first_player[0] = side_first_player[1] = -1;
    for (int32_t i = 0; i < MAX_PLAYERS; ++i) {
        player_record& p = player_table[i];
        p.side = -1;
        // A player who left during the steps before stays gone: the last step, and the
        // battle, must not wait for him.
        p.flags &= i < player_count ? PLAYER_DROPPED : 0u;
        if (i >= player_count) continue;
        if ((gone >> i) & 1u) p.flags |= PLAYER_DROPPED;
        p.side = (start_side_mask >> i) & 1;
        const char* name = active_link ? active_link->player_name(game_player_table[i].id) : nullptr;
        std::snprintf(p.name, sizeof p.name, "%s", name ? name : "");
        p.difficulty = player_difficulty[i] > 3 ? 3 : player_difficulty[i];
        // A side belongs to its first player still there when the host dealt the sides.
        if (!((gone >> i) & 1u) && side_first_player[p.side] < 0) side_first_player[p.side] = i;
    }
    for (int32_t& f : side_first_player)
        if (f < 0) f = 0;
}

bool run_sides_step() {
    if (is_host) {
        const sides_msg m = host_sides_deal();
        take_sides_deal(m);
        assign_sides_to_players();
        const std::vector<uint8_t> bytes = encode_game_message(m);
        return host_step(SIDES_STEP, [&] { send_game_bytes(bytes, 0, 0); });
    }
    expect_step(SIDES_STEP);
    if (!client_wait([] { return sides_seen != 0; })) return false;
    take_sides_deal(dealt_sides);
    return sync_step(SIDES_STEP) != 0;
}

sides_msg host_sides_deal() {
    sides_msg m;
    m.players = static_cast<uint8_t>(player_count < 0 ? 0 : player_count > MAX_PLAYERS ? MAX_PLAYERS : player_count);
    m.sides = static_cast<uint8_t>(start_side_mask & ((1u << m.players) - 1u));
    for (int32_t i = 0; i < m.players; ++i)
        if (player_table[i].flags & PLAYER_DROPPED) m.gone = static_cast<uint8_t>(m.gone | (1u << i));
    return m;
}

void take_sides(const sides_msg& m) {
    if (is_host || !multiplayer_battle_running) return;
    dealt_sides = m;
    sides_seen = 1;
}

void take_sides_deal(const sides_msg& m) {
    start_side_mask = m.sides;
    fill_player_table(m.gone);
    // A side none of the players there plays goes to the computer, on every machine alike.
    int32_t count[SIDE_COUNT] = {0, 0};
    for (int32_t i = 0; i < player_count && i < MAX_PLAYERS; ++i)
        if (!((m.gone >> i) & 1u)) ++count[(m.sides >> i) & 1];
    if (count[0] == 0 || count[1] == 0) network_mode |= 2;
}

void assign_sides_to_players() {
    // Which side the computer plays was decided with the deal (take_sides_deal), alike everywhere.
    if (scenario_number != -2) return;
    deal_saved_units(side_first_player, SAVED_DEAL_REPAIR_MS);
    uint32_t flags = static_cast<uint32_t>(status_flags) | STATUS_SET_CLOCK;
    if (battle_end_code || (status_flags & (STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1))) flags |= STATUS_END;
    status_msg m;
    m.clock = game_clock;
    m.deadline = battle_deadline;
    std::memcpy(m.tally, battle_tally, sizeof m.tally);
    m.flags = flags;
    // The one message that tells the clients the saved clock and deadline: it must arrive.
    send_game_bytes(encode_game_message(m), 0, vorlak::SEND_GUARANTEED);
    status_flags = 0;
}
