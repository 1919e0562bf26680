/** @file palette_tint_test.cpp The time-of-day tint: each step clamped, the interface colours kept. */
#include <gtest/gtest.h>

#include "game/battle/palette_tint.h"
#include "vorlak/graphics/palette.h"

namespace {

// Fills palette entries 10 to 245 with one colour, tints the palette and reads the entries back to
// check both ends of the tinted range and of the interface range behind it. quad() narrows each
// channel to a byte, so its inputs must lie within 0 to 255. The fixture creates the palette anew
// before and after the test.
vorlak::rgb_quad quad(int r, int g, int b) {
    vorlak::rgb_quad q{};
    q.red = static_cast<uint8_t>(r);
    q.green = static_cast<uint8_t>(g);
    q.blue = static_cast<uint8_t>(b);
    return q;
}

// The six settings are percentages, and 100 leaves the colour as it is.
struct tint_case {
    const char* what;
    int red, green, blue, brightness, saturation, contrast;
    int in[3];
    int out[3];
};

class PaletteTint : public ::testing::Test {
protected:
    void SetUp() override { vorlak::create_gdi_palette(false); }
    void TearDown() override { vorlak::create_gdi_palette(false); }
};

TEST_F(PaletteTint, EachStepInOrderWithClamps) {
    // Saturation 200 doubles the distance from the mean: 200, 100 and 30 average 110, giving 290,
    // 90 and -50, clamped to 255, 90 and 0. Contrast does the same round 128: 200 becomes 272, cut
    // to 255, and 100 becomes 72.
    const tint_case cases[] = {
        {"unchanged", 100, 100, 100, 100, 100, 100, {10, 128, 250}, {10, 128, 250}},
        {"morning", 100, 100, 75, 100, 100, 100, {100, 100, 100}, {100, 100, 75}},
        {"evening", 80, 80, 100, 100, 100, 100, {200, 100, 40}, {160, 80, 40}},
        {"brightness clamps", 100, 100, 100, 200, 100, 100, {200, 100, 40}, {255, 200, 80}},
        {"saturation", 100, 100, 100, 100, 200, 100, {200, 100, 30}, {255, 90, 0}},
        {"grey saturation", 100, 100, 100, 100, 0, 100, {200, 100, 30}, {110, 110, 110}},
        {"contrast", 100, 100, 100, 100, 100, 200, {200, 100, 128}, {255, 72, 128}},
    };
    for (const tint_case& c : cases) {
        vorlak::palette p;
        vorlak::rgb_quad all[236];
        for (auto& q : all) q = quad(c.in[0], c.in[1], c.in[2]);
        ASSERT_EQ(p.set_rgbquads(all, 10, 236), 0);
        tint_palette(p, c.red, c.green, c.blue, c.brightness, c.saturation, c.contrast);
        vorlak::rgb_quad got[236];
        ASSERT_EQ(p.get_rgbquads(got, 10, 236), 0);
        EXPECT_EQ(got[0].red, c.out[0]) << c.what;
        EXPECT_EQ(got[0].green, c.out[1]) << c.what;
        EXPECT_EQ(got[0].blue, c.out[2]) << c.what;
        // Index 0 is palette entry 10, so 225 is the last tinted entry and 226 the first that
        // keeps its colour.
        EXPECT_EQ(got[225].blue, c.out[2]) << c.what << " (entry 235)";
        // Entries 236-245 are the interface's: never tinted.
        EXPECT_EQ(got[226].red, c.in[0]) << c.what;
        EXPECT_EQ(got[235].blue, c.in[2]) << c.what;
    }
}

}  // namespace
