/** @file confirm_quit_test.cpp The quit question: answers by character in three languages, and by the pointer. */
#include <gtest/gtest.h>

#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "game/battle/screen_layout.h"
#include "support/golden.h"

namespace {

class confirm_quit_test : public main_window_test {
protected:
    // Pixels of the question's text colours inside the question's box.
    int32_t bright_pixels() {
        int32_t n = 0;
        for (int32_t y = 200; y < 240; ++y)
            for (int32_t x = 250; x < 550; ++x) {
                const int32_t p = main_window.get_pixel(x, y);
                n += (p == 255 || p == 248) ? 1 : 0;
            }
        return n;
    }
    // Pixels of `colour` inside the frame of an answer (design x of its frame's left edge).
    int32_t answer_pixels(int32_t frame_left, int32_t colour) {
        int32_t n = 0;
        for (int32_t y = scale_from_320(98) + 2; y < scale_from_320(112) - 1; ++y)
            for (int32_t x = scale_from_320(frame_left) + 2; x < scale_from_320(frame_left + 36) - 1; ++x)
                n += main_window.get_pixel(x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(confirm_quit_test, a_character_answers_in_each_language) {
    struct entry {
        int32_t language;
        const char* keys;
        int32_t yes;
    };
    const entry cases[] = {
        {0, "Y", 1},      {0, "RETURN", 1}, {0, "N", 0}, {0, "J", 1}, {0, "X", 0}, {0, "SPACE", 0},
        {1, "O", 1},      {1, "N", 0},      {1, "RETURN", 1},
        {2, "J", 1},      {2, "N", 0},      {2, "Y", 1},
    };
    for (const entry& c : cases) {
        language_id = c.language;
        reset_input_record();
        plat::set_cursor_pos(700, 500);
        harness_start_with_text(std::string("wait quit_question\npause 100\nkey ") + c.keys + "\n");
        EXPECT_EQ(confirm_quit(), c.yes) << c.language << " " << c.keys;
        EXPECT_GT(bright_pixels(), 100) << c.language;
    }
}

TEST_F(confirm_quit_test, the_pointer_near_yes_answers_yes_on_a_click) {
    struct entry {
        int32_t x, y, yes;
    };
    // "Yes" is centred at (128, 100) of the design layout: (320, 250) in pixels.
    const entry cases[] = {{320, 250, 1}, {355, 270, 1}, {480, 250, 0}, {320, 320, 0}};
    for (const entry& c : cases) {
        reset_input_record();
        harness_start_with_text("wait quit_question\npause 100\nclick " + std::to_string(c.x) + " " +
                                std::to_string(c.y) + "\n");
        EXPECT_EQ(confirm_quit(), c.yes) << c.x << "," << c.y;
    }
}

TEST_F(confirm_quit_test, both_answers_show_and_the_chosen_one_is_marked) {
    struct entry {
        int32_t pointer_x, pointer_y;
        int32_t chosen_left, other_left;  // design x of the frames
    };
    // The pointer on "Yes", then far from it ("No" chosen).
    const entry cases[] = {{320, 250, 110, 174}, {700, 500, 174, 110}};
    // The box is drawn over the screen as it stands (a grey ground here), not filled.
    constexpr int32_t GROUND = 8;
    for (const entry& c : cases) {
        main_window.clear(GROUND);
        reset_input_record();
        harness_start_with_text("wait quit_question\npause 100\nclick " + std::to_string(c.pointer_x) + " " +
                                std::to_string(c.pointer_y) + "\n");
        EXPECT_EQ(confirm_quit(), c.chosen_left == 110 ? 1 : 0);
        // The word not chosen is drawn too, in black, on the ground left as it was.
        EXPECT_GT(answer_pixels(c.other_left, 0), 30) << c.pointer_x;
        EXPECT_GT(answer_pixels(c.other_left, GROUND), 100) << c.pointer_x;
        EXPECT_EQ(answer_pixels(c.other_left, 7), 0) << c.pointer_x;
        EXPECT_EQ(answer_pixels(c.other_left, 251), 0) << c.pointer_x;
        EXPECT_GT(answer_pixels(c.chosen_left, 251), 30) << c.pointer_x;
        // The question's first row of pixels lies at design y 88 (220 pixels), none above it
        // inside the frame.
        int32_t above = 0, at = 0;
        for (int32_t x = 252; x < 548; ++x) {
            for (int32_t y = scale_from_320(80) + 2; y < scale_from_320(88); ++y) {
                const int32_t p = main_window.get_pixel(x, y);
                above += (p == 255 || p == 248) ? 1 : 0;
            }
            for (int32_t y = scale_from_320(88); y < scale_from_320(88) + 8; ++y) {
                const int32_t p = main_window.get_pixel(x, y);
                at += (p == 255 || p == 248) ? 1 : 0;
            }
        }
        EXPECT_EQ(above, 0) << c.pointer_x;
        EXPECT_GT(at, 30) << c.pointer_x;
    }
    EXPECT_TRUE(golden::screen_matches("quit_question_no"));
}

}  // namespace
