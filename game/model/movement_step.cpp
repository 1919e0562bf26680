/** @file movement_step.cpp How far a moving figure steps in one tick. */
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement.h"
#include "game/model/movement_detail.h"
#include "game/model/terrain.h"
#include "vorlak/core/random.h"

using namespace movement_detail;

namespace movement_detail {

// The given slope is passed by address only for the length of init, where a non-null pointer means
// no measuring is needed.
step_rule::step_rule(int32_t side, int32_t slot, int32_t road_mode, int32_t slope) {
    init(side, slot, road_mode, &slope);
}

step_rule::step_rule(int32_t side, int32_t slot, int32_t road_mode, measure_slope) {
    init(side, slot, road_mode, nullptr);
}

// Works out everything the unit's figures share this tick and stores it in the fields that
// draw_by_chance and finish read. A rule therefore holds for one tick only: it goes stale once the
// clock, flags or position change.
void step_rule::init(int32_t side, int32_t slot, int32_t road_mode, const int32_t* given_slope) {
    // A bad reference becomes a fixed step of 0, so draw() returns without touching the random
    // sequence.
    if (!valid_unit_ref(side, slot)) {
        fixed_ = 0;
        has_fixed_ = true;
        return;
    }
    const unit_record& u = unit_table[side][slot];
    const bool commander = u.kind == UNIT_COMMANDER;
    const bool broken = u.formation == BROKEN;
    const bool computer = side_is_computer(side);
    const int32_t level = clamp(difficulty, 0, 3);
    // Only a commander's step depends on the unit after him: nobody else reads its record.
    const unit_record* next =
        commander && slot + 1 < UNITS_PER_SIDE ? &unit_table[side][slot + 1] : nullptr;
    const bool next_in_column = next != nullptr && next->kind != UNIT_NONE &&
                                next->kind != UNIT_COMMANDER &&
                                (next->formation == COLUMN || next->formation == CLOSE_COLUMN);
    const bool next_is_cavalry = next != nullptr && next->kind == UNIT_CAVALRY;

    // Counted in thirds of a map unit until finish divides by 3.
    int32_t step = 20;
    if (u.formation == COLUMN || u.formation == CLOSE_COLUMN ||
        (commander && (u.formation == 4 || u.formation == 5 || next_in_column))) {
        step = road_mode != 0 ? 20 * road_mode : 40;
    }
    if (!(u.flags & VISIBLE) && computer && elapsed_minutes > 15) {
        // A computer side's hidden columns hurry more on the harder levels.
        step += level * step / 4;
    }
    if (u.kind == UNIT_CAVALRY || (commander && next_is_cavalry)) step *= 2;
    if (u.kind == UNIT_ARTILLERY) step *= 2;
    base_ = step;
    hurry_draw_ = broken || (u.flags & HURRIED);
    skirmish_ = u.formation == SKIRMISH;
    broken_ = broken;
    roams_ = !has_destination(u) || (u.flags & FACING_ORDER);

    // Only a human side at level 0 escapes slope and marsh; a computer side feels them at every
    // level.
    const bool ground_slows = level != 0 || computer;
    // Commanders, and a human's men at the easiest level, never feel the slope.
    const bool slope_counts = !commander && ground_slows;
    const int32_t slope = given_slope ? *given_slope : (slope_counts ? front_slope(side, slot) : 0);
    uphill_ = slope > 0 && slope_counts;
    // Kept share in 36ths: slope 12 keeps 24/36, and from slope 24 upward it stays at 12/36, so a
    // climb never stops a figure.
    uphill_keep_ = 36 - clamp(slope, 0, 24);
    const uint8_t type = terrain_type_at(u.x, u.y);
    const uint8_t feature = terrain_feature_at(u.x, u.y);
    marsh_ = ground_slows && (type & 0x02) && (feature & 0x01);
    // Here the exemption is the other way round: at level 0 cover spares the computer side and
    // still slows the human one.
    cover_ = (type & 0x31) && !(u.flags & FALLING_BACK) && !broken && road_mode == 0 &&
             (level != 0 || !computer);
    cover_halves_ = !computer && !(u.flags & CLOSING);
    cover_battery_ = u.kind == UNIT_ARTILLERY;
    oblique_ = (u.flags & OBLIQUE) && !computer;
    commander_triples_ = commander && (!(u.flags & IDLE) || broken);
    // The clock term spreads the rounding of the division over successive ticks.
    clock_term_ = ((game_clock % 3) + 3) % 3;
    small_step_skipped_ = ((slot + game_clock) & 1) != 0;

    // Must come last, since finish reads the fields set above.
    if (!hurry_draw_ && !skirmish_ && !broken_) {
        fixed_ = finish(base_);
        has_fixed_ = true;
    }
}

int32_t step_rule::draw_by_chance() const {
    int32_t step = base_;
    // A broken unit draws twice, and the second range is built on the step the first has already
    // lengthened, so the order of the draws matters.
    if (hurry_draw_) step += vorlak::random_range(0, 2 * step);
    if (skirmish_ || broken_) {
        if (skirmish_) {
            step += vorlak::random_range(0, step);
        } else {
            step += vorlak::random_range(0, 2 * step);
        }
        if (roams_) step *= 4;
    }
    return finish(step);
}

// Each reduction rounds before the next, so their order affects the result. A human column of 40
// on slope 12 in cover goes 40, 26, 13, then gives 4, 4 and 5 over three ticks.
int32_t step_rule::finish(int32_t step) const {
    if (uphill_) step = uphill_keep_ * step / 36;
    if (marsh_) step = (step + 1) / 2;
    if (cover_) {
        if (cover_halves_) {
            step = (step + 1) / 2;
        } else {
            step = (2 * step + 2) / 3;
        }
        if (cover_battery_) step /= 2;
    }
    if (oblique_) step = (2 * step + 2) / 3;
    if (commander_triples_) step *= 3;
    step = (step + clock_term_) / 3;
    // Tiny steps are doubled, raised to at least 3 and taken every other tick; a 2 becomes 4 on
    // alternate ticks. Adding the slot to the clock makes neighbouring slots move on opposite
    // ticks.
    if (step < 3) {
        step *= 2;
        if (small_step_skipped_) return 0;
        if (step < 3) step = 3;
    }
    return step;
}

// Builds a whole rule for a single draw; for many figures of one unit, keep one step_rule and call
// draw() repeatedly.
int32_t step_size_with_slope(int32_t side, int32_t slot, int32_t road_mode, int32_t slope) {
    return step_rule(side, slot, road_mode, slope).draw();
}

}  // namespace movement_detail

int32_t figure_step_size(int32_t side, int32_t slot, int32_t road_mode) {
    return step_size_with_slope(side, slot, road_mode, front_slope(side, slot));
}
