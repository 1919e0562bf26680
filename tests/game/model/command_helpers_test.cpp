/** @file command_helpers_test.cpp Chain of command by id digits, heading octants, entrenchment classes, condition. */
#include <gtest/gtest.h>

#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"

namespace {

// Zeros at the end of the superior's id stand for everyone below: 0x120 is over 0x123 but not
// 0x133, and 0x100 over 0x1f5 but not 0x200. An id counts as its own subordinate, 0 is over all
// real ids, and -1 is under nobody.
TEST(IsSubordinate, ByTheDigitsOfTheIds) {
    struct row {
        int32_t superior, unit;
        int result;
    };
    const row rows[] = {
        {0x120, 0x123, 1}, {0x123, 0x124, 0}, {0x100, 0x1f5, 1}, {0, 0x3ff, 1},
        {0, -1, 0},        {0x125, 0x125, 1}, {0x120, 0x133, 0}, {0x100, 0x200, 0},
        {0x120, 0x120, 1}, {0x100, 0x100, 1}, {0x123, 0x120, 0}, {0x120, 0x100, 0},
        {0x123, -1, 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(is_subordinate(r.superior, r.unit), r.result)
            << std::hex << r.superior << " over " << r.unit;
}

// An octant is 0x20000000 wide and centred on its direction, so exact halves round up: 0x10000000
// gives 1, and 0xF0000000 wraps round to 0.
TEST(HeadingOctant, RoundsToTheNearest) {
    struct row {
        uint32_t heading;
        int octant;
    };
    const row rows[] = {
        {0x00000000u, 0}, {0x0FFFFFFFu, 0}, {0x10000000u, 1}, {0x20000000u, 1},
        {0x30000000u, 2}, {0x40000000u, 2}, {0x80000000u, 4}, {0xC0000000u, 6},
        {0xEFFFFFFFu, 7}, {0xF0000000u, 0}, {0xFFFFFFFFu, 0},
    };
    for (const row& r : rows) EXPECT_EQ(heading_octant(r.heading), r.octant) << std::hex << r.heading;
}

// Rows come in pairs around each limit; 15, 64, 128 and 199 still belong to the lower class.
TEST(LevelClass, Boundaries) {
    struct row {
        int value, cls;
    };
    const row rows[] = {{0, 0},  {15, 0},  {16, 1},  {64, 1},  {65, 2},
                        {128, 2}, {129, 3}, {199, 3}, {200, 4}, {255, 4}};
    for (const row& r : rows) EXPECT_EQ(level_class(r.value), r.cls) << r.value;
}

// From 50 to 60 gives 60 + 100 / 6 = 76 in whole numbers. A fall counts like a rise: 40 + 16 = 56.
TEST(ConditionValue, StressPlusSquaredChangeOverSix) {
    unit_record& u = unit_table[0][42];
    struct row {
        int stress, prev, value;
    };
    const row rows[] = {{0, 0, 0}, {50, 50, 50}, {60, 50, 76}, {40, 50, 56}, {255, 0, 255 + 65025 / 6}};
    for (const row& r : rows) {
        u.stress = static_cast<uint8_t>(r.stress);
        u.prev_stress = static_cast<uint8_t>(r.prev);
        EXPECT_EQ(condition_value(0, 42), r.value) << r.stress << "/" << r.prev;
    }
    // Slot 200 and side 5 must yield 0.
    EXPECT_EQ(condition_value(0, 200), 0);
    EXPECT_EQ(condition_value(5, 0), 0);
}

}  // namespace
