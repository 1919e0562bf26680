/** @file end_table.cpp The final table of a network battle: the clients' end reports, the one table the host deals from them and every machine lays over its own, and its hash. */
#include "game/multiplayer/end_table.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/multiplayer/game_messages_bytes.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/setup_state.h"
#include "game/multiplayer/unit_sync_detail.h"

using namespace gm_bytes;

namespace {

constexpr uint8_t NO_LINE = 255;
constexpr size_t COUNTED_AT = 2, TALLIES_AT = 4, OWNERS_AT = 1604, LINES_AT = 1786;

/// What each client reported at its end, kept apart from the tables: a status sent before the
/// end, or a countdown the host still runs, must not change it.
struct end_report {
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS] = {};
    int16_t reserve[SCENARIO_ENTRY_COUNT] = {};
};
end_report g_reports[MAX_PLAYERS];
uint8_t g_reports_in = 0;
uint32_t g_parts_in = 0;
std::vector<uint8_t> g_laid[FINAL_TABLE_PARTS];

/// The players this machine counts at the end: those the table names once it holds one,
/// else those it has not heard leave.
bool counted(int32_t p) {
    if (final_table_taken && final_counted_players != 0) return ((final_counted_players >> p) & 1u) != 0;
    return (player_table[p].flags & PLAYER_DROPPED) == 0;
}

int32_t players() { return players_at_start < 0 ? 0 : players_at_start < MAX_PLAYERS ? players_at_start : MAX_PLAYERS; }

/// The owner of a scenario line's head as this machine holds it, -1 when the head is gone.
int32_t line_owner(const scenario_unit_entry& e) {
    if (e.initial_side >= SIDE_COUNT || e.slot < 0 || e.slot >= UNITS_PER_SIDE) return -1;
    const unit_record& u = unit_table[e.initial_side][e.slot];
    return u.is_used() ? u.owner_player : -1;
}

bool read_end_report(const uint8_t* d, size_t size, end_report& r) {
    if (size < END_REPORT_BYTES) return false;
    read_battle_tally(d + 4, BATTLE_TALLY_BYTES, r.tally);
    // The tally is dealt to every machine and summed in each one's report.
    if (!check_tally(r.tally, table_check::FROM_PEER).empty()) return false;
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        r.reserve[i] = get_i16(d + 204 + 2 * i);
        if (r.reserve[i] < 0) return false;
    }
    return true;
}

/// The 64-byte head the host deals for a unit: its own as it stands, another's as its owner
/// last sent it (the owner's last word, not what this machine simulated of it since).
void final_head(int side, int slot, uint8_t* out) {
    const unit_record& u = unit_table[side][slot];
    const uint8_t* applied = u.owner_player != local_player_index ? applied_unit_head(side, slot) : nullptr;
    if (applied && (u.is_used() || applied[8] == UNIT_NONE)) {
        std::memcpy(out, applied, UNIT_UPDATE_BYTES);
        return;
    }
    write_unit_update(u, out, UNIT_UPDATE_BYTES);
    // An empty slot travels as empty whatever its old bytes say.
    if (!u.is_used()) {
        std::memset(out, 0, UNIT_UPDATE_BYTES);
        out[8] = UNIT_NONE;
    }
}

/// A dealt unit keeps every rule a unit a peer sends in the battle keeps (where it stands and
/// goes, its men, its formation ...), judged on what the head carries alone: the rest of a
/// record is this machine's own. Its target's range is unit_head_ok's; the enemy it names may
/// come in a later part.
bool dealt_unit_sound(int side, int slot, const uint8_t* head) {
    static unit_record probe[SIDE_COUNT][UNITS_PER_SIDE];
    unit_record& u = probe[side][slot];
    u = unit_record{};
    read_unit_update(head, UNIT_UPDATE_BYTES, u);
    if (u.kind != UNIT_COMMANDER) u.target = -1;
    battle_tables_ref t = battle_tables_now();
    t.units = probe;
    return check_unit(t, side, slot, table_check::FROM_PEER).empty();
}

bool unit_part_ok(const uint8_t* d, int32_t part) {
    for (int i = 0; i < FINAL_UNITS_PER_PART; ++i) {
        const uint8_t* u = d + 4 + i * FINAL_UNIT_BYTES;
        if (!unit_head_ok(u)) return false;
        const uint8_t line = u[UNIT_UPDATE_BYTES];
        if (line != NO_LINE && line >= SCENARIO_ENTRY_COUNT) return false;
        if (!dealt_unit_sound(part / 2, (part % 2) * FINAL_UNITS_PER_PART + i, u)) return false;
    }
    return true;
}

bool rest_part_ok(const uint8_t* d) {
    if (d[1] > MAX_PLAYERS) return false;
    // The players counted are players of the battle, the dealer among them.
    if (d[COUNTED_AT] & ~((1u << d[1]) - 1u)) return false;
    for (int32_t p = 0; p < d[1]; ++p) {
        int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS];
        read_battle_tally(d + TALLIES_AT + p * BATTLE_TALLY_BYTES, BATTLE_TALLY_BYTES, tally);
        if (!check_tally(tally, table_check::FROM_PEER).empty()) return false;
    }
    for (int p = 0; p < PLACE_COUNT; ++p)
        if (d[OWNERS_AT + p] > 1 && d[OWNERS_AT + p] != 255) return false;
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        const uint8_t* l = d + LINES_AT + i * FINAL_LINE_BYTES;
        const int16_t slot = get_i16(l + 2);
        if (get_i16(l) < 0 || slot < -1 || slot >= UNITS_PER_SIDE || (l[4] >= SIDE_COUNT && l[4] != 255)) return false;
    }
    return true;
}

void lay_units(const uint8_t* d, int32_t part) {
    const int side = part / 2;
    for (int i = 0; i < FINAL_UNITS_PER_PART; ++i) {
        const int slot = (part % 2) * FINAL_UNITS_PER_PART + i;
        const uint8_t* head = d + 4 + i * FINAL_UNIT_BYTES;
        unit_record& u = unit_table[side][slot];
        const unit_record before = u;
        read_unit_update(head, UNIT_UPDATE_BYTES, u);
        u.scenario_index() = head[UNIT_UPDATE_BYTES];
        u.ack_pending = 0;
        // The figures go with the unit where they can; the table counts only the head.
        if (before.is_used() && u.is_used() && !move_figures(u, before)) {
            for (int f = 0; f < FIGURE_SLOTS; ++f) {
                u.figure_x[f] = before.figure_x[f];
                u.figure_y[f] = before.figure_y[f];
            }
        }
    }
}

void lay_rest(const uint8_t* d) {
    const int32_t n = d[1];
    for (int32_t p = 0; p < n; ++p) read_battle_tally(d + TALLIES_AT + p * BATTLE_TALLY_BYTES, BATTLE_TALLY_BYTES, player_table[p].tally);
    final_counted_players = d[COUNTED_AT];
    for (int p = 0; p < PLACE_COUNT; ++p) place_table[p].owner = d[OWNERS_AT + p];
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        const uint8_t* l = d + LINES_AT + i * FINAL_LINE_BYTES;
        scenario_unit_entry& e = scenario_unit_list[i];
        e.reserve = get_i16(l);
        e.slot = get_i16(l + 2);
        e.initial_side = l[4];
    }
}

uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
constexpr uint64_t FNV_START = 1469598103934665603ull;

/// The parts of the final state: units, tallies, places, reserves, points.
void final_hashes(uint64_t (&h)[5]) {
    for (uint64_t& v : h) v = FNV_START;
    uint8_t head[UNIT_UPDATE_BYTES + 1];
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            std::memset(head, 0, sizeof head);
            if (u.is_used()) {
                write_unit_update(u, head, UNIT_UPDATE_BYTES);
                // The send time is each sender's own clock: not part of the battle.
                std::memset(head + 60, 0, 4);
                head[UNIT_UPDATE_BYTES] = u.scenario_index();
            }
            h[0] = fnv(h[0], head, sizeof head);
        }
    uint8_t tally[BATTLE_TALLY_BYTES];
    for (int32_t p = 0; p < players(); ++p) {
        if (!counted(p)) continue;
        write_battle_tally(player_table[p].tally, tally, sizeof tally);
        h[1] = fnv(h[1], tally, sizeof tally);
    }
    for (const place_record& p : place_table) h[2] = fnv(h[2], &p.owner, 1);
    battle_reckoning r;
    reckon_battle(1, r);
    for (const scenario_unit_entry& e : scenario_unit_list) {
        uint8_t b[2];
        put_u16(b, static_cast<uint16_t>(e.reserve));
        h[3] = fnv(h[3], b, 2);
    }
    for (int s = 0; s < SIDE_COUNT; ++s) {
        uint8_t b[8];
        put_i32(b, r.reserve_cost[s]);
        put_i32(b + 4, r.points[s]);
        h[3] = fnv(h[3], b, 4);
        h[4] = fnv(h[4], b + 4, 4);
    }
}

}  // namespace

bool is_end_message(uint8_t type) {
    return type == GM_END_REPORT || (type >= GM_FINAL_TABLE && type < GM_FINAL_TABLE + FINAL_TABLE_PARTS);
}

uint8_t end_reports_in() { return g_reports_in; }
uint32_t final_parts_in() { return g_parts_in; }

std::vector<uint8_t> encode_end_report() {
    std::vector<uint8_t> b(END_REPORT_BYTES, 0);
    b[0] = GM_END_REPORT;
    write_battle_tally(battle_tally, b.data() + 4, BATTLE_TALLY_BYTES);
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        const int16_t v = scenario_unit_list[i].reserve;
        put_u16(b.data() + 204 + 2 * i, static_cast<uint16_t>(v < 0 ? 0 : v));
    }
    return b;
}

std::vector<uint8_t> encode_final_part(int32_t part) {
    if (part < 0 || part >= FINAL_TABLE_PARTS) return {};
    if (part < FINAL_UNIT_PARTS) {
        std::vector<uint8_t> b(FINAL_UNIT_PART_BYTES, 0);
        b[0] = static_cast<uint8_t>(GM_FINAL_TABLE + part);
        for (int i = 0; i < FINAL_UNITS_PER_PART; ++i) {
            uint8_t* u = b.data() + 4 + i * FINAL_UNIT_BYTES;
            const int side = part / 2, slot = (part % 2) * FINAL_UNITS_PER_PART + i;
            final_head(side, slot, u);
            const uint8_t line = unit_table[side][slot].scenario_index();
            u[UNIT_UPDATE_BYTES] = u[8] == UNIT_NONE || line >= SCENARIO_ENTRY_COUNT ? NO_LINE : line;
        }
        return b;
    }
    std::vector<uint8_t> b(FINAL_REST_BYTES, 0);
    b[0] = static_cast<uint8_t>(GM_FINAL_TABLE + part);
    b[1] = static_cast<uint8_t>(players());
    // Whom the table counts is the dealer's word, fixed as it deals: a player heard leaving
    // after this is still counted on every machine, as on those that never hear of it.
    for (int32_t p = 0; p < players(); ++p)
        if (p == local_player_index || !(player_table[p].flags & PLAYER_DROPPED)) b[COUNTED_AT] |= static_cast<uint8_t>(1u << p);
    for (int32_t p = 0; p < players(); ++p) {
        // Each client's tally as it reported it at its end; the host's own as it stands.
        const bool reported = p != local_player_index && (g_reports_in & (1u << p));
        const auto& tally = p == local_player_index ? battle_tally : reported ? g_reports[p].tally : player_table[p].tally;
        write_battle_tally(tally, b.data() + TALLIES_AT + p * BATTLE_TALLY_BYTES, BATTLE_TALLY_BYTES);
    }
    for (int p = 0; p < PLACE_COUNT; ++p) b[OWNERS_AT + p] = place_table[p].owner;
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        const scenario_unit_entry& e = scenario_unit_list[i];
        // A line's reserve value is its head's owner's: he counts it down and releases it, and
        // another machine may count it down before his release arrives.
        const int32_t owner = line_owner(e);
        int16_t value = e.reserve < 0 ? 0 : e.reserve;
        if (owner >= 0 && owner < MAX_PLAYERS && owner != local_player_index && (g_reports_in & (1u << owner)))
            value = g_reports[owner].reserve[i];
        uint8_t* l = b.data() + LINES_AT + i * FINAL_LINE_BYTES;
        put_u16(l, static_cast<uint16_t>(value));
        put_u16(l + 2, static_cast<uint16_t>(e.slot));
        l[4] = e.initial_side;
    }
    return b;
}

bool lay_final_part(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 1 || !is_end_message(data[0]) || data[0] == GM_END_REPORT) return false;
    const int32_t part = data[0] - GM_FINAL_TABLE;
    if (part < FINAL_UNIT_PARTS) {
        if (size < FINAL_UNIT_PART_BYTES || !unit_part_ok(data, part)) return false;
        lay_units(data, part);
    } else {
        if (size < FINAL_REST_BYTES || !rest_part_ok(data)) return false;
        lay_rest(data);
    }
    g_parts_in |= 1u << part;
    g_laid[part].assign(data, data + (part < FINAL_UNIT_PARTS ? FINAL_UNIT_PART_BYTES : FINAL_REST_BYTES));
    if (g_parts_in == (1u << FINAL_TABLE_PARTS) - 1) final_table_taken = 1;
    return true;
}

int32_t take_end_message(int32_t sender, bool from_host, const uint8_t* data, size_t size) {
    if (sender < 0 || sender >= MAX_PLAYERS || data == nullptr || size < 1) return 0;
    if (data[0] == GM_END_REPORT) {
        end_report r;
        if (from_host || sender == local_player_index || !read_end_report(data, size, r)) return 0;
        // The first report is the end's: a repeat changes nothing.
        if (g_reports_in & (1u << sender)) return 1;
        g_reports[sender] = r;
        g_reports_in = static_cast<uint8_t>(g_reports_in | (1u << sender));
        return 1;
    }
    // A part is taken only in the end exchange, and only from the host.
    if (!from_host || is_host || end_phase == 0) return 0;
    return lay_final_part(data, size) ? 1 : 0;
}

uint64_t final_state_hash() {
    uint64_t h[5];
    final_hashes(h);
    uint64_t all = FNV_START;
    for (uint64_t v : h) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        all = fnv(all, b, sizeof b);
    }
    return all;
}

std::string final_state_parts() {
    uint64_t h[5];
    final_hashes(h);
    char text[64];
    std::snprintf(text, sizeof text, "%08x %08x %08x %08x %08x", static_cast<uint32_t>(h[0]), static_cast<uint32_t>(h[1]),
                  static_cast<uint32_t>(h[2]), static_cast<uint32_t>(h[3]), static_cast<uint32_t>(h[4]));
    return text;
}

const std::vector<uint8_t>& laid_final_part(int32_t part) {
    static const std::vector<uint8_t> none;
    return part >= 0 && part < FINAL_TABLE_PARTS ? g_laid[part] : none;
}

void forget_dealt_parts() {
    g_parts_in = 0;
    final_table_taken = 0;
}

void reset_end_table() {
    for (end_report& r : g_reports) r = end_report{};
    for (std::vector<uint8_t>& b : g_laid) b.clear();
    final_counted_players = 0;
    g_reports_in = 0;
    g_parts_in = 0;
    final_table_taken = 0;
}
