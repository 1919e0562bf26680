/** @file banner_test.cpp The banner: drawn at the top or bottom by side, and what it covered put back. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/battle/banner.h"
#include "game/battle/command_bar_art.h"
#include "vorlak/core/labels.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "vorlak/graphics/surface.h"

namespace {

// Draws banners on a private 800 by 600 surface and judges them by their pixels. The fixture
// points the global battle_screen at its own surface, paints a known pattern and makes the banner
// font; afterwards it undoes the globals. The tests then ask two questions of the pixels: in which
// rows colour 255 lies, and whether the pattern is still whole. The last test compares a banner
// drawn during sprite loading with the same label drawn alone.
class banner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(screen.create(800, 600), vorlak::OK);
        // The pattern holds only 20 to 26, so a pixel of 255 must come from a banner. At x = 3, y
        // = 5 the value is 20 + 8 % 7 = 21.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) screen.bits()[y * screen.pitch() + x] = static_cast<uint8_t>(20 + (x + y) % 7);
        previous_ = battle_screen;
        battle_screen = &screen;
        side_ = player_side;
        create_banner_font();
    }
    // Runs before the member surface is destroyed, so battle_screen does not keep pointing at it.
    void TearDown() override {
        free_banner_font();
        battle_screen = previous_;
        player_side = side_;
    }
    /// Rows holding colour 255, first and last (-1 none).
    std::pair<int, int> text_rows() const {
        int first = -1, last = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (screen.bits()[y * screen.pitch() + x] == 255) {
                    if (first < 0) first = y;
                    last = y;
                }
        return {first, last};
    }
    bool background_intact() const {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (screen.bits()[y * screen.pitch() + x] != 20 + (x + y) % 7) return false;
        return true;
    }
    vorlak::surface screen;
    vorlak::surface* previous_ = nullptr;
    int side_ = 0;
};

TEST_F(banner, TopForSideZeroBottomForSideOneAndTheOldAreaComesBack) {
    player_side = 0;
    show_banner_text("Loading the battle");
    const auto top = text_rows();
    ASSERT_GE(top.first, 0);
    EXPECT_LT(top.second, 300);
    player_side = 1;
    show_banner_text("Ready");
    const auto bottom = text_rows();
    // text_rows scans from the top, so a single leftover pixel of the upper banner would pull the
    // first row below 300.
    EXPECT_GT(bottom.first, 300) << "the first banner was put back and the second is at the bottom";
    free_banner_font();
    create_banner_font();
    // A fresh font forgets the last banner; show and replace once more, then nothing remains.
    player_side = 0;
    show_banner_text(nullptr);
    // A screen without colour 255 would give -1 and fail here.
    EXPECT_GT(text_rows().first, 300);
}

TEST_F(banner, WithoutAFontNothingIsDrawn) {
    free_banner_font();
    show_banner_text("Nothing");
    EXPECT_TRUE(background_intact());
}

TEST_F(banner, CuttingTheCommandBarArtSaysTheTroopsAreMustering) {
    // The current directory belongs to the whole process, so the old one is kept for the last
    // line.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    vorlak::clear_labels();
    ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
    ASSERT_EQ(vorlak::load_labels(), 0);
    player_side = 0;
    load_unit_sprites();
    ASSERT_GE(text_rows().first, 0) << "no loading banner while the art was cut";
    // A copy is needed because the same surface is repainted and drawn on again below.
    const std::vector<uint8_t> shown(screen.bits(), screen.bits() + screen.pitch() * 600);
    // The loading text is label 301: drawn alone it gives the same screen.
    free_banner_font();
    // Both drawings must start from the same pattern, or the comparison would differ outside the
    // text.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) screen.bits()[y * screen.pitch() + x] = static_cast<uint8_t>(20 + (x + y) % 7);
    create_banner_font();
    show_banner_text(vorlak::label_text(301));
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen.bits()));
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    std::filesystem::current_path(old);
}

}  // namespace
