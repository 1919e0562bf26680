/** @file history_test.cpp The battle history: word encoding, which units are recorded, when, and the limit. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/model/battle_tables.h"
#include "game/shell/history.h"
#include "game/shell/shell_globals_guard.h"

namespace {

// Checks how a battle frame is packed into 32-bit words and how those words pile up in the history
// buffer. The two word tests call the encoders directly, while the fixture's tests fill the global
// unit and place tables, call the recorder or the closing encoder, and read the buffer and its
// count. These globals outlive a test, so the fixture empties the tables and the history and sets
// the clocks before each case.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        clear_unit_tables();
        clear_place_table();
        reset_history();
        elapsed_minutes = 3;
        scenario_start_minute = 480;
        // Wider than 16 bits on purpose: the closing word keeps only the low half, 0x2345.
        game_clock = 0x12345;
    }
    void TearDown() override { reset_history(); }

private:
    shell_globals_guard kept_globals_;  // the place table these cases fill
};

unit_record unit(uint8_t kind, int32_t x, int32_t y, uint32_t heading, uint8_t formation, uint32_t flags) {
    unit_record u{};
    u.id = 1;
    u.kind = kind;
    u.x = x;
    u.y = y;
    u.heading = heading;
    u.formation = formation;
    u.flags = flags;
    return u;
}

TEST(HistoryWords, UnitWordTable) {
    struct word_case {
        const char* what;
        unit_record u;
        int side;
        uint32_t expected;
    };
    // From bit 0 up, a word holds y (10 bits), x (10), octant (3), formation (2), side (1), kind
    // (2) and four flags. In the first row y is 255 / 64 = 3 and x is 320 / 64 = 5. Heading
    // 0xF0000000 is 7.5 octants, which rounds to 8 and wraps to 0. Formation 5 stored whole would
    // spill into the side bit.
    const word_case cases[] = {
        {"position in 64-unit steps", unit(UNIT_INFANTRY, 64 * 5, 64 * 3 + 63, 0, 0, 0), 0,
         3u | 5u << 10 | 1u << 26},
        {"coordinates keep 10 bits", unit(UNIT_INFANTRY, 0x10000 + 64, 0x10000, 0, 0, 0), 0, 1u << 10 | 1u << 26},
        {"heading east is octant 2", unit(UNIT_CAVALRY, 0, 0, 0x40000000, 0, 0), 1, 2u << 20 | 1u << 25 | 3u << 26},
        {"heading just west of north wraps to 0", unit(UNIT_ARTILLERY, 0, 0, 0xF0000000, 2, 0), 0,
         2u << 23 | 2u << 26},
        {"falling back is formation 3", unit(UNIT_INFANTRY, 0, 0, 0, 1, 0x8000), 0, 3u << 23 | 1u << 26},
        {"formation 5 is recorded as 1", unit(UNIT_INFANTRY, 0, 0, 0, 5, 0), 0, 1u << 23 | 1u << 26},
        {"flag bits", unit(UNIT_INFANTRY, 0, 0, 0, 0, 0x2000000 | 0x40), 0, 1u << 26 | 1u << 28 | 1u << 30},
        {"flag bits, the other two", unit(UNIT_INFANTRY, 0, 0, 0, 0, 0x1000000 | 0x200000), 0,
         1u << 26 | 1u << 29 | 1u << 31},
    };
    for (const word_case& c : cases) EXPECT_EQ(history_unit_word(c.u, c.side), c.expected) << c.what;
}

TEST(HistoryWords, FirstWordCarriesTheStartClock) {
    // The start minute sits five bits up: 480 * 32 = 0x3C00.
    EXPECT_EQ(history_first_word(480), 0xF0003C00u);  // 08:00
    EXPECT_EQ(history_first_word(0), 0xF0000000u);
}

TEST_F(History, ClosingWordHoldsTheFirstSixValuedPlaces) {
    const uint8_t owners[] = {1, 0, NO_OWNER, 1, 1, 0, 1};
    // Place 0 has no value and place 2 does not exist: neither takes a position.
    place_table[0].x = 10;
    place_table[2].x = -1;
    place_table[2].value = 5;
    // Seven valued places for six positions: the last must be left out.
    for (int i = 0; i < 7; ++i) {
        place_table[3 + i].x = 100;
        place_table[3 + i].value = 10;
        place_table[3 + i].owner = owners[i];
    }
    // Two bits for each place, lowest first; a place without an owner is stored as 2.
    const uint32_t expected_owners = 1u | 0u << 2 | 2u << 4 | 1u << 6 | 1u << 8 | 0u << 10;
    EXPECT_EQ(history_closing_word(), 0xF0000000u | expected_owners << 16 | 0x2345u);
}

TEST_F(History, RecordsUnitsOnTheFieldFromTheThirdMinute) {
    unit_table[0][0] = unit(UNIT_COMMANDER, 640, 640, 0, 0, 0);
    unit_table[0][1] = unit(UNIT_INFANTRY, 640, 640, 0, 0, 0);
    unit_table[0][2] = unit(UNIT_CAVALRY, 640, 640, 0, 0, 0x20000);  // not yet on the field
    unit_table[1][199] = unit(UNIT_ARTILLERY, 1280, 640, 0, 0, 0);
    elapsed_minutes = 2;
    record_history();
    EXPECT_EQ(history_count, 0);
    elapsed_minutes = 3;
    record_history();
    // First word, infantry, artillery and closing word: the commander and the cavalry still off
    // the field add nothing.
    ASSERT_EQ(history_count, 4);
    EXPECT_EQ(static_cast<uint32_t>(history_buffer[0]), 0xF0003C00u);
    EXPECT_EQ(static_cast<uint32_t>(history_buffer[1]), history_unit_word(unit_table[0][1], 0));
    EXPECT_EQ(static_cast<uint32_t>(history_buffer[2]), history_unit_word(unit_table[1][199], 1));
    EXPECT_EQ(static_cast<uint32_t>(history_buffer[3]), history_closing_word());
    record_history();
    // The second frame adds two unit words and a closing word, 4 + 3.
    EXPECT_EQ(history_count, 7);  // no second first word
    reset_history();
    EXPECT_EQ(history_count, 0);
}

TEST_F(History, TheCountNeverPassesTheLimit) {
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
            unit_table[side][slot] = unit(UNIT_INFANTRY, slot * 64, side * 64, 0, 0, 0);
    int frames = 0;
    // The bound on frames ends the loop even if the count stops short of the limit.
    while (history_count < HISTORY_LIMIT && frames < 400) {
        record_history();
        ++frames;
        ASSERT_LE(history_count, HISTORY_LIMIT);
    }
    EXPECT_EQ(history_count, HISTORY_LIMIT);
    // Compared unsigned, since a closing word has its top bit set and would be negative as a
    // signed value.
    EXPECT_GE(static_cast<uint32_t>(history_buffer[HISTORY_LIMIT - 1]), HISTORY_CLOSING);  // the frame is closed
    record_history();
    EXPECT_EQ(history_count, HISTORY_LIMIT);
}

}  // namespace
