/** @file multiplayer_game_messages.cpp Fuzz target: the game message decoder with arbitrary bytes from the host and from a client, and what it accepts applied to a battle on the host and on a client. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/setup_state.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr uint32_t HOST_ID = 0x100, PLAYERS = 3;

// A session that sends nowhere and receives nothing: only apply_game_message brings input.
uint32_t link_send(const void*, int32_t, uint32_t, uint32_t) { return 1; }
const uint8_t* link_receive(uint32_t*, int32_t*) { return nullptr; }
uint32_t link_host() { return HOST_ID; }
uint32_t g_own = HOST_ID;
uint32_t link_own() { return g_own; }
const char* link_name(uint32_t) { return "Peer"; }
int32_t link_connected() { return 1; }
const game_link g_link = {link_send, link_receive, link_host, link_own, link_name, link_connected};

/// A running network battle of three players seen from `local`: a unit of each kind on
/// both sides, two valued places, the clock mid-battle.
void load_battle(int32_t local) {
    g_own = HOST_ID + static_cast<uint32_t>(local);
    clear_game_players();
    for (uint32_t i = 0; i < PLAYERS; ++i) add_game_player(HOST_ID + i, HOST_ID, g_own);
    is_host = local == 0;
    host_player_id = HOST_ID;
    players_at_start = PLAYERS;
    multiplayer_battle_running = 1;
    network_mode = 1;
    active_link = &g_link;
    for (int32_t i = 0; i < MAX_PLAYERS; ++i) {
        player_table[i] = player_record{};
        player_table[i].side = i < static_cast<int32_t>(PLAYERS) ? i % 2 : -1;
        player_last_clock[i] = -1;
    }
    clear_unit_tables();
    clear_place_table();
    reset_unit_sync();
    for (int32_t side = 0; side < SIDE_COUNT; ++side)
        for (uint8_t kind = UNIT_COMMANDER; kind <= UNIT_CAVALRY; ++kind) {
            unit_record& u = unit_table[side][kind];
            u.kind = kind;
            u.id = 0x111 * (kind + 1);
            u.men = kind == UNIT_COMMANDER ? 1 : 400;
            u.x = 1000 + 100 * kind;
            u.y = 2000 + 100 * side;
            u.owner_player = static_cast<uint8_t>(side);
            u.command_index = -1;
            std::snprintf(u.name, sizeof u.name, "Unit %d", kind);
        }
    for (int32_t p : {3, 9}) {
        place_table[p].x = 500 * p;
        place_table[p].y = 700;
        place_table[p].value = 5;
        place_table[p].owner = NO_OWNER;
    }
    scenario_number = 4;
    scenario_flags = 0;
    scenario_start_minute = 9 * 60;
    scenario_end_minute = 11 * 60;
    game_clock = 10 * 60 * TICKS_PER_MINUTE;
    battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    battle_end_code = 0;
    battle_ended = 0;
    end_phase = 0;
    battle_mode_flags |= 0x20;
}

/// What a peer can never do to a battle, whatever it sends.
void check_battle() {
    check(game_clock >= 0 && game_clock <= MAX_BATTLE_TICK);
    check(battle_deadline >= 0 && battle_deadline <= MAX_BATTLE_TICK);
    check(scenario_end_minute >= 0 && scenario_end_minute <= MAX_BATTLE_MINUTE);
    for (const place_record& p : place_table) check(p.owner < SIDE_COUNT || p.owner == NO_OWNER);
    for (const auto& side : unit_table)
        for (const unit_record& u : side) check(!u.is_used() || u.owner_player < MAX_PLAYERS);
    check(game_speed >= 0 && game_speed <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const message_source from : {message_source{5, 5}, message_source{6, 5}}) {
        game_message out;
        if (decode_game_message(data, size, from, out) != vorlak::OK) continue;
        // Whatever is accepted must encode to a message the decoder accepts again and that
        // reads back to the same bytes: accepted values are always within their ranges.
        std::vector<uint8_t> bytes = encode_game_message(out);
        check(!bytes.empty());
        game_message again;
        check(decode_game_message(bytes.data(), bytes.size(), from, again) == vorlak::OK);
        check(encode_game_message(again) == bytes);
    }
    // The same bytes applied to a battle: on the host from a client, on a client from the
    // host and from another client, in the battle and in both phases of its end.
    if (size == 0) return 0;
    for (const int32_t local : {0, 1}) {
        for (const int32_t phase : {0, 1, 2}) {
            for (const uint32_t sender : {HOST_ID, HOST_ID + 1, HOST_ID + 2}) {
                if (sender == HOST_ID + static_cast<uint32_t>(local)) continue;
                load_battle(local);
                end_phase = phase;
                apply_game_message(sender, data, size);
                check_battle();
            }
        }
    }
    end_phase = 0;
    active_link = nullptr;
    network_mode = 0;
    return 0;
}
