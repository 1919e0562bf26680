/** @file orders_test.cpp Orders handed down a brigade, formation slots, and reserve releases. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_services.h"
#include "game/battle/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/units.h"
#include "game/multiplayer/mp_services.h"
#include "game/shell/shell_services.h"

namespace {

class OrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_battle_tables();
        clear_courier_log();
        post_message_line("");
        player_side = 0;
        human_side_mask = 1;
        network_mode = 0;
        elapsed_minutes = 5;
        scenario_flags = 0;
        local_player_index = 0;
        side_first_player[0] = side_first_player[1] = 0;
    }

    // A brigade commander at (20000, 20000) facing north with regiments behind him.
    int add_commander(int side, int32_t id = 0x121) {
        const int slot = create_unit(side, UNIT_COMMANDER, 20000, 20000, 20, id, 0, 1);
        std::snprintf(unit_table[side][slot].name, sizeof unit_table[side][slot].name, "Cmdr");
        return slot;
    }
    int add_regiment(int side, int32_t x, int32_t y, int32_t id = 0x121, int formation = 1) {
        return create_unit(side, UNIT_INFANTRY, x, y, 400, id, 0, formation);
    }

    scoped_service_recorder rec;
};

TEST(FormationSlotPosition, SlotPlacesAroundTheLeader) {
    struct row {
        const char* what;
        int order, slot, count, men1, men2;
        uint32_t flags;
        int32_t lateral, depth;  // expected, heading north
    };
    const row rows[] = {
        {"leader's own place", 6, -1, 2, 999, 999, 0, 0, 320},
        {"battle line left", 6, 0, 2, 999, 999, 0, -240, 80},
        {"battle line odd count shifts right", 6, 0, 3, 999, 999, 0, 0, 80},
        {"small units close up", 6, 1, 2, 100, 100, 0, 120, 80},
        {"road column deep", 4, 3, 4, 999, 999, 0, 0, -1120},
        {"skirmish odd count", 2, 1, 3, 999, 999, 0, 960, 80},
        {"double line, count 2 shifts right", 1, 2, 2, 999, 999, 0, 0, -160},
        {"double line, count 3 front rank stays", 1, 0, 3, 999, 999, 0, -240, 80},
        {"unknown order counts as 0", 9, 0, 2, 999, 999, 0, 0, -160},
    };
    for (const row& r : rows) {
        int32_t x = 0, y = 0;
        formation_slot_position(0, 10000, 10000, r.flags, r.order, 0, r.slot, x, y, r.count, 0, 0,
                                r.men1, r.men2);
        EXPECT_NEAR(x, 10000 + r.lateral, 1) << r.what;
        EXPECT_NEAR(y, 10000 - r.depth, 1) << r.what;
    }
}

TEST(FormationSlotPosition, RefusedWingsTurnATwelfth) {
    int32_t x = 0, y = 0, rx = 0, ry = 0;
    // Right wing (positive lateral) with 0x4000: turned clockwise, so it falls back.
    formation_slot_position(0, 10000, 10000, 0, 6, 0, 5, x, y, 6, 0, 0, 999, 999);
    formation_slot_position(0, 10000, 10000, 0x4000, 6, 0, 5, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_LT(rx, x);
    EXPECT_GT(ry, y);
    // The left wing is not touched by the right wing's bit.
    formation_slot_position(0, 10000, 10000, 0, 6, 0, 4, x, y, 6, 0, 0, 999, 999);
    formation_slot_position(0, 10000, 10000, 0x4000, 6, 0, 4, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_EQ(rx, x);
    EXPECT_EQ(ry, y);
    formation_slot_position(0, 10000, 10000, 0x8000, 6, 0, 4, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_GT(rx, x);
    EXPECT_GT(ry, y);
}

TEST_F(OrdersTest, HigherCommandersTakeNoOrder) {
    const int c = add_commander(0, 0x120);
    const int r = add_regiment(0, 20000, 21000, 0x121);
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
    const row rows[] = {
        {0, 1, 1, 5, SOUND_CDOUBLE},        {0, 2, 1, 5, SOUND_CSKIRM},
        {0, 4, 1, 5, SOUND_ROAD_COLUMN},    {0, 5, 1, 5, SOUND_MANEUVER_COLUMN},
        {0, 6, 1, 5, SOUND_BATTLE_LINE2},   {0, 3, 1, 5, -1},
        {0, 6, 2, 5, -1},                   {1, 6, 1, 5, SOUND_BBAYONET},
        {1, 2, 1, 5, SOUND_BADVANCE},       {1, 6, 1, 0, -1},
        {1, 1, 1, 5, -1},  // the enemy commander already holds order 1
    };
    for (const row& r : rows) {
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
    unit_table[0][detached].flags = 0x10;
    const int b = add_regiment(0, 21000, 21000);
    const int stranger = add_regiment(0, 22000, 21000, 0x122);
    const int after = add_regiment(0, 23000, 21000, 0x121);

    issue_order(0, c, 6, 1);
    EXPECT_NE(unit_table[0][a].dest_x, -1);
    EXPECT_NE(unit_table[0][b].dest_x, -1);
    EXPECT_TRUE(unit_table[0][a].flags & 0x80000000u);
    for (int s : {broken, battery, detached, stranger, after})
        EXPECT_EQ(unit_table[0][s].dest_x, -1) << "slot " << s;
    EXPECT_EQ(unit_table[0][c].formation, 6);
    EXPECT_TRUE(unit_table[0][c].flags & 0x4);

    // Rallying gathers the broken one alone.
    unit_table[0][a].dest_x = -1;
    issue_order(0, c, 3, 1);
    EXPECT_NE(unit_table[0][broken].dest_x, -1);
    EXPECT_EQ(unit_table[0][a].dest_x, -1);
}

TEST_F(OrdersTest, HaltStopsTheBrigade) {
    const int c = add_commander(0);
    const int a = add_regiment(0, 19000, 22000);
    unit_table[0][a].dest_x = 5000;
    unit_table[0][a].dest_y = 5000;
    unit_table[0][a].flags = 0x1 | 0x2 | 0x40 | 0x8000 | 0x200000 | 0x800000 | 0x4000000 | 0x80;
    unit_table[0][c].flags |= 0x4;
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
    EXPECT_EQ(unit_table[0][left].formation, 0);
    EXPECT_EQ(unit_table[0][left].pending_formation, 255);
}

TEST_F(OrdersTest, AUnitAtItsSlotOnlyFaces) {
    const int c = add_commander(0);
    const int a = add_regiment(0, 0, 0);
    int32_t sx = 0, sy = 0;
    formation_slot_position(0, 20000, 20000, 0, 6, 0, 0, sx, sy, 1, c, a, 400, 400);
    unit_table[0][a].x = sx + 50;
    unit_table[0][a].y = sy;
    issue_order(0, c, 6, 2);
    const unit_record& u = unit_table[0][a];
    EXPECT_TRUE(u.flags & 0x1);
    EXPECT_EQ(u.dest_x, u.x);
    EXPECT_NEAR(u.dest_y, u.y - 160, 1);
}

TEST_F(OrdersTest, SevenRegimentsFirstTwoKeepTheirSlots) {
    const int c = add_commander(0);
    int slots[7];
    for (int i = 0; i < 7; ++i) slots[i] = add_regiment(0, 14000 + 2000 * (6 - i), 20200);
    issue_order(0, c, 6, 2);
    EXPECT_EQ(unit_table[0][slots[0]].formation_slot, 0);
    EXPECT_EQ(unit_table[0][slots[1]].formation_slot, 1);
    bool used[7] = {};
    for (int i = 2; i < 7; ++i) {
        const int s = unit_table[0][slots[i]].formation_slot;
        ASSERT_GE(s, 2);
        ASSERT_LE(s, 6);
        EXPECT_FALSE(used[s]) << "slot " << s << " given twice";
        used[s] = true;
    }
}

TEST_F(OrdersTest, ReleaseReserveFreesTheCommandAndReports) {
    const int c = add_commander(0);
    const int a = add_regiment(0, 19000, 21000);
    const int other = add_regiment(0, 19000, 21000, 0x131);
    for (int s : {c, a, other}) unit_table[0][s].flags = 0x40000000 | 0x20000;
    for (int s : {c, a, other}) unit_table[0][s].owner_player = 5;
    local_player_index = 2;
    release_reserve(0, c);
    for (int s : {c, a}) {
        EXPECT_EQ(unit_table[0][s].flags, 0x80000000u) << s;
        EXPECT_EQ(unit_table[0][s].owner_player, 2) << s;
    }
    EXPECT_EQ(unit_table[0][other].flags, 0x40020000u) << "not his";
    ASSERT_FALSE(rec.log.sounds.empty());
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_REPORT);
    ASSERT_EQ(rec.log.courier_entries.size(), 2u) << "the commander and his regiment";
    EXPECT_EQ(rec.log.courier_entries[0].a, 0);
    EXPECT_EQ(rec.log.courier_entries[0].b, c);
    EXPECT_EQ(rec.log.courier_entries[1].b, a);
    EXPECT_EQ(jump_point.x, unit_table[0][a].x);

    // The other side is released silently.
    rec.log = {};
    const int e = add_commander(1);
    unit_table[1][e].flags = 0x40000000;
    release_reserve(1, e);
    EXPECT_EQ(unit_table[1][e].flags, 0x80000000u);
    EXPECT_TRUE(rec.log.sounds.empty());
    EXPECT_TRUE(rec.log.courier_entries.empty());
}

}  // namespace
