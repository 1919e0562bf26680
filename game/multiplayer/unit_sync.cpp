/** @file unit_sync.cpp Unit updates between the machines of a network battle: owner-authoritative sends, their acknowledgement and resend, and what every machine holds as agreed. */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/model/fire_detail.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/unit_sync_detail.h"
#include "game/multiplayer/unit_word.h"
#include "plat/clock.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"

namespace {

constexpr uint32_t RESEND_AFTER_MS = 200;

/// What went out last for a unit this machine sent, and what came in last for a unit it
/// applied: the 64 bytes and the sender's clock.
struct unit_copy {
    bool valid = false;
    int32_t clock = 0;
    uint32_t send_ms = 0;
    int32_t sender = -1;  ///< whose word it was (applied copies)
    uint8_t head[UNIT_UPDATE_BYTES] = {};
};
unit_copy g_sent[SIDE_COUNT][UNITS_PER_SIDE];
unit_copy g_applied[SIDE_COUNT][UNITS_PER_SIDE];
uint32_t g_resent_at[SIDE_COUNT][UNITS_PER_SIDE];

/// The clock this machine names a take or a capture with never goes back: the end of a battle
/// sets the game clock back to the end minute, and a take named then would order before one
/// this machine made earlier.
int32_t g_clock_sent = 0;
int32_t clock_to_send() {
    if (game_clock > g_clock_sent) g_clock_sent = game_clock;
    return g_clock_sent;
}

/// A capture this machine decided, by the new battery's slot: the message as it went out and
/// the players who have not yet taken it. Repeated until each has, or has left.
struct capture_copy {
    std::vector<uint8_t> bytes;
    uint32_t send_ms = 0;
    uint8_t pending = 0;
    uint32_t resent_at = 0;
};
capture_copy g_captures[SIDE_COUNT][UNITS_PER_SIDE];

bool session_up() { return active_link != nullptr && (network_mode & 1) != 0; }

std::vector<uint8_t> update_bytes(uint8_t type, int side, int slot, int32_t clock, const uint8_t* head) {
    std::vector<uint8_t> b(8 + UNIT_UPDATE_BYTES, 0);
    b[0] = type;
    b[1] = static_cast<uint8_t>(side);
    b[2] = static_cast<uint8_t>(slot & 0xFF);
    b[3] = static_cast<uint8_t>((slot >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(clock) >> (8 * i));
    std::memcpy(b.data() + 8, head, UNIT_UPDATE_BYTES);
    return b;
}

/// A send time that differs from the unit's previous one, so that an acknowledgement of an
/// older send can never pass for the newest.
uint32_t next_send_ms(const unit_record& u) {
    uint32_t now = plat::now_ms();
    if (now == u.last_send_ms) ++now;
    return now;
}

bool fits_int32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

bool move_figures(unit_record& u, const unit_record& before) {
    const int64_t dx = int64_t{u.x} - before.x, dy = int64_t{u.y} - before.y;
    int n = figure_count(u.men);
    const int limit = figure_limit(u.kind);
    if (n > limit) n = limit;
    for (int f = 0; f < n; ++f)
        if (!fits_int32(u.figure_x[f] + dx) || !fits_int32(u.figure_y[f] + dy)) return false;
    for (int f = 0; f < n; ++f) {
        u.figure_x[f] = static_cast<int32_t>(u.figure_x[f] + dx);
        u.figure_y[f] = static_cast<int32_t>(u.figure_y[f] + dy);
    }
    return true;
}

namespace {

/// An owner's updates are ordered among his own only: by his clock of taking, then his send time.
bool older_than_applied(int side, int slot, int32_t clock, uint32_t send_ms, int32_t sender) {
    const unit_copy& a = g_applied[side][slot];
    if (!a.valid || a.sender != sender) return false;
    if (clock != a.clock) return clock < a.clock;
    return static_cast<int32_t>(send_ms - a.send_ms) < 0;
}

void acknowledge(int side, int slot, uint32_t send_ms, int32_t sender, bool refused = false) {
    std::vector<uint8_t> b(8, 0);
    b[0] = refused ? GM_UNIT_REFUSED : GM_UNIT_ACK;
    b[1] = static_cast<uint8_t>(side);
    b[2] = static_cast<uint8_t>(slot & 0xFF);
    b[3] = static_cast<uint8_t>((slot >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(send_ms >> (8 * i));
    send_game_bytes(b, game_player_table[sender].id, 0);
}

void remember_applied(int side, int slot, int32_t clock, const unit_record& u, int32_t sender) {
    unit_copy& a = g_applied[side][slot];
    a.valid = true;
    a.clock = clock;
    a.send_ms = u.last_send_ms;
    a.sender = sender;
    write_unit_update(u, a.head, sizeof a.head);
}

void resend_as_sent(int side, int slot, uint32_t to) {
    const unit_copy& s = g_sent[side][slot];
    if (!s.valid) return;
    send_game_bytes(update_bytes(GM_UNIT_UPDATE, side, slot, s.clock, s.head), to, 0);
}

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

const uint8_t* applied_unit_head(int side, int slot) {
    if (side < 0 || side >= SIDE_COUNT || slot < 0 || slot >= UNITS_PER_SIDE) return nullptr;
    const unit_copy& a = g_applied[side][slot];
    return a.valid ? a.head : nullptr;
}

void note_player_clock(int32_t sender, int32_t clock) {
    if (sender < 0 || sender >= MAX_PLAYERS) return;
    if (clock > player_last_clock[sender]) player_last_clock[sender] = clock;
}

uint8_t live_other_players_mask() {
    uint32_t mask = 0;
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    for (int32_t i = 0; i < n; ++i)
        if (i != local_player_index && !(player_table[i].flags & PLAYER_DROPPED)) mask |= 1u << i;
    return static_cast<uint8_t>(mask);
}

void send_unit_update(int side, int slot, int keep_acks, int to) {
    if (!valid_unit_ref(side, slot)) return;
    if (service_recorder* r = current_service_recorder()) r->unit_updates.push_back({side, slot, keep_acks, to});
    if (!session_up()) return;
    drain_game_messages();
    unit_record& u = unit_table[side][slot];
    uint32_t addressee = static_cast<uint32_t>(to);
    int32_t clock = 0;
    if (u.owner_player != local_player_index) {
        // Another player's unit: what this machine decided of it (a melee) goes to its owner
        // alone. Only he takes it, and his next update carries it to everyone: no machine
        // holds a decision its owner has not made his own.
        if (u.owner_player >= MAX_PLAYERS || !((live_other_players_mask() >> u.owner_player) & 1u)) return;
        addressee = game_player_table[u.owner_player].id;
        clock = clock_to_send();
    } else {
        if (addressee == 0 && !keep_acks) {
            u.ack_pending = live_other_players_mask();
            u.last_send_ms = next_send_ms(u);
        }
        clock = own_since(side, slot, clock_to_send());
    }
    uint8_t head[UNIT_UPDATE_BYTES];
    write_unit_update(u, head, sizeof head);
    send_game_bytes(update_bytes(GM_UNIT_UPDATE, side, slot, clock, head), addressee, 0);
    if (addressee == 0) {
        unit_copy& s = g_sent[side][slot];
        s.valid = true;
        s.clock = clock;
        s.send_ms = u.last_send_ms;
        std::memcpy(s.head, head, sizeof head);
    }
    drain_game_messages();
}

namespace {

std::vector<uint8_t> record_bytes(int side, int slot) {
    static const uint8_t blank[UNIT_UPDATE_BYTES] = {};
    std::vector<uint8_t> b = update_bytes(GM_UNIT_RECORD, side, slot, game_clock, blank);
    b.resize(8 + UNIT_RECORD_BYTES);
    write_unit_record(unit_table[side][slot], b.data() + 8, UNIT_RECORD_BYTES);
    return b;
}

void wait_applying(uint32_t ms) {
    const uint32_t t = plat::now_ms();
    do {
        network_wait_beat();
    } while (plat::now_ms() - t < ms);
}

}  // namespace

void send_unit_record(int side, int slot) {
    if (!valid_unit_ref(side, slot) || !session_up()) return;
    drain_game_messages();
    unit_record& u = unit_table[side][slot];
    u.ack_pending = live_other_players_mask();
    u.last_send_ms = next_send_ms(u);
    send_game_bytes(record_bytes(side, slot), 0, 0);
    unit_copy& s = g_sent[side][slot];
    s.valid = true;
    s.clock = game_clock;
    s.send_ms = u.last_send_ms;
    write_unit_update(u, s.head, sizeof s.head);
    drain_game_messages();
}

void deal_saved_units(const int32_t owners[SIDE_COUNT], uint32_t repair_ms) {
    if (!session_up()) return;
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            unit_record& u = unit_table[side][slot];
            if (!u.is_used()) continue;
            u.owner_player = static_cast<uint8_t>(owners[side]);
            send_unit_record(side, slot);
            wait_applying(100);
        }
    // A record lost on the way leaves a client without that unit for the whole battle, and
    // nothing in the battle sends whole records: it goes again, unchanged, to whoever has not
    // answered. The battle's own resend takes over only from updates.
    const uint32_t start = plat::now_ms();
    for (;;) {
        const uint32_t now = plat::now_ms();
        const uint8_t live = live_other_players_mask();
        bool pending = false;
        for (int side = 0; side < SIDE_COUNT; ++side)
            for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
                unit_record& u = unit_table[side][slot];
                if (!u.is_used()) continue;
                u.ack_pending &= live;
                if (u.ack_pending == 0) continue;
                pending = true;
                if (now - u.last_send_ms < RESEND_AFTER_MS || now - g_resent_at[side][slot] < RESEND_AFTER_MS) continue;
                g_resent_at[side][slot] = now;
                for (int32_t i = 0; i < MAX_PLAYERS; ++i)
                    if (u.ack_pending & (1u << i)) send_game_bytes(record_bytes(side, slot), game_player_table[i].id, 0);
            }
        if (!pending || now - start >= repair_ms) return;
        wait_applying(5);
    }
}

namespace {

constexpr uint32_t CAPTURED_GUNS_FLAG = 0x40000;

/// The captured guns stand where the battery stood, give or take the few ticks by which two
/// machines' positions may differ.
bool within_reach(const unit_record& guns, const unit_record& battery) {
    const int64_t dx = int64_t{guns.x} - battery.x, dy = int64_t{guns.y} - battery.y;
    return dx >= -MELEE_REACH && dx <= MELEE_REACH && dy >= -MELEE_REACH && dy <= MELEE_REACH;
}

/// The unit as the update leaves it must keep every rule a unit keeps in play, its counters
/// held to a file's bounds; when it does not, the record goes back to what it was.
bool keeps_the_rules(int side, int slot, const unit_record& before, int32_t sender) {
    const std::string broken = check_unit(battle_tables_now(), side, slot, table_check::FROM_PEER);
    if (broken.empty()) return true;
    unit_table[side][slot] = before;
    mp_trace("refused update of %d:%d from %d: %s", side, slot, sender, broken.c_str());
    return false;
}

bool brigade_commander(const unit_record& u) { return u.kind == UNIT_COMMANDER && (u.id & 0xF) != 0; }

}  // namespace

uint32_t head_send_ms(const uint8_t* head) {
    return static_cast<uint32_t>(head[60]) | (static_cast<uint32_t>(head[61]) << 8) |
           (static_cast<uint32_t>(head[62]) << 16) | (static_cast<uint32_t>(head[63]) << 24);
}

/// An update this machine will not take, however often it comes: the sender hears so and
/// stops repeating it here.
void refuse(const unit_update_msg& m, int32_t sender) {
    if (!m.no_ack) acknowledge(m.side, m.slot, head_send_ms(m.head), sender, true);
}

namespace {

/// A decision of a fight with this machine's own unit, from the player whose unit fights it:
/// taken within what a fight changes, and sent on as this machine's own update.
void apply_melee_decision(const unit_update_msg& m, int32_t sender) {
    unit_record& u = unit_table[m.side][m.slot];
    const unit_record* a = melee_opponent(u, m.side, sender);
    unit_record decided = u;
    if (!a || !u.is_used() || read_unit_update(m.head, sizeof m.head, decided) != vorlak::OK) {
        refuse(m, sender);
        return;
    }
    const unit_record before = u;
    take_melee_decision(u, decided, *a);
    if (!keeps_the_rules(m.side, m.slot, before, sender)) {
        refuse(m, sender);
        return;
    }
    // The unit is no longer what this machine last sent: it goes again with the next pass.
    u.flags |= 0x80000000u;
    g_sent[m.side][m.slot].valid = false;
    if (!m.no_ack) acknowledge(m.side, m.slot, head_send_ms(m.head), sender);
}

/// A target the sender's unit names that is already gone here is dropped: the rest of the
/// update stands (the owner drops it himself once he hears the slot emptied).
void drop_dead_target(unit_record& u, int side) {
    if (u.kind == UNIT_NONE || u.kind == UNIT_COMMANDER) return;
    if (u.target >= 0 && u.target < UNITS_PER_SIDE && !unit_table[1 - side][u.target].is_used()) u.target = -1;
}

}  // namespace

void apply_unit_update(const unit_update_msg& m, int32_t sender) {
    unit_record& u = unit_table[m.side][m.slot];
    const word w = whose_word(m.side, m.slot, m.head, m.clock, sender);
    if (w == word::MELEE) {
        apply_melee_decision(m, sender);
        return;
    }
    if (w != word::OWNER && w != word::TAKE) {
        mp_trace("refused update of %d:%d from %d: %s", m.side, m.slot, sender,
                 w == word::STALE ? "a later take stands" : "not his to change");
        refuse(m, sender);
        // Two teammates took the unit at once, and this machine's take stands: its word goes
        // again, so that every machine holds it whichever take reached it last.
        if (w == word::STALE && u.owner_player == local_player_index && u.is_used()) u.flags |= 0x80000000u;
        return;
    }
    const unit_record before = u;
    if (scenario_number == -2) {
        // A saved network game being dealt out: the head is taken as it is.
        read_unit_update(m.head, sizeof m.head, u);
        keeps_the_rules(m.side, m.slot, before, sender);
        return;
    }
    if (!u.is_used()) {
        // The unit has left here as well: the owner's word that it left is acknowledged.
        if (m.head[8] == UNIT_NONE) {
            if (!m.no_ack) acknowledge(m.side, m.slot, head_send_ms(m.head), sender);
            return;
        }
        mp_trace("refused update of %d:%d from %d: no unit there", m.side, m.slot, sender);
        refuse(m, sender);
        return;
    }
    const uint32_t send_ms = head_send_ms(m.head);
    // A reordered older update must not overwrite a newer one; repeating it changes nothing.
    if (w == word::OWNER && older_than_applied(m.side, m.slot, m.clock, send_ms, sender)) {
        refuse(m, sender);
        return;
    }
    const uint8_t old_owner = u.owner_player;
    if (read_unit_update(m.head, sizeof m.head, u) != vorlak::OK) return;
    drop_dead_target(u, m.side);
    if (!move_figures(u, before)) {
        u = before;
        mp_trace("refused update of %d:%d from %d: figures moved out of range", m.side, m.slot, sender);
        refuse(m, sender);
        return;
    }
    if (!keeps_the_rules(m.side, m.slot, before, sender)) {
        refuse(m, sender);
        return;
    }
    // An owner's update names the clock of his take, which his battle has at least reached;
    // 0 is the owner a unit starts with, no clock of his at all.
    if (m.clock > 0) note_player_clock(sender, m.clock);
    remember_applied(m.side, m.slot, m.clock, u, sender);
    note_take(m.side, m.slot, m.clock, u.owner_player);
    // The unit left the battle: whatever aimed at it here aims at nothing now.
    if (!u.is_used()) fire_detail::drop_targets_on(m.side, m.slot);
    if (m.side == player_side && old_owner == local_player_index && u.owner_player != local_player_index &&
        u.owner_player < MAX_PLAYERS && (u.kind == UNIT_ARTILLERY || brigade_commander(u))) {
        vorlak::set_text_param(0, u.name);
        vorlak::set_text_param(1, vorlak::label_text(u.kind == UNIT_ARTILLERY ? 203 : 114));
        vorlak::set_text_param(2, player_table[u.owner_player].name);
        char line[160];
        vorlak::expand_text_params(vorlak::label_text(194), line);
        post_message_line(line);
    }
    if (!m.no_ack) {
        u.ack_pending = 0;
        acknowledge(m.side, m.slot, send_ms, sender);
    }
}

void apply_unit_record(const unit_record_msg& m, int32_t sender) {
    unit_record& u = unit_table[m.side][m.slot];
    const unit_record before = u;
    u = m.unit;
    if (!keeps_the_rules(m.side, m.slot, before, sender)) return;
    u.ack_pending = 0;
    note_player_clock(sender, m.clock);
    remember_applied(m.side, m.slot, m.clock, u, sender);
    // A dealt unit is its new owner's from the start of the game dealt.
    note_take(m.side, m.slot, -1, -1);
    acknowledge(m.side, m.slot, u.last_send_ms, sender);
}

void apply_unit_ack(const unit_ack_msg& m, int32_t sender) {
    unit_record& u = unit_table[m.side][m.slot];
    const uint8_t bit = static_cast<uint8_t>(1u << sender);
    if (m.refused) mp_trace("update of %d:%d refused by %d", m.side, m.slot, sender);
    // The owner did not take this machine's decision of a fight with his unit: the unit is
    // again what its owner last said of it, as on every other machine.
    if (m.refused && sender == u.owner_player && u.owner_player != local_player_index && u.is_used()) {
        const unit_copy& a = g_applied[m.side][m.slot];
        if (a.valid && a.sender == sender) {
            const unit_record before = u;
            read_unit_update(a.head, sizeof a.head, u);
            if (!move_figures(u, before)) u = before;
        }
    }
    if (u.last_send_ms == m.send_ms) u.ack_pending = static_cast<uint8_t>(u.ack_pending & ~bit);
    capture_copy& c = g_captures[m.side][m.slot];
    if (c.pending && c.send_ms == m.send_ms) c.pending = static_cast<uint8_t>(c.pending & ~bit);
}

void send_guns_taken(int side, int attacker, int defender, int battery) {
    if (!valid_unit_ref(side, attacker) || !valid_unit_ref(1 - side, defender) || !valid_unit_ref(side, battery)) return;
    if (!session_up()) return;
    drain_game_messages();
    unit_record& guns = unit_table[side][battery];
    unit_record& d = unit_table[1 - side][defender];
    guns.ack_pending = 0;
    guns.last_send_ms = next_send_ms(guns);
    d.last_send_ms = guns.last_send_ms;
    guns_taken_msg m;
    m.side = static_cast<uint8_t>(side);
    m.slot = static_cast<int16_t>(battery);
    m.clock = clock_to_send();
    m.attacker = static_cast<int16_t>(attacker);
    m.defender = static_cast<int16_t>(defender);
    write_unit_update(d, m.defender_head, sizeof m.defender_head);
    m.battery = guns;
    capture_copy& c = g_captures[side][battery];
    c.bytes = encode_game_message(m);
    c.send_ms = guns.last_send_ms;
    c.pending = live_other_players_mask();
    c.resent_at = plat::now_ms();
    // What this machine holds as agreed of both units is what it sent.
    remember_applied(1 - side, defender, m.clock, d, local_player_index);
    remember_applied(side, battery, m.clock, guns, local_player_index);
    note_take(1 - side, defender, -1, -1);
    note_take(side, battery, m.clock, guns.owner_player);
    unit_copy& s = g_sent[side][battery];
    s.valid = true;
    s.clock = m.clock;
    s.send_ms = guns.last_send_ms;
    std::memcpy(s.head, g_applied[side][battery].head, sizeof s.head);
    send_game_bytes(c.bytes, 0, 0);
    drain_game_messages();
}

void apply_guns_taken(const guns_taken_msg& m, int32_t sender) {
    const int side = m.side;
    const unit_record& a = unit_table[side][m.attacker];
    unit_record& d = unit_table[1 - side][m.defender];
    unit_record& guns = unit_table[side][m.slot];
    const uint32_t send_ms = m.battery.last_send_ms;
    // Taken before (its acknowledgement lost): answered again.
    if (guns.is_used() && (guns.flags & CAPTURED_GUNS_FLAG) && guns.last_send_ms == send_ms) {
        acknowledge(side, m.slot, send_ms, sender);
        return;
    }
    // Only the player who commands the attacker decides its melee; the guns go to the slot
    // the capture chose, which must be free here as it was there, to the side's first player.
    const char* why = !a.is_used() || a.owner_player != sender               ? "not his attacker"
                      : guns.is_used()                                        ? "the battery's slot is taken"
                      : d.is_used() && d.kind != UNIT_ARTILLERY               ? "the defender is no battery"
                      : d.is_used() && !melee_opponent(d, 1 - side, sender) ? "his men do not fight it"
                      : d.is_used() && !within_reach(m.battery, d)            ? "the guns stand elsewhere"
                      : m.battery.owner_player != side_first_player[side]     ? "not the side's guns"
                                                                               : nullptr;
    if (why) {
        mp_trace("refused capture %d:%d from %d: %s", side, m.slot, sender, why);
        acknowledge(side, m.slot, send_ms, sender, true);
        return;
    }
    const unit_record d_before = d, guns_before = guns;
    read_unit_update(m.defender_head, sizeof m.defender_head, d);
    guns = m.battery;
    guns.ack_pending = 0;
    if (!keeps_the_rules(side, m.slot, guns_before, sender)) {
        d = d_before;
        acknowledge(side, m.slot, send_ms, sender, true);
        return;
    }
    note_player_clock(sender, m.clock);
    remember_applied(1 - side, m.defender, m.clock, d, sender);
    remember_applied(side, m.slot, m.clock, guns, sender);
    note_take(1 - side, m.defender, -1, -1);
    note_take(side, m.slot, m.clock, guns.owner_player);
    fire_detail::drop_targets_on(1 - side, m.defender);
    acknowledge(side, m.slot, send_ms, sender);
}

void resend_unacked_updates() {
    if (!session_up()) return;
    const uint32_t now = plat::now_ms();
    const uint8_t live = live_other_players_mask();
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            unit_record& u = unit_table[side][slot];
            note_first_owner(side, slot);
            if (!u.is_used() || u.ack_pending == 0) continue;
            if (now - u.last_send_ms < RESEND_AFTER_MS || now - g_resent_at[side][slot] < RESEND_AFTER_MS) continue;
            if (u.owner_player != local_player_index) {
                u.ack_pending = 0;
                continue;
            }
            // A dropped player is no longer addressed, nor waited for.
            u.ack_pending &= live;
            g_resent_at[side][slot] = now;
            for (int32_t i = 0; i < MAX_PLAYERS; ++i)
                if (u.ack_pending & (1u << i)) resend_as_sent(side, slot, game_player_table[i].id);
        }
    for (auto& side : g_captures)
        for (capture_copy& c : side) {
            c.pending &= live;
            if (c.pending == 0 || now - c.resent_at < RESEND_AFTER_MS) continue;
            c.resent_at = now;
            for (int32_t i = 0; i < MAX_PLAYERS; ++i)
                if (c.pending & (1u << i)) send_game_bytes(c.bytes, game_player_table[i].id, 0);
        }
}

int32_t unacked_own_units() {
    int32_t n = 0;
    const uint8_t live = live_other_players_mask();
    for (const auto& side : g_captures)
        for (const capture_copy& c : side)
            if (c.pending & live) ++n;
    for (auto& side : unit_table)
        for (unit_record& u : side)
            if (u.is_used() && u.owner_player == local_player_index && (u.ack_pending & live)) ++n;
    return n;
}

void settle_own_units(uint32_t limit_ms) {
    if (!session_up()) return;
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            unit_record& u = unit_table[side][slot];
            if (u.owner_player != local_player_index) continue;
            if (u.is_used() || g_sent[side][slot].valid) send_unit_update(side, slot, 0, 0);
            u.flags &= ~0x80000000u;
        }
    const uint32_t start = plat::now_ms();
    while (unacked_own_units() > 0 && plat::now_ms() - start < limit_ms) {
        pump_network_wait();
        drain_game_messages();
        resend_unacked_updates();
        plat::sleep_ms(5);
    }
}

namespace {

uint64_t units_hash(uint64_t h) {
    static const uint8_t none[UNIT_UPDATE_BYTES] = {};
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            // A slot empty here counts as empty, whoever emptied it: an owner whose unit
            // another player's capture emptied keeps his last send of it, the others the capture.
            const unit_copy& c = u.owner_player == local_player_index ? g_sent[side][slot] : g_applied[side][slot];
            h = fnv(h, c.valid && u.is_used() ? c.head : none, UNIT_UPDATE_BYTES);
        }
    return h;
}

uint64_t tallies_hash(uint64_t h) {
    const int32_t n = players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS;
    for (int32_t i = 0; i < n; ++i) {
        if (player_table[i].flags & PLAYER_DROPPED) continue;
        uint8_t tally[BATTLE_TALLY_BYTES];
        write_battle_tally(player_table[i].tally, tally, sizeof tally);
        h = fnv(h, tally, sizeof tally);
    }
    return h;
}

uint64_t places_hash(uint64_t h) {
    for (const place_record& p : place_table) h = fnv(h, &p.owner, 1);
    return h;
}

constexpr uint64_t FNV_START = 1469598103934665603ull;

}  // namespace

std::string captured_guns_held() {
    std::string out;
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            if (!u.is_used() || u.kind != UNIT_ARTILLERY || !(u.flags & CAPTURED_GUNS_FLAG)) continue;
            char entry[48];
            std::snprintf(entry, sizeof entry, "%s%d:%d", out.empty() ? "" : ";", side, slot);
            out += entry;
        }
    return out.empty() ? "none" : out;
}

uint64_t agreed_state_hash() { return places_hash(tallies_hash(units_hash(FNV_START))); }

std::string agreed_state_parts() {
    char text[64];
    std::snprintf(text, sizeof text, "%08x %08x %08x", static_cast<uint32_t>(units_hash(FNV_START)),
                  static_cast<uint32_t>(tallies_hash(FNV_START)), static_cast<uint32_t>(places_hash(FNV_START)));
    return text;
}

void reset_unit_sync() {
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            g_sent[side][slot] = {};
            g_applied[side][slot] = {};
            g_resent_at[side][slot] = 0;
            g_captures[side][slot] = {};
            note_take(side, slot, -1, -1);
        }
    g_clock_sent = 0;
    reset_end_table();
}
