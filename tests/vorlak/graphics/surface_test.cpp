/** @file surface_test.cpp Surface lifetime, clipping, fills, colour changes, copies and tiling. */
#include "vorlak/graphics/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grid_util.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"

using namespace vorlak;
using gfx_test::grid;
using gfx_test::rows;

namespace {

/// A surface of the size with pixel (x, y) = (x + 10 * y) % 256, a pattern that shows where
/// every copied pixel came from.
void fill_pattern(surface& s) {
    // Writes through pixel addresses, which neither consults the clip nor presents anything to an
    // owner. On a wide surface values repeat: (10, 0) and (0, 1) both hold 10.
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x) *s.pixel_address(x, y) = static_cast<uint8_t>((x + 10 * y) % 256);
}

}  // namespace

TEST(Surface, CreateSizesPitchAndPixels) {
    surface s;
    // An empty size is accepted but gives no pixels, which is why the set_pixel below answers
    // NOT_INITED.
    EXPECT_EQ(s.create(0, 0), OK);
    EXPECT_FALSE(s.has_pixels());
    EXPECT_EQ(s.set_pixel(0, 0, 1), NOT_INITED);

    ASSERT_EQ(s.create(10, 5), OK);
    EXPECT_TRUE(s.has_pixels());
    // Rows are padded to a multiple of 4 bytes, so 10 pixels take 12. Address arithmetic must use
    // the pitch: pixel (9, 4) lies at 4 * 12 + 9 = 57.
    EXPECT_EQ(s.pitch(), 12);
    EXPECT_EQ(s.pixel_address(9, 4) - s.bits(), 57);
    EXPECT_EQ(s.pixel_address(10, 4), nullptr);
    EXPECT_EQ(s.pixel_address(-1, 0), nullptr);
    // A negative height marks the rows as stored top to bottom. The image size below is 10 * 5 =
    // 50 and leaves the row padding out.
    EXPECT_EQ(s.bitmap_info()->header.height, -5);
    EXPECT_EQ(s.bitmap_info()->header.size_image, 50u);
    EXPECT_TRUE(gfx_test::same_rect(s.clip(), rect{0, 0, 10, 5}));

    // The same size keeps the pixels and what they hold; another size starts afresh.
    ASSERT_EQ(s.set_pixel(3, 3, 7), OK);
    uint8_t* before = s.bits();
    EXPECT_EQ(s.create(10, 5), OK);
    EXPECT_EQ(s.bits(), before);
    EXPECT_EQ(s.get_pixel(3, 3), 7);
    // Widths 10 and 11 share the pitch 12, so the width itself, and not the pitch, has to decide
    // whether the pixels are kept.
    EXPECT_EQ(s.create(11, 5), OK);
    EXPECT_EQ(s.get_pixel(3, 3), 0);
    EXPECT_EQ(s.pitch(), 12);
}

TEST(Surface, CreateRefusesBadSizes) {
    // One negative side, one side just past the limit, and both sides at once so large that their
    // product would not fit 32 bits.
    struct case_t {
        int32_t w, h;
    } cases[] = {{-1, 4}, {4, -1}, {MAX_SURFACE_SIDE + 1, 1}, {1, MAX_SURFACE_SIDE + 1}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        surface s;
        // Starts from a usable 8 x 8 surface, since only then can a refused size be seen to change
        // nothing.
        ASSERT_EQ(s.create(8, 8), OK);
        EXPECT_EQ(s.create(c.w, c.h), INVALID_PARAM) << c.w << "x" << c.h;
        EXPECT_EQ(s.width(), 8) << "a refused size leaves the surface as it was";
    }
}

TEST(Surface, ReleaseReturnsToConstructedState) {
    surface s;
    ASSERT_EQ(s.create(6, 6), OK);
    // Moves three text settings off their defaults, so that the values checked after release()
    // must have been restored: markup on, no colour in style 1 and draw style 0.
    s.text().markup = 0;
    s.text().colours[1] = 5;
    s.text().draw_style = 2;
    s.release();
    EXPECT_FALSE(s.has_pixels());
    EXPECT_EQ(s.width(), 0);
    EXPECT_EQ(s.pitch(), 0);
    EXPECT_EQ(s.text().markup, 1);
    EXPECT_EQ(s.text().colours[1], -1);
    EXPECT_EQ(s.text().draw_style, 0);
    EXPECT_EQ(s.text().shadow_dx[2], 2);
}

TEST(Surface, ClipOutsideIsEmptyAndStopsDrawing) {
    surface s;
    ASSERT_EQ(s.create(8, 4), OK);
    rect outside{20, 20, 30, 30};
    // The error code does not mean that the call had no effect: the clip is now empty. The clear,
    // fill, copy and line that follow therefore change no pixel, although the fill and the copy
    // still answer OK.
    EXPECT_EQ(s.set_clip(&outside), LIBERR_GENERAL);
    s.clear(3);
    rect all{0, 0, 8, 4};
    EXPECT_EQ(s.fill_rect(&all, 4), OK);
    surface src;
    ASSERT_EQ(src.create(8, 4), OK);
    src.clear(9);
    EXPECT_EQ(src.copy_to(&s, 0, 0, 0, 0, 8, 4), OK);
    s.draw_hline(0, 7, 1, 5);
    EXPECT_EQ(grid(s), rows({"........", "........", "........", "........"}));
    // A null rectangle is refused and does not stand for the whole surface; reset_clip() is what
    // opens the clip again.
    EXPECT_EQ(s.set_clip(nullptr), INVALID_PARAM);
    s.reset_clip();
    s.clear(1);
    EXPECT_EQ(grid(s), rows({"11111111", "11111111", "11111111", "11111111"}));
}

TEST(Surface, FillRectClipsButPresentsWhatWasAsked) {
    surface s;
    gfx_test::recording_owner owner;
    s.set_owner(&owner);
    ASSERT_EQ(s.create(5, 3), OK);
    rect inner{1, 1, 4, 3};
    ASSERT_EQ(s.set_clip(&inner), OK);
    rect big{-10, -10, 100, 100};
    EXPECT_EQ(s.fill_rect(&big, 2), OK);
    EXPECT_EQ(grid(s), rows({".....", ".222.", ".222."}));
    ASSERT_EQ(owner.areas.size(), 1u);
    // The owner receives the rectangle as it was asked, from -10 to 100, and not the part left by
    // the clip or the bounds. An owner must therefore cope with areas larger than the surface.
    EXPECT_TRUE(gfx_test::same_rect(owner.areas[0], big));
    EXPECT_EQ(s.fill_rect(nullptr, 2), INVALID_PARAM);
}

TEST(Surface, SetPixelIgnoresClipAndPresentsOnePixel) {
    surface s;
    gfx_test::recording_owner owner;
    s.set_owner(&owner);
    ASSERT_EQ(s.create(4, 4), OK);
    rect corner{0, 0, 1, 1};
    ASSERT_EQ(s.set_clip(&corner), OK);
    // The clip holds only pixel (0, 0), yet (3, 3) is written: set_pixel checks the bounds alone.
    EXPECT_EQ(s.set_pixel(3, 3, 6), OK);
    EXPECT_EQ(s.get_pixel(3, 3), 6);
    ASSERT_EQ(owner.areas.size(), 1u);
    EXPECT_TRUE(gfx_test::same_rect(owner.areas[0], rect{3, 3, 4, 4}));
    EXPECT_EQ(s.set_pixel(4, 0, 6), OK) << "outside the bounds: nothing, and success";
    // Still one area, so the pixel outside the bounds was not presented either.
    EXPECT_EQ(owner.areas.size(), 1u);
    // Reading outside the bounds gives 0, which cannot be told from a real pixel of value 0.
    EXPECT_EQ(s.get_pixel(-1, 2), 0);
    EXPECT_EQ(s.get_pixel(0, 99), 0);
}

TEST(Surface, ReplaceColourAndRemapStayInsideClip) {
    surface s;
    ASSERT_EQ(s.create(6, 6), OK);
    s.clear(1);
    s.set_pixel(0, 0, 2);
    rect part{0, 0, 4, 4};
    ASSERT_EQ(s.set_clip(&part), OK);
    EXPECT_EQ(s.replace_colour(1, 3), OK);
    // A width of -1 covers nothing and still counts as success, so the 3s written by the line
    // before stay 3.
    EXPECT_EQ(s.replace_colour_xywh(0, 0, -1, 5, 3, 4), OK);
    EXPECT_EQ(s.replace_colour_rect(nullptr, 1, 2), INVALID_PARAM);
    EXPECT_EQ(grid(s), rows({"233311", "333311", "333311", "333311", "111111", "111111"}));

    s.reset_clip();
    uint8_t table[256];
    // The table adds 5 to each value: inside the square 2 becomes 7 and 3 becomes 8, while the 1s
    // outside it stay. Counting values of 7 or more therefore counts the 4 x 4 = 16 remapped
    // pixels.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i + 5);
    rect square{0, 0, 4, 4};
    ASSERT_EQ(s.remap(&square, table), OK);
    int changed = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) changed += s.get_pixel(x, y) >= 7;
    EXPECT_EQ(changed, 16);
    EXPECT_EQ(s.get_pixel(0, 0), 7);
    // remap answers a null argument with NULL_ARGUMENT, where replace_colour_rect above answers
    // INVALID_PARAM.
    EXPECT_EQ(s.remap(nullptr, table), NULL_ARGUMENT);
    EXPECT_EQ(s.remap_ltrb(0, 0, 1, 1, nullptr), NULL_ARGUMENT);
}

TEST(Surface, CopyToClipsSourceAndDestination) {
    surface src, dst;
    ASSERT_EQ(src.create(20, 3), OK);
    ASSERT_EQ(dst.create(30, 3), OK);
    fill_pattern(src);
    // Source x -5 and width 20: 15 columns, landing 5 columns right of the asked position.
    ASSERT_EQ(src.copy_to(&dst, -5, 0, 2, 0, 20, 1), OK);
    for (int x = 0; x < 30; ++x) {
        // Cutting 5 columns off the source's left moves the target from 2 to 7 and leaves 15
        // columns, 7 to 21. Source column 0 lands on 7, hence x - 7; the other columns keep the 0
        // of a fresh surface.
        int expected = (x >= 7 && x < 22) ? x - 7 : 0;
        EXPECT_EQ(dst.get_pixel(x, 0), expected) << x;
    }
    EXPECT_EQ(src.copy_to(nullptr, 0, 0, 0, 0, 1, 1), INVALID_PARAM);
    surface empty;
    // A source without pixels gives NOT_INITED, while a target without pixels is treated like a
    // null one and gives INVALID_PARAM.
    EXPECT_EQ(empty.copy_to(&dst, 0, 0, 0, 0, 1, 1), NOT_INITED);
    EXPECT_EQ(src.copy_to(&empty, 0, 0, 0, 0, 1, 1), INVALID_PARAM);
    EXPECT_EQ(src.copy_to(&dst, 21, 0, 0, 0, 5, 1), OK) << "a source past the edge copies nothing";
}

TEST(Surface, CopyWithinOneSurfaceIsFaithfulForEveryOverlap) {
    // A part of the rows, and whole rows (which move as one block), shifted every way.
    struct overlap {
        int x, width, dx, dy;
    };
    // Five rows from row 2 are moved each time. The shift (-2, -3) also puts the first target row
    // at -1, so it tests clipping and overlap together.
    const overlap cases[] = {{2, 6, 1, 0},  {2, 6, -1, 0}, {2, 6, 0, 1},  {2, 6, 0, -1}, {2, 6, 3, 2},
                             {2, 6, -2, -3}, {2, 6, 2, -1}, {2, 6, -1, 2}, {2, 6, 0, 0},  {0, 12, 0, 1},
                             {0, 12, 0, -1}, {0, 12, 0, 3}, {0, 12, 0, -2}, {0, 12, 0, 0}};
    for (const overlap& o : cases) {
        surface s, reference;
        ASSERT_EQ(s.create(12, 10), OK);
        ASSERT_EQ(reference.create(12, 10), OK);
        fill_pattern(s);
        fill_pattern(reference);
        surface snapshot;
        ASSERT_EQ(snapshot.create(12, 10), OK);
        fill_pattern(snapshot);
        // The reference copy reads from a separate surface, so it cannot overwrite pixels it has
        // yet to read. It starts with the same pattern as s, which makes the pixels outside the
        // moved block comparable too.
        ASSERT_EQ(snapshot.copy_to(&reference, o.x, 2, o.x + o.dx, 2 + o.dy, o.width, 5), OK);
        ASSERT_EQ(s.copy_to(&s, o.x, 2, o.x + o.dx, 2 + o.dy, o.width, 5), OK);
        EXPECT_EQ(grid(s), grid(reference)) << "from x " << o.x << " width " << o.width << " by " << o.dx << "," << o.dy;
    }
}

TEST(Surface, TileCoversAreaWithOriginAlignedTiles) {
    surface tile, s;
    ASSERT_EQ(tile.create(3, 2), OK);
    const char* cells = "123456";
    for (int i = 0; i < 6; ++i) tile.set_pixel(i % 3, i / 3, cells[i] - '0');
    ASSERT_EQ(s.create(8, 5), OK);
    gfx_test::recording_owner owner;
    s.set_owner(&owner);
    // Tile pixel (1, 1) falls on the area's top-left corner (1, 1); a negative origin counts
    // from the other side.
    ASSERT_EQ(s.tile_surface(&tile, -2, 1, 1, 1, 7, 4), OK);
    EXPECT_EQ(grid(s), rows({"........", ".564564.", ".231231.", ".564564.", "........"}));
    EXPECT_TRUE(gfx_test::same_rect(s.clip(), rect{0, 0, 8, 5})) << "the clip is restored";
    ASSERT_FALSE(owner.areas.empty());
    EXPECT_TRUE(gfx_test::same_rect(owner.areas.back(), rect{1, 1, 7, 4}));

    surface none;
    // A tile without pixels, like a null one, is accepted and draws nothing.
    EXPECT_EQ(s.tile_surface(&none, 0, 0, 0, 0, 8, 5), OK);
    EXPECT_EQ(s.tile_surface(nullptr, 0, 0, 0, 0, 8, 5), OK);
    EXPECT_EQ(grid(s), rows({"........", ".564564.", ".231231.", ".564564.", "........"}));
}

TEST(Surface, SpriteTilesLeaveTheirKeyPixelsUntouched) {
    surface tile, s;
    ASSERT_EQ(tile.create(3, 2), OK);
    // The tile's rows are 1 2 9 and 9 4 5. With the same origin as the surface test, the first row
    // drawn is 4 5, a gap, 4 5, a gap.
    const char* cells = "129945";  // 9 is the key
    for (int i = 0; i < 6; ++i) tile.set_pixel(i % 3, i / 3, cells[i] - '0');
    sprite sp;
    ASSERT_EQ(sp.cut(&tile, 9, 0, 0, 3, 2, nullptr), OK);
    ASSERT_EQ(s.create(8, 5), OK);
    gfx_test::recording_owner owner;
    s.set_owner(&owner);
    ASSERT_EQ(s.tile_sprite(&sp, -2, 1, 1, 1, 7, 4), OK);
    EXPECT_EQ(grid(s), rows({"........", ".45.45..", ".2.12.1.", ".45.45..", "........"}));
    EXPECT_TRUE(gfx_test::same_rect(s.clip(), rect{0, 0, 8, 5})) << "the clip is restored";
    ASSERT_FALSE(owner.areas.empty());
    EXPECT_TRUE(gfx_test::same_rect(owner.areas.back(), rect{1, 1, 7, 4}));

    // Trimmed key borders still count in the tile size.
    ASSERT_EQ(tile.create(4, 2), OK);
    tile.clear(9);
    tile.set_pixel(0, 0, 3);
    // Trimming leaves one stored pixel of a 4 x 2 cut. The tiles must still step by the size
    // before trimming, so the 3 comes back every 4 columns and every 2 rows.
    ASSERT_EQ(sp.cut(&tile, 9, 0, 0, 4, 2, nullptr), OK);
    ASSERT_EQ(sp.width(), 1);
    // Removes the tiles drawn earlier, since key pixels would let them show through.
    s.clear(0);
    ASSERT_EQ(s.tile_sprite(&sp, 0, 0, 0, 0, 8, 5), OK);
    EXPECT_EQ(grid(s), rows({"3...3...", "........", "3...3...", "........", "3...3..."}));

    sprite empty;
    EXPECT_EQ(s.tile_sprite(&empty, 0, 0, 0, 0, 8, 5), OK);
    EXPECT_EQ(s.tile_sprite(nullptr, 0, 0, 0, 0, 8, 5), OK);
    surface no_pixels;
    // Here the sprite is usable and the surface is not, which is an error, unlike the missing
    // sprites above.
    EXPECT_EQ(no_pixels.tile_sprite(&sp, 0, 0, 0, 0, 8, 5), NOT_INITED);
}

TEST(Surface, ItsDrawingContextIsItsRowsAsThePlatformBlitsThem) {
    surface s;
    EXPECT_EQ(s.dc().bits, nullptr);
    EXPECT_EQ(s.dc().width, 0);
    ASSERT_EQ(s.create(5, 3), OK);
    s.set_pixel(4, 2, 7);
    s.set_pixel(0, 1, 6);
    // The context gives direct access to the rows: pixel (x, y) is bits[y * pitch + x], counted
    // from the top row, so (4, 2) is found two pitches and 4 bytes in.
    const surface_dc dc = s.dc();
    ASSERT_NE(dc.bits, nullptr);
    EXPECT_EQ(dc.width, 5);
    EXPECT_EQ(dc.height, 3);
    ASSERT_GE(dc.pitch, 5);
    EXPECT_EQ(dc.bits[2 * dc.pitch + 4], 7);
    EXPECT_EQ(dc.bits[1 * dc.pitch + 0], 6);
}

TEST(Surface, StretchDoublesAndRectFormAnswersNotFeature) {
    surface src, dst;
    ASSERT_EQ(src.create(2, 2), OK);
    src.set_pixel(0, 0, 1);
    src.set_pixel(1, 0, 2);
    src.set_pixel(0, 1, 3);
    src.set_pixel(1, 1, 4);
    ASSERT_EQ(dst.create(5, 4), OK);
    rect from{0, 0, 2, 2}, to{0, 0, 4, 4};
    // The return value does not tell whether anything was drawn: each source pixel has become a 2
    // x 2 block in the target even so. Column 4 lies outside the target rectangle and stays 0.
    EXPECT_EQ(src.stretch_rect_to(&dst, &from, &to), NOT_FEATURE);
    EXPECT_EQ(grid(dst), rows({"1122.", "1122.", "3344.", "3344."}));
    EXPECT_EQ(src.stretch_rect_to(&dst, nullptr, &to), INVALID_PARAM);
    EXPECT_EQ(src.stretch_to(nullptr, 0, 0, 1, 1, 0, 0, 1, 1), NULL_ARGUMENT);
}

TEST(Surface, SetColorsCopiesOnlyForANewSerial) {
    create_gdi_palette(false);
    palette p;
    surface s;
    EXPECT_EQ(s.set_colors(&p), NOT_INITED);
    ASSERT_EQ(s.create(2, 2), OK);
    EXPECT_EQ(s.set_colors(nullptr), INVALID_PARAM);
    ASSERT_EQ(s.set_colors(&p), OK);
    EXPECT_TRUE(s.colours_set());
    EXPECT_EQ(s.palette_serial(), p.serial());
    EXPECT_EQ(s.colour_table()[1].red, 128);
    // With the serial already taken, a changed entry is not copied again.
    p.entries()[1].red = 7;
    // The palette now holds 7 and the surface 99, so the value read after each call tells whether
    // a copy took place. An unchanged serial leaves 99.
    s.colour_table()[1].red = 99;
    ASSERT_EQ(s.set_colors(&p), OK);
    EXPECT_EQ(s.colour_table()[1].red, 99);
    // Whoever edits palette entries has to call this, or surfaces that already took the palette
    // keep their old colours.
    p.new_serial();
    ASSERT_EQ(s.set_colors(&p), OK);
    EXPECT_EQ(s.colour_table()[1].red, 7);
}
