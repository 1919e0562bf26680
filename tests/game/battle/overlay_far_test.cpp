/** @file overlay_far_test.cpp What the overlay shows of units far off and on the minimap: volleys seen and heard at the far zooms, reduced detail without the early frame, the figures as minimap dots. */
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/sound_names.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_overlay.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "vorlak/graphics/sprite.h"
#include "view_fixture.h"

namespace {

class overlay_far : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        clear_unit_tables();
        invalidate_unit_animation();
        player_side = 0;
        selected_unit = -1;
        difficulty = 2;
        network_mode = 0;
        paused = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
        game_clock = 19200;
        overlay_input = overlay_input_state{};
        vorlak::surface pixels;
        ASSERT_EQ(pixels.create(4, 4), 0);
        for (int i = 0; i < 16; ++i) {
            pixels.clear(static_cast<uint8_t>(30 + i));
            ASSERT_EQ(bursts_[i].cut(&pixels, 0, 0, 0, 4, 4, nullptr), 0);
        }
        view_art.bursts = bursts_;
    }
    void TearDown() override {
        clear_unit_tables();
        invalidate_unit_animation();
        overlay_input = overlay_input_state{};
        battle_mode_flags = 0;
        player_side = -1;
        view_fixture::TearDown();
    }
    /// A regiment at the view centre whose first figure has just fired.
    int firing_regiment() {
        const int slot = create_unit(0, UNIT_INFANTRY, CENTRE_X, CENTRE_Y - 400, 400, 0x111, 0, 1);
        unit_record& u = unit_table[0][slot];
        u.figure_anim[0] = static_cast<uint8_t>((u.figure_anim[0] & 0x8F) | 0x70);
        take_unit_animation();
        return slot;
    }
    /// Queued entries showing burst frame `frame`.
    int queued_bursts(int frame) const {
        int n = 0;
        for (int32_t e = sprite_queue.head; e != -1; e = sprite_queue.next[e]) n += sprite_queue.sprite[e] == &bursts_[frame];
        return n;
    }
    int shots_heard() const {
        int n = 0;
        for (const recorded_sound& s : rec.log.sounds) n += (s.id == SOUND_PISTOL1 || s.id == SOUND_PISTOL2) && s.queued;
        return n;
    }
    vorlak::sprite bursts_[16];
    scoped_service_recorder rec;
};

TEST_F(overlay_far, FarOffAVolleyStillFlashesAndIsHeardOnce) {
    // The far band: from zoom 7 with reduced detail, from zoom 9 without.
    const struct {
        uint32_t prefs;
        int zoom;
    } cases[] = {{0x400, 7}, {0x400, 8}, {0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "prefs " << c.prefs << " zoom " << c.zoom);
        clear_unit_tables();
        rec.log.sounds.clear();
        interface_prefs = c.prefs;
        look(c.zoom, 0);
        const int slot = firing_regiment();
        std::vector<int> flashes;
        for (int frame = 0; frame < 9; ++frame) {
            clear_sprite_queue(false);
            const int before = unit_animation[0][slot].flash[0];
            draw_unit(0, slot);
            flashes.push_back(queued_bursts(0));
            // The small burst shows on the frame its counter reads 5.
            EXPECT_EQ(flashes.back(), before == 5 ? 1 : 0) << "frame " << frame;
        }
        EXPECT_EQ(shots_heard(), 1);
        EXPECT_EQ(unit_animation[0][slot].flash[0], 0) << "the counter ran out";
    }
}

TEST_F(overlay_far, ReducedDetailDrawsNoEarlyFrame) {
    // The first frame after a step: with the early frame the counter waits one frame.
    const struct {
        uint32_t prefs;
        int zoom;
        int flash_after_first_frame;
    } cases[] = {{0x400, 8, 6}, {0, 9, 7}};
    for (const auto& c : cases) {
        clear_unit_tables();
        interface_prefs = c.prefs;
        look(c.zoom, 0);
        const int slot = firing_regiment();
        unit_animation_clock = game_clock - 1;  // a step has run since the last frame
        draw_battle_overlay();
        EXPECT_EQ(unit_animation[0][slot].flash[0], c.flash_after_first_frame) << "prefs " << c.prefs;
    }
}

TEST_F(overlay_far, FiguresShowAsDotsOnTheMinimap) {
    struct dot_case {
        const char* what;
        int side;
        uint32_t flags;
        int formation;
        bool firing;
        int zoom;
        uint32_t minimap;
        int colour;  ///< -1 no dot
    };
    const dot_case cases[] = {
        {"own regiment", 0, 0, 1, false, 3, 1, 254},
        {"own regiment firing", 0, 0, 1, true, 3, 1, 255},
        {"own regiment broken", 0, 0, 3, false, 3, 1, 6},
        {"enemy in sight", 1, 0x80, 1, false, 3, 1, 249},
        {"enemy broken", 1, 0x80, 3, false, 3, 1, 1},
        {"enemy out of sight", 1, 0, 1, false, 3, 1, -1},
        {"own regiment on the flat map", 0, 0, 1, false, 10, 1, 254},
        {"own regiment at a far zoom", 0, 0, 1, false, 9, 1, -1},
        {"minimap not shown", 0, 0, 1, false, 3, 0, -1},
    };
    for (const dot_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_unit_tables();
        invalidate_unit_animation();
        screen.clear(0);
        look(c.zoom, 0);
        battle_mode_flags = c.minimap;
        minimap_shift = 8;
        const int slot = create_unit(c.side, UNIT_INFANTRY, CENTRE_X + 2000, CENTRE_Y + 1500, 400, c.side ? 0x211 : 0x111, 0, 1);
        unit_record& u = unit_table[c.side][slot];
        u.flags |= c.flags;
        u.formation = static_cast<uint8_t>(c.formation);
        if (c.firing)
            for (uint8_t& anim : u.figure_anim) anim = static_cast<uint8_t>((anim & 0x8F) | 0x70);
        take_unit_animation();
        draw_unit(c.side, slot);
        int32_t px = 0, py = 0;
        ASSERT_TRUE(minimap_point_640(u.figure_x[0], u.figure_y[0], px, py));
        // Two layout units of the 640 layout: the dot's middle on the 800 x 600 screen.
        const int colour = screen.get_pixel(scale_from_640(px) + 1, scale_from_640(py) + 1);
        EXPECT_EQ(colour, c.colour < 0 ? 0 : c.colour);
        // 2000 and 1500 map units east and south: at minimap shift 8 that is 15 and 11
        // layout units from the centre, the view facing north.
        EXPECT_EQ(px, 576 + (2000 + u.figure_x[0] - u.x) / 128);
        EXPECT_EQ(py, 80 + (1500 + u.figure_y[0] - u.y) / 128);
    }
    // Far from the view centre the minimap has no room for the figure.
    int32_t px, py;
    EXPECT_FALSE(minimap_point_640(CENTRE_X + 64 * 128 + 256, CENTRE_Y, px, py));
}

}  // namespace
