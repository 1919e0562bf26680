/** @file view_golden_test.cpp The battlefield on our map drawn with our art, against kept pictures. */
#include <unistd.h>

#include <string>

#include "game/battle/art_layout_cuts.h"
#include "game/battle/raster_texture.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/units.h"
#include "support/golden.h"
#include "view_fixture.h"

namespace {

/// Loads the ground sheets of the game directory as the art loader cuts them.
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
        cut_textures("gtex3.pcx", art::GTEX3, ground_, 15);
        cut_textures("texture.pcx", art::TEXTURE, roads_, 12);
        cut_textures("rtex3.pcx", art::RTEX3, details_, 12);
        view_art.ground_tiles = ground_;
        view_art.road_tiles = roads_;
        view_art.detail_tiles = details_;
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

    void cut_textures(const char* name, art::sheet_id id, texture* out, int count) {
        vorlak::surface sheet;
        ASSERT_EQ(sheet.load_picture(name, nullptr, 10, 246), 0) << name;
        const std::vector<art::cut> cuts = art::sheet_cuts(id);
        ASSERT_GE(static_cast<int>(cuts.size()), count) << name;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(out[i].from_bitmap(&sheet, cuts[i].x, cuts[i].y, cuts[i].w, cuts[i].h, nullptr), 0) << name << i;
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
    texture ground_[15], roads_[12], details_[12];
};

TEST_F(golden_view, Zoom5FacingNorth) {
    look(5, 0, TOWN_X, TOWN_Y);
    draw_terrain_view(TOWN_X, TOWN_Y);
    EXPECT_TRUE(kept("view_zoom5_north"));
}

TEST_F(golden_view, Zoom5FacingSouthWest) {
    look(5, 5, TOWN_X, TOWN_Y);
    draw_terrain_view(TOWN_X, TOWN_Y);
    EXPECT_TRUE(kept("view_zoom5_southwest"));
}

TEST_F(golden_view, LineOfSightTint) {
    clear_unit_tables();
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
