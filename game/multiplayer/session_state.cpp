/** @file session_state.cpp The game's player table and masks of a network game. */
#include "game/multiplayer/session_state.h"

#include "game/battle/battle_schedule.h"

#include <cstring>
#include <utility>

game_player_entry game_player_table[MAX_PLAYERS];
int32_t player_count = 0;
uint32_t host_player_id = 0;
int32_t is_host = 0;
uint8_t ready_mask = 0, side_mask = 0, barrier_mask = 0;
uint8_t start_side_mask = 0;
uint8_t player_difficulty[MAX_PLAYERS] = {};
char opponent_name[32] = "Opponent";
int32_t multiplayer_battle_running = 0;
int32_t setup_running = 0, setup_host_gone = 0;
int32_t own_ready = 0, wished_side = 0, own_difficulty = 2, barrier_step = 0, kicked = 0, setup_screen_active = 0;
int32_t side_chosen = 0;
int32_t objective_count = 0;
uint32_t voice_group = 0;
int32_t difficulty_locked = 0;
const game_link* active_link = nullptr;

namespace {

/// The players this machine saw leave the session since it joined (the last ones kept):
/// a client that takes the host's players must tell them from those it has not heard join.
constexpr int32_t LEFT_KEPT = 32;
uint32_t g_left[LEFT_KEPT] = {};
int32_t g_left_count = 0;

void note_left(uint32_t id) {
    if (seen_leaving(id)) return;
    g_left[g_left_count % LEFT_KEPT] = id;
    ++g_left_count;
}

}  // namespace

bool seen_leaving(uint32_t id) {
    const int32_t n = g_left_count < LEFT_KEPT ? g_left_count : LEFT_KEPT;
    for (int32_t i = 0; i < n; ++i)
        if (g_left[i] == id && id != 0) return true;
    return false;
}

uint8_t insert_mask_bit(uint8_t mask, int32_t c) {
    if (c < 0 || c > 7) return mask;
    const uint32_t low = mask & ((1u << c) - 1u);
    const uint32_t high = (static_cast<uint32_t>(mask) >> c) << (c + 1);
    return static_cast<uint8_t>((low | high) & 0xFFu);
}

uint8_t remove_mask_bit(uint8_t mask, int32_t i) {
    if (i < 0 || i > 7) return mask;
    const uint32_t low = mask & ((1u << i) - 1u);
    const uint32_t high = (static_cast<uint32_t>(mask) >> (i + 1)) << i;
    return static_cast<uint8_t>(low | high);
}

void clear_game_players() {
    for (game_player_entry& e : game_player_table) e = {};
    player_count = 0;
    g_left_count = 0;
}

void sort_players_by(uint32_t host_id, uint32_t own_id) {
    const int32_t n = player_count;
    for (int32_t i = 1; i < n; ++i)
        if (game_player_table[i].id == host_id && host_id != 0) {
            std::swap(game_player_table[0], game_player_table[i]);
            break;
        }
    for (int32_t i = 1; i < n; ++i) {
        int32_t m = i;
        for (int32_t j = i + 1; j < n; ++j)
            if (game_player_table[j].id < game_player_table[m].id) m = j;
        if (m != i) std::swap(game_player_table[i], game_player_table[m]);
    }
    local_player_index = n;
    for (int32_t i = 0; i < n; ++i)
        if (game_player_table[i].id == own_id) local_player_index = i;
}

void sort_players() {
    if (!active_link) return;
    sort_players_by(active_link->host_id(), active_link->own_id());
}

int32_t player_index_of(uint32_t id) {
    if (id == 0) return -1;
    for (int32_t i = 0; i < player_count; ++i)
        if (game_player_table[i].id == id) return i;
    return -1;
}

uint32_t current_host_id() {
    const uint32_t linked = active_link ? active_link->host_id() : 0;
    return linked != 0 ? linked : host_player_id;
}

int32_t current_host_index() { return player_index_of(current_host_id()); }

int32_t add_game_player(uint32_t id, uint32_t host_id, uint32_t own_id) {
    // A ninth player has no place in any table: he is ignored.
    if (id == 0 || player_count >= MAX_PLAYERS || player_index_of(id) >= 0) return -1;
    game_player_table[player_count].id = id;
    game_player_table[player_count].spare = 0;
    ++player_count;
    sort_players_by(host_id, own_id);
    const int32_t c = player_index_of(id);
    if (c < 0) return -1;
    ready_mask = insert_mask_bit(ready_mask, c);
    side_mask = insert_mask_bit(side_mask, c);
    barrier_mask = insert_mask_bit(barrier_mask, c);
    // The difficulties travel by index too: they move with their players.
    for (int32_t k = MAX_PLAYERS - 1; k > c; --k) player_difficulty[k] = player_difficulty[k - 1];
    player_difficulty[c] = 2;
    return c;
}

int32_t remove_game_player(uint32_t id, uint32_t host_id, uint32_t own_id) {
    const int32_t i = player_index_of(id);
    if (i < 0) return -1;
    note_left(id);
    ready_mask = remove_mask_bit(ready_mask, i);
    side_mask = remove_mask_bit(side_mask, i);
    if (multiplayer_battle_running) {
        // Every index stays as it was. The sides are read from the deal fixed at the start
        // (start_side_mask), which no leave moves: the players after him keep their sides
        // on every machine, whenever each one heard him go.
        player_table[i].flags |= PLAYER_DROPPED;
        return i;
    }
    for (int32_t k = i; k + 1 < player_count; ++k) {
        game_player_table[k] = game_player_table[k + 1];
        player_difficulty[k] = player_difficulty[k + 1];
    }
    game_player_table[player_count - 1] = {};
    --player_count;
    sort_players_by(host_id, own_id);
    return i;
}

bool take_host_player_order(const uint32_t* ids, int32_t count, uint32_t own_id) {
    if (count < 1 || count > MAX_PLAYERS) return false;
    bool own_there = false;
    for (int32_t i = 0; i < count; ++i) own_there = own_there || ids[i] == own_id;
    if (!own_there) return false;
    game_player_entry table[MAX_PLAYERS] = {};
    uint32_t flags[MAX_PLAYERS] = {};
    int32_t clocks[MAX_PLAYERS];
    for (int32_t i = 0; i < MAX_PLAYERS; ++i) clocks[i] = -1;
    for (int32_t i = 0; i < count; ++i) {
        table[i].id = ids[i];
        const int32_t was = player_index_of(ids[i]);
        // A player this machine already saw leave is in the host's battle as one who left.
        // One it has not heard join yet (the host's word of him is late here) plays like the
        // others: he is waited for until heard, and his join, when it comes, changes nothing.
        flags[i] = was >= 0 ? player_table[was].flags : seen_leaving(ids[i]) ? PLAYER_DROPPED : 0u;
        if (was >= 0) clocks[i] = player_last_clock[was];
    }
    for (int32_t i = 0; i < MAX_PLAYERS; ++i) {
        game_player_table[i] = table[i];
        player_table[i].flags = flags[i];
        player_last_clock[i] = clocks[i];
    }
    player_count = count;
    local_player_index = player_index_of(own_id);
    return true;
}
