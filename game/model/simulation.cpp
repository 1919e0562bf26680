/** @file simulation.cpp The per-tick step of both sides. */
#include "game/model/simulation.h"

#include "game/model/battle_tables.h"
#include "game/model/movement.h"

int32_t sim_stepped = 0;
unit_decide_fn unit_decide_step = nullptr;
plan_side_fn side_plan_step = nullptr;

void update_all_units(int32_t side) {
    sim_stepped = 1;
    for (int32_t s = 0; s < SIDE_COUNT; ++s) {
        if (side != -1 && side != s) {
            continue;
        }
        for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            // A unit emptied by its own decision (or by a melee of a unit before it) is
            // not visited again.
            if (unit_table[s][slot].kind == UNIT_NONE) {
                continue;
            }
            unit_move_tick(s, slot);
            if (((game_clock ^ slot) & 7) == 0 && unit_table[s][slot].kind != UNIT_NONE &&
                unit_decide_step != nullptr) {
                unit_decide_step(s, slot);
            }
        }
        if (side_is_computer(s) && side_plan_step != nullptr) {
            side_plan_step(s);
        }
    }
}
