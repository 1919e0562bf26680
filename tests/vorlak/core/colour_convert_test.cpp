/** @file colour_convert_test.cpp HSV conversions: known colours, sectors, greys, full strength and round
 * trips. */
#include "vorlak/core/colour_convert.h"

#include <gtest/gtest.h>

using namespace vorlak;

// Value is the largest channel over 256, not 255, so 128 gives exactly 0.5 and full 255 stays just
// below 1. Greys have no hue and report -1.
TEST(colour_convert, rgb_to_hsv_of_known_colours) {
    struct hsv_case {
        rgb_colour rgb;
        double hue;
        double saturation;
        double value;
    };
    // In the first case the channels span 128 - 26 = 102, so the hue is 60 * (26 - 77) / 102 =
    // -30, which becomes 330.
    const hsv_case cases[] = {
        {{128, 26, 77}, 330.0, 102.0 / 128.0, 0.5},  // max red, min green: hue wraps past 360
        {{255, 0, 0}, 0.0, 1.0, 255.0 / 256.0},
        {{0, 255, 0}, 120.0, 1.0, 255.0 / 256.0},
        {{0, 0, 255}, 240.0, 1.0, 255.0 / 256.0},
        {{255, 255, 0}, 60.0, 1.0, 255.0 / 256.0},  // a tie for max goes to red
        {{0, 128, 128}, 180.0, 1.0, 0.5},           // a tie of green and blue goes to green
        {{100, 100, 100}, -1.0, 0.0, 100.0 / 256.0},
        {{0, 0, 0}, -1.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        hsv_colour hsv;
        rgb_to_hsv(&c.rgb, &hsv);
        // The casts print the channels as numbers; a byte would be streamed as a character.
        SCOPED_TRACE(testing::Message()
                     << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue));
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9);
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-12);
        EXPECT_DOUBLE_EQ(hsv.value, c.value);
    }
}

// Channels are scaled by 256, so v gives 128, q and t give 96 and p gives 64. The order of the
// three shows which sector was chosen.
TEST(colour_convert, hsv_to_rgb_by_sector) {
    // v = 0.5, s = 0.5, f = 0.5 in every sector: p = 0.25, q = t = 0.375.
    struct sector_case {
        double hue;
        rgb_colour rgb;
    };
    // Hues outside the circle move by whole turns: 690 - 360 and -30 + 360 both land on 330 and
    // must match its colour.
    const sector_case cases[] = {
        {30, {128, 96, 64}},   {90, {96, 128, 64}},  {150, {64, 128, 96}}, {210, {64, 96, 128}},
        {270, {96, 64, 128}},  {330, {128, 64, 96}}, {360, {128, 64, 64}},  // 360 counts as 0
        {300, {128, 64, 128}},  // sector 5 at its start: (v, p, q) with q = v
        {-30, {128, 64, 96}},   // brought back into the circle
        {690, {128, 64, 96}},
    };
    for (const auto& c : cases) {
        const hsv_colour hsv{c.hue, 0.5, 0.5};
        rgb_colour rgb;
        hsv_to_rgb(&hsv, &rgb);
        EXPECT_EQ(rgb.red, c.rgb.red) << "hue " << c.hue;
        EXPECT_EQ(rgb.green, c.rgb.green) << "hue " << c.hue;
        EXPECT_EQ(rgb.blue, c.rgb.blue) << "hue " << c.hue;
        EXPECT_EQ(hsv.hue, c.hue);  // the record is left as it was
    }
}

TEST(colour_convert, grey_for_zero_saturation_and_full_strength_for_one) {
    // With no saturation the hue must not matter, not even the -1 that rgb_to_hsv gives for greys;
    // 0.25 * 256 = 64 in each channel.
    for (double hue : {-1.0, 0.0, 123.0, 359.0}) {
        const hsv_colour grey{hue, 0.0, 0.25};
        rgb_colour rgb;
        hsv_to_rgb(&grey, &rgb);
        EXPECT_EQ(rgb.red, 64);
        EXPECT_EQ(rgb.green, 64);
        EXPECT_EQ(rgb.blue, 64);
    }
    // Full value scales to 256, which does not fit a byte, so it must be held at 255 instead of
    // wrapping to 0.
    const hsv_colour white{-1, 0, 1.0};
    rgb_colour rgb;
    hsv_to_rgb(&white, &rgb);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.blue, 255);
    // Only the strongest channel reaches the cap; full saturation takes the other two to 0.
    const hsv_colour red{0, 1.0, 1.0};
    hsv_to_rgb(&red, &rgb);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 0);
}

// Each call has one null side, and the record on the other side must keep its starting values.
TEST(colour_convert, null_pointers_do_nothing) {
    rgb_colour rgb{1, 2, 3};
    hsv_colour hsv{4, 5, 6};
    rgb_to_hsv(nullptr, &hsv);
    rgb_to_hsv(&rgb, nullptr);
    hsv_to_rgb(nullptr, &rgb);
    hsv_to_rgb(&hsv, nullptr);
    EXPECT_EQ(hsv.hue, 4);
    EXPECT_EQ(rgb.red, 1);
}

// Asks for exact equality, so both directions must use the same scale and the way back must round
// off small floating-point errors.
TEST(colour_convert, every_colour_survives_a_round_trip) {
    int failures = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            // When r + g is odd, only every third blue is tried, 0 to 255 in 86 steps, which
            // shortens the run while neighbouring pairs still get the full range.
            for (int b = 0; b < 256; b += (r + g) % 2 == 0 ? 1 : 3) {
                const rgb_colour in{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                    static_cast<uint8_t>(b)};
                hsv_colour hsv;
                rgb_to_hsv(&in, &hsv);
                rgb_colour out;
                hsv_to_rgb(&hsv, &out);
                if (out.red != in.red || out.green != in.green || out.blue != in.blue) {
                    // Only the first five mismatches are printed, but counting goes on so that the
                    // final check shows the total.
                    if (++failures <= 5) {
                        ADD_FAILURE() << r << "," << g << "," << b << " came back as " << int(out.red) << ","
                                      << int(out.green) << "," << int(out.blue);
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}
