/** @file unit_animation.cpp Taking the figures' animation state from the tables after each simulation step. */
#include "game/battle/unit_animation.h"

#include <cstring>

unit_animation_record unit_animation[SIDE_COUNT][UNITS_PER_SIDE];
int32_t unit_animation_clock = -1;

void invalidate_unit_animation() {
    // Phases, flashes and limbers of units that stood in these slots before say nothing
    // about the battle now loaded: every figure starts again from what the tables say.
    std::memset(unit_animation, 0, sizeof unit_animation);
    unit_animation_clock = -1;
}

void take_unit_animation() {
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            unit_animation_record& a = unit_animation[side][slot];
            for (int i = 0; i < FIGURE_SLOTS; ++i) {
                const uint8_t pose = u.figure_state[i] & FIGURE_POSE_MASK;
                // A moving figure keeps its own place in the march or run cycle; any other
                // pose is taken as the simulation set it.
                const bool cycling = (pose < 6 && a.phase[i] < 6) || (pose >= 6 && pose < 12 && a.phase[i] >= 6 && a.phase[i] < 12);
                if (!cycling) a.phase[i] = pose;
                const uint8_t counter = (u.figure_anim[i] >> 4) & 7;
                // A counter at 7 is a shot of this step: the flash starts again. Otherwise
                // the view runs its own countdown frame by frame.
                if (counter == 7) {
                    a.flash[i] = 7;
                    a.sounded[i] = 0;
                }
            }
            a.limber = u.kind == UNIT_ARTILLERY ? (u.formation == 3 ? 3 : (u.limber_count() & 3)) : 0;
        }
    unit_animation_clock = game_clock;
}
