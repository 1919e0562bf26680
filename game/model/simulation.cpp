/** @file simulation.cpp The per-tick step of both sides. */
#include "game/model/simulation.h"

#include "game/model/battle_tables.h"
#include "game/model/movement.h"
#include "game/model/side_plan.h"
#include "game/model/survey.h"

int32_t sim_stepped = 0;
// Every unit takes its decisions on its phase (tests may swap them out).
unit_decide_fn unit_decide_step = unit_decide;
// The computer opponent plans every side that no human plays (tests may swap it out).
plan_side_fn side_plan_step = plan_side;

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
