/** @file cursor_picture_test.cpp Cursor pictures from sprites: centring, cutting, hot spots, colours; cursor records. */
#include <gtest/gtest.h>

#include <vector>

#include "plat/cursor.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// Builds small sprites from colour functions, turns them into RGBA cursor pictures and compares
// single pixels, hot spots and error codes with values worked out by hand. The helpers make a
// sprite, a colour table and the expected colour for an index, so a test can predict the bytes
// build_cursor_picture writes. The later tests take the same sprites through the cursor record and
// look at the platform image behind its handle, to check what is replaced, kept or released.
// start_cursors is called before the first record is created.
constexpr uint8_t CURSOR_KEY = 9;

// A sprite of w x h where pixel (x, y) has colour f(x, y); trims when f gives the key at borders.
template <class F>
void make_sprite(sprite& sp, int32_t w, int32_t h, F f) {
    // The ASSERT macros return from the enclosing function, so this helper must be void and hands
    // its sprite back through the reference.
    surface s;
    ASSERT_EQ(s.create(w, h), OK);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) s.set_pixel(x, y, f(x, y));
    }
    ASSERT_EQ(sp.cut(&s, CURSOR_KEY, 0, 0, w, h, nullptr), OK);
}

// Colour table where entry i is (i, 255 - i, i / 2).
std::vector<rgb_quad> test_colours() {
    std::vector<rgb_quad> t(256);
    for (int i = 0; i < 256; ++i) {
        // rgb_quad stores blue first, so entry 20 is written as {10, 235, 20, 0} and reads back as
        // red 20, green 235, blue 10.
        t[i] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    }
    return t;
}

struct rgba {
    int r, g, b, a;
    bool operator==(const rgba&) const = default;
};
rgba at(const cursor_picture& p, int32_t x, int32_t y) {
    // Rows are packed with four bytes a pixel: in a 32 wide picture, pixel (15, 15) starts at (15
    // * 32 + 15) * 4 = 1980.
    const uint8_t* q = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
    return {q[0], q[1], q[2], q[3]};
}
// Alpha is 255 for a drawn pixel, although the table's fourth byte is 0.
rgba colour_of(int i) { return {i, 255 - i, i / 2, 255}; }
constexpr rgba CLEAR{0, 0, 0, 0};

TEST(CursorOffset, CentresTowardZero) {
    struct offset_case {
        int32_t size, source, offset;
    };
    // Half the difference, with the fraction dropped: (32 - 15) / 2 gives 8, and (32 - 33) / 2
    // gives 0 where rounding down would give -1.
    const offset_case cases[] = {{32, 16, 8}, {32, 15, 8}, {32, 32, 0}, {32, 33, 0}, {32, 34, -1}, {32, 48, -8}, {32, 0, 16}};
    for (const auto& c : cases) EXPECT_EQ(cursor_offset(c.size, c.source), c.offset) << c.size << " " << c.source;
}

TEST(CursorPicture, SmallSpriteIsCentredWithItsHotSpotMoved) {
    sprite sp;
    // Colours run from 20 to 24, clear of the key 9 and of the special indexes 0 and 1, so every
    // sprite pixel must show its table colour.
    make_sprite(sp, 16, 16, [](int x, int y) { return 20 + (x + y) % 5; });
    const auto colours = test_colours();
    cursor_picture p;
    ASSERT_EQ(build_cursor_picture(&sp, 32, 32, 0, 0, colours.data(), p), OK);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 32);
    EXPECT_EQ(p.hot_x, 8);
    EXPECT_EQ(p.hot_y, 8);
    ASSERT_EQ(p.rgba.size(), 32u * 32u * 4u);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
            const rgba expected = inside ? colour_of(20 + (x - 8 + y - 8) % 5) : CLEAR;
            ASSERT_EQ(at(p, x, y), expected) << x << "," << y;
        }
    }
}

TEST(CursorPicture, HotSpotsAreClampedIntoThePicture) {
    sprite sp;
    make_sprite(sp, 16, 16, [](int, int) { return 30; });
    const auto colours = test_colours();
    struct hot_case {
        int32_t x, y, want_x, want_y;
    };
    // Moved by the centring offset (8, 8) first, then clamped.
    const hot_case cases[] = {{40, -5, 31, 3},  {-20, -9, 0, 0},   {-100, 100, 0, 31},
                              {7, 3, 15, 11},   {23, 23, 31, 31},  {24, 24, 31, 31}, {-8, -8, 0, 0}};
    // For the first case, 40 + 8 = 48 is cut to 31 and -5 + 8 = 3 stays. 23 lands exactly on the
    // last pixel, 31, and 24 is the first value that needs the clamp.
    for (const auto& c : cases) {
        cursor_picture p;
        ASSERT_EQ(build_cursor_picture(&sp, 32, 32, c.x, c.y, colours.data(), p), OK);
        EXPECT_EQ(p.hot_x, c.want_x) << c.x;
        EXPECT_EQ(p.hot_y, c.want_y) << c.y;
    }
}

TEST(CursorPicture, LargeSpriteIsCutOnAllSides) {
    sprite sp;
    // The colours lie between 10 and 209, so no pixel turns into the key and nothing is trimmed.
    make_sprite(sp, 48, 48, [](int x, int y) { return 10 + (x * 3 + y * 7) % 200; });
    const auto colours = test_colours();
    cursor_picture p;
    ASSERT_EQ(build_cursor_picture(&sp, 32, 32, 0, 0, colours.data(), p), OK);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The offset is (32 - 48) / 2 = -8, so picture pixel (0, 0) shows sprite pixel (8, 8),
            // colour 10 + 80 = 90.
            ASSERT_EQ(at(p, x, y), colour_of(10 + ((x + 8) * 3 + (y + 8) * 7) % 200)) << x << "," << y;
        }
    }
    EXPECT_EQ(p.hot_x, 0) << "0 - 8 clamps to 0";
}

TEST(CursorPicture, TrimmedSpriteCentresByItsSourceArea) {
    // 10 x 10 source with a 2 x 2 block at (3, 3): the source area starts at (11, 11).
    sprite sp;
    make_sprite(sp, 10, 10, [](int x, int y) { return x >= 3 && x < 5 && y >= 3 && y < 5 ? 40 : CURSOR_KEY; });
    // Makes sure the key border really was trimmed, since otherwise the positions below would
    // prove nothing.
    ASSERT_EQ(sp.width(), 2);
    const auto colours = test_colours();
    cursor_picture p;
    ASSERT_EQ(build_cursor_picture(&sp, 32, 32, 3, 3, colours.data(), p), OK);
    // 11 + 3 = 14. Centring by the trimmed width instead would put the block at (32 - 2) / 2 = 15.
    EXPECT_EQ(at(p, 14, 14), colour_of(40));
    EXPECT_EQ(at(p, 15, 15), colour_of(40));
    EXPECT_EQ(at(p, 13, 14), CLEAR);
    EXPECT_EQ(at(p, 16, 15), CLEAR);
    // The hot spot moves by the source area's offset as well, 3 + 11 = 14, and so stays on the
    // block's first pixel.
    EXPECT_EQ(p.hot_x, 14);
    EXPECT_EQ(p.hot_y, 14);
}

TEST(CursorPicture, ColoursZeroAndOneAreBlackAndWhiteAndKeyIsClear) {
    sprite sp;
    // The key sits between other colours, so trimming cannot remove it and it has to be handled
    // while drawing.
    make_sprite(sp, 4, 1, [](int x, int) { return std::vector<int>{0, 1, CURSOR_KEY, 77}[static_cast<size_t>(x)]; });
    const auto colours = test_colours();
    cursor_picture p;
    ASSERT_EQ(build_cursor_picture(&sp, 4, 1, 0, 0, colours.data(), p), OK);
    // Entry 0 of the table is (0, 255, 0) and entry 1 is (1, 254, 0), so plain black and white
    // cannot have come from the table. Alpha 255 tells black from clear.
    EXPECT_EQ(at(p, 0, 0), (rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(p, 1, 0), (rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(p, 2, 0), CLEAR);
    EXPECT_EQ(at(p, 3, 0), colour_of(77));
}

TEST(CursorPicture, DrawnAtItsOwnSizeWhateverTheLibraryRatio) {
    sprite sp;
    make_sprite(sp, 16, 16, [](int x, int y) { return 50 + x + y; });
    const auto colours = test_colours();
    cursor_picture plain, while_scaled;
    ASSERT_EQ(build_cursor_picture(&sp, 32, 32, 1, 1, colours.data(), plain), OK);
    // The ratio belongs to the whole library, so it is read back and then reset to 1:1 before the
    // comparisons, and later tests start from the normal ratio.
    set_blit_scale(1, 2);
    ASSERT_EQ(build_cursor_picture(&sp, 32, 32, 1, 1, colours.data(), while_scaled), OK);
    int32_t n = 0, d = 0;
    get_blit_scale(n, d);
    set_blit_scale(1, 1);
    EXPECT_EQ(plain.rgba, while_scaled.rgba);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 2) << "the library's ratio is left as it was";
}

TEST(CursorPicture, BadArguments) {
    const auto colours = test_colours();
    cursor_picture p;
    sprite empty;
    sprite sp;
    make_sprite(sp, 2, 2, [](int, int) { return 3; });
    EXPECT_EQ(build_cursor_picture(nullptr, 32, 32, 0, 0, colours.data(), p), INVALID_PARAM);
    EXPECT_EQ(build_cursor_picture(&empty, 32, 32, 0, 0, colours.data(), p), NOT_INITED);
    EXPECT_EQ(build_cursor_picture(&sp, 32, 32, 0, 0, nullptr, p), INVALID_PARAM);
    EXPECT_EQ(build_cursor_picture(&sp, 0, 32, 0, 0, colours.data(), p), INVALID_PARAM);
    EXPECT_EQ(build_cursor_picture(&sp, 32, 257, 0, 0, colours.data(), p), INVALID_PARAM);
}

TEST(CursorRecord, CreateReplaceAndRelease) {
    ASSERT_EQ(start_cursors(), OK);
    EXPECT_EQ(cursor_width, SYSTEM_CURSOR_SIZE);
    sprite sp;
    // The right half is key and gets trimmed, leaving 8 columns of a 16 wide source area.
    make_sprite(sp, 16, 16, [](int x, int) { return x < 8 ? 1 : CURSOR_KEY; });
    cursor c;
    c.release();  // an empty record stays empty
    EXPECT_EQ(c.handle(), 0u);
    ASSERT_EQ(c.create(&sp, 0, 0), OK);
    const plat::cursor_handle first = c.handle();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(c.hot_x(), 0) << "kept as given";
    EXPECT_EQ(c.hot_y(), 0);
    const plat::cursor_image* img = plat::cursor_image_of(first);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(img->hot_x, 8);
    EXPECT_EQ(img->hot_y, 8);
    // Alpha of pixel (8, 8), where the source area begins. Centred by the trimmed width, the
    // columns would be 12 to 19, and this check and the next would both fail.
    EXPECT_EQ(img->rgba[(8 * 32 + 8) * 4 + 3], 255);
    EXPECT_EQ(img->rgba[(8 * 32 + 16) * 4 + 3], 0);
    ASSERT_NE(c.image(), nullptr);
    EXPECT_NE(c.image()->pixels(), sp.pixels()) << "the record keeps its own copy";
    EXPECT_EQ(c.image()->width(), sp.width());

    // A sprite without pixels is refused and the old cursor stays.
    sprite empty;
    EXPECT_EQ(c.create(&empty, 1, 1), NOT_INITED);
    EXPECT_EQ(c.create(nullptr, 1, 1), INVALID_PARAM);
    EXPECT_EQ(c.handle(), first);

    // A new picture replaces the old platform cursor.
    ASSERT_EQ(c.create(&sp, 40, -5), OK);
    EXPECT_NE(c.handle(), first);
    EXPECT_EQ(plat::cursor_image_of(first), nullptr);
    // The record returns the hot spot as it was given, while the platform image holds the moved
    // and clamped one: 40 + 8 is cut to 31.
    EXPECT_EQ(c.hot_x(), 40);
    EXPECT_EQ(c.hot_y(), -5);
    EXPECT_EQ(plat::cursor_image_of(c.handle())->hot_x, 31);

    // Remembered before release() sets the record's handle to 0, so that the platform cursor
    // itself can be looked up afterwards.
    const plat::cursor_handle second = c.handle();
    c.release();
    EXPECT_EQ(c.handle(), 0u);
    EXPECT_EQ(c.image(), nullptr);
    EXPECT_EQ(plat::cursor_image_of(second), nullptr);
}

TEST(CursorRecord, SystemCursorsByNumber) {
    cursor c;
    ASSERT_EQ(c.load_system(plat::CURSOR_WAIT), OK);
    const plat::cursor_image* img = plat::cursor_image_of(c.handle());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->system_id, plat::CURSOR_WAIT);
    EXPECT_EQ(c.load_system(12345), INVALID_PARAM);
    // A failed load_system empties the record, unlike a refused create(), which keeps the old
    // cursor.
    EXPECT_EQ(c.handle(), 0u);
    ASSERT_EQ(c.load_system(plat::CURSOR_ARROW), OK);
    c.release();
    EXPECT_NE(plat::cursor_image_of(plat::load_system_cursor(plat::CURSOR_ARROW)), nullptr) << "standard shapes stay";
}

}  // namespace
