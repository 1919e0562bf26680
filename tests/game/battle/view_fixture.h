/** @file view_fixture.h A flat or hilly field, a known view and a small screen surface, for the battlefield view's tests. */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/battle/battle_services.h"
#include "game/model/service_recorder.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/view_art.h"
#include "game/battle/view_state.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"

class view_fixture : public ::testing::Test {
protected:
    static constexpr int32_t CENTRE_X = 17152;
    static constexpr int32_t CENTRE_Y = 25088;

    void SetUp() override {
        clear_terrain();
        interface_prefs = 0;
        zoom_level = 7;
        view_direction = 0;
        view_angle_override = -1;
        offmap_distance = 0;
        line_of_sight_request = 0;
        aim_view(CENTRE_X, CENTRE_Y);
        ASSERT_EQ(screen.create(800, 600), 0);
        screen.clear(0);
        saved_screen_ = battle_screen;
        battle_screen = &screen;
        saved_art_ = view_art;
        view_art = battle_view_art{};
        clear_sprite_queue(true);
        clear_shell_effects();
        // Shadows leave the ground as it is until a test asks for a battle palette's.
        for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
    }

    void TearDown() override {
        battle_screen = saved_screen_;
        view_art = saved_art_;
        interface_prefs = 0;
        zoom_level = 7;
        view_direction = -1;
        view_angle_override = -1;
        clear_terrain();
        for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
    }

    /// Rolling hills: heights 4..20 in waves a few cells long, as steep as the battlefield's.
    static void raise_hills() {
        for (int x = 0; x < HEIGHT_COLUMNS; ++x)
            for (int y = 0; y < HEIGHT_ROWS; ++y)
                height_grid[x * HEIGHT_ROWS + y] =
                    static_cast<uint8_t>(12 + 8 * std::sin(x * 0.3) * std::cos(y * 0.25));
    }

    /// Shadows as a battle drawn in these colours has them (entries 10-245 of `colours`).
    static void use_battle_shadows(const vorlak::rgb_quad* colours) {
        vorlak::create_gdi_palette(false);
        vorlak::palette battle;
        ASSERT_EQ(battle.set_rgbquads(colours + 10, 10, 236), 0);
        rebuild_sprite_shadow_table(battle);
    }

    /// Looks at the view again with new settings, as a drawing would.
    static void look(int32_t zoom, int32_t direction, int32_t x = CENTRE_X, int32_t y = CENTRE_Y) {
        zoom_level = zoom;
        view_direction = direction;
        aim_view(x, y);
    }

    vorlak::surface screen;

private:
    vorlak::surface* saved_screen_ = nullptr;
    battle_view_art saved_art_;
};
