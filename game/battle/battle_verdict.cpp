/** @file battle_verdict.cpp The battle report's reckoning: losses, objectives, committed reserves, points and the verdict. */
#include "game/battle/battle_verdict.h"

#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/reserves.h"
#include "game/model/geometry.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

int32_t victory_state = -1;
int32_t battle_winner = -1;
int32_t victory_level = 0;
int32_t lowest_difficulty = 0;
int32_t final_table_taken = 0;
uint8_t final_counted_players = 0;

namespace {

constexpr uint32_t CAPTURED = 0x2000000;
constexpr uint32_t RESERVE_BITS = 0x40000000 | 0x20000;
constexpr uint32_t CLEARS_RESERVE_VALUE = 0x2000;

/// The tally the report counts: this machine's own in single play, else the mean of the
/// copies of the players the final table counts (before it, of those still in the battle).
void report_tally(battle_reckoning& r) {
    if (network_mode == 0 && battle_ended == 0) {
        std::memcpy(r.tally, battle_tally, sizeof r.tally);
        return;
    }
    // Until the machines hold one final table the own copy follows the own tally; the dealt
    // copy is the one every machine counts, and this machine's differs from it under loss.
    // A player who went back to the battle alone after it (no network game any more) fights
    // on: his copy follows what he does again.
    const bool dealt = final_table_taken && network_mode != 0;
    if (!dealt && local_player_index >= 0 && local_player_index < MAX_PLAYERS)
        std::memcpy(player_table[local_player_index].tally, battle_tally, sizeof battle_tally);
    std::memset(r.tally, 0, sizeof r.tally);
    const int players = clamp(players_at_start, 1, MAX_PLAYERS);
    int live = 0;
    const bool named = dealt && final_counted_players != 0;
    for (int p = 0; p < players; ++p) {
        if (named ? !((final_counted_players >> p) & 1u) : (player_table[p].flags & PLAYER_DROPPED) != 0) continue;
        ++live;
        for (int s = 0; s < SIDE_COUNT; ++s)
            for (int k = 0; k < TALLY_KINDS; ++k)
                for (int c = 0; c < TALLY_COLUMNS; ++c) r.tally[s][k][c] += player_table[p].tally[s][k][c];
    }
    if (live == 0) {
        std::memcpy(r.tally, battle_tally, sizeof r.tally);
        return;
    }
    for (auto& side : r.tally)
        for (auto& kind : side)
            for (int32_t& v : kind) v /= live;
}

/// Counts a lost unit and keeps its kind for the report's icons (an emptied slot's as foot).
void count_lost(battle_reckoning& r, int s, uint8_t kind) {
    if (r.lost_units[s] < 16) r.lost_kinds[s][r.lost_units[s]] = kind <= UNIT_CAVALRY ? kind : UNIT_INFANTRY;
    ++r.lost_units[s];
}

void count_units(battle_reckoning& r) {
    for (int s = 0; s < SIDE_COUNT; ++s) {
        for (const unit_record& u : unit_table[s]) {
            if (!u.is_used()) {
                if (u.flags & CAPTURED) count_lost(r, s, u.kind);  // emptied by its capture
                continue;
            }
            if (u.flags & CAPTURED) count_lost(r, s, u.kind);
            if (u.flags & RESERVE_BITS) continue;
            if (u.kind <= UNIT_CAVALRY) r.men[s][u.kind] += u.men;
            if (u.kind != UNIT_INFANTRY) continue;
            if (u.men < 20) count_lost(r, s, u.kind);
            if (u.formation != 3)
                r.effective[s] += (u.morale - u.stress) * u.men / clamp(u.morale, 10, 999);
        }
    }
}

void count_objectives(int32_t mode, battle_reckoning& r) {
    const int32_t minute = game_clock / TICKS_PER_MINUTE;
    const bool opening = (battle_mode_flags & 8) && minute - scenario_start_minute <= 15;
    if (opening && mode != 1) return;
    int32_t highest = 0;
    for (const place_record& p : place_table)
        if (p.x != -1 && p.value > highest) highest = p.value;
    for (const place_record& p : place_table) {
        if (p.x == -1 || p.value == 0 || p.owner > 1) continue;
        r.objective_value[p.owner] += p.value;
        if (p.value == highest) r.key_value[p.owner] += p.value;
    }
}

void count_reserves(battle_reckoning& r) {
    for (int s = 0; s < SIDE_COUNT; ++s)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            int16_t* value = reserve_value_of(s, slot);
            if (value == nullptr) continue;
            const unit_record& u = unit_table[s][slot];
            if (u.flags & CLEARS_RESERVE_VALUE) *value = 0;
            if (!(u.flags & 0x40000000) && *value > 0) r.reserve_cost[s] += *value;
        }
}

}  // namespace

int32_t victory_level_of(int32_t u, int32_t c) {
    const int64_t U = u, C = c;
    if (U > C) return U > 2 * C ? 3 : (2 * U > 3 * C ? 2 : 1);
    return C > 2 * U ? -3 : (2 * C > 3 * U ? -2 : -1);
}

void reckon_battle(int32_t mode, battle_reckoning& r) {
    std::memset(&r, 0, sizeof r);
    report_tally(r);
    for (int s = 0; s < SIDE_COUNT; ++s)
        for (int k = 1; k <= 3; ++k) r.losses[s][k] = r.tally[s][k][1] + r.tally[s][k][2] + r.tally[s][k][3];
    count_units(r);
    count_objectives(mode, r);
    count_reserves(r);
    for (int s = 0; s < SIDE_COUNT; ++s)
        r.loss_points[s] = r.losses[s][1] + 3 * r.losses[s][2] + 2 * r.losses[s][3];
    for (int s = 0; s < SIDE_COUNT; ++s)
        r.points[s] = r.loss_points[1 - s] + 100 * r.objective_value[s] - r.reserve_cost[s];
}

int32_t evaluate_battle_report(int32_t mode) {
    victory_state = -1;
    battle_reckoning r;
    reckon_battle(mode, r);
    const int32_t result =
        (game_clock >= battle_deadline && network_mode == 0 && battle_ended == 0) ? 0 : 1;
    const int32_t u = r.points[0], c = r.points[1];
    score_margin = player_side == 1 ? c - u : u - c;
    if (minutes_to_end < elapsed_minutes) {
        if (u > c && r.objective_value[1] == 0 && 2 * r.effective[1] < r.effective[0])
            victory_state = 2 * static_cast<int64_t>(c) < u ? 2 : 0;
        if (c > u && r.objective_value[0] == 0 && 2 * r.effective[0] < r.effective[1])
            victory_state = 2 * static_cast<int64_t>(u) < c ? 3 : 1;
    }
    if (r.key_value[1] > r.key_value[0])
        battle_winner = 1;
    else if (r.key_value[0] > r.key_value[1])
        battle_winner = 0;
    else if (campaign_next_scenario[2] == -1)
        battle_winner = u <= c ? 1 : 0;
    else
        battle_winner = -1;
    if (mode != 1) return result;

    victory_level = victory_level_of(u, c);
    // The places and commanders of this battle, for the next random battle of a campaign.
    int n = 0;
    for (int i = 0; i < PLACE_COUNT && n < 8; ++i)
        if (place_table[i].value > 0) used_objectives[n++] = i;
    for (; n < 8; ++n) used_objectives[n] = -1;
    for (int s = 0; s < SIDE_COUNT; ++s) {
        int k = 0;
        for (const unit_record& unit : unit_table[s])
            if (k < 32 && unit.kind == UNIT_COMMANDER && (unit.id & 0xF) != 0) used_forces[s][k++] = unit.id;
        for (; k < 32; ++k) used_forces[s][k] = -1;
    }
    return result;
}
