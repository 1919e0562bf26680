/** @file units_test.cpp Creating units, placing figures, and restarting a battle. */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/figure_places.h"
#include "vorlak/core/random.h"

namespace {

// Each test starts from reset tables, with player 0 first on both sides and a fixed random seed,
// so slots are handed out from 0 and the drawn qualities and animations repeat from run to run.
class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_battle_tables();
        side_first_player[0] = 0;
        side_first_player[1] = 0;
        vorlak::random_seed(4242);
    }
};

// ---- create_unit -------------------------------------------------------------------------

struct creation_case {
    // Describes the row in the source; the generated test names use the row's index instead.
    const char* what;
    int side;
    int kind;
    int men;
    int32_t id;
    int formation;
    int expected_men;
    int expected_figures;     // figures marked present
    int expected_limber;      // limber_count afterwards
};

// A commander whose id ends in hex digit 0 gains 40 men, while 0x123 gains none. The figures are
// (men + 20) / 40 under the limit of the kind: 540 men give 14, cut to 2 for a commander; 420 give
// 11; 659 give 16, cut to 15 for a battery.
const creation_case CREATION_CASES[] = {
    {"corps commander gets staff", 0, UNIT_COMMANDER, 500, 0x100, 1, 540, 2, 0},
    {"division commander gets staff", 1, UNIT_COMMANDER, 0, 0x120, 6, 40, 1, 0},
    {"army commander gets staff", 0, UNIT_COMMANDER, 20, 0x000, 1, 60, 2, 0},
    {"brigade commander has none", 0, UNIT_COMMANDER, 20, 0x123, 1, 20, 1, 0},
    {"infantry regiment", 1, UNIT_INFANTRY, 420, 0x123, 1, 420, 11, 0},
    {"full regiment fills all slots", 0, UNIT_INFANTRY, 659, 0x123, 0, 659, 16, 0},
    {"battery limbered in column", 0, UNIT_ARTILLERY, 100, 0x230, 0, 100, 3, LIMBERED},
    {"battery unlimbered in line", 1, UNIT_ARTILLERY, 100, 0x230, 1, 100, 3, 0},
    {"big battery keeps its last facing byte", 0, UNIT_ARTILLERY, 659, 0x230, 1, 659, 15, 0},
    {"cavalry", 1, UNIT_CAVALRY, 250, 0x2F1, 0, 250, 6, 0},
};

// Deriving from the fixture as well makes SetUp run before each row, so every row finds slot 0
// free.
class CreateUnitCases : public UnitsTest, public ::testing::WithParamInterface<creation_case> {};

TEST_P(CreateUnitCases, FillsTheRecord) {
    const creation_case& c = GetParam();
    unit_table[c.side][0].dest_y = 4321;  // left as it was
    // The facing 5 counts sixteenths of a full turn: 5 << 28 is the heading 0x50000000 expected
    // below, and its top byte 0x50 is the facing of the figures.
    const int slot = create_unit(c.side, c.kind, 10240, 20480, c.men, c.id, 5, c.formation);
    ASSERT_EQ(slot, 0);
    const unit_record& u = unit_table[c.side][slot];
    EXPECT_EQ(u.id, c.id);
    EXPECT_EQ(u.kind, c.kind);
    EXPECT_EQ(u.men, c.expected_men);
    EXPECT_EQ(u.formation, c.formation);
    EXPECT_EQ(u.pending_formation, 255);
    EXPECT_EQ(u.morale, 100);
    EXPECT_EQ(u.stress, 0);
    EXPECT_EQ(u.heading, 0x50000000u);
    EXPECT_EQ(u.face_bearing, 255);
    EXPECT_EQ(u.dest_x, -1);
    // Creation resets dest_x but not dest_y, so a reused slot can still carry an old value here.
    EXPECT_EQ(u.dest_y, 4321);
    EXPECT_EQ(u.flags, 0u);
    EXPECT_EQ(u.x, 10240);
    // Figure 0 stands on the unit's own point, whatever the kind and formation of the row.
    EXPECT_EQ(u.figure_x[0], 10240);
    EXPECT_EQ(u.figure_y[0], 20480);

    int present = 0;
    for (int j = 0; j < FIGURE_SLOTS; ++j) {
        if (u.figure_state[j] == FIGURE_STATE_NEW) {
            // present counts the marked figures met so far, so equality with j shows that no empty
            // slot came before this one.
            EXPECT_EQ(j, present) << "present figures come first";
            ++present;
        } else {
            EXPECT_EQ(u.figure_state[j], 0) << j;
        }
    }
    EXPECT_EQ(present, c.expected_figures);
    // The count worked out from the stored record has to agree with the figures marked at
    // creation, staff and limits included.
    EXPECT_EQ(present, unit_figure_count(u));

    // Commanders and other units use some of the same words under different names, so the two
    // branches expect different start values in them.
    if (c.kind == UNIT_COMMANDER) {
        EXPECT_EQ(u.command_index, -1);
        EXPECT_EQ(u.order_x, 10240);
        EXPECT_EQ(u.order_y, 20480);
        EXPECT_EQ(u.formation_heading, u.heading);
        // Starts at 2, the figure limit of a commander: from there on the figure_y words serve as
        // brigade counts and have to begin at zero. The index passed to brigade_count is held at
        // 11, while figure_y itself is checked up to slot 15.
        for (int j = 2; j < FIGURE_SLOTS; ++j) {
            EXPECT_EQ(u.brigade_count(j < 12 ? j : 11), 0);
            EXPECT_EQ(u.figure_y[j], 0) << j;
            EXPECT_EQ(u.figure_facing[j], 0) << j;
        }
        EXPECT_EQ(u.plan_state(), 0);
    } else {
        EXPECT_EQ(u.target, -1);
        EXPECT_EQ(u.order_x, -1);
        // The same word as a commander's order_y, so it has to start at 0 here and not at -1 like
        // order_x.
        EXPECT_EQ(u.casualties_inflicted, 0);
        // Covers all 16 slots, those without a figure too. For the big battery with 15 figures
        // this includes the facing byte of the unused last slot.
        for (int j = 0; j < FIGURE_SLOTS; ++j) EXPECT_EQ(u.figure_facing[j], 0x50) << j;
    }
    // The count lies in figure_extra[15], outside the words checked above. Only the battery
    // created in formation 0 starts limbered; the same battery in formation 1 has 0.
    EXPECT_EQ(u.limber_count(), c.expected_limber);
}

// The index serves as the name because gtest does not accept the spaces in the what texts.
INSTANTIATE_TEST_SUITE_P(Kinds, CreateUnitCases, ::testing::ValuesIn(CREATION_CASES),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(UnitsTest, TakesOnlySlotsWithKind255AndFlags0) {
    ASSERT_EQ(create_unit(0, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), 0);
    // Same side and same id as the first unit: a duplicate id is accepted and simply takes the
    // next slot.
    ASSERT_EQ(create_unit(0, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), 1);
    // Slot 0 emptied by a capture but with its flags still set is not free.
    unit_table[0][0].kind = UNIT_NONE;
    unit_table[0][0].flags = 0x2000000;
    // Slot 1 holds a unit with no flags: taken.
    EXPECT_EQ(create_unit(0, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), 2);
    unit_table[0][0].flags = 0;
    // With both conditions met, slot 0 is handed out again although 1 and 2 are in use, so the
    // lowest free slot wins.
    EXPECT_EQ(create_unit(0, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), 0);
    // The other side's table is separate.
    EXPECT_EQ(create_unit(1, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), 0);
}

TEST_F(UnitsTest, FullSideGivesMinusOne) {
    // Units fill the slots in index order, so the loop counter is also the expected result up to
    // the last slot.
    for (int i = 0; i < UNITS_PER_SIDE; ++i)
        ASSERT_EQ(create_unit(1, UNIT_CAVALRY, i * 10, 0, 80, 0x311, 0, 0), i);
    EXPECT_EQ(create_unit(1, UNIT_CAVALRY, 0, 0, 80, 0x311, 0, 0), -1);
    EXPECT_EQ(create_unit(0, UNIT_CAVALRY, 0, 0, 80, 0x311, 0, 0), 0);
}

// Sides 2 and -1 would index outside unit_table, so they have to be refused before the table is
// touched. The kinds 4 and UNIT_NONE are refused with the same -1.
TEST_F(UnitsTest, BadArgumentsCreateNothing) {
    EXPECT_EQ(create_unit(2, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), -1);
    EXPECT_EQ(create_unit(-1, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1), -1);
    EXPECT_EQ(create_unit(0, 4, 0, 0, 100, 0x111, 0, 1), -1);
    EXPECT_EQ(create_unit(0, UNIT_NONE, 0, 0, 100, 0x111, 0, 1), -1);
    // A refused call must not have claimed the slot that a good one would have taken first.
    EXPECT_TRUE(unit_table[0][0].is_free());
}

TEST_F(UnitsTest, OwnerIsTheSidesFirstPlayer) {
    side_first_player[1] = 3;
    const int slot = create_unit(1, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1);
    EXPECT_EQ(unit_table[1][slot].owner_player, 3);
    side_first_player[1] = -1;  // no player: the unit stays with player 0, a valid index
    const int other = create_unit(1, UNIT_INFANTRY, 0, 0, 100, 0x111, 0, 1);
    EXPECT_EQ(unit_table[1][other].owner_player, 0);
}

TEST_F(UnitsTest, DrawsQualityThenSixteenAnimationsInOrder) {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        vorlak::random_seed(99 + side);
        // A second generator with the same seed yields the same sequence, so it can predict the
        // draws of create_unit one by one. This works only if the calls below keep the same order
        // and ranges.
        vorlak::random_generator replay;
        replay.seed(99 + side);
        const int slot = create_unit(side, UNIT_INFANTRY, 0, 0, 300, 0x111, 0, 1);
        const unit_record& u = unit_table[side][slot];
        // range leaves out its upper end: range(0, 3) gives 0 to 2, so quality runs from 2 to 4 on
        // side 0 and from 3 to 5 on side 1.
        EXPECT_EQ(u.quality, side + 2 + replay.range(0, 3));
        for (int j = 0; j < FIGURE_SLOTS; ++j) EXPECT_EQ(u.figure_anim[j], 1 + replay.range(0, 2)) << j;
        // One draw for quality and 16 for the animations, made even for slots that get no figure.
        // An extra draw would leave the values above intact but shift every later random result;
        // comparing the states catches it.
        EXPECT_EQ(vorlak::random_state(), replay.state) << "exactly 17 draws per unit";
    }
}

TEST_F(UnitsTest, QualityAndAnimationStayInRange) {
    // Indexed by the quality itself, at most 5 on side 1. The ASSERTs in the loop check the range
    // before a value is used as an index.
    bool seen_quality[2][6] = {};
    bool seen_anim[4] = {};
    for (int i = 0; i < 150; ++i)
        for (int side = 0; side < SIDE_COUNT; ++side) {
            const int slot = create_unit(side, UNIT_INFANTRY, 0, 0, 300, 0x111, 0, 1);
            ASSERT_GE(slot, 0);
            const unit_record& u = unit_table[side][slot];
            ASSERT_GE(u.quality, side + 2);
            ASSERT_LE(u.quality, side + 4);
            seen_quality[side][u.quality] = true;
            for (uint8_t a : u.figure_anim) {
                ASSERT_GE(a, 1);
                ASSERT_LE(a, 2);
                seen_anim[a] = true;
            }
        }
    // Each of the three qualities has to turn up among 150 units a side. The seed set in SetUp
    // makes the outcome repeatable, not a matter of luck.
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int q = side + 2; q <= side + 4; ++q) EXPECT_TRUE(seen_quality[side][q]) << side << ":" << q;
    EXPECT_TRUE(seen_anim[1]);
    EXPECT_TRUE(seen_anim[2]);
}

TEST_F(UnitsTest, FiguresStandAtTheirFormationPlaces) {
    // (640 + 20) / 40 = 16, so each slot holds a real figure. The facing 4 is a quarter turn,
    // which is east.
    const int slot = create_unit(0, UNIT_INFANTRY, 5000, 5000, 640, 0x111, 4, 1);
    const unit_record& u = unit_table[0][slot];
    for (int j = 0; j < FIGURE_SLOTS; ++j) {
        int32_t fx = 0, fy = 0;
        // A line is laid out from the unit's point alone, so the places can be computed again
        // after creation. In a column they would depend on the figures already stored.
        figure_offset(5000, 5000, 1, u.heading, j, fx, fy, 0, slot);
        EXPECT_EQ(u.figure_x[j], fx) << j;
        EXPECT_EQ(u.figure_y[j], fy) << j;
    }
}

// ---- figure_offset -------------------------------------------------------------------------

struct offset_case {
    const char* what;
    int kind;
    int formation;
    uint32_t flags;
    int n;
    int32_t dx, dy;  // expected offset from (x, y) with heading north
};

// With heading north a negative dx is to the left and a positive dy is behind, since y grows to
// the south. The second rank of a line is 80 back and shifted by half the 80 spacing, hence (40,
// 80). A battery spaces its figures three times as wide: figure 1 stands at -240 instead of -80.
const offset_case OFFSET_CASES[] = {
    {"figure 0 at the point", UNIT_INFANTRY, 1, 0, 0, 0, 0},
    {"line left of leader", UNIT_INFANTRY, 1, 0, 1, -80, 0},
    {"line second rank", UNIT_INFANTRY, 1, 0, 6, 40, 80},
    {"line faced about mirrors lateral", UNIT_INFANTRY, 1, 0x80000, 1, 80, 0},
    {"skirmish far wing", UNIT_INFANTRY, 2, 0, 14, 480, 0},
    {"broken scatter", UNIT_INFANTRY, 3, 0, 4, 0, -80},
    {"close column", UNIT_INFANTRY, 4, 0, 13, -80, 0},
    {"column second file", UNIT_INFANTRY, 0, 0, 1, -80, 0},
    {"cavalry column second file", UNIT_CAVALRY, 0, 0, 1, -80, 0},
    {"battery always in line, wide and deep", UNIT_ARTILLERY, 0, 0, 5, -120, 480},
    {"battery figure 1", UNIT_ARTILLERY, 1, 0, 1, -240, 0},
    {"unknown formation counts as column", UNIT_INFANTRY, 9, 0, 1, -80, 0},
};

class FigureOffsetCases : public UnitsTest, public ::testing::WithParamInterface<offset_case> {};

TEST_P(FigureOffsetCases, HeadingNorth) {
    const offset_case& c = GetParam();
    // The record is filled by hand, without create_unit: figure_offset finds the kind and the
    // flags through the side and slot passed as its last two arguments.
    unit_record& u = unit_table[0][7];
    u.kind = static_cast<uint8_t>(c.kind);
    u.flags = c.flags;
    int32_t fx = 0, fy = 0;
    figure_offset(3000, 4000, c.formation, 0, c.n, fx, fy, 0, 7);
    // Within one map unit: the fixed-point cosine of north is 65534/65536.
    EXPECT_NEAR(fx, 3000 + c.dx, 1) << c.what;
    EXPECT_NEAR(fy, 4000 + c.dy, 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FigureOffsetCases, ::testing::ValuesIn(OFFSET_CASES),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(UnitsTest, ColumnSnakesBehindTheFigureTwoAhead) {
    struct row {
        int kind;
        int n;
        // Infantry and cavalry march two abreast, so the figure ahead is n - 2; commanders ride in
        // single file, so it is n - 1.
        int ahead;
        // Distance back along the heading: 80 for infantry, 160 for cavalry and commanders.
        int32_t gap;
    };
    const row rows[] = {
        {UNIT_INFANTRY, 2, 0, 80}, {UNIT_INFANTRY, 5, 3, 80}, {UNIT_CAVALRY, 2, 0, 160},
        {UNIT_COMMANDER, 1, 0, 160}, {UNIT_COMMANDER, 2, 1, 160},
    };
    for (const row& r : rows) {
        unit_record& u = unit_table[1][9];
        u.kind = static_cast<uint8_t>(r.kind);
        u.flags = 0;
        // The figure ahead stands off the unit's point: the follower keys on it, not on (x, y).
        u.figure_x[r.ahead] = 7000;
        u.figure_y[r.ahead] = 9000;
        int32_t fx = 0, fy = 0;
        figure_offset(1000, 1000, 0, 0x40000000u, r.n, fx, fy, 1, 9);  // heading east
        // With heading east the follower stands to the west: 7000 - 80 = 6920 for infantry, 6840
        // for the others. Keyed on the unit's point it would land near 920.
        EXPECT_NEAR(fx, 7000 - r.gap, 1) << r.kind << "/" << r.n;
        EXPECT_EQ(fy, 9000) << r.kind << "/" << r.n;
    }
}

TEST_F(UnitsTest, RotatesWithTheHeading) {
    unit_table[0][2].kind = UNIT_INFANTRY;
    unit_table[0][2].flags = 0;
    int32_t fx = 0, fy = 0;
    // Facing east, the line's left (figure 1, lateral -80) lies to the north.
    figure_offset(3000, 4000, 1, 0x40000000u, 1, fx, fy, 0, 2);
    EXPECT_NEAR(fx, 3000, 1);
    EXPECT_NEAR(fy, 3920, 1);
    // Facing south, the second rank (depth -80) lies to the north.
    figure_offset(3000, 4000, 1, 0x80000000u, 5, fx, fy, 0, 2);
    // Figure 5 stands 40 to the left in the second rank, and the left of a unit facing south is
    // east, hence +40.
    EXPECT_NEAR(fx, 3000 + 40, 1);
    EXPECT_NEAR(fy, 4000 - 80, 1);
}

// ---- figure_places ---------------------------------------------------------------------------

// The movement tick places figures through figure_places; every kind, formation, facing,
// heading and figure number has to land where figure_offset puts it, the column's followers
// included, also when the figure ahead stands where the sum must saturate.
TEST_F(UnitsTest, FigurePlacesMatchFigureOffset) {
    // UNIT_NONE and 7 are not kinds of real units; the two functions have to agree on them as
    // well.
    const int kinds[] = {UNIT_COMMANDER, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_CAVALRY, UNIT_NONE, 7};
    // 0x80000 is the bit that mirrors the line. 0x4000 leaves it clear and 0xFFFFFFFF sets it
    // among all others, so both functions have to pick out the same bit.
    const uint32_t flag_sets[] = {0, 0x80000, 0xFFFFFFFFu, 0x4000};
    std::vector<uint32_t> headings = {0, 1, 0x3FFFFFFF, 0x40000000, 0x7FFFFFFF, 0x80000000,
                                      0xBFFFFFFF, 0xC0000000, 0xFFFFFFFF};
    // Fills the list up to 60 with headings that lie off the quarter turns, where both sine and
    // cosine count.
    for (uint32_t h = 0x00C0FFEEu; headings.size() < 60; h += 0x0456789Bu) headings.push_back(h);
    const int32_t ahead_places[][2] = {{6000, 7000}, {INT32_MAX - 5, INT32_MIN + 5}, {INT32_MIN, INT32_MAX}, {-40, 3}};
    unit_record& u = unit_table[1][17];
    for (int kind : kinds)
        for (uint32_t flags : flag_sets)
            for (int formation = -1; formation <= 7; ++formation)
                for (uint32_t heading : headings)
                    for (const auto& ahead : ahead_places) {
                        u.kind = static_cast<uint8_t>(kind);
                        u.flags = flags;
                        for (int j = 0; j < FIGURE_SLOTS; ++j) {
                            // The small shifts let figures n - 1 and n - 2 differ in x, so keying
                            // on the wrong one is noticed. They stay small enough not to overflow
                            // at the extreme places.
                            u.figure_x[j] = ahead[0] + (j % 3);
                            u.figure_y[j] = ahead[1] - (j % 2);
                        }
                        // Built only after the record is filled, because the followers of a column
                        // depend on the kind, flags and figure places stored there. One object
                        // then serves all figure numbers.
                        const figure_places places(20000, -3000, formation, heading, 1, 17);
                        // Runs one step past both ends, so the two functions also have to agree on
                        // the invalid numbers -1 and FIGURE_SLOTS.
                        for (int n = -1; n <= FIGURE_SLOTS; ++n) {
                            // The two pairs start with different values, so the test fails if both
                            // functions leave their outputs unwritten.
                            int32_t ex = 0, ey = 0, fx = 1, fy = 1;
                            figure_offset(20000, -3000, formation, heading, n, ex, ey, 1, 17);
                            places.place(n, fx, fy);
                            ASSERT_EQ(fx, ex) << kind << " " << flags << " " << formation << " " << heading << " " << n;
                            ASSERT_EQ(fy, ey) << kind << " " << flags << " " << formation << " " << heading << " " << n;
                        }
                    }
    // No such unit: an infantry layout keyed on the given point.
    for (const auto& ref : {std::pair{2, 0}, std::pair{0, -1}, std::pair{0, UNITS_PER_SIDE}})
        for (int formation = 0; formation <= 4; ++formation)
            for (int n = 0; n < FIGURE_SLOTS; ++n) {
                int32_t ex = 0, ey = 0, fx = 1, fy = 1;
                figure_offset(900, 800, formation, 0x12345678, n, ex, ey, ref.first, ref.second);
                // Side 2, slot -1 and slot UNITS_PER_SIDE are the first values outside the table;
                // a read through them would hit foreign memory.
                figure_places(900, 800, formation, 0x12345678, ref.first, ref.second).place(n, fx, fy);
                ASSERT_EQ(fx, ex) << formation << " " << n;
                ASSERT_EQ(fy, ey) << formation << " " << n;
            }
}

// ---- reset_battle_to_start ------------------------------------------------------------------

TEST_F(UnitsTest, RestartRestoresOwnersValuesReservesAndClock) {
    place_table[4].x = 1000;
    place_table[4].value = 5;
    place_table[4].owner = 1;
    // Differs from owner, so that putting the first owner back can be seen.
    place_table[4].initial_owner = 0;
    place_table[5].x = 2000;
    place_table[5].value = 0;
    place_table[5].owner = 0;
    place_table[5].initial_owner = NO_OWNER;
    scenario_unit_list[0].side = 255;  // deployed
    scenario_unit_list[0].initial_side = 1;
    scenario_unit_list[0].reserve = 0;
    scenario_unit_list[0].initial_reserve = 250;
    scenario_unit_list[0].slot = 17;
    scenario_unit_list[1].side = 255;
    // An entry with no initial side has nothing to go back to and has to stay at 255 after the
    // restart.
    scenario_unit_list[1].initial_side = 255;
    create_unit(1, UNIT_INFANTRY, 0, 0, 300, 0x111, 0, 1);
    add_courier_message("Hill taken", 1000, 1000);
    battle_ended = 1;
    scenario_start_minute = 10 * 60;
    scenario_end_minute = 13 * 60;
    // The clock counts 32 steps a minute: minute 700 is 100 minutes after the start at 600, in
    // keeping with elapsed_minutes.
    game_clock = 700 * 32;
    elapsed_minutes = 100;
    network_mode = 0;
    paused = 0;
    game_speed = 3;

    // Empties the unit table but has to carry the place values, the initial owners and the
    // scenario list across, because the owners, sides and reserves are rebuilt from them.
    reset_battle_to_start();

    EXPECT_EQ(place_table[4].owner, 0);
    EXPECT_EQ(place_table[4].value, 5) << "values survive the table reset";
    EXPECT_EQ(place_table[5].owner, NO_OWNER);
    EXPECT_EQ(scenario_unit_list[0].side, 1);
    EXPECT_EQ(scenario_unit_list[0].reserve, 250);
    // The unit table is empty again, so the old slot 17 must not stay linked to this entry.
    EXPECT_EQ(scenario_unit_list[0].slot, -1);
    EXPECT_EQ(scenario_unit_list[1].side, 255);
    EXPECT_TRUE(unit_table[1][0].is_free());
    // -1 together with an empty first text is the state of a log that holds no message.
    EXPECT_EQ(courier_log.write_position, -1);
    EXPECT_STREQ(courier_log.entries[0].text, "");
    EXPECT_EQ(battle_ended, 0);
    EXPECT_EQ(elapsed_minutes, 0);
    // One step before minute 600, that is 19199, and not the start minute itself.
    EXPECT_EQ(game_clock, 600 * 32 - 1);
    // Taken from scenario_end_minute: 780 * 32 = 24960.
    EXPECT_EQ(battle_deadline, 780 * 32);
    EXPECT_EQ(paused, 0) << "a single-player restart is not paused";
    EXPECT_EQ(game_speed, 3);
}

TEST_F(UnitsTest, NetworkRestartIsPlayedAlonePausedAndSlower) {
    struct row {
        int mode;
        int speed;
        int paused_after;
        int mode_after;
        int speed_after;
    };
    // A nonzero mode drops to 0, pauses the game and caps the speed at 2, so 3 becomes 2 while 2
    // and 0 stay. The last row shows that play which was already local keeps its speed and runs
    // on.
    const row rows[] = {
        {1, 3, 1, 0, 2}, {1, 2, 1, 0, 2}, {1, 0, 1, 0, 0}, {3, 3, 1, 0, 2}, {0, 3, 0, 0, 3},
    };
    for (const row& r : rows) {
        network_mode = r.mode;
        game_speed = r.speed;
        // Cleared for each row, since the restart of the row before may have left the game paused.
        paused = 0;
        reset_battle_to_start();
        EXPECT_EQ(paused, r.paused_after) << r.mode << "/" << r.speed;
        EXPECT_EQ(network_mode, r.mode_after) << r.mode << "/" << r.speed;
        EXPECT_EQ(game_speed, r.speed_after) << r.mode << "/" << r.speed;
    }
    // SetUp does not assign these two itself, so the test puts plain values back for those that
    // follow.
    network_mode = 0;
    game_speed = 1;
}

}  // namespace
