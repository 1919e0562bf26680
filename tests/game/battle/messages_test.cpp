/** @file messages_test.cpp The message log, announcements, table reset globals and what is recorded of sounds. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

// Posting an empty string clears the log, so it stands first here as a reset of lines left by
// other tests. Index 3 is the bottom line. After "three" the log reads "", "one", "two", "three";
// "four" and "five" push it up twice, so "one" drops off the top and "two" ends at index 0.
TEST(MessageLog, NewestAtTheBottomOlderMoveUp) {
    paused = 0;
    post_message_line("");
    post_message_line("one");
    post_message_line("two");
    post_message_line("three");
    EXPECT_STREQ(message_lines[3], "three");
    EXPECT_STREQ(message_lines[2], "two");
    EXPECT_STREQ(message_lines[1], "one");
    EXPECT_EQ(message_counters[3], 20);
    post_message_line("four");
    post_message_line("five");
    EXPECT_STREQ(message_lines[0], "two");
    EXPECT_STREQ(message_lines[3], "five");
    // A line posted while paused starts with a counter of 40 instead of 20.
    paused = 1;
    post_message_line("paused");
    EXPECT_EQ(message_counters[3], 40);
    paused = 0;
    post_message_line("");
    for (int k = 0; k < MESSAGE_LINES; ++k) {
        EXPECT_STREQ(message_lines[k], "") << k;
        EXPECT_EQ(message_counters[k], 0) << k;
    }
}

TEST(MessageLog, ExpiredLinesDoNotMoveUp) {
    post_message_line("");
    post_message_line("old");
    // A counter of 0 marks the line as expired. The next post must then leave index 2 empty
    // instead of moving "old" up into it.
    message_counters[3] = 0;  // its time is up
    post_message_line("new");
    EXPECT_STREQ(message_lines[2], "");
    EXPECT_STREQ(message_lines[3], "new");
}

TEST(MessageLog, OverlongTextIsCut) {
    std::string text(1000, 'x');
    post_message_line(text.c_str());
    // The cut leaves one place of the line's buffer for the terminating zero.
    EXPECT_EQ(std::strlen(message_lines[3]), static_cast<size_t>(MESSAGE_LINE_LENGTH - 1));
    // A null text is accepted and leaves the bottom line empty.
    post_message_line(nullptr);
    EXPECT_STREQ(message_lines[3], "");
}

TEST(Announce, CourierEntryMessageLineAndJumpPoint) {
    scoped_service_recorder rec;
    clear_courier_log();
    post_message_line("");
    unit_table[1][12].x = 4444;
    unit_table[1][12].y = 5555;
    // The announcement takes its words from the global text_buffer, so the buffer has to be filled
    // before the call.
    std::strcpy(text_buffer, "The 3rd holds the ridge");
    announce_at_unit(1, 12);
    EXPECT_STREQ(message_lines[3], "The 3rd holds the ridge");
    EXPECT_EQ(jump_point.x, 4444);
    EXPECT_EQ(jump_point.y, 5555);
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_EQ(rec.log.courier_entries[0].text, "The 3rd holds the ridge");
    EXPECT_EQ(rec.log.courier_entries[0].b, 12);

    // Anything but a side and a slot is a map point.
    std::strcpy(text_buffer, "Guns heard");
    // 30000 cannot be a side, so both numbers go to the jump point unchanged.
    announce_at_unit(30000, 200);
    EXPECT_EQ(jump_point.x, 30000);
    EXPECT_EQ(jump_point.y, 200);
    announce_at_unit(1, 200);  // slot out of range: taken as a point, never read from the table
    EXPECT_EQ(jump_point.x, 1);
    EXPECT_EQ(jump_point.y, 200);
}

TEST(Sounds, RecordedWhileNoEngineIsUp) {
    scoped_service_recorder rec;
    play_sound(SOUND_WEVE_TAKEN_THEIR_GUNS, 100, 0, 0, 0);
    // The argument order differs from play_sound: here the id comes third, then the pitch and the
    // queued mark.
    play_sound_at_view(100, 200, SOUND_HURRAH, -12, 1);
    ASSERT_EQ(rec.log.sounds.size(), 2u);
    // The bare numbers pin the values behind the sound names, so renumbering a sound fails here.
    EXPECT_EQ(rec.log.sounds[0].id, 63);
    EXPECT_EQ(rec.log.sounds[0].volume, 100);
    EXPECT_FALSE(rec.log.sounds[0].at_view);
    EXPECT_EQ(rec.log.sounds[1].id, 15);
    EXPECT_EQ(rec.log.sounds[1].pitch, -12);
    EXPECT_EQ(rec.log.sounds[1].queued, 1);
    EXPECT_TRUE(rec.log.sounds[1].at_view);
}

TEST(Sounds, NothingRecordedWithoutARecorder) {
    service_recorder outer;
    // This recorder is registered by hand and no scope removes it, so the test has to unregister
    // it before it is destroyed.
    set_service_recorder(&outer);
    {
        scoped_service_recorder inner;
        play_sound(1, 100, 0, 0, 0);
        EXPECT_EQ(inner.log.sounds.size(), 1u);
    }
    EXPECT_EQ(current_service_recorder(), &outer) << "the scope restores the previous recorder";
    set_service_recorder(nullptr);
    play_sound(1, 100, 0, 0, 0);  // must not crash
    // The first sound went to the inner recorder alone, and the second came after the outer one
    // was unregistered.
    EXPECT_TRUE(outer.sounds.empty());
}

TEST(ContextTips, OnlyHumanSideAtEasiest) {
    scoped_service_recorder rec;
    reset_battle_tables();
    // Bit 0 stands for side 0, so side 1 is the computer's.
    human_side_mask = 1;
    difficulty = 0;
    show_context_tip(0, 3, 1u << 13);
    EXPECT_EQ(unit_table[0][3].tip_events, 1u << 13);
    show_context_tip(1, 3, 1u << 14);
    EXPECT_EQ(unit_table[1][3].tip_events, 0u);
    difficulty = 1;
    show_context_tip(0, 4, 1u << 13);
    EXPECT_EQ(unit_table[0][4].tip_events, 0u);
    show_context_tip(0, 200, 1);  // out of range: ignored
    // These globals outlive the test, so they are put back for the tests that follow.
    difficulty = 0;
    human_side_mask = 0;
    EXPECT_EQ(rec.log.context_tips.size(), 1u);
}

// The clock texts in every language: clock_text_test.cpp.
TEST(TextHelpers, ScaleAndMissingTexts) {
    EXPECT_EQ(scale_from_320(0), 0);
    // The factor is 800/320 = 2.5, so 160 gives 400, and 319 gives 797.5, which is rounded up to
    // 798.
    EXPECT_EQ(scale_from_320(160), 400);
    EXPECT_EQ(scale_from_320(319), 798);
    std::strcpy(text_buffer, "kept");
    // A missing entry is reported by the return value 1, and the buffer keeps its former text.
    EXPECT_EQ(load_text("menu", "NOSUCHENTRY", 1), 1);
    EXPECT_STREQ(text_buffer, "kept");
    int32_t sx = 5, sy = 5;
    EXPECT_EQ(map_to_screen(1000, 1000, sx, sy), 0);
}

}  // namespace
