/** @file view_golden_test.cpp The battlefield on our map drawn with our art, against kept pictures. */
#include <unistd.h>

#include <string>

#include "game/battle/art_layout.h"
#include "game/battle/raster_texture.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/units.h"
#include "support/golden.h"
#include "view_fixture.h"

namespace {

/// Our map and our art from the game directory.
class golden_view : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
        ASSERT_EQ(read_map_data(), 0);
        vorlak::surface colours;
        ASSERT_EQ(colours.load_picture("stuff.pcx", nullptr, 10, 246), 0);
        for (int i = 0; i < 256; ++i) {
            const vorlak::rgb_quad& q = colours.colour_table()[i];
            palette_[i] = {q.red, q.green, q.blue};
        }
        // Sprites cast their shadows as they do in a battle drawn in these colours.
        use_battle_shadows(colours.colour_table());
        missing_ = load_view_art();
        terrain_cache_key.x = -1;
        battle_mode_flags = 0;
    }
    void TearDown() override {
        terrain_cache_key.x = -1;
        line_of_sight_request = 0;
        battle_mode_flags = 0;
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        view_fixture::TearDown();
    }

    /// Compares the screen with the kept picture and leaves a copy in the build folder.
    ::testing::AssertionResult kept(const std::string& name) {
        golden::picture p;
        p.width = 800;
        p.height = 600;
        for (int y = 0; y < 600; ++y) p.pixels.insert(p.pixels.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
        p.palette.assign(palette_, palette_ + 256);
        golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp", p);
        // The transparent colour of the art must never reach the screen.
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (p.pixels[i] == art::KEY_COLOUR)
                return ::testing::AssertionFailure() << name << ": key colour at " << i % 800 << "," << i / 800;
        // The kept pictures are found from the folder the tests run in, not the game's.
        if (chdir(old_cwd_.c_str()) != 0) return ::testing::AssertionFailure() << "cannot go back to " << old_cwd_;
        ::testing::AssertionResult same = golden::matches(name, screen.bits(), 800, 600, screen.pitch(), palette_);
        if (chdir(MARRO_GAME_DIR) != 0) return ::testing::AssertionFailure() << "cannot return to the game folder";
        return same;
    }

    /// Marrowdale's crossroads: the town, its roads and the stream beside it.
    static constexpr int32_t TOWN_X = 17000, TOWN_Y = 24800;

    std::string old_cwd_;
    plat::rgb palette_[256] = {};
    int32_t missing_ = 0;
};

TEST_F(golden_view, TheViewsSheetsAreCut) {
    // The ground always; a sheet that is missing leaves its pointer null and is counted.
    ASSERT_NE(view_art.ground_tiles, nullptr);
    ASSERT_NE(view_art.road_tiles, nullptr);
    ASSERT_NE(view_art.detail_tiles, nullptr);
    EXPECT_EQ(view_art.ground_tiles[14].width, 32);
    EXPECT_EQ(view_art.road_tiles[11].height, 160);
    EXPECT_EQ(view_art.ground_tiles[0].from_arena, 1) << "ground tiles take the fillers' fast path";
    const bool present[] = {view_art.trees != nullptr,   view_art.houses != nullptr, view_art.houses2 != nullptr,
                            view_art.houses3 != nullptr, view_art.landmarks != nullptr, view_art.stuff2 != nullptr,
                            view_art.bursts != nullptr};
    int32_t absent = 0;
    for (bool p : present) absent += !p;
    EXPECT_EQ(absent, missing_);
}

TEST_F(golden_view, Zoom5FacingNorth) {
    look(5, 0, TOWN_X, TOWN_Y);
    draw_terrain_view(TOWN_X, TOWN_Y);
    draw_sprite_queue();
    EXPECT_TRUE(kept("view_zoom5_north"));
}

TEST_F(golden_view, Zoom5FacingSouthWest) {
    look(5, 5, TOWN_X, TOWN_Y);
    draw_terrain_view(TOWN_X, TOWN_Y);
    draw_sprite_queue();
    EXPECT_TRUE(kept("view_zoom5_southwest"));
}

TEST_F(golden_view, LineOfSightTint) {
    // What the sight rules read besides the map, as a battle at medium difficulty has it.
    clear_unit_tables();
    difficulty = 1;
    tutorial_show_all = 0;
    player_side = 0;
    selected_unit = create_unit(0, UNIT_ARTILLERY, TOWN_X, TOWN_Y + 1500, 100, 0x111, 0, 1);
    ASSERT_GE(selected_unit, 0);
    look(6, 0, TOWN_X, TOWN_Y);
    line_of_sight_request = 1;
    draw_terrain_view(TOWN_X, TOWN_Y);
    line_of_sight_request = 0;
    selected_unit = -1;
    clear_unit_tables();
    EXPECT_TRUE(kept("view_sight_tint"));
}

TEST_F(golden_view, Minimap) {
    battle_mode_flags = 1;
    look(7, 2, TOWN_X, TOWN_Y);
    draw_terrain_view(TOWN_X, TOWN_Y);
    EXPECT_TRUE(kept("view_minimap"));
}

}  // namespace
