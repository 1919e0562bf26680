/** @file courier_test.cpp The courier log ring and the overview map mapping. */
#include <gtest/gtest.h>

#include <string>

#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/shell/shell_services.h"

namespace {

// After a clear, the write position is -1, and the first message goes to slot 0. Twenty-five
// messages in 24 slots wrap once: "msg 24" replaces "msg 0" in slot 0, "msg 1" survives, and the
// write position, which names the next slot to fill, ends at 1.
TEST(CourierLog, RingOfTwentyFourOverwritesTheOldest) {
    clear_courier_log();
    EXPECT_EQ(courier_log.write_position, -1);
    for (int i = 0; i < 25; ++i) {
        game_clock = 1000 + 2 * i + 1;  // odd: the stored clock must still read unread
        add_courier_message(("msg " + std::to_string(i)).c_str(), 0, i);
    }
    EXPECT_EQ(courier_log.write_position, 1);
    EXPECT_EQ(std::string(courier_log.entries[0].text), "msg 24");
    EXPECT_EQ(courier_log.entries[0].b, 24);
    EXPECT_EQ(std::string(courier_log.entries[1].text), "msg 1");
    // Message 23 arrives at clock 1047 and is stored as 1046, because the lowest bit is cleared on
    // the way in.
    EXPECT_EQ(courier_log.entries[23].clock, 1000 + 2 * 23);
    EXPECT_EQ(courier_log.entries[0].clock & 1, 0);
    EXPECT_EQ(courier_log.entries[0].screen_line, -1);
    clear_courier_log();
    for (const courier_message& m : courier_log.entries) EXPECT_STREQ(m.text, "");
}

TEST(CourierLog, FirstUseEmptiesTheRingAndLongTextsAreCut) {
    // A position of -1 marks a ring not yet in use, so the next message must empty all slots
    // before it is written; the stray 'x' in slot 5 shows whether that happened.
    courier_log.write_position = -1;
    courier_log.entries[5].text[0] = 'x';
    std::string text(150, 'y');
    add_courier_message(text.c_str(), 30000, 40000);
    EXPECT_STREQ(courier_log.entries[5].text, "");
    EXPECT_EQ(std::string(courier_log.entries[0].text), std::string(99, 'y'));
    EXPECT_EQ(courier_log.entries[0].a, 30000);
    add_courier_message(nullptr, -1, -1);
    EXPECT_STREQ(courier_log.entries[1].text, "");
    courier_log.write_position = 1000;  // damaged position: starts over instead of writing past the ring
    // Slot 0 still holds the 99 'y' characters, so finding "safe" there proves the restart at the
    // beginning.
    add_courier_message("safe", 1, 1);
    EXPECT_STREQ(courier_log.entries[0].text, "safe");
}

TEST(CourierLog, TutorialAlsoPostsWithAJumpPoint) {
    clear_courier_log();
    post_message_line("");
    scenario_flags = 1;
    add_courier_message("Watch the ford", 12000, 13000);
    scenario_flags = 0;
    EXPECT_STREQ(message_lines[3], "Watch the ford");
    EXPECT_EQ(jump_point.x, 12000);
    EXPECT_EQ(jump_point.y, 13000);
    // Blanks the line that "Watch the ford" left, otherwise the check below could not tell whether
    // "Quiet" was posted.
    post_message_line("");
    add_courier_message("Quiet", 1, 2);
    EXPECT_STREQ(message_lines[3], "");
}

TEST(OverviewMap, MapsTheBattlefieldIntoThePicture) {
    int32_t sx = 0, sy = 0;
    EXPECT_TRUE(world_to_overview_xy(0, 0, sx, sy));
    EXPECT_EQ(sx, 175);
    EXPECT_EQ(sy, 0);
    // The picture starts at x 175 and is 425 wide for 67 cells of 512 units. Here 34303 * 425 / 67
    // / 512 gives 424, so x is 599, the last column; y is 97 * 412 / 67 = 596.
    EXPECT_TRUE(world_to_overview_xy(67 * 512 - 1, 97 * 512, sx, sy));
    EXPECT_EQ(sx, 175 + (67 * 512 - 1) * 425 / 67 / 512);
    EXPECT_EQ(sy, 97 * 412 / 67);
    // Large coordinates are computed without overflowing 32 bits.
    EXPECT_FALSE(world_to_overview_xy(INT32_MAX, INT32_MAX, sx, sy));
    // -30000 scales to -371, which lands at x -196, left of the picture.
    EXPECT_FALSE(world_to_overview_xy(-30000, 0, sx, sy));
    EXPECT_FALSE(world_to_overview_xy(0, 200000, sx, sy));
}

TEST(FrontEnd, ScreensBackOutUnlessScripted) {
    choose_side_screen();
    EXPECT_EQ(player_side, -1);
    battle_mode_flags = 0;
    EXPECT_EQ(choose_opponent_and_options(), 0) << "outside a campaign";
    {
        scoped_service_recorder rec;
        rec.log.side_choice = 1;
        rec.log.opponent_choice = 0;
        choose_side_screen();
        EXPECT_EQ(player_side, 1);
        battle_mode_flags = 0x10;
        EXPECT_EQ(choose_opponent_and_options(), 0);
        ASSERT_FALSE(rec.log.sounds.empty());
        EXPECT_EQ(rec.log.sounds[0].id, 33);
    }
    // The recorder went out of scope with the block above, so the same call with flag 0x10 still
    // set now returns 1 instead of the scripted 0.
    EXPECT_EQ(choose_opponent_and_options(), 1);
    battle_mode_flags = 0;
    EXPECT_EQ(run_options_screen(), 1);
    EXPECT_EQ(load_game_dialog(-1), 1);
    player_side = 0;
}

}  // namespace
