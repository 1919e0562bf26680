/** @file orders_test.cpp Orders handed down a brigade, formation slots, and reserve releases. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/command_helpers.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

// Gives every order test a clean battle: empty tables, flat ground, side 0 human and side 1 the
// computer's. A test adds a commander first and his regiments after him, calls issue_order with
// side, commander slot, order and mode, and then reads the result from unit_table and the recorded
// sounds.
class OrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_battle_tables();
        // Flat ground: the slots' better ground is only what a test raises itself.
        clear_terrain();
        interface_prefs = 0;
        clear_courier_log();
        post_message_line("");
        player_side = 0;
        // One bit for each side: 1 makes side 0 human. Tests of the computer's own behaviour set
        // the mask to 0.
        human_side_mask = 1;
        network_mode = 0;
        // The enemy's bugles stay silent at minute 0, so the clock starts later.
        elapsed_minutes = 5;
        scenario_flags = 0;
        local_player_index = 0;
        side_first_player[0] = side_first_player[1] = 0;
    }

    // A brigade commander at (20000, 20000) facing north with regiments behind him.
    int add_commander(int side, int32_t id = 0x121) {
        // The final 1 is the formation. For a commander that field holds the brigade's current
        // order, so a new commander already stands at order 1.
        const int slot = create_unit(side, UNIT_COMMANDER, 20000, 20000, 20, id, 0, 1);
        std::snprintf(unit_table[side][slot].name, sizeof unit_table[side][slot].name, "Cmdr");
        return slot;
    }
    // The default id equals the commander's, which puts the regiment in his brigade. A new unit
    // has no destination, shown by dest_x at -1; the tests read a changed dest_x as "was given an
    // order".
    int add_regiment(int side, int32_t x, int32_t y, int32_t id = 0x121, int formation = 1) {
        return create_unit(side, UNIT_INFANTRY, x, y, 400, id, 0, formation);
    }

    // Lives as long as the test, so sounds played by an order land in its log.
    scoped_service_recorder rec;
};

TEST_F(OrdersTest, HigherCommandersTakeNoOrder) {
    // The id ends in 0 where a brigade commander's ends in 1, and that alone sets him above a
    // brigade here.
    const int c = add_commander(0, 0x120);
    const int r = add_regiment(0, 20000, 21000, 0x121);
    // A copy of the whole record, compared byte by byte below, so a change to any field would
    // show.
    const unit_record before = unit_table[0][r];
    issue_order(0, c, 6, 1);
    EXPECT_EQ(std::memcmp(&before, &unit_table[0][r], sizeof before), 0);
    EXPECT_EQ(unit_table[0][c].formation, 1);
    EXPECT_TRUE(rec.log.sounds.empty());
}

TEST_F(OrdersTest, CallsOfThePlayerAndBuglesOfTheEnemy) {
    struct row {
        int side;
        int order;
        int mode;
        int elapsed;
        int sound;  // -1 none
    };
    // The human side's calls sound in mode 1, while the same line order in mode 2 is silent. The
    // enemy's line order sounds at minute 5 but not at minute 0.
    const row rows[] = {
        {0, 1, 1, 5, SOUND_CDOUBLE},        {0, 2, 1, 5, SOUND_CSKIRM},
        {0, 4, 1, 5, SOUND_ROAD_COLUMN},    {0, 5, 1, 5, SOUND_MANEUVER_COLUMN},
        {0, 6, 1, 5, SOUND_BATTLE_LINE2},   {0, 3, 1, 5, -1},
        {0, 6, 2, 5, -1},                   {1, 6, 1, 5, SOUND_BBAYONET},
        {1, 2, 1, 5, SOUND_BADVANCE},       {1, 6, 1, 0, -1},
        {1, 1, 1, 5, -1},  // the enemy commander already holds order 1
    };
    for (const row& r : rows) {
        // Each row needs a fresh commander at order 1 and an empty sound log; otherwise the order
        // left by the row before could decide whether an enemy bugle sounds.
        reset_battle_tables();
        rec.log.sounds.clear();
        elapsed_minutes = r.elapsed;
        const int c = add_commander(r.side);
        issue_order(r.side, c, r.order, r.mode);
        if (r.sound < 0) {
            EXPECT_TRUE(rec.log.sounds.empty()) << r.side << "/" << r.order;
        } else {
            ASSERT_EQ(rec.log.sounds.size(), 1u) << r.side << "/" << r.order;
            EXPECT_EQ(rec.log.sounds[0].id, r.sound);
            EXPECT_TRUE(rec.log.sounds[0].at_view);
        }
    }
}

TEST_F(OrdersTest, GathersItsOwnUnbrokenRegimentsOnly) {
    const int c = add_commander(0);
    const int a = add_regiment(0, 19000, 21000);
    const int broken = add_regiment(0, 19500, 21000);
    unit_table[0][broken].formation = 3;
    const int battery = create_unit(0, UNIT_ARTILLERY, 20000, 21500, 100, 0x121, 0, 0);
    const int detached = add_regiment(0, 20500, 21000);
    // Flag 0x10 marks the regiment as detached, which keeps it out of the brigade's orders though
    // its id matches.
    unit_table[0][detached].flags = 0x10;
    const int b = add_regiment(0, 21000, 21000);
    const int stranger = add_regiment(0, 22000, 21000, 0x122);
    // Has the brigade's id but is listed behind the stranger. Gathering ends at the first regiment
    // of another brigade, so the order of slots in the table matters and this one is not reached.
    const int after = add_regiment(0, 23000, 21000, 0x121);

    issue_order(0, c, 6, 1);
    EXPECT_NE(unit_table[0][a].dest_x, -1);
    EXPECT_NE(unit_table[0][b].dest_x, -1);
    EXPECT_TRUE(unit_table[0][a].flags & 0x80000000u);
    for (int s : {broken, battery, detached, stranger, after})
        EXPECT_EQ(unit_table[0][s].dest_x, -1) << "slot " << s;
    // The commander's formation field takes the order's number, and his flag 0x4 is set along with
    // it.
    EXPECT_EQ(unit_table[0][c].formation, 6);
    EXPECT_TRUE(unit_table[0][c].flags & 0x4);

    // Rallying gathers the broken one alone.
    unit_table[0][a].dest_x = -1;
    // The destination of the sound regiment was put back to -1 just before, so a second order
    // reaching it would show.
    issue_order(0, c, 3, 1);
    EXPECT_NE(unit_table[0][broken].dest_x, -1);
    EXPECT_EQ(unit_table[0][a].dest_x, -1);
}

TEST_F(OrdersTest, HaltStopsTheBrigade) {
    const int c = add_commander(0);
    const int a = add_regiment(0, 19000, 22000);
    unit_table[0][a].dest_x = 5000;
    unit_table[0][a].dest_y = 5000;
    // Sets a spread of flags at once to show which survive a halt: only 0x80 stays, and 0x80000000
    // is added as for other orders.
    unit_table[0][a].flags = 0x1 | 0x2 | 0x40 | 0x8000 | 0x200000 | 0x800000 | 0x4000000 | 0x80;
    unit_table[0][c].flags |= 0x4;
    // Order -1 is the halt.
    issue_order(0, c, -1, 2);
    EXPECT_EQ(unit_table[0][a].dest_x, -1);
    EXPECT_EQ(unit_table[0][a].flags, 0x80u | 0x80000000u);
    EXPECT_FALSE(unit_table[0][c].flags & 0x4);
}

TEST_F(OrdersTest, LineOrderSendsEachRegimentToItsSlot) {
    const int c = add_commander(0);
    // The unit on the left takes the left slot.
    const int left = add_regiment(0, 19000, 20500);
    const int right = add_regiment(0, 21000, 20500);
    issue_order(0, c, 6, 2);
    const unit_record& l = unit_table[0][left];
    const unit_record& r = unit_table[0][right];
    EXPECT_LT(l.dest_x, r.dest_x);
    EXPECT_EQ(l.pending_formation, 255) << "already in line";
    int32_t sx = 0, sy = 0;
    // Works out the slot again with the same commander, flags and order for a brigade of two, so
    // the destination is checked against the slot function and not against fixed coordinates.
    formation_slot_position(0, 20000, 20000, unit_table[0][c].flags, 6, 0, l.formation_slot, sx, sy, 2,
                            c, left, 400, 400);
    EXPECT_EQ(l.dest_x, sx);
    EXPECT_EQ(l.dest_y, sy);
    EXPECT_NE(l.formation_slot, r.formation_slot);

    // Skirmish order: pending skirmish formation for both.
    issue_order(0, c, 2, 2);
    EXPECT_EQ(unit_table[0][left].pending_formation, 2);
    // Road column: column at once.
    issue_order(0, c, 4, 2);
    // Unlike the skirmish order, which stayed pending, column is taken at once, and the pending 2
    // left by that order is wiped.
    EXPECT_EQ(unit_table[0][left].formation, 0);
    EXPECT_EQ(unit_table[0][left].pending_formation, 255);
}

TEST_F(OrdersTest, AUnitAtItsSlotOnlyFaces) {
    const int c = add_commander(0);
    // The regiment's place does not matter yet: its slot number is needed first to work out where
    // it should stand.
    const int a = add_regiment(0, 0, 0);
    int32_t sx = 0, sy = 0;
    formation_slot_position(0, 20000, 20000, 0, 6, 0, 0, sx, sy, 1, c, a, 400, 400);
    // 50 units off still counts as being at the slot.
    unit_table[0][a].x = sx + 50;
    unit_table[0][a].y = sy;
    issue_order(0, c, 6, 2);
    const unit_record& u = unit_table[0][a];
    EXPECT_TRUE(u.flags & 0x1);
    EXPECT_EQ(u.dest_x, u.x);
    // North is toward smaller y. A destination 160 units ahead of the unit's own place only gives
    // it a direction to face.
    EXPECT_NEAR(u.dest_y, u.y - 160, 1);
}

TEST_F(OrdersTest, SevenRegimentsFirstTwoKeepTheirSlots) {
    const int c = add_commander(0);
    int slots[7];
    // Listed from right to left: the first stands at x = 14000 + 2000 * 6 = 26000, the last at
    // 14000.
    for (int i = 0; i < 7; ++i) slots[i] = add_regiment(0, 14000 + 2000 * (6 - i), 20200);
    issue_order(0, c, 6, 2);
    // With seven regiments the first two take slots 0 and 1 by their place in the list. The other
    // five share slots 2 to 6, one each.
    EXPECT_EQ(unit_table[0][slots[0]].formation_slot, 0);
    EXPECT_EQ(unit_table[0][slots[1]].formation_slot, 1);
    bool used[7] = {};
    for (int i = 2; i < 7; ++i) {
        const int s = unit_table[0][slots[i]].formation_slot;
        // Both limits have to hold before the number is used as an index into the array of seven.
        ASSERT_GE(s, 2);
        ASSERT_LE(s, 6);
        EXPECT_FALSE(used[s]) << "slot " << s << " given twice";
        used[s] = true;
    }
}

TEST_F(OrdersTest, MatchingKeepsRegimentsFromCrossing) {
    // Three regiments behind the commander, listed right to left: each takes the slot of
    // its own side of the line rather than crossing over.
    const int c = add_commander(0);
    const int right = add_regiment(0, 20700, 20800);
    const int middle = add_regiment(0, 20000, 20800);
    const int left = add_regiment(0, 19300, 20800);
    issue_order(0, c, 6, 2);
    // The commander faces north, so the left of the line has the smaller x.
    EXPECT_LT(unit_table[0][left].dest_x, unit_table[0][middle].dest_x);
    EXPECT_LT(unit_table[0][middle].dest_x, unit_table[0][right].dest_x);
}

TEST_F(OrdersTest, RoadColumnHeadsAlongTheRoadAtItsDestination) {
    interface_prefs = 1 << 10;
    const int c = add_commander(0);
    add_regiment(0, 20000, 21000);
    unit_record& cm = unit_table[0][c];
    // Marching north-east to a cell whose road runs east-west.
    cm.dest_x = 24000;
    cm.dest_y = 16000;
    // Each bit of a road cell stands for one of eight directions, clockwise from north: bit 2 is
    // east and bit 6 west. The march from (20000, 20000) to (24000, 16000) runs north-east,
    // direction 1, so east is one step away and west three.
    road_grid[terrain_index(24000, 16000)] = (1 << 2) | (1 << 6);
    issue_order(0, c, 4, 2);
    // A full turn is 2^32, so a direction number sits in the top three bits, and 2 << 29 is a
    // quarter turn.
    EXPECT_EQ(cm.formation_heading, 2u << 29) << "east along the road";
    // Without a road the heading points at the destination.
    road_grid[terrain_index(24000, 16000)] = 0;
    issue_order(0, c, 4, 2);
    EXPECT_EQ(heading_octant(cm.formation_heading), 1);
    // A double click keeps the commander's own heading.
    cm.heading = 0x80000000u;
    order_by_double_click = true;
    issue_order(0, c, 4, 2);
    // SetUp does not set this global itself, so it is cleared right after use.
    order_by_double_click = false;
    EXPECT_EQ(cm.formation_heading, 0x80000000u);
    interface_prefs = 0;
}

TEST_F(OrdersTest, TheComputerTakesTheHigherGroundNearItsSlot) {
    interface_prefs = 1 << 10;
    // No side is human, so side 1 acts as the computer's.
    human_side_mask = 0;
    player_side = 0;
    const int c = add_commander(1);
    const int a = add_regiment(1, 20000, 24000);
    issue_order(1, c, 6, 3);
    // The slot found on level ground is kept as the measure for the second order.
    const int32_t flat_x = unit_table[1][a].dest_x, flat_y = unit_table[1][a].dest_y;
    // A rise just ahead of the slot (north of it): the regiment goes up there instead.
    for (int cx = 0; cx < TERRAIN_COLUMNS; ++cx)
        for (int cy = 0; cy < 39; ++cy) height_grid[cx * HEIGHT_ROWS + cy] = 5;
    // Puts the regiment back at its starting place, so that the ground is the only difference
    // between the two orders.
    unit_table[1][a].x = 20000;
    unit_table[1][a].y = 24000;
    issue_order(1, c, 6, 3);
    // The rise has the same height in every column, so there is nothing to gain sideways: x stays
    // and only y moves, 213 units north.
    EXPECT_EQ(unit_table[1][a].dest_x, flat_x);
    EXPECT_NEAR(unit_table[1][a].dest_y, flat_y - 213, 1);
    clear_terrain();
    interface_prefs = 0;
}

TEST_F(OrdersTest, AnUnseenBrigadeIsSetDownInItsSlotsAtOnce) {
    const int c = add_commander(0);
    const int seen = add_regiment(0, 15000, 26000);
    const int unseen = add_regiment(0, 25000, 26000, 0x121, 0);
    // Flag 0x80 marks a unit the enemy sees. It has to march to its slot, while the other is moved
    // there at once.
    unit_table[0][seen].flags |= 0x80;
    unit_table[0][unseen].pending_formation = 2;
    // This flag on the commander asks for the brigade to be set down in place. It serves for one
    // order and is cleared by it, so the next order makes the units march.
    unit_table[0][c].flags |= 0x20000000;
    issue_order(0, c, 6, 2);
    const unit_record& u = unit_table[0][unseen];
    EXPECT_EQ(u.x, u.dest_x);
    EXPECT_EQ(u.y, u.dest_y);
    // Figures have positions of their own beside the unit's, so moving the unit alone would leave
    // them behind. A change in either coordinate is enough here.
    EXPECT_EQ(u.figure_x[0] != 25000 || u.figure_y[0] != 26000, true) << "its figures moved with it";
    EXPECT_EQ(unit_table[0][seen].x, 15000) << "a unit the enemy sees marches";
    EXPECT_FALSE(unit_table[0][c].flags & 0x20000000);
}

TEST_F(OrdersTest, EnemyCommandsLeaveEngagedRegimentsAlone) {
    human_side_mask = 0;
    const int c = add_commander(1);
    const int engaged = add_regiment(1, 19000, 21000);
    const int free_one = add_regiment(1, 21000, 21000);
    // A target other than -1 makes the regiment engaged, and a computer side's order then passes
    // it over.
    unit_table[1][engaged].target = 5;
    issue_order(1, c, 6, 2);
    EXPECT_EQ(unit_table[1][engaged].dest_x, -1);
    EXPECT_NE(unit_table[1][free_one].dest_x, -1);
}

TEST_F(OrdersTest, RegimentsUnderFireOrFallingBackOnAComputerSideKeepTheirWay) {
    human_side_mask = 0;
    player_side = 1;
    const int c = add_commander(0);
    const int under_fire = add_regiment(0, 19000, 21000);
    const int idle = add_regiment(0, 21000, 21000);
    // Flag 0x10000 stands for being under fire and 0x4 for idle. Mode 0 moves neither regiment;
    // mode 1 moves the idle one but still not the one under fire.
    unit_table[0][under_fire].flags |= 0x10000;
    unit_table[0][idle].flags |= 0x4;
    issue_order(0, c, 6, 0);  // a re-issue: idle regiments are not moved again
    EXPECT_EQ(unit_table[0][under_fire].dest_x, -1);
    EXPECT_EQ(unit_table[0][idle].dest_x, -1);
    issue_order(0, c, 6, 1);
    EXPECT_EQ(unit_table[0][under_fire].dest_x, -1) << "still under fire";
    EXPECT_NE(unit_table[0][idle].dest_x, -1);
}

TEST(SetUnitFormation, ChangesAtOnceOrBecomesPending) {
    struct row {
        const char* what;
        int kind;
        int formation, pending;
        bool has_destination;
        int wanted;
        int expected_formation, expected_pending;
    };
    // Formation 0 is column, 1 line, 2 skirmish and 3 broken; 255 means nothing is pending. For
    // guns, 0 is limbered and 1 unlimbered.
    const row rows[] = {
        {"standing unit changes at once", UNIT_INFANTRY, 0, 255, false, 1, 1, 255},
        {"marching unit: line becomes pending", UNIT_INFANTRY, 0, 255, true, 1, 0, 1},
        {"marching unit: column at once", UNIT_INFANTRY, 1, 255, true, 0, 0, 255},
        {"marching line to skirmish at once", UNIT_INFANTRY, 1, 255, true, 2, 2, 255},
        {"marching column to skirmish waits", UNIT_INFANTRY, 0, 255, true, 2, 0, 2},
        {"asked again while pending: at once", UNIT_INFANTRY, 0, 1, true, 1, 1, 255},
        {"broken units take no order", UNIT_INFANTRY, 3, 255, false, 1, 3, 255},
        {"guns limber after their delay", UNIT_ARTILLERY, 1, 255, false, 0, 1, 0},
        {"guns already so: nothing pending", UNIT_ARTILLERY, 1, 255, false, 1, 1, 255},
    };
    for (const row& r : rows) {
        reset_battle_tables();
        const int slot = create_unit(0, r.kind, 20000, 20000, 300, 0x121, 0, r.formation);
        unit_record& u = unit_table[0][slot];
        u.pending_formation = static_cast<uint8_t>(r.pending);
        if (r.has_destination) {
            // A destination is what makes the unit count as marching, so that some changes have to
            // wait.
            u.dest_x = 25000;
            u.dest_y = 20000;
        }
        // A bearing in one byte, 256 to the turn. Taken into the 32-bit heading it moves up 24
        // bits: 0x40 becomes 0x40000000, a quarter turn.
        u.face_bearing = 0x40;
        // Set beforehand to show the effect on flags: an accepted order leaves just 0x4, while a
        // broken unit keeps 0x8000.
        u.flags = 0x8000;
        set_unit_formation(0, slot, r.wanted);
        EXPECT_EQ(u.formation, r.expected_formation) << r.what;
        EXPECT_EQ(u.pending_formation, r.expected_pending) << r.what;
        if (r.formation != 3) {
            EXPECT_EQ(u.flags, 0x4u) << r.what;
        } else {
            EXPECT_EQ(u.flags, 0x8000u) << r.what;
        }
        // The facing is applied when the wanted formation holds and nothing waits. That includes
        // guns already in it, though their formation does not change; pending changes and broken
        // units keep heading 0.
        const bool changed_now = r.formation != 3 && r.expected_formation == r.wanted && r.expected_pending == 255;
        EXPECT_EQ(u.heading, changed_now ? 0x40000000u : 0u) << r.what << ": the pending facing comes with it";
    }
    set_unit_formation(0, 200, 1);  // out of range: nothing
    set_unit_formation(2, 0, 1);
}

}  // namespace
