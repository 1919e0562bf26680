/** @file fire_test.cpp Fire events as a table of cases with a fixed generator state, plus the line-of-fire test. */
#include <gtest/gtest.h>

#include <vector>

#include "game/model/service_recorder.h"
#include "game/model/fire.h"
#include "simulation_fixture.h"

namespace {

// Far enough from the map's edge for everything placed here: the farthest aim point, 5200 to the
// north, still has a y of 11440.
constexpr int32_t X = 8448;
constexpr int32_t Y = 16640;

using draw = std::pair<int32_t, int32_t>;

// The shooter (side 0) stands at (X, Y); the target (side 1) `dist` map units north of it,
// by default facing south toward the shooter, on open flat ground.
struct fire_case {
    // Printed with each failed check, since the rows are otherwise known only by their number.
    const char* what;
    std::vector<draw> draws;  // the luck of the event, draw by draw
    // A shooting battery makes an extra range draw, second in its list. At distance 320 its span
    // is 93; the value 92 gives 92 x 2 / 3 = 61, then 61 / 6 = 10 and 10 / 2 = 5 men lost. The
    // short-range guns draw 185 and come to 123, 20 and 10 the same way.
    int s_kind = UNIT_INFANTRY;
    int s_formation = 1;
    int s_men = 400;
    uint32_t s_flags = 0;
    int s_entrenchment = 0;
    int t_kind = UNIT_INFANTRY;
    int t_formation = 1;
    int t_men = 400;
    uint32_t t_flags = 0;
    uint32_t t_heading = ANGLE_SOUTH;
    int t_entrenchment = 0;
    int t_stress = 0;
    int t_morale = 100;
    int t_quality = 3;
    bool t_moving = false;
    int32_t dist = 320;
    uint8_t type = 0;
    uint8_t feature = 0;
    int level = 2;
    // One bit for each side: 2 makes side 1, the target, human.
    int human_mask = 0;
    int scenario = 1;
    int net = 0;
    // Compared with local player 0. In a network battle an owner of 1 means that the target
    // belongs to another machine.
    int t_owner = 0;
    // Expected.
    int lost = 0;
    int stress = 0;
    // False where a row does not fix the draws that decide the stress, so that its value is left
    // open.
    bool check_stress = true;
    // The tally column the losses must go to: 1 for small arms, 2 for guns. The test also checks
    // that the other of the two stays empty.
    int column = 1;
    bool tallied = true;
    bool broken = false;
};

// Base case worked by hand: range 320 gives P = 960 x 24 / 1280 = 18; head-on
// P = 5 x 18 / 2 - |cos 0 x 36| = 45 - 35 = 10 (the fixed-point cosine truncates); losses
// (10 + clock mod 2) / 2 = 5; stress X = 3 x 10 - 19 = 11, drawn below 200 x 11 / 345 = 6.
// A draw of span 1 always gives 0: it stands for a draw whose value does not matter.
const std::vector<draw> HIT = {{2, 0}, {1, 0}, {2, 0}, {3, 0}};
// The list is taken by value, so HIT itself is not changed and every row can build on it.
std::vector<draw> with(std::vector<draw> d, draw last) {
    d.push_back(last);
    return d;
}

// Each row names only what differs from the base case, in the order the fields are declared, as
// designated initializers require. The angles follow from the base sum: a 90 degree flank loses
// nothing to the cosine, 45 / 2 = 22; at 30 degrees 45 - 31 = 14 gives 7; at 45 degrees 45 - 25 =
// 20 gives 10. Stress equals the last draw but is at least 1, which is why {64, 0} goes with 1.
// HIT must stay defined above this table, because the rows copy it while they are being built.
const fire_case FIRE_CASES[] = {
    {.what = "point blank, head-on", .draws = with(HIT, {6, 5}), .lost = 5, .stress = 5},
    {.what = "half the events do nothing", .draws = {{2, 1}}, .lost = 0, .stress = 0},
    {.what = "no hit roll, no losses", .draws = {{2, 0}, {1, 0}, {2, 1}, {3, 0}, {64, 0}}, .lost = 0, .stress = 1},
    {.what = "beyond musket range", .draws = HIT, .dist = 2000, .lost = 0, .stress = 1},
    {.what = "flank of 90 degrees", .draws = with(HIT, {82, 81}), .t_heading = ANGLE_EAST, .lost = 22, .stress = 81},
    {.what = "30 degrees right", .draws = with(HIT, {64, 0}), .t_heading = 0x6AAAAAABu, .lost = 7, .stress = 1},
    {.what = "30 degrees left", .draws = with(HIT, {64, 0}), .t_heading = 0x95555555u, .lost = 7, .stress = 1},
    {.what = "a column is all flank", .draws = with(HIT, {82, 81}), .t_formation = 0, .lost = 22, .stress = 81},
    {.what = "a broken target is head-on", .draws = with(HIT, {6, 5}), .t_formation = 3, .t_heading = ANGLE_EAST, .lost = 5, .stress = 5},
    {.what = "falling back is head-on", .draws = with(HIT, {6, 5}), .t_flags = 0x8000, .t_heading = ANGLE_EAST, .lost = 5, .stress = 5},
    {.what = "a battery is head-on and stressed whole", .draws = with(HIT, {92, 91}), .t_kind = UNIT_ARTILLERY, .t_men = 120, .t_heading = ANGLE_EAST, .lost = 5, .stress = 91},
    {.what = "twice the men turn 90 into 45", .draws = with(HIT, {64, 0}), .t_men = 800, .t_heading = ANGLE_EAST, .lost = 10, .stress = 1},
    {.what = "woods", .draws = with(HIT, {64, 0}), .type = 0x10, .lost = 3, .stress = 1},
    {.what = "trees and fence", .draws = with(HIT, {64, 0}), .type = 0x20, .feature = 0x08, .lost = 2, .stress = 1},
    {.what = "orchard", .draws = with(HIT, {64, 0}), .type = 0x08, .lost = 4, .stress = 1},
    {.what = "moving in the open", .draws = with(HIT, {64, 0}), .t_moving = true, .lost = 6, .stress = 1},
    {.what = "moving through woods", .draws = with(HIT, {64, 0}), .t_moving = true, .type = 0x10, .lost = 6, .stress = 1},
    {.what = "works of class 2", .draws = with(HIT, {64, 0}), .t_entrenchment = 100, .lost = 3, .stress = 1},
    {.what = "entrenched shooter ignores works", .draws = with(HIT, {64, 0}), .s_entrenchment = 100, .t_entrenchment = 100, .lost = 5, .stress = 1},
    {.what = "skirmishers", .draws = with(HIT, {64, 0}), .t_formation = 2, .lost = 2, .stress = 1},
    {.what = "mounted skirmishers", .draws = with(HIT, {64, 0}), .t_kind = UNIT_CAVALRY, .t_formation = 2, .lost = 1, .stress = 1},
    {.what = "human at difficulty 0", .draws = with(HIT, {64, 0}), .level = 0, .human_mask = 2, .lost = 3, .stress = 1},
    {.what = "human at difficulty 0, first scenario", .draws = with(HIT, {64, 0}), .level = 0, .human_mask = 2, .scenario = 0, .lost = 2, .stress = 1},
    {.what = "human at difficulty 2", .draws = with(HIT, {6, 5}), .human_mask = 2, .lost = 5, .stress = 5},
    {.what = "released units are not tallied", .draws = with(HIT, {6, 5}), .t_flags = 0x20000, .lost = 5, .stress = 5, .tallied = false},
    // Guns: a range draw below base x (10240 - R) / 5120, two thirds of it, and the battery divisor 6.
    {.what = "battery close", .draws = {{2, 0}, {93, 92}, {1, 0}, {2, 0}, {1, 0}, {18, 0}}, .s_kind = UNIT_ARTILLERY, .s_men = 120, .t_quality = 1, .lost = 5, .stress = 1, .column = 2},
    {.what = "short-range guns close", .draws = {{2, 0}, {186, 185}, {1, 0}, {2, 0}}, .s_kind = UNIT_ARTILLERY, .s_men = 120, .s_flags = 0x20000000, .lost = 10, .check_stress = false, .column = 2},
    {.what = "battery beyond close range, hit without stress", .draws = {{2, 0}, {25, 24}, {4, 0}}, .s_kind = UNIT_ARTILLERY, .s_men = 120, .dist = 2000, .lost = 1, .stress = 0, .column = 2},
    {.what = "battery beyond close range, miss that stresses", .draws = {{2, 0}, {25, 24}, {4, 2}, {64, 0}}, .s_kind = UNIT_ARTILLERY, .s_men = 120, .dist = 2000, .lost = 0, .stress = 1, .column = 2},
    // Stress limits and breaking.
    {.what = "stress stays at its cap", .draws = with(HIT, {6, 5}), .t_stress = 250, .t_morale = 255, .lost = 5, .stress = 250},
    {.what = "stress equal to morale holds", .draws = with(HIT, {6, 5}), .t_stress = 1, .t_morale = 6, .lost = 5, .stress = 6},
    {.what = "stress above morale breaks", .draws = with(HIT, {6, 5}), .t_stress = 1, .t_morale = 5, .lost = 5, .stress = 6, .broken = true},
    {.what = "another machine's unit never breaks here", .draws = with(HIT, {6, 5}), .t_stress = 1, .t_morale = 5, .net = 1, .t_owner = 1, .lost = 5, .stress = 6},
    {.what = "the owner's machine breaks it", .draws = with(HIT, {6, 5}), .t_stress = 1, .t_morale = 5, .net = 1, .t_owner = 0, .lost = 5, .stress = 6, .broken = true},
    {.what = "both in melee", .draws = {{2, 0}, {51, 50}, {1, 0}, {2, 0}, {1, 0}, {31, 0}}, .s_flags = 0x100000, .t_flags = 0x100000, .lost = 25, .stress = 1},
};

// Combines the battle set-up with one row of the table, so every row runs as a test of its own on
// fresh tables.
class FireCases : public simulation_fixture, public ::testing::WithParamInterface<fire_case> {};

TEST_P(FireCases, LossesStressAndBreaking) {
    const fire_case& c = GetParam();
    difficulty = c.level;
    human_side_mask = c.human_mask;
    scenario_number = c.scenario;
    network_mode = c.net;
    local_player_index = 0;
    const int s = add_unit(0, c.s_kind, X, Y, c.s_men, 0x111, 0, c.s_formation);
    const int t = add_unit(1, c.t_kind, X, Y - c.dist, c.t_men, 0x211, 0, c.t_formation);
    unit_record& su = unit(0, s);
    // The fields are overwritten after add_unit, because the rows need values it has no arguments
    // for, such as stress, morale and an exact heading.
    unit_record& tu = unit(1, t);
    su.flags = c.s_flags;
    su.entrenchment = static_cast<uint8_t>(c.s_entrenchment);
    tu.flags = c.t_flags;
    tu.heading = c.t_heading;
    tu.entrenchment = static_cast<uint8_t>(c.t_entrenchment);
    tu.stress = static_cast<uint8_t>(c.t_stress);
    tu.morale = static_cast<uint8_t>(c.t_morale);
    tu.quality = static_cast<uint8_t>(c.t_quality);
    tu.owner_player = static_cast<uint8_t>(c.t_owner);
    tu.men = static_cast<int16_t>(c.t_men);
    // A destination is what makes a unit count as moving; this one lies 2000 farther north, away
    // from the shooter.
    if (c.t_moving) {
        tu.dest_x = X;
        tu.dest_y = Y - c.dist - 2000;
    }
    // Only the target's own cell is changed: cover is judged where the target stands.
    set_cell(tu.x, tu.y, c.type, c.feature, 0);
    // The clock's parity enters the losses. A flank shot of 45 costs 45 / 2 = 22 men on an even
    // clock, but would cost 46 / 2 = 23 on an odd one.
    game_clock = 0;

    std::vector<std::pair<int32_t, int32_t>> draws(c.draws.begin(), c.draws.end());
    uint32_t seed = 0;
    // seed_for_draws is given a braced list, whose length is fixed when compiling, so each length
    // used in the table needs its own case. A row with another number of draws ends in FAIL, which
    // leaves the test before any shot is fired.
    switch (draws.size()) {
        case 1: seed = seed_for_draws({draws[0]}); break;
        case 3: seed = seed_for_draws({draws[0], draws[1], draws[2]}); break;
        case 4: seed = seed_for_draws({draws[0], draws[1], draws[2], draws[3]}); break;
        case 5: seed = seed_for_draws({draws[0], draws[1], draws[2], draws[3], draws[4]}); break;
        case 6: seed = seed_for_draws({draws[0], draws[1], draws[2], draws[3], draws[4], draws[5]}); break;
        default: FAIL() << "unexpected draw count";
    }
    // Seeded only once the units are in place, so that no draw made during set-up can shift the
    // ones the row counts on.
    vorlak::random_seed(seed);
    // Has to exist before the shot, or the sounds checked below would not be recorded.
    scoped_service_recorder rec;

    resolve_fire(0, s, 1, t);

    EXPECT_EQ(c.t_men - tu.men, c.lost) << c.what;
    if (c.check_stress) {
        EXPECT_EQ(tu.stress, c.stress) << c.what;
    }
    // Men lost by a target with flag 0x20000 are really gone, but neither the battle tally nor the
    // shooter's own count may include them.
    const int tallied = c.tallied ? c.lost : 0;
    EXPECT_EQ(battle_tally[1][c.t_kind][c.column], tallied) << c.what;
    EXPECT_EQ(battle_tally[1][c.t_kind][3 - c.column], 0) << c.what;
    EXPECT_EQ(su.casualties_inflicted, tallied) << c.what;
    // Formation 3 is the broken state. A target that was already broken stays in it without
    // counting as newly broken.
    EXPECT_EQ(tu.formation == 3, c.broken || c.t_formation == 3) << c.what;
    // This flag marks the moment of breaking, so it stays clear for the target that was broken
    // from the start.
    EXPECT_EQ((tu.flags & 0x80000000u) != 0, c.broken) << c.what;
    // Either bit will do. Both units are marked in every row, even in the one where the first draw
    // ends the event without effect.
    EXPECT_TRUE(su.flags & 0x180) << c.what;
    EXPECT_TRUE(tu.flags & 0x180) << c.what;
    if (c.broken) {
        // Off it goes, 640 behind its heading: it faced south, so north of it.
        EXPECT_EQ(tu.dest_x, tu.x) << c.what;
        // 639 and not 640, because the fixed-point cosine falls just short of 1, the same
        // truncation that gives 35 and not 36 in the base case.
        EXPECT_EQ(tu.dest_y, tu.y - 639) << c.what;
        // Stops here if nothing was played, since back() on an empty list is undefined.
        ASSERT_FALSE(rec.log.sounds.empty()) << c.what;
        EXPECT_EQ(rec.log.sounds.back().id, SOUND_HURRAH) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FireCases, ::testing::ValuesIn(FIRE_CASES));

// An empty fixture that gives the tests without a table a suite name of their own.
class Fire : public simulation_fixture {};

TEST_F(Fire, BreakOfAHumanUnitIsReportedOnce) {
    // Only side 1 is human, so the report and the tip must concern the target and not the shooter.
    human_side_mask = 2;
    difficulty = 0;  // tips are shown to beginners only
    const int s = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    // Added first on its side so that it takes slot 0, which is where the name Harl is written
    // below. It shares the id 0x211 with the target and is thus its brigade commander.
    add_unit(1, UNIT_COMMANDER, X + 2000, Y - 2000, 20, 0x211, 8, 1);
    const int t = add_unit(1, UNIT_INFANTRY, X, Y - 320, 400, 0x211, 8, 1);
    std::snprintf(unit(1, t).name, sizeof unit(1, t).name, "%s", "5th Redfield");
    std::snprintf(unit(1, 0).name, sizeof unit(1, 0).name, "%s", "Harl");
    unit(1, t).quality = 1;  // every stressing event tests morale
    unit(1, t).morale = 3;
    // Equal to morale, which still holds; a single further point breaks the unit.
    unit(1, t).stress = 3;
    scoped_service_recorder rec;
    // Half the events do nothing, so there are enough shots to break the unit for certain early on
    // and then to keep hitting it while it is broken. The later hits are what could wrongly repeat
    // the message, the courier entry, the cheer or the tip.
    for (int i = 0; i < 40; ++i) resolve_fire(0, s, 1, t);
    ASSERT_EQ(unit(1, t).formation, 3);
    ASSERT_EQ(rec.log.message_lines.size(), 1u) << "a broken unit that breaks again is not reported again";
    EXPECT_NE(rec.log.message_lines[0].find("5th Redfield ("), std::string::npos) << rec.log.message_lines[0];
    EXPECT_EQ(rec.log.message_lines[0].back(), '!');
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    // The courier entry holds the side and slot of the broken unit, not those of the shooter.
    EXPECT_EQ(rec.log.courier_entries[0].a, 1);
    EXPECT_EQ(rec.log.courier_entries[0].b, t);
    EXPECT_EQ(jump_point.x, unit(1, t).x);
    int cheers = 0;
    for (const auto& snd : rec.log.sounds) cheers += snd.id == SOUND_HURRAH;
    EXPECT_EQ(cheers, 1);
    // The player's broken unit gets its tip; the computer's shooter none.
    ASSERT_EQ(rec.log.context_tips.size(), 1u);
    EXPECT_EQ(rec.log.context_tips[0], "1," + std::to_string(t) + ",8192");
}

TEST_F(Fire, FlankFireLeavesTipsOnBothUnits) {
    const int s = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    const int t = add_unit(1, UNIT_INFANTRY, X, Y - 320, 400, 0x211, 4, 1);  // facing east
    set_cell(X, Y - 320, 0x10, 0, 0);
    // The draw {2, 1} ends the event without losses, yet the tips are expected all the same: they
    // do not depend on the shot having an effect.
    vorlak::random_seed(seed_for_draws({{2, 1}}));
    resolve_fire(0, s, 1, t);
    EXPECT_EQ(unit(0, s).tip_events, (1u << 0) | (1u << 16));
    EXPECT_EQ(unit(1, t).tip_events, (1u << 1) | (1u << 15));
    // A target under a facing order has been told to face it: no flank tip for it.
    unit(1, t).tip_events = 0;
    // With this flag only bit 15 comes back, which shows that bit 1 is the flank tip; the cell and
    // the heading are as before.
    unit(1, t).flags |= 0x1;
    resolve_fire(0, s, 1, t);
    EXPECT_EQ(unit(1, t).tip_events, 1u << 15);
}

TEST_F(Fire, AnEmptiedTargetIsDroppedNotHit) {
    const int s = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    const int t = add_unit(1, UNIT_ARTILLERY, X, Y - 320, 120, 0x211, 8, 1);
    // The shooter still aims at a slot that has been emptied meanwhile. resolve_fire must clear
    // this target, or the unit would go on firing at nothing.
    unit(0, s).target = static_cast<int16_t>(t);
    unit(1, t).kind = UNIT_NONE;  // captured and emptied
    // Comparing the generator state proves that no draw was made; a stray one would change every
    // later random result.
    const uint32_t state = vorlak::random_state();
    resolve_fire(0, s, 1, t);
    EXPECT_EQ(unit(0, s).target, -1);
    EXPECT_EQ(vorlak::random_state(), state) << "no draws for a shot that is not fired";
    for (const auto& side : battle_tally)
        for (const auto& kind : side)
            for (int column : kind) EXPECT_EQ(column, 0);
    // Bad slots are ignored the same way.
    resolve_fire(0, s, 1, 200);
    resolve_fire(0, s, 1, -1);
    // Shooter and target are on the same side here, and are even the same unit.
    resolve_fire(0, s, 0, s);
    // In the table of cases every fired shot leaves one of these bits on the shooter, so their
    // absence shows that nothing was fired.
    EXPECT_EQ(unit(0, s).flags & 0x180, 0u);
}

TEST_F(Fire, SmallArmsMakeALimberingBatteryFallBack) {
    const int s = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    const int t = add_unit(1, UNIT_ARTILLERY, X, Y - 320, 120, 0x211, 8, 0);
    // The battery is limbered, formation 0, and is to stay so.
    unit(1, t).pending_formation = 0;
    // The first draw, {2, 0}, lets the event go on; with {2, 1} there the battery would not react
    // at all.
    vorlak::random_seed(seed_for_draws({{2, 0}, {4, 3}, {2, 1}, {3, 1}}));
    resolve_fire(0, s, 1, t);
    EXPECT_TRUE(unit(1, t).flags & 0x8000);
    // -1 would mean no destination: falling back has to give the battery somewhere to go, not just
    // a flag.
    EXPECT_NE(unit(1, t).dest_x, -1);
    EXPECT_TRUE(unit(1, t).flags & 0x10020);
}

TEST_F(Fire, ShotsFromBehindTheirOwnLinesAreChecked) {
    const int gun = add_unit(0, UNIT_ARTILLERY, X, Y, 120, 0x230, 0, 1);
    // On flat ground the reach is 5120.
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 5000), 1);
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 5200), 0);

    // A regiment 700 in front of the guns stands within 960 of the gun end of a low shot at
    // 3000 and blocks it; the same regiment 300 away (nearer than 320) never blocks.
    const int front = add_unit(0, UNIT_INFANTRY, X, Y - 700, 600, 0x111, 0, 1);
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 3000), 0);
    EXPECT_EQ(line_of_fire_clear(0, gun, X + 3000, Y), 1) << "a shot to the side passes";
    // The same regiment is moved instead of a second one being added, so only its distance differs
    // between the two checks.
    unit(0, front).y = Y - 300;
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 3000), 1);
    // Broken or skirmishing friends do not count.
    unit(0, front).y = Y - 700;
    // Shown to block once more before its formation changes, so that the clear shot that follows
    // can only be due to the skirmish formation.
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 3000), 0);
    unit(0, front).formation = 2;
    EXPECT_EQ(line_of_fire_clear(0, gun, X, Y - 3000), 1);
}

}  // namespace

namespace {

// A reserve battery under small-arms fire is released by whichever machine holds it: in a
// network battle only its owner's, so that no machine holds a released battery (or one given
// to a player of the other side) that the others still hold in reserve.
TEST_F(Fire, AReserveBatteryUnderFireIsReleasedOnlyByItsOwnersMachine) {
    // The owner is compared with local player 0. The last two rows differ only in the owner, which
    // shows that it alone decides the release in a network battle.
    const struct {
        const char* what;
        int net;
        int owner;
        bool released;
    } rows[] = {
        {"single player", 0, 0, true},
        {"network, the battery is this machine's", 1, 0, true},
        {"network, the battery is another player's", 1, 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The fixture sets up once for the whole test and not once per row, so each row clears the
        // units of the one before.
        reset_battle_tables();
        network_mode = r.net;
        local_player_index = 0;
        const int s = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
        const int t = add_unit(1, UNIT_ARTILLERY, X, Y - 320, 120, 0x211, 0, 1);
        // The reserve bit; being released means losing it.
        unit(1, t).flags = 0x20000;
        unit(1, t).owner_player = static_cast<uint8_t>(r.owner);
        // Every row starts from the same seed, so the luck is the same and a different outcome can
        // only come from the network mode and the owner.
        vorlak::random_seed(seed_for_draws({{2, 0}, {4, 3}, {2, 1}, {3, 1}}));
        resolve_fire(0, s, 1, t);
        EXPECT_TRUE(unit(1, t).flags & 0x10020) << "the fire is felt on every machine";
        // Checked against the row in both directions: the bit must go where a release is due and
        // stay where the battery is another player's.
        EXPECT_EQ((unit(1, t).flags & 0x20000) == 0, r.released);
        EXPECT_EQ(unit(1, t).owner_player, r.owner) << "the battery stays its owner's";
    }
    // Puts the shared global back to single player for the tests that follow.
    network_mode = 0;
}

}  // namespace
