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

    multiplayer_battle_running = 1;
    EXPECT_EQ(remove_game_player(0x10002, 0x10000, 0x10000), 1);
    EXPECT_EQ(player_count, 2);
    EXPECT_EQ(game_player_table[1].id, 0x10002u);
    EXPECT_TRUE(player_table[1].flags & PLAYER_DROPPED);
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

/// Three players, the host on side 0 so that player 1 plays side 1 and player 2 side 0; the
/// set-up has started the copy (step 8) when player 1 leaves. Player 2 must stay on side 0 on
/// both machines, and the host must not wait for the player who left at the sides' barrier.
TEST(SessionTable, APlayerLeavingDuringTheCopyShiftsNobodysSide) {
    struct machine_case {
        const char* what;
        int32_t local;
    };
    for (const machine_case& c : {machine_case{"the host", 0}, machine_case{"player 2", 2}}) {
        SCOPED_TRACE(c.what);
        plat::use_manual_clock(true, 1000);
        network_battle_fixture f(3, c.local);
        local_player_index = c.local;
        side_mask = 0xAA;  // the host's default with the host on side 0
        ready_mask = 0b111;
        // Step 8: the battle is under way, every player's flags cleared.
        players_at_start = player_count;
        multiplayer_battle_running = 1;
        for (player_record& p : player_table) p = player_record{};
        EXPECT_EQ(remove_game_player(0x10001, 0x10000, 0x10000 + static_cast<uint32_t>(c.local)), 1);
        EXPECT_EQ(player_count, 3);
        EXPECT_EQ(side_mask, 0xAA);
        if (c.local == 2) {
            // The host's state of barrier 1 reaches the client after the leave.
            fake_session::inbox.push_back({0x10000, encode_game_message([] {
                                               setup_state_msg m;
                                               m.from_host = true;
                                               m.side = 0xAA;
                                               m.ready = 0b111;
                                               m.scenario_number = 3;
                                               for (int32_t* t : {m.start, m.end}) {
                                                   t[0] = 600;
                                                   t[1] = t[2] = 1;
                                                   t[3] = 1863;
                                               }
                                               return m;
                                           }())});
            drain_game_messages();
        }
        // Step 13 and what every machine reads of the sides after it.
        fill_player_table();
        EXPECT_EQ(player_table[0].side, 0);
        EXPECT_EQ(player_table[2].side, 0) << "player 2 keeps his side";
        EXPECT_EQ((side_mask >> 2) & 1, 0);
        EXPECT_TRUE(player_table[1].flags & PLAYER_DROPPED) << "he stays gone";
        EXPECT_FALSE(player_table[2].flags & PLAYER_DROPPED);
        EXPECT_EQ(side_first_player[0], 0);
        if (c.local == 0) {
            // Step 14: the sides' barrier closes with player 2's answer alone.
            fake_session::on_send = [](const sent_message& m) {
                if (m.bytes.size() == 2 && m.bytes[0] == GM_BARRIER && m.to == 0)
                    fake_session::inbox.push_back({0x10002, {GM_BARRIER, m.bytes[1]}});
            };
            barrier_mask = 0;
            EXPECT_EQ(sync_step(11), 1);
        }
        multiplayer_battle_running = 0;
        plat::use_manual_clock(false);
    }
}

}  // namespace
