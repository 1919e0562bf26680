/** @file unit_update_test.cpp Unit updates asked for while no network session is up. */
#include <gtest/gtest.h>

#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/players.h"
#include "game/multiplayer/game_protocol.h"

namespace {

TEST(SendUnitUpdate, RecordedNotSentAndNothingAwaited) {
    scoped_service_recorder rec;
    unit_table[1][9].ack_pending = 0;
    unit_table[1][9].last_send_ms = 77;
    send_unit_update(1, 9, 0, 0);
    send_unit_update(0, 3, 1, 4);
    ASSERT_EQ(rec.log.unit_updates.size(), 2u);
    EXPECT_EQ(rec.log.unit_updates[0].side, 1);
    EXPECT_EQ(rec.log.unit_updates[0].slot, 9);
    EXPECT_EQ(rec.log.unit_updates[0].to, 0);
    EXPECT_EQ(rec.log.unit_updates[1].keep_acks, 1);
    EXPECT_EQ(rec.log.unit_updates[1].to, 4);
    // Without a session no player can acknowledge: nothing is marked pending.
    EXPECT_EQ(unit_table[1][9].ack_pending, 0);
    EXPECT_EQ(unit_table[1][9].last_send_ms, 77u);
}

TEST(SendUnitUpdate, BadUnitsAreIgnored) {
    scoped_service_recorder rec;
    send_unit_update(2, 0, 0, 0);
    send_unit_update(0, 200, 0, 0);
    send_unit_update(-1, -1, 0, 0);
    EXPECT_TRUE(rec.log.unit_updates.empty());
}

}  // namespace
