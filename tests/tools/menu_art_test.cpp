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

}  // namespace menu_art_test
