/** @file save_window_look_test.cpp The save and load windows as the player sees them: the frame they stand in hugs the window, and what lies beyond it stays in sight. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/harness.h"
#include "game/battle/screen_layout.h"
#include "game/shell/program_fixture.h"
#include "game/shell/save_dialogs.h"
#include "plat/clock.h"
#include "plat/screen.h"
#include "support/screen_png.h"
#include "support/screen_shot.h"

namespace {

/// Colour of the striped field under the window: battle colours, none of them the frame's.
int field_colour(int x, int y) {
    static const int stripes[6] = {30, 46, 60, 90, 110, 150};
    return stripes[((x / 24) + (y / 40)) % 6];
}

class SaveWindowLook : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        // The script's pause runs on the clock, which only the program's own waits move by hand.
        plat::use_manual_clock(false);
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) main_window.set_pixel(x, y, static_cast<uint8_t>(field_colour(x, y)));
        main_window.flush();
        kept_window_ = saved_game_file_window;
        saved_game_file_window = nullptr;
        install_saved_game_file_window();
    }
    void TearDown() override {
        saved_game_file_window = kept_window_;
        main_window_test::TearDown();
    }
    bool (*kept_window_)(bool, const char*, const char*, std::string&) = nullptr;
};

// Each window is photographed while it runs (in each language, for its title). Whatever it
// hides of the field lies in one box: the window with a frame of one width on every side,
// the frame's outer ring at that box's edge and a white band of the same width inside the
// ring on all four sides.
TEST_F(SaveWindowLook, TheFrameHugsTheWindowOnEverySide) {
    std::ofstream("Union_Ford 10_30.sav") << "x";
    const int32_t margin = scale_from_640(13);
    plat::rgb ring{}, white{};
    plat::get_screen_palette(249, 1, &ring);
    plat::get_screen_palette(255, 1, &white);
    const struct {
        int32_t language;
        bool saving;
        const char* name;
    } cases[] = {{0, false, "load_window"}, {0, true, "save_window"}, {1, false, "load_window_fr"},
                 {2, true, "save_window_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(speak(c.language));
        const std::string png = golden::screenshot_path(c.name);
        std::filesystem::create_directories(std::filesystem::path(png).parent_path());
        const std::string shot = png.substr(0, png.size() - 4) + ".bmp";
        std::filesystem::remove(shot);
        harness_start_with_text("pause 200\nshot " + shot + "\nkey ESC\n");
        std::string chosen;
        EXPECT_FALSE(saved_game_file_window(c.saving, ".", "Union_Ford 10_30", chosen));
        harness_stop();
        int32_t w = 0, h = 0;
        const std::vector<plat::rgb> screen = golden::read_shot(shot, w, h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        const auto at = [&](int32_t x, int32_t y) { return screen[static_cast<size_t>(y * 800 + x)]; };
        const auto same = [](plat::rgb a, plat::rgb b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // The box of everything that hides the field.
        int32_t left = 800, top = 600, right = -1, bottom = -1;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                plat::rgb field{};
                plat::get_screen_palette(field_colour(x, y), 1, &field);
                if (same(at(x, y), field)) continue;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        ASSERT_LT(left, right);
        EXPECT_EQ(left, scale_from_640(68) - margin);
        EXPECT_EQ(top, scale_from_640(52) - margin);
        const int32_t mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
        // White runs inward from inside the three rings, on each side.
        const auto white_run = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
            int32_t n = 0;
            for (x += 3 * dx, y += 3 * dy; x >= 0 && x < 800 && y >= 0 && y < 600 && same(at(x, y), white); x += dx, y += dy) ++n;
            return n;
        };
        const int32_t band = margin - 5;  // three rings outside, two around the window
        EXPECT_EQ(white_run(left, mid_y, 1, 0), band);
        EXPECT_EQ(white_run(right, mid_y, -1, 0), band);
        EXPECT_EQ(white_run(mid_x, top, 0, 1), band);
        EXPECT_EQ(white_run(mid_x, bottom, 0, -1), band);
        for (const plat::point p : {plat::point{left, mid_y}, plat::point{right, mid_y}, plat::point{mid_x, top},
                                    plat::point{mid_x, bottom}})
            EXPECT_TRUE(same(at(p.x, p.y), ring)) << p.x << "," << p.y;
        // The field comes back when the window closes.
        EXPECT_EQ(main_window.get_pixel(mid_x, bottom + 10), field_colour(mid_x, bottom + 10));
    }
}

}  // namespace
