/** @file tips_test.cpp The context tip schedule and the help tips' missing dialogs. */
#include <gtest/gtest.h>

#include "game/battle/tips.h"

namespace {

constexpr uint32_t bit(int i) { return 1u << i; }

TEST(TipSchedule, NeverShown) {
    const struct { const char* name; int tip; int scenario; } cases[] = {
        {"tip 10 never", 10, 3},
        {"tip 9 never after a reset", 9, 3},
        {"tip 7 never in scenario 0", 7, 0},
    };
    for (const auto& c : cases) {
        reset_tips();
        EXPECT_EQ(take_due_tip(bit(c.tip), 0, 1000, c.scenario), -1) << c.name;
    }
    reset_tips();
    EXPECT_EQ(take_due_tip(bit(7), 0, 1000, 1), 7);  // tip 7 elsewhere
}

TEST(TipSchedule, LowerOfTwoDueAndTheDelays) {
    reset_tips();
    const int32_t now = 5000;
    EXPECT_EQ(take_due_tip(bit(3) | bit(12), 0, now, 1), 3);
    EXPECT_EQ(tip_schedule.next_any, now + 33);
    EXPECT_EQ(tip_schedule.next_time[3], now + 257);
    EXPECT_EQ(tip_schedule.shown[3], 1);
    // Before next_any only events count, not the situation bits.
    EXPECT_EQ(take_due_tip(0, bit(12), now + 10, 1), -1);
    EXPECT_EQ(take_due_tip(bit(12), 0, now + 10, 1), 12);
    // Tip 3 was shown and does not come again before a reset.
    EXPECT_EQ(take_due_tip(bit(3), 0, now + 1000, 1), -1);
    // Tips 4 to 8 wait longer and count twice.
    EXPECT_EQ(take_due_tip(0, bit(5), now + 1000, 1), 5);
    EXPECT_EQ(tip_schedule.next_time[5], now + 1000 + 385);
    EXPECT_EQ(tip_schedule.shown[5], 2);
}

TEST(TipSchedule, MissingDialogCountsAsShown) {
    reset_tips();
    int32_t (*kept)(const char*, const char*, int32_t) = tip_dialog_hook;
    static int calls;
    static char asked[16];
    calls = 0;  // a repeated run counts afresh
    tip_dialog_hook = [](const char*, const char* section, int32_t) {
        ++calls;
        std::snprintf(asked, sizeof asked, "%s", section);
        return -1;
    };
    show_help_tip(34, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_STREQ(asked, "TIP34");
    EXPECT_EQ(take_due_tip(bit(2), 0, 100, 1), 2);
    EXPECT_EQ(take_due_tip(bit(2), 0, 100000, 1), -1);
    tip_dialog_hook = kept;
}

}  // namespace
