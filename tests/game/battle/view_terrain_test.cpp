/** @file view_terrain_test.cpp The terrain image: its cache, the edge overlays' corner masks, the sight tint and the haze off the map. */
#include <vector>

#include "game/battle/raster_texture.h"
#include "game/battle/view_terrain_detail.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "view_fixture.h"
#include "vorlak/graphics/sprite.h"

namespace {

class terrain_view : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        terrain_cache_key.x = -1;
        battle_mode_flags = 0;
        show_all_mode = 0;
        show_posture_line = 0;
        // Ground tiles of one colour each (tile t is 60 + 4t), so that the drawing shows
        // which tile a cell took.
        ASSERT_EQ(sheet_.create(32 * 15, 32), 0);
        for (int t = 0; t < 15; ++t) sheet_.fill_rect_xywh(32 * t, 0, 32, 32, 60 + 4 * t);
        for (int t = 0; t < 15; ++t) ASSERT_EQ(tiles_[t].from_bitmap(&sheet_, 32 * t, 0, 32, 32, nullptr), 0);
        view_art.ground_tiles = tiles_;
    }
    void TearDown() override {
        terrain_cache_key.x = -1;
        line_of_sight_request = 0;
        view_fixture::TearDown();
    }

    std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> p;
        for (int y = 0; y < 600; ++y) p.insert(p.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
        return p;
    }

    int count_colour(int colour) const {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += screen.get_pixel(x, y) == colour;
        return n;
    }

    vorlak::surface sheet_;
    texture tiles_[15];
};

TEST_F(terrain_view, AnUnchangedViewIsOneCopy) {
    draw_terrain_view(CENTRE_X, CENTRE_Y);
    EXPECT_EQ(view_redrawn, 1);
    const std::vector<uint8_t> first = pixels();
    EXPECT_EQ(count_colour(203), 0) << "the ground covers the whole view";
    // Whatever the overlay pass queued and drew since must not be touched by a cache hit.
    vorlak::sprite marker;
    vorlak::surface one;
    ASSERT_EQ(one.create(4, 4), 0);
    one.clear(99);
    ASSERT_EQ(marker.cut(&one, 10, 0, 0, 4, 4, nullptr), 0);
    queue_sprite(10, 10, 5, 0, 0, &marker, 0);
    const int32_t queued = sprite_queue.count;
    screen.clear(7);
    draw_terrain_view(CENTRE_X, CENTRE_Y);
    EXPECT_EQ(view_redrawn, 0);
    EXPECT_EQ(sprite_queue.count, queued);
    EXPECT_EQ(pixels(), first);
}

TEST_F(terrain_view, AnyChangeRedraws) {
    struct change {
        const char* name;
        void (*apply)();
        int32_t dx;
    };
    const change changes[] = {
        {"centre", [] {}, 1},
        {"zoom", [] { zoom_level = 6; }, 0},
        {"direction", [] { view_direction = 3; }, 0},
        {"override", [] { view_angle_override = 0x12345678; }, 0},
        {"key x -1", [] { terrain_cache_key.x = -1; }, 0},
    };
    for (const change& c : changes) {
        zoom_level = 7;
        view_direction = 0;
        view_angle_override = -1;
        terrain_cache_key.x = -1;
        draw_terrain_view(CENTRE_X, CENTRE_Y);
        draw_terrain_view(CENTRE_X, CENTRE_Y);
        ASSERT_EQ(view_redrawn, 0) << c.name;
        c.apply();
        draw_terrain_view(CENTRE_X + c.dx, CENTRE_Y);
        EXPECT_EQ(view_redrawn, 1) << c.name;
        view_angle_override = -1;
    }
}

TEST_F(terrain_view, EveryCornerMaskPutsTheCoveredEdgesAtTheRightCorners) {
    // The sides of a tile each overlay piece covers: side s runs from texture corner s to
    // corner s + 1 (0 top, 1 right, 2 bottom, 3 left).
    const int covered_sides[4] = {0, 0b0001, 0b0011, 0b1110};
    for (int mask = 0; mask < 16; ++mask) {
        const int piece = edge_piece_table[mask];
        const int turns = edge_rotation_table[mask];
        // Turn a real ring: texture corner i lands on the ring's point (i + turns) mod 4.
        vorlak::corner ring[4] = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
        int32_t shades[4] = {0, 1, 2, 3};
        for (int k = 0; k < turns; ++k) rotate_quad(ring, shades);
        int landed = 0;
        for (int side = 0; side < 4; ++side) {
            if (!(covered_sides[piece] & (1 << side))) continue;
            // The ring's edge k joins points k and k + 1; mask bit k is the feature on it.
            const int edge = shades[side];
            EXPECT_EQ(shades[(side + 1) % 4], (edge + 1) % 4);
            landed |= 1 << edge;
        }
        if (mask == 0 || mask == 5 || mask == 10 || mask == 15)
            EXPECT_EQ(piece, 0) << mask << ": nothing or opposite sides need no edge piece";
        else
            EXPECT_EQ(landed, mask) << "mask " << mask;
    }
}

TEST_F(terrain_view, FarOffTheMapTheGroundIsFlatHaze) {
    // Looking north from far south of the map's edge with a far zoom: the ground near the
    // edge keeps its texture (shaded), past 8 units of distance it is flat 186..194.
    look(9, 4, CENTRE_X, 50176 + 1500);
    draw_terrain_view(CENTRE_X, 50176 + 1500);
    int haze = 0, textured = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const int c = screen.get_pixel(x, y);
            haze += c >= 186 && c <= 194;
            textured += c >= 40 && c <= 120;
        }
    EXPECT_GT(haze, 1000);
    EXPECT_GT(textured, 1000);
}

TEST_F(terrain_view, EveryZoomAndDirectionDrawsAClosedPicture) {
    // Corners of the screen above the horizon, centres at the map's corners, zooms out of
    // range: the lattice stays bounded (the far haze beyond its margin is the background
    // colour, as is a view centred far off the map) and the near half of the picture has
    // no hole.
    raise_hills();
    const int32_t centres[][2] = {{CENTRE_X, CENTRE_Y}, {0, 0}, {34303, 50175}, {-30000, 90000}};
    for (const auto& c : centres)
        for (int32_t zoom : {0, 1, 3, 5, 7, 9, 13})
            for (int32_t direction = 0; direction < 8; direction += (zoom == 5 ? 1 : 3)) {
                zoom_level = zoom;
                view_direction = direction;
                terrain_cache_key.x = -1;
                draw_terrain_view(c[0], c[1]);
                ASSERT_GE(zoom_level, 1);
                ASSERT_LE(zoom_level, 12);
                if (zoom_level >= ZOOM_OVERVIEW) continue;
                if (c[0] < 0) continue;
                // Ground well inside the lattice's margin must be covered.
                int holes = 0;
                for (int y = 300; y < 600; y += 10)
                    for (int x = 0; x < 800; x += 10) {
                        if (screen.get_pixel(x, y) != 203) continue;
                        int32_t mx = 0, my = 0;
                        screen_to_map(x * 2 / 5, y * 2 / 5, mx, my);
                        holes += mx > -4096 && mx < 34304 + 4096 && my > -4096 && my < 50176 + 4096;
                    }
                EXPECT_EQ(holes, 0) << "zoom " << zoom << " direction " << direction << " at " << c[0] << "," << c[1];
            }
}

TEST_F(terrain_view, TheSightTintShowsUnseenGroundAndBlockedGround) {
    clear_unit_tables();
    player_side = 0;
    selected_unit = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y, 400, 0x111, 0, 1);
    ASSERT_GE(selected_unit, 0);
    line_of_sight_request = 1;
    draw_terrain_view(CENTRE_X, CENTRE_Y);
    line_of_sight_request = 0;
    // Infantry sees 1280 map units: the near ground takes the plain tile 0, the rest the
    // unseen tile 14 (colour 116 with shades clamped to -4..6).
    int seen = 0, unseen = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const int c = screen.get_pixel(x, y);
            seen += c >= 60 - 7 && c <= 60 + 7;
            unseen += c >= 116 - 4 && c <= 116 + 6;
        }
    EXPECT_GT(seen, 1000);
    EXPECT_GT(unseen, 1000);
    selected_unit = -1;
    clear_unit_tables();
}

}  // namespace
