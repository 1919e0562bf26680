/** @file battle_awards.cpp Counting the three battle awards over the unit tables. */
#include "game/shell/battle_awards.h"

#include "game/model/battle_tables.h"

namespace {

int64_t initial_of(int32_t side, const unit_record& u) {
    if (u.strength_index < 0 || u.strength_index >= OOB_LINE_COUNT) return u.men;
    return initial_strength[side][u.strength_index];
}

/// Men lost, weighted: three for a gunner, two for a trooper.
int64_t weighted_losses(int32_t side, const unit_record& u) {
    const int64_t lost = initial_of(side, u) - u.men;
    return u.kind == UNIT_ARTILLERY ? 3 * lost : u.kind == UNIT_CAVALRY ? 2 * lost : lost;
}

int64_t inflicted_of(const unit_record& u) { return u.kind == UNIT_COMMANDER ? 0 : u.casualties_inflicted; }

void consider(battle_award& a, int32_t side, int32_t slot, int64_t value, int64_t floor) {
    // Strictly larger: the first unit in side and slot order keeps a tie.
    if (value <= floor) return;
    if (a.side < 0 || value > a.value) a = {side, slot, value};
}

}  // namespace

int32_t brigade_commander_of(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return -1;
    for (int32_t s = slot; s >= 0; --s)
        if (unit_table[side][s].is_used() && unit_table[side][s].kind == UNIT_COMMANDER) return s;
    return -1;
}

battle_award_set compute_battle_awards() {
    battle_award_set set;
    for (int32_t side = 0; side < SIDE_COUNT; ++side) {
        if (difficulty <= 0 && side != player_side) continue;
        int32_t brigade = 0;
        int64_t brigade_sum = 0;
        bool brigade_open = false;
        auto close_brigade = [&] {
            if (brigade_open) consider(set.award[1], side, brigade, brigade_sum, -9999);
        };
        for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            if (!u.is_used()) continue;
            if (u.kind == UNIT_COMMANDER) {
                close_brigade();
                brigade = slot;
                brigade_sum = 0;
                brigade_open = true;
                continue;
            }
            const int64_t losses = weighted_losses(side, u);
            const int64_t inflicted = inflicted_of(u);
            consider(set.award[0], side, slot, inflicted - losses, 0);
            if (u.kind == UNIT_INFANTRY) {
                // A line's strength from a file may be anything the reader let through: a
                // share of no men at all is no share.
                const int64_t divisor = initial_of(side, u) + 1;
                if (losses < inflicted && divisor > 0)
                    consider(set.award[2], side, slot, (inflicted + losses) * 100 / divisor, 0);
                brigade_sum += inflicted - losses;
                brigade_open = true;  // regiments before any commander count for slot 0
            }
        }
        close_brigade();
    }
    return set;
}
