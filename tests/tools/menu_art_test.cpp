/** @file menu_art_test.cpp The title and main menu pictures use only the screen colours the menu shows as they were painted. */
#include <gtest/gtest.h>

#include <string>

#include "data_files.h"
#include "pcx_pixels.h"

namespace menu_art_test {

TEST(menu_art, pictures_keep_off_the_colours_the_menu_changes) {
    // While the menu shows, screen colours 227-234 turn in the battle's colour cycle and
    // 236-245 hold fixed colours: a pixel of these pictures stored there shows something
    // else (a flag's stripes in blue, yellow and green). The pictures store screen colours.
    int pictures = 0;
    for (const char* side : {"n", "s"})
        for (const std::string& name : {std::string("open_") + side + ".pcx", std::string("open_") + side + "1.pcx",
                                       std::string("open_") + side + "2.pcf", std::string("open_") + side + "2.pcg"}) {
            const auto bytes = data_check::slurp(data_check::game_file(name));
            ASSERT_TRUE(bytes.has_value()) << name;
            const auto p = data_check::decode_pcx_bytes(*bytes);
            ASSERT_TRUE(p.has_value()) << name;
            int outside = 0;
            for (const uint8_t v : p->stored) outside += v < 10 || v >= 227;
            EXPECT_EQ(outside, 0) << name << ": pixels in colours the menu does not show as painted";
            ++pictures;
        }
    EXPECT_EQ(pictures, 8);
}

// The picker cuts its 24 markers cell by cell (125 x 127 from (25, 42)): a marker that crosses
// its cell's edge leaves a stray piece in the next marker. The pixels along every edge between
// two cells (the last of one, the first of the next) are the sheet's clear colour.
TEST(menu_art, every_picker_marker_stands_inside_its_cell) {
    const auto bytes = data_check::slurp(data_check::game_file("listicon.pcx"));
    ASSERT_TRUE(bytes.has_value());
    const auto p = data_check::decode_pcx_bytes(*bytes);
    ASSERT_TRUE(p.has_value());
    ASSERT_GE(p->width, 25 + 6 * 125);
    ASSERT_GE(p->height, 42 + 4 * 127);
    const uint8_t clear = p->stored[0];
    auto at = [&](int x, int y) { return p->stored[static_cast<size_t>(y) * p->width + x]; };
    int inked = 0;
    for (int n = 0; n < 24; ++n) {
        const int left = 25 + (n % 6) * 125, top = 42 + (n / 6) * 127;
        int edge = 0, ink = 0;
        for (int y = top; y < top + 127; ++y)
            for (int x = left; x < left + 125; ++x) {
                const bool on_edge = x == left || x == left + 124 || y == top || y == top + 126;
                ink += at(x, y) != clear;
                edge += on_edge && at(x, y) != clear;
            }
        EXPECT_EQ(edge, 0) << "marker " << n << " reaches its cell's edge";
        inked += ink > 0;
    }
    EXPECT_EQ(inked, 24) << "every marker is drawn";
}

}  // namespace menu_art_test
