/** @file movement_step_test.cpp How far a figure steps: kind, formation, ground, roads, difficulty and the clock. */
#include <gtest/gtest.h>

#include "game/model/movement.h"
#include "game/model/movement_detail.h"
#include "simulation_fixture.h"

namespace {

// Checks figure_step_size and movement_detail::step_rule, which give the distance a figure
// advances in one tick. Hand-worked rows drive figure_step_size through shared globals such as
// difficulty, human_side_mask and game_clock, and a sweep over seeds bounds the steps that depend
// on chance. plain_step restates the rules in one function and is the reference step_rule must
// match, in steps and in random numbers consumed. The last tests lay a ramp in height_grid and
// check how front_slope feeds those steps.
constexpr int32_t STEP_X = 8448;  // centre of cell (16, 16)
constexpr int32_t STEP_Y = 8448;

struct step_case {
    const char* what;
    int kind;
    int formation;
    uint32_t flags;
    uint8_t type;
    uint8_t feature;
    int road_mode;
    int level;          // difficulty
    bool human;         // side 0 played by a human
    int32_t clock;
    int32_t minutes;    // elapsed_minutes
    int next_kind;      // kind in the next slot, -1 none
    int next_formation;
    int expected;
    // Stands last with a default so that the other rows can leave it out. The melee row needs 80:
    // its flag 0x40 draws from twice the step of 40, and a draw of 0 keeps the 40, which woods cut
    // to 82 / 3 = 27 and the final division to 9.
    int32_t zero_draw = 0;  // span of a first draw the case needs to come up 0
};

// Expected steps worked out by hand from the movement rules (base, kind and formation
// factors, ground, difficulty, then (step + clock mod 3) / 3 and the small-step rule).
const step_case STEP_CASES[] = {
    {"line on open ground", UNIT_INFANTRY, 1, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 6},
    {"column", UNIT_INFANTRY, 0, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 13},
    {"close column", UNIT_INFANTRY, 4, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 13},
    {"cavalry column", UNIT_CAVALRY, 0, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 26},
    {"cavalry line", UNIT_CAVALRY, 1, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 13},
    {"limbered battery", UNIT_ARTILLERY, 0, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 26},
    {"battery in line", UNIT_ARTILLERY, 1, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 13},
    {"column on a road", UNIT_INFANTRY, 0, 0, 0, 0, 3, 2, true, 0, 0, -1, 0, 20},
    {"column on a sunken road", UNIT_INFANTRY, 0, 0, 0, 0, 2, 2, true, 0, 0, -1, 0, 13},
    {"marsh slows at difficulty 2", UNIT_INFANTRY, 0, 0, 0x02, 0x01, 0, 2, true, 0, 0, -1, 0, 6},
    {"marsh ignored by a human at 0", UNIT_INFANTRY, 0, 0, 0x02, 0x01, 0, 0, true, 0, 0, -1, 0, 13},
    {"marsh slows the computer at 0", UNIT_INFANTRY, 0, 0, 0x02, 0x01, 0, 0, false, 0, 0, -1, 0, 6},
    {"type bit without feature is open", UNIT_INFANTRY, 0, 0, 0x02, 0x00, 0, 2, true, 0, 0, -1, 0, 13},
    {"woods halve a human column", UNIT_INFANTRY, 0, 0, 0x10, 0, 0, 2, true, 0, 0, -1, 0, 6},
    {"woods cost the computer a third", UNIT_INFANTRY, 0, 0, 0x10, 0, 0, 2, false, 0, 0, -1, 0, 9},
    {"woods ignored by the computer at 0", UNIT_INFANTRY, 0, 0, 0x10, 0, 0, 0, false, 0, 0, -1, 0, 13},
    {"woods still slow a human at 0", UNIT_INFANTRY, 0, 0, 0x10, 0, 0, 0, true, 0, 0, -1, 0, 6},
    {"human closing to melee in woods", UNIT_INFANTRY, 0, 0x40, 0x10, 0, 0, 2, true, 0, 0, -1, 0, 9, 80},
    {"a road through woods", UNIT_INFANTRY, 0, 0, 0x10, 0, 3, 2, true, 0, 0, -1, 0, 20},
    {"battery in woods halves again", UNIT_ARTILLERY, 0, 0, 0x10, 0, 0, 2, true, 0, 0, -1, 0, 6},
    {"human oblique", UNIT_INFANTRY, 0, 0x2, 0, 0, 0, 2, true, 0, 0, -1, 0, 9},
    {"computer oblique", UNIT_INFANTRY, 0, 0x2, 0, 0, 0, 2, false, 0, 0, -1, 0, 13},
    {"busy commander", UNIT_COMMANDER, 1, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 20},
    {"idle commander", UNIT_COMMANDER, 1, 0x4, 0, 0, 0, 2, true, 0, 0, -1, 0, 6},
    {"commander of a road column", UNIT_COMMANDER, 4, 0, 0, 0, 0, 2, true, 0, 0, -1, 0, 40},
    {"commander before cavalry", UNIT_COMMANDER, 1, 0x4, 0, 0, 0, 2, true, 0, 0, UNIT_CAVALRY, 1, 13},
    {"commander before a column", UNIT_COMMANDER, 1, 0x4, 0, 0, 0, 2, true, 0, 0, UNIT_INFANTRY, 0, 13},
    {"hidden computer column late", UNIT_INFANTRY, 0, 0, 0, 0, 0, 3, false, 0, 16, -1, 0, 23},
    {"seen computer column late", UNIT_INFANTRY, 0, 0x80, 0, 0, 0, 3, false, 0, 16, -1, 0, 13},
    {"hidden computer column early", UNIT_INFANTRY, 0, 0, 0, 0, 0, 3, false, 0, 15, -1, 0, 13},
    {"hidden human column late", UNIT_INFANTRY, 0, 0, 0, 0, 0, 3, true, 0, 16, -1, 0, 13},
    {"clock term 1", UNIT_INFANTRY, 1, 0, 0, 0, 0, 2, true, 1, 0, -1, 0, 7},
    {"clock term 2", UNIT_INFANTRY, 1, 0, 0, 0, 0, 2, true, 2, 0, -1, 0, 7},
    {"clock term 0 again", UNIT_INFANTRY, 1, 0, 0, 0, 0, 2, true, 3, 0, -1, 0, 6},
    // Small steps: doubled, at least 3, and only on every other tick.
    {"small step, even tick", UNIT_INFANTRY, 1, 0, 0x12, 0x01, 0, 2, true, 0, 0, -1, 0, 3},
    {"small step, odd tick", UNIT_INFANTRY, 1, 0, 0x12, 0x01, 0, 2, true, 1, 0, -1, 0, 0},
    {"small step doubled", UNIT_INFANTRY, 1, 0, 0x12, 0x01, 0, 2, true, 2, 0, -1, 0, 4},
    {"small step, odd tick again", UNIT_INFANTRY, 1, 0, 0x12, 0x01, 0, 2, true, 3, 0, -1, 0, 0},
    {"small step, even tick again", UNIT_INFANTRY, 1, 0, 0x12, 0x01, 0, 2, true, 4, 0, -1, 0, 4},
};

class StepSizes : public simulation_fixture, public ::testing::WithParamInterface<step_case> {};

TEST_P(StepSizes, MatchTheRules) {
    const step_case& c = GetParam();
    difficulty = c.level;
    human_side_mask = c.human ? 1 : 0;
    player_side = 0;
    game_clock = c.clock;
    elapsed_minutes = c.minutes;
    const int slot = add_unit(0, c.kind, STEP_X, STEP_Y, 400, 0x111, 0, c.formation);
    // The follower must land in the slot right after the first unit, because a commander's step
    // looks at slot + 1 for cavalry or a column.
    if (c.next_kind >= 0) add_unit(0, c.next_kind, STEP_X + 600, STEP_Y, 400, 0x111, 0, c.next_formation);
    unit(0, slot).flags = c.flags;
    unit(0, slot).dest_x = STEP_X;
    unit(0, slot).dest_y = STEP_Y - 4000;
    set_cell(STEP_X, STEP_Y, c.type, c.feature, 0);
    // Seeding comes right before the call, so that the draw prepared here is the first one the
    // step takes.
    if (c.zero_draw != 0) vorlak::random_seed(seed_for_draws({{c.zero_draw, 0}}));
    EXPECT_EQ(figure_step_size(0, slot, c.road_mode), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, StepSizes, ::testing::ValuesIn(STEP_CASES));

TEST_F(simulation_fixture, SkirmishersAndBrokenUnitsStepByChance) {
    human_side_mask = 1;
    const int slot = add_unit(0, UNIT_INFANTRY, STEP_X, STEP_Y, 400, 0x111, 0, 2);
    unit_record& u = unit(0, slot);
    // Bounds come from the smallest and largest draws, divided by 3 with the clock term at 0.
    // Broken troops start at 20, a first draw below 40 brings at most 59, a second below 118 at
    // most 176, so the step ends at 58 or less.
    struct chance_case {
        int formation;
        bool destination;
        int lowest;
        int highest;
    };
    // Skirmish order adds up to one step, broken up to twice and twice again; without a
    // destination both go four times as far.
    const chance_case cases[] = {
        {2, true, 20 / 3, 39 / 3},
        {2, false, 80 / 3, 156 / 3},
        {3, true, 20 / 3, 176 / 3},
    };
    for (const chance_case& c : cases) {
        u.formation = static_cast<uint8_t>(c.formation);
        u.dest_x = c.destination ? STEP_X : -1;
        u.dest_y = STEP_Y - 4000;
        int lowest = 1000;
        int highest = -1;
        for (uint32_t seed = 1; seed < 400; ++seed) {
            vorlak::random_seed(seed * 7919);
            game_clock = 0;
            const int step = figure_step_size(0, slot, 0);
            lowest = std::min(lowest, step);
            highest = std::max(highest, step);
        }
        EXPECT_GE(lowest, c.lowest) << "formation " << c.formation;
        EXPECT_LE(highest, c.highest) << "formation " << c.formation;
        // The bounds alone would also pass if each seed gave the same step. Skirmishers with a
        // destination range from 6 to 13, so lowest and highest must differ by more than 3.
        EXPECT_GT(highest - lowest, (c.highest - c.lowest) / 2) << "the draw must spread the steps";
    }
}

// The step rules as one plain function, each figure asking afresh: what the movement tick
// did for every stepping figure before it worked out a unit's rule once a tick.
int32_t plain_step(int32_t side, int32_t slot, int32_t road_mode, int32_t slope) {
    const unit_record& u = unit_table[side][slot];
    const bool commander = u.kind == UNIT_COMMANDER;
    const bool broken = u.formation == 3;
    const bool computer = side_is_computer(side);
    const int32_t level = clamp(difficulty, 0, 3);
    // The last slot has no successor, and reading slot + 1 there would run past the side's row of
    // the table.
    const unit_record* next = slot + 1 < UNITS_PER_SIDE ? &unit_table[side][slot + 1] : nullptr;
    const bool next_in_column = next != nullptr && next->kind != UNIT_NONE && next->kind != UNIT_COMMANDER &&
                                (next->formation == 0 || next->formation == 4);
    const bool next_is_cavalry = next != nullptr && next->kind == UNIT_CAVALRY;
    const bool going = u.dest_x != -1;
    // The base is 20, or 40 for a column, and a road replaces the 40 by 20 times its mode. Mode 2
    // therefore gains nothing over open ground, while mode 3 gives 60, or 20 a tick after the
    // division by 3.
    int32_t step = 20;
    if (u.formation == 0 || u.formation == 4 || (commander && (u.formation == 4 || u.formation == 5 || next_in_column)))
        step = road_mode != 0 ? 20 * road_mode : 40;
    // Added before the kind factors, so cavalry and guns double the bonus too. At level 3 a column
    // goes from 40 to 40 + 3 * 40 / 4 = 70, which ends as 23.
    if (!(u.flags & 0x80) && computer && elapsed_minutes > 15) step += level * step / 4;
    if (u.kind == UNIT_CAVALRY || (commander && next_is_cavalry)) step *= 2;
    if (u.kind == UNIT_ARTILLERY) step *= 2;
    // The draws must keep this order and these spans, because the comparison test also checks
    // where the generator stands afterwards. A broken unit draws here and again below, the second
    // time from the already enlarged step.
    if (broken || (u.flags & 0x208040)) step += vorlak::random_range(0, 2 * step);
    if (u.formation == 2 || broken) {
        step += u.formation == 2 ? vorlak::random_range(0, step) : vorlak::random_range(0, 2 * step);
        // Bit 0x1 counts as having nowhere to march, even when a destination is set.
        if (!going || (u.flags & 0x1)) step *= 4;
    }
    const bool ground_slows = level != 0 || computer;
    // The clamp keeps at least a third of the step: from a slope of 24 upward, 40 becomes 12 * 40
    // / 36 = 13.
    if (slope > 0 && !commander && ground_slows) step = (36 - clamp(slope, 0, 24)) * step / 36;
    const uint8_t type = terrain_type_at(u.x, u.y);
    const uint8_t feature = terrain_feature_at(u.x, u.y);
    if (ground_slows && (type & 0x02) && (feature & 0x01)) step = (step + 1) / 2;
    // The level test mirrors ground_slows: here the computer goes free at level 0, while a human
    // is still held back. A road, a broken unit or bit 0x8000 lifts the rule altogether.
    if ((type & 0x31) && !(u.flags & 0x8000) && !broken && road_mode == 0 && (level != 0 || !computer)) {
        // Both cuts round up, so 40 becomes 20 or 27. Guns then lose another half: a limbered
        // battery goes from 80 to 40 to 20 and ends at 6.
        step = (!computer && !(u.flags & 0x40)) ? (step + 1) / 2 : (2 * step + 2) / 3;
        if (u.kind == UNIT_ARTILLERY) step /= 2;
    }
    if ((u.flags & 0x2) && !computer) step = (2 * step + 2) / 3;
    // Bit 0x4 holds a commander to the plain pace unless he is broken; without it 20 becomes 60,
    // or 20 a tick.
    if (commander && (!(u.flags & 0x4) || broken)) step *= 3;
    // The clock term hands out the remainder of the division over three ticks: 20 gives 6, 7 and
    // 7, which add up to 20. The second modulo keeps the term between 0 and 2 when the clock is
    // negative.
    step = (step + ((game_clock % 3) + 3) % 3) / 3;
    // Short steps are taken at double length on alternate ticks, and units in neighbouring slots
    // move on opposite ones. A step of 2 becomes 4, while 1 becomes 2 and is then raised to 3.
    if (step < 3) {
        step *= 2;
        if (((slot + game_clock) & 1) != 0) return 0;
        if (step < 3) step = 3;
    }
    return step;
}

TEST_F(simulation_fixture, OneRuleATickStepsEveryFigureAsThePlainRules) {
    const int next = add_unit(0, UNIT_INFANTRY, STEP_X, STEP_Y, 400, 0x111, 0, 0);
    const int slot = add_unit(0, UNIT_INFANTRY, STEP_X, STEP_Y, 400, 0x111, 0, 0);
    const int after = add_unit(0, UNIT_CAVALRY, STEP_X, STEP_Y, 400, 0x111, 0, 0);
    // The rules read slot + 1, so the unit varied below has to be the direct neighbour of the one
    // that steps.
    ASSERT_EQ(slot, next + 1);
    ASSERT_EQ(after, slot + 1);
    const uint8_t grounds[][2] = {{0, 0}, {0x02, 0x01}, {0x10, 0}, {0x21, 0x01}};
    const uint32_t flag_sets[] = {0, 0x1, 0x2, 0x4, 0x40, 0x80, 0x8000, 0x200000, 0x80 | 0x2 | 0x8000, 0x1 | 0x40 | 0x4};
    // The values lie on both sides of 0, where slowing begins, and of 24, where the clamp stops it
    // growing.
    const int32_t slopes[] = {-5, 0, 1, 7, 24, 40};
    int variant_count = 0;
    for (int kind : {UNIT_COMMANDER, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_CAVALRY})
        for (int formation = 0; formation <= 5; ++formation)
            for (uint32_t flags : flag_sets)
                for (const auto& ground : grounds)
                    for (int32_t slope : slopes) {
                        // The loops give 4 * 6 * 10 * 4 * 6 = 5760 cases. Conditions without a
                        // loop of their own take their value from this running number, so a
                        // failure can be rebuilt from its case number alone.
                        const int variant = variant_count++;
                        unit(0, slot).kind = static_cast<uint8_t>(kind);
                        unit(0, slot).formation = static_cast<uint8_t>(formation);
                        unit(0, slot).flags = flags;
                        unit(0, slot).dest_x = variant % 3 == 0 ? -1 : STEP_X;
                        unit(0, after).kind = static_cast<uint8_t>(variant % 2 ? UNIT_CAVALRY : UNIT_INFANTRY);
                        unit(0, after).formation = static_cast<uint8_t>(variant % 5 == 0 ? 1 : 0);
                        set_cell(STEP_X, STEP_Y, ground[0], ground[1], 0);
                        difficulty = variant % 4;
                        human_side_mask = (variant / 4) % 2;
                        // 10 and 20 lie either side of the 15 minutes after which an unseen
                        // computer unit speeds up.
                        elapsed_minutes = variant % 7 == 0 ? 10 : 20;
                        game_clock = variant;
                        const int32_t road = variant % 6 == 1 ? 2 : (variant % 6 == 4 ? 3 : 0);
                        // Sixteen figures step one after another from the same generator state.
                        vorlak::random_seed(static_cast<uint32_t>(variant) * 2654435761u);
                        int32_t expected[FIGURE_SLOTS];
                        for (int32_t& e : expected) e = plain_step(0, slot, road, slope);
                        // The same seed again, so that the rule's figures meet the very draws the
                        // plain calls used.
                        vorlak::random_seed(static_cast<uint32_t>(variant) * 2654435761u);
                        const movement_detail::step_rule rule(0, slot, road, slope);
                        for (int f = 0; f < FIGURE_SLOTS; ++f)
                            ASSERT_EQ(rule.draw(), expected[f]) << "case " << variant << " figure " << f;
                        // And the generator left where the plain rules leave it.
                        const int32_t after_rule = vorlak::random_range(0, 1 << 20);
                        // The probe draw has moved the generator on, so the plain run is repeated
                        // from the seed and probed the same way. A rule that drew once too often
                        // at the end could still return the right steps, yet it would shift the
                        // random results that follow.
                        vorlak::random_seed(static_cast<uint32_t>(variant) * 2654435761u);
                        for (int f = 0; f < FIGURE_SLOTS; ++f) plain_step(0, slot, road, slope);
                        ASSERT_EQ(after_rule, vorlak::random_range(0, 1 << 20)) << "case " << variant;
                    }
}

// A ramp rising to the north: heights grow by 4 a row toward smaller y.
void build_ramp() {
    for (int cx = 0; cx < HEIGHT_COLUMNS; ++cx) {
        for (int cy = 0; cy < HEIGHT_ROWS; ++cy) {
            // Heights fall from 35 in row 0 to 3 in row 8. From row 9 on the formula is negative
            // and is held at 0, since the cast to uint8_t would turn -1 into 255.
            const int h = 35 - cy * 4;
            height_grid[cx * HEIGHT_ROWS + cy] = static_cast<uint8_t>(h < 0 ? 0 : h);
        }
    }
}

TEST_F(simulation_fixture, UphillSlowsUnlessAHumanPlaysAtTheEasiestLevel) {
    interface_prefs = PREF_NO_MICRO_RELIEF;
    build_ramp();
    human_side_mask = 1;
    const int32_t y = 3 * 512 + 256;
    const int slot = add_unit(0, UNIT_INFANTRY, STEP_X, y, 400, 0x111, 0, 0);
    unit(0, slot).dest_x = STEP_X;
    unit(0, slot).dest_y = y - 1000;  // up the ramp
    const int32_t slope = front_slope(0, slot);
    // The slope has to stay inside the clamp for the formula below to hold as written. A slope of
    // 9, for example, would give 27 * 40 / 36 = 30 and a step of 10.
    ASSERT_GT(slope, 0);
    ASSERT_LT(slope, 24);
    difficulty = 2;
    EXPECT_EQ(figure_step_size(0, slot, 0), ((36 - slope) * 40 / 36) / 3);
    difficulty = 0;
    EXPECT_EQ(figure_step_size(0, slot, 0), 13);
    // Difficulty is still 0, so the computer gets no late bonus and the climb alone changes the
    // step.
    human_side_mask = 0;
    EXPECT_EQ(figure_step_size(0, slot, 0), ((36 - slope) * 40 / 36) / 3);

    // Downhill nothing changes.
    unit(0, slot).dest_y = y + 1000;
    EXPECT_LT(front_slope(0, slot), 0);
    difficulty = 2;
    EXPECT_EQ(figure_step_size(0, slot, 0), 13);

    // A commander never tires on a hill.
    const int c = add_unit(0, UNIT_COMMANDER, STEP_X + 2000, y, 20, 0x111, 0, 1);
    // Bit 0x4 keeps the commander's pace from being tripled, so 20 / 3 = 6 shows that the slope
    // took nothing.
    unit(0, c).flags = 0x4;
    unit(0, c).dest_x = STEP_X + 2000;
    unit(0, c).dest_y = y - 1000;
    EXPECT_EQ(figure_step_size(0, c, 0), 6);
}

TEST_F(simulation_fixture, ARuleMeasuringTheSlopeItselfStepsAsWithTheSlopeGiven) {
    build_ramp();
    const int32_t y = 3 * 512 + 256;
    const int slot = add_unit(0, UNIT_INFANTRY, STEP_X, y, 400, 0x111, 0, 0);
    for (int kind : {UNIT_COMMANDER, UNIT_INFANTRY, UNIT_ARTILLERY})
        for (int32_t dest_dy : {-1000, 1000})
            for (int level : {0, 2})
                for (int human : {0, 1}) {
                    unit(0, slot).kind = static_cast<uint8_t>(kind);
                    unit(0, slot).dest_x = STEP_X;
                    unit(0, slot).dest_y = y + dest_dy;
                    difficulty = level;
                    human_side_mask = human;
                    const int32_t slope = front_slope(0, slot);
                    // With a slope of 0, a rule that failed to measure would pass as well.
                    ASSERT_NE(slope, 0);
                    // A unit in formation 0 with no flags set takes no draws, so the two results
                    // can be compared without seeding.
                    const int32_t expected = plain_step(0, slot, 0, slope);
                    EXPECT_EQ(movement_detail::step_rule(0, slot, 0, movement_detail::step_rule::measure_slope{}).draw(), expected)
                        << kind << " " << dest_dy << " " << level << " " << human;
                }
}

TEST_F(simulation_fixture, FrontSlopeMeasuresAlongTheWay) {
    interface_prefs = PREF_NO_MICRO_RELIEF;
    build_ramp();
    const int32_t y = 3 * 512 + 256;
    const int slot = add_unit(0, UNIT_INFANTRY, STEP_X, y, 400, 0x111, 0, 0);
    // Facing north, no destination: uphill along the heading.
    const int32_t north = front_slope(0, slot);
    EXPECT_GT(north, 0);
    unit(0, slot).heading = ANGLE_SOUTH;
    EXPECT_EQ(front_slope(0, slot), -north);
    // A destination to the east runs along the contour.
    unit(0, slot).dest_x = STEP_X + 3000;
    unit(0, slot).dest_y = y;
    // The heading is still south, so a result of 0 shows that the destination takes precedence
    // over it.
    EXPECT_EQ(front_slope(0, slot), 0);
}

}  // namespace
