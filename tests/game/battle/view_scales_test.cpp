/** @file view_scales_test.cpp The unit panel's sprite scale and the sprites' shadow table. */
#include "view_fixture.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"

namespace {

using view_scales = view_fixture;

// Checks two lookups the sprites depend on: the blit scale set from zoom and depth, read back as a
// fraction, and the shadow table built from a grey ramp. Both work on global state, which the
// fixture restores only in part.
TEST_F(view_scales, SpriteScaleByDepth) {
    struct scale_case {
        int32_t zoom, depth, numerator, denominator;
    };
    // Scales 48 (zoom 7) and 4 (zoom 1).
    const scale_case cases[] = {
        {1, 0, 1, 40},         // 5 / 4
        {7, 0, 1, 40},         // 5 / 48 is 0: kept drawable
        {7, 40, 26, 8},        // 10 * 640 / 240
        {7, -8, 1, 8},         // 640 / (4 * 48 * 2) = 1
        {1, -8, 20, 8},        // 640 / (4 * 4 * 2)
        {1, -3, 40, 8},        // -3 / 4 is 0: counts as one quarter
        {1, -1, 40, 8},
    };
    // Divisions truncate: zoom 7 at depth 40 gives 6400 / 240 = 26, and at depth -8 it gives 640 /
    // 384 = 1.
    for (const scale_case& c : cases) {
        zoom_level = c.zoom;
        set_sprite_scale(c.depth);
        int32_t n = 0, d = 0;
        vorlak::get_blit_scale(n, d);
        EXPECT_EQ(n, c.numerator) << c.zoom << " " << c.depth;
        EXPECT_EQ(d, c.denominator) << c.zoom << " " << c.depth;
    }
    // The fixture does not reset the blit scale, so it is put back here for later tests.
    vorlak::set_blit_scale(1, 1);
}

TEST_F(view_scales, TheShadowTableIsAThirdDarker) {
    vorlak::create_gdi_palette(false);
    vorlak::palette battle;
    vorlak::rgb_quad ramp[236];
    // Palette entry e gets grey e + 10, reaching 255 at entry 245, so a shade's index gives its
    // brightness.
    for (int i = 0; i < 236; ++i) {
        const auto v = static_cast<uint8_t>(i + 20);
        ramp[i] = {v, v, v, 0};
    }
    ASSERT_EQ(battle.set_rgbquads(ramp, 10, 236), 0);
    rebuild_sprite_shadow_table(battle);
    // Entry 120 is grey 130 and two thirds of that is 86.7, so shades 74 to 79 pass.
    for (int i : {60, 120, 200, 245}) {
        const int shade = sprite_shadow_table[i];
        const double wanted = (i + 10) * 2.0 / 3.0;  // grey level of entry i is i + 10
        EXPECT_NEAR(shade + 10, wanted, 3.0) << i;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sprite_shadow_table[i], i) << "system colours stay";
    for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
}

}  // namespace
