/** @file session_table_test.cpp The game's player table: order, masks, joining and leaving. */
#include <gtest/gtest.h>

#include "fake_link.h"
#include "game/multiplayer/game_messages.h"
#include "plat/clock.h"

namespace {

TEST(SessionTable, MaskBitsInsertAndRemove) {
    struct {
        uint8_t mask;
        int32_t at;
        uint8_t inserted, removed;
    } cases[] = {
        {0b00000000, 0, 0b00000000, 0b00000000},
        {0b00000101, 0, 0b00001010, 0b00000010},
        {0b00000101, 1, 0b00001001, 0b00000011},
        {0b10000001, 3, 0b00000001, 0b01000001},  // bit 7 falls off on insert; moves down on remove
        {0b11111111, 7, 0b01111111, 0b01111111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << int(c.mask) << " at " << c.at);
        EXPECT_EQ(insert_mask_bit(c.mask, c.at), c.inserted);
        EXPECT_EQ(remove_mask_bit(c.mask, c.at), c.removed);
    }
}

TEST(SessionTable, HostFirstThenIdsAscendingAndMasksMoveWithTheirPlayers) {
    network_battle_fixture f(0, 0);
    const uint32_t host = 0x10005, own = 0x10009;
    ASSERT_EQ(add_game_player(host, host, own), 0);
    ASSERT_EQ(add_game_player(0x10009, host, own), 1);
    EXPECT_EQ(local_player_index, 1);
    ready_mask = 0b10;  // the client at index 1 is ready and plays side 1
    side_mask = 0b10;
    barrier_mask = 0b11;
    player_difficulty[1] = 3;
    // A smaller id joins: it goes before the client, who moves up with his bits.
    ASSERT_EQ(add_game_player(0x10003, host, own), 1);
    EXPECT_EQ(game_player_table[0].id, host);
    EXPECT_EQ(game_player_table[1].id, 0x10003u);
    EXPECT_EQ(game_player_table[2].id, 0x10009u);
    EXPECT_EQ(local_player_index, 2);
    EXPECT_EQ(ready_mask, 0b100);
    EXPECT_EQ(side_mask, 0b100);
    EXPECT_EQ(barrier_mask, 0b101);
    EXPECT_EQ(player_difficulty[2], 3);
    // The host's entry moves to the front even when it joins last.
    clear_game_players();
    add_game_player(0x10002, 0x10007, 0x10002);
    add_game_player(0x10007, 0x10007, 0x10002);
    EXPECT_EQ(game_player_table[0].id, 0x10007u);
    EXPECT_EQ(local_player_index, 1);
}

TEST(SessionTable, NinthPlayerIsIgnored) {
    network_battle_fixture f(8, 0);
    EXPECT_EQ(player_count, 8);
    EXPECT_EQ(add_game_player(0x10100, 0x10000, 0x10000), -1);
    EXPECT_EQ(player_count, 8);
    EXPECT_EQ(player_index_of(0x10100), -1);
}

TEST(SessionTable, LeavingInSetUpRemovesButInBattleOnlyMarksDropped) {
    network_battle_fixture f(3, 0);
    ready_mask = 0b110;
    side_mask = 0b100;
    player_difficulty[2] = 1;
    EXPECT_EQ(remove_game_player(0x10001, 0x10000, 0x10000), 1);
    EXPECT_EQ(player_count, 2);
    EXPECT_EQ(game_player_table[1].id, 0x10002u);
    EXPECT_EQ(player_difficulty[1], 1);
    EXPECT_EQ(ready_mask, 0b10);
    EXPECT_EQ(side_mask, 0b10);

    // In the battle he keeps his index, and his bits leave the masks as in the set-up: the
    // sides the battle plays come from the deal at its start, which no leave moves.
    multiplayer_battle_running = 1;
    start_side_mask = side_mask;
    EXPECT_EQ(remove_game_player(0x10002, 0x10000, 0x10000), 1);
    EXPECT_EQ(player_count, 2);
    EXPECT_EQ(game_player_table[1].id, 0x10002u);
    EXPECT_TRUE(player_table[1].flags & PLAYER_DROPPED);
    EXPECT_EQ(ready_mask, 0b0);
    EXPECT_EQ(side_mask, 0b0);
    EXPECT_EQ(start_side_mask, 0b10);
    EXPECT_EQ(remove_game_player(0x10042, 0x10000, 0x10000), -1);
}

TEST(SessionTable, DroppedPlayerIsNoLongerWaitedFor) {
    network_battle_fixture f(2, 0);
    begin_battle_schedule();
    // The battle runs while the other player is heard, then he falls silent and is waited for.
    for (int32_t k = 0; k < 5; ++k) {
        network_battle_fixture::deliver(1, encode_game_message(game_time_msg{game_clock}));
        network_pass();
        run_battle_tick();
    }
    const int32_t running = game_clock;
    EXPECT_GT(running, 1000);
    for (int32_t k = 0; k < 5; ++k) {
        network_pass();
        run_battle_tick();
    }
    EXPECT_EQ(network_pass(), 1);
    EXPECT_NE(paused, 0);
    // His leaving marks him dropped: nobody is waited for any more and the battle goes on.
    multiplayer_battle_running = 1;
    ASSERT_EQ(remove_game_player(0x10001, 0x10000, 0x10000), 1);
    EXPECT_EQ(network_pass(), 0);
    EXPECT_EQ(paused, 0);
    run_battle_tick();
    EXPECT_GT(game_clock, running + 2);
    battle_mode_flags &= ~BATTLE_RUNNING;
}

}  // namespace
