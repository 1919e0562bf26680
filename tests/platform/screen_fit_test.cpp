/** @file screen_fit_test.cpp The picture's place in an OS window of any size, and the pointer in that window mapped back onto the screen. */
#include <gtest/gtest.h>

#include "platform/core/screen_fit.h"

namespace {

using plat::point;
using plat::rect;
using plat::detail::screen_in_window;
using plat::detail::screen_to_window;
using plat::detail::window_to_screen;

// The window the player has, whatever was asked for: the picture fills it by one scale,
// black bars take what is left, and a click lands on the pixel drawn under it.
TEST(screen_fit, the_picture_and_the_pointer_follow_the_window_the_player_has) {
    struct fit_case {
        const char* name;
        int32_t window_w, window_h;
        rect shown;
        point click;      ///< a point of the window
        point on_screen;  ///< the screen pixel drawn under it
    };
    const fit_case cases[] = {
        // A window of the screen's size shows it pixel for pixel.
        {"800 x 600 window", 800, 600, {0, 0, 800, 600}, {400, 430}, {400, 430}},
        // Full screen on a 1024 x 768 desktop: 1.28 times, no bars.
        {"1024 x 768 desktop", 1024, 768, {0, 0, 1024, 768}, {512, 550}, {400, 429}},
        // A wide desktop: bars at the left and right.
        {"1920 x 1080 desktop", 1920, 1080, {240, 0, 1680, 1080}, {960, 540}, {400, 300}},
        {"left of the picture", 1920, 1080, {240, 0, 1680, 1080}, {100, 540}, {-78, 300}},
        // A tall window: bars above and below.
        {"800 x 900 window", 800, 900, {0, 150, 800, 750}, {400, 150}, {400, 0}},
        // A window made smaller than the screen.
        {"640 x 480 window", 640, 480, {0, 0, 640, 480}, {639, 479}, {798, 598}},
        // A size whose scale has no whole number of pixels.
        {"1001 x 750 window", 1001, 750, {0, 0, 1000, 750}, {999, 749}, {799, 599}},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.name);
        const rect shown = screen_in_window(c.window_w, c.window_h, 800, 600);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(window_to_screen(shown, 800, 600, c.click), c.on_screen);
    }
}

// Putting the pointer on a pixel puts it where a click reads that pixel again.
TEST(screen_fit, a_pointer_put_on_a_pixel_reads_that_pixel_back) {
    const int32_t windows[][2] = {{800, 600}, {1024, 768}, {1920, 1080}, {1000, 750}, {2560, 1600}, {1280, 1024}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w[0]) + " x " + std::to_string(w[1]));
        const rect shown = screen_in_window(w[0], w[1], 800, 600);
        for (int32_t y = 0; y < 600; y += 7)
            for (int32_t x = 0; x < 800; x += 3) {
                const point at = screen_to_window(shown, 800, 600, {x, y});
                ASSERT_TRUE(shown.contains(at.x, at.y)) << x << "," << y;
                ASSERT_EQ(window_to_screen(shown, 800, 600, at), (point{x, y})) << x << "," << y;
            }
    }
}

TEST(screen_fit, no_window_or_no_screen_shows_nothing) {
    EXPECT_TRUE(screen_in_window(0, 600, 800, 600).empty());
    EXPECT_TRUE(screen_in_window(800, 600, 0, 600).empty());
    // Nothing shown: the point stays as it came.
    EXPECT_EQ(window_to_screen(rect{}, 800, 600, {12, 34}), (point{12, 34}));
}

}  // namespace
