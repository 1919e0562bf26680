/** @file save_window_look_test.cpp The save and load windows as the player sees them: the frame they stand in hugs the window, and what lies beyond it stays in sight. */
#include <gtest/gtest.h>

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

// Each window is photographed while it runs (in each language, for its title). Everything
// farther than the frame's width from the window is the field it stands over; the frame's
// outer ring lies at that width on every side.
TEST_F(SaveWindowLook, TheFrameHugsTheWindowOnEverySide) {
    std::ofstream("Union_Ford 10_30.sav") << "x";
    const int32_t left = scale_from_640(68), top = scale_from_640(52);
    const int32_t right = left + scale_from_640(499), bottom = top + scale_from_640(304);
    const int32_t margin = scale_from_640(13);
    plat::rgb ring{};
    plat::get_screen_palette(249, 1, &ring);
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
        int32_t covered = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                const bool beyond = x < left - margin || x >= right + margin || y < top - margin || y >= bottom + margin;
                if (!beyond) continue;
                plat::rgb field{};
                plat::get_screen_palette(field_colour(x, y), 1, &field);
                covered += same(at(x, y), field) ? 0 : 1;
            }
        EXPECT_EQ(covered, 0) << "pixels beyond the frame that hide the field";
        // The frame's outer ring, at the middle of each side.
        EXPECT_TRUE(same(at(left - margin, (top + bottom) / 2), ring));
        EXPECT_TRUE(same(at(right + margin - 1, (top + bottom) / 2), ring));
        EXPECT_TRUE(same(at((left + right) / 2, top - margin), ring));
        EXPECT_TRUE(same(at((left + right) / 2, bottom + margin - 1), ring));
        // The field comes back when the window closes.
        EXPECT_EQ(main_window.get_pixel(400, bottom + margin + 20), field_colour(400, bottom + margin + 20));
    }
}

}  // namespace
