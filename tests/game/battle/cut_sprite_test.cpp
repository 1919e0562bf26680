/** @file cut_sprite_test.cpp Cutting a battle sprite: the battle's transparent colour trimmed, the pixels in the sprite arena, a cell that cannot be cut left as an empty placeholder. */
#include <gtest/gtest.h>

#include "game/battle/art_layout.h"
#include "game/battle/cut_sprite.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

TEST(cut_sprite, TrimsTheBattlesTransparentColourIntoTheArena) {
    vorlak::surface sheet;
    ASSERT_EQ(sheet.create(40, 30), 0);
    sheet.clear(art::KEY_COLOUR);
    // A 6 x 4 block of colour 50 at (15, 12), one pixel of colour 0 inside it.
    for (int y = 12; y < 16; ++y)
        for (int x = 15; x < 21; ++x) sheet.set_pixel(x, y, 50);
    sheet.set_pixel(17, 13, 0);
    vorlak::sprite s;
    ASSERT_EQ(cut_sprite(&s, &sheet, 10, 10, 20, 10), 0);
    EXPECT_EQ(s.width(), 6);
    EXPECT_EQ(s.height(), 4);
    EXPECT_EQ(s.left_trim(), 5);
    EXPECT_EQ(s.top_trim(), 2);
    EXPECT_EQ(s.source_width(), 20);
    EXPECT_EQ(s.colour_key(), art::KEY_COLOUR);
    EXPECT_TRUE(s.arena_owned()) << "battle sprites share the arena";
    // Drawn back, only the block shows; colour 0 is a colour like any other.
    vorlak::surface target;
    ASSERT_EQ(target.create(40, 30), 0);
    target.clear(99);
    // At the library's own ratio, which the command bar leaves at 5/4 for the view.
    vorlak::set_blit_scale(1, 1);
    ASSERT_EQ(s.blit(&target, s.colour_key(), 0, 0), 0);
    EXPECT_EQ(target.get_pixel(5, 2), 50);
    EXPECT_EQ(target.get_pixel(7, 3), 0);
    EXPECT_EQ(target.get_pixel(4, 2), 99);
    EXPECT_EQ(target.get_pixel(5, 6), 99);
}

TEST(cut_sprite, ACellThatCannotBeCutDrawsNothing) {
    vorlak::surface sheet;
    ASSERT_EQ(sheet.create(40, 30), 0);
    sheet.clear(art::KEY_COLOUR);
    const struct {
        int32_t x, y, w, h;
    } cells[] = {{0, 0, 10, 10}, {35, 0, 10, 10}, {0, 25, 10, 10}};  // all transparent, past the right, past the bottom
    for (const auto& c : cells) {
        vorlak::sprite s;
        EXPECT_NE(cut_sprite(&s, &sheet, c.x, c.y, c.w, c.h), 0) << c.x << "," << c.y;
        EXPECT_EQ(s.source_width(), c.w) << "a placeholder of the cell's size";
        EXPECT_EQ(s.source_height(), c.h);
        vorlak::surface target;
        ASSERT_EQ(target.create(20, 20), 0);
        target.clear(99);
        s.blit(&target, s.colour_key(), 0, 0);
        int changed = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) changed += target.get_pixel(x, y) != 99;
        EXPECT_LE(changed, 1) << "at most the placeholder's single pixel";
    }
    EXPECT_EQ(cut_sprite(nullptr, &sheet, 0, 0, 4, 4), 3);
}

}  // namespace
