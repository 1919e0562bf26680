/** @file paint_screen_test.cpp The screen palette, presenting and the picture written to disk. */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "plat/backend.h"
#include "support/golden.h"
#include "window_fixture.h"

namespace {

using namespace plat;

// The checks sit on both sides of each boundary: 9 and 246 keep their colours, 10 and 245 take the
// grey, until the last argument is true and the static entries change too.
TEST(screen_palette, static_entries_change_only_when_asked) {
    rgb before[256];
    get_screen_palette(0, 256, before);
    EXPECT_EQ(before[249].r, 255);  // the static red
    std::vector<rgb> grey(256, rgb{77, 77, 77});
    set_screen_palette(0, 256, grey.data());
    rgb after[256];
    get_screen_palette(0, 256, after);
    EXPECT_EQ(after[9].r, before[9].r);
    EXPECT_EQ(after[246].g, before[246].g);
    EXPECT_EQ(after[10].r, 77);
    EXPECT_EQ(after[245].b, 77);
    set_screen_palette(0, 256, grey.data(), true);
    get_screen_palette(0, 256, after);
    EXPECT_EQ(after[9].r, 77);
    set_screen_palette(0, 256, before, true);
    // 250 + 20 would reach 270, so only entries 250 to 255 are written.
    set_screen_palette(250, 20, grey.data(), true);  // runs past the end: the rest is ignored
    get_screen_palette(255, 1, after);
    EXPECT_EQ(after[0].r, 77);
    // The palette outlasts this test, and the picture test below relies on entry 249 being red
    // again.
    set_screen_palette(0, 256, before, true);
}

class screen_test : public wtest::window_test {};

TEST_F(screen_test, presenting_converts_indices_through_the_palette) {
    make(0, 0, 10, 10, 0, 100, false);
    pump();
    const rgb c{1, 2, 3};
    set_screen_palette(100, 1, &c);
    const uint32_t before = present_count();
    present();
    EXPECT_EQ(present_count(), before + 1);
    std::vector<rgb> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(read_presented_picture(shown, w, h));
    EXPECT_EQ(shown[size_t(3 * w + 3)].g, 2);
    // Nothing is repainted between the two presents. The pixel at (3, 3) still holds index 100, so
    // its new colour can only come from looking up the palette at presenting.
    const rgb d{9, 8, 7};
    set_screen_palette(100, 1, &d);
    present();
    ASSERT_TRUE(read_presented_picture(shown, w, h));
    EXPECT_EQ(shown[size_t(3 * w + 3)].r, 9);
}

TEST_F(screen_test, the_screen_is_written_as_a_24_bit_picture) {
    make(0, 0, 10, 10, 0, 249, false);
    pump();
    const std::string path = std::string(MARRO_BINARY_DIR) + "/plat_screen_test.bmp";
    ASSERT_EQ(save_screen_bmp(path.c_str()), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A BMP's 14-byte file header and 40-byte info header come before the pixels.
    std::vector<uint8_t> b(54);
    ASSERT_EQ(std::fread(b.data(), 1, 54, f), 54u);
    // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, and (15 + 3) &
    // ~3 makes 16.
    const long row = (screen_width() * 3 + 3) & ~3;
    // The top-left pixel is in the last row of the file (rows go bottom-up), blue first.
    std::fseek(f, 54 + row * (screen_height() - 1), SEEK_SET);
    uint8_t px[3];
    ASSERT_EQ(std::fread(px, 1, 3, f), 3u);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ(b[18] | (b[19] << 8), screen_width());
    EXPECT_EQ(px[2], 255);  // static red
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(save_screen_bmp("/nonexistent-dir/x.bmp"), 6);
}

TEST(golden_helper, a_picture_survives_the_round_trip_and_mismatches_are_reported) {
    golden::picture p;
    p.width = 5;
    p.height = 3;
    // The 15 pixels run from 0 to 224 in steps of 16, so a swapped row or column shows. The width
    // of 5 is no multiple of four, which brings row padding into the round trip.
    for (int i = 0; i < 15; ++i) p.pixels.push_back(uint8_t(i * 16));
    p.palette[16] = {1, 2, 3};
    const std::string path = std::string(MARRO_BINARY_DIR) + "/golden_roundtrip.bmp";
    ASSERT_TRUE(golden::write_bmp(path, p));
    golden::picture q;
    ASSERT_TRUE(golden::read_bmp(path, q));
    EXPECT_EQ(q.width, 5);
    EXPECT_EQ(q.pixels, p.pixels);
    EXPECT_EQ(q.palette[16].b, 3);
    std::remove(path.c_str());
    // The file is gone by now, so reading must report failure.
    EXPECT_FALSE(golden::read_bmp(path, q));
}

}  // namespace
