/** @file view_message_log_test.cpp The message log drawn over the battlefield: which lines show, blinking and counting down. */
#include "game/battle/view_message_log.h"
#include "game/model/battle_tables.h"
#include "view_fixture.h"
#include "vorlak/graphics/font.h"

namespace {

// Draws the message log on the fixture's screen, then checks the returned y, the lines' counters
// and the pixels in the text colour. The newest line sits in slot 3 and the one before it in slot
// 2. A draw reaches the fonts through global pointers, so they are set before the first one.
class message_log_view : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        ASSERT_EQ(several_.create("Times New Roman Bold", 14, 1), 0);
        ASSERT_EQ(one_.create("Times New Roman Bold", 18, 1), 0);
        message_log_fonts = {&several_, &one_};
        paused = 0;
        post_message_line("");
    }
    void TearDown() override {
        // The pointers lead into this fixture, so they are dropped before its fonts are destroyed.
        message_log_fonts = {};
        post_message_line("");
        view_fixture::TearDown();
    }
    // Counts pixel rows, not text lines: a row counts once, at its first pixel of colour 251.
    int lit_rows() const {
        int rows = 0;
        for (int y = 0; y < 600; ++y) {
            bool any = false;
            for (int x = 0; x < 800 && !any; ++x) any = screen.get_pixel(x, y) == 251;
            rows += any;
        }
        return rows;
    }
    vorlak::font several_, one_;
};

TEST_F(message_log_view, ShowingLinesAreDrawnAndCountedDown) {
    post_message_line("Guns taken at the mill");
    post_message_line("Reinforcements arrive");
    message_counters[2] = 0;  // the older line has had its time
    game_clock = 1;
    const int32_t below = draw_message_log(20);
    EXPECT_EQ(below, scale_from_320(20) + 20) << "one line: the 18-point step";
    EXPECT_EQ(message_counters[3], 19);
    EXPECT_GT(lit_rows(), 5);
    message_counters[2] = 5;
    screen.clear(0);
    EXPECT_EQ(draw_message_log(20), scale_from_320(20) + 28) << "two lines: 14 pixels each";
    EXPECT_EQ(message_counters[2], 4);
    EXPECT_EQ(message_counters[3], 18);
}

TEST_F(message_log_view, TheLinesBlinkOffEveryFourthTickUnlessPaused) {
    post_message_line("Steady, men");
    // 8 is a multiple of 4, so the first draw shows nothing and leaves the counter at 20; paused,
    // the same clock value draws and counts down to 19.
    game_clock = 8;
    draw_message_log(20);
    EXPECT_EQ(message_counters[3], 20);
    EXPECT_EQ(lit_rows(), 0);
    paused = 1;
    draw_message_log(20);
    paused = 0;
    EXPECT_EQ(message_counters[3], 19);
    EXPECT_GT(lit_rows(), 5);
}

}  // namespace
