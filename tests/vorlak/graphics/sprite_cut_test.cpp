/** @file sprite_cut_test.cpp Cutting sprites with border trimming, copies, recolouring and placeholders. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// paint leaves this value wherever the text has a dot, and pixels_of prints it as a dot again. A
// painted digit 9 would therefore be the key as well.
constexpr uint8_t SPRITE_KEY = 9;

// A surface filled with the key, with the given rows of text painted at (x, y): '.' is the
// key, digits their colour.
void paint(surface& s, int32_t x, int32_t y, std::initializer_list<const char*> rows) {
    // Dots are skipped and not written, so they show the key only on a surface that make_surface
    // has filled. Rows may differ in length, since each ends at its own terminator.
    int32_t r = 0;
    for (const char* row : rows) {
        for (int32_t c = 0; row[c]; ++c) {
            if (row[c] != '.') s.set_pixel(x + c, y + r, row[c] - '0');
        }
        ++r;
    }
}

// Returns void because ASSERT_EQ leaves the function with a plain return.
void make_surface(surface& s, int32_t w, int32_t h) {
    ASSERT_EQ(s.create(w, h), OK);
    s.clear(SPRITE_KEY);
}

// Gives the sprite as text with a slash after each row, so one string comparison covers both shape
// and contents. Only values 0 to 9 come out readable.
std::string pixels_of(const sprite& sp) {
    std::string out;
    for (int32_t y = 0; y < sp.height(); ++y) {
        for (int32_t x = 0; x < sp.width(); ++x) {
            // Sprite rows are packed without padding, so the step from row to row is the width
            // itself, unlike a surface's pitch.
            const uint8_t v = sp.pixels()[y * sp.width() + x];
            out += v == SPRITE_KEY ? '.' : static_cast<char>('0' + v);
        }
        out += '/';
    }
    return out;
}

TEST(SpriteCut, TrimmingCases) {
    struct trim_case {
        const char* name;
        std::initializer_list<const char*> rows;
        int32_t w, h;  // the area cut (at 3, 2 of the surface)
        int32_t width, height, left, top;
        const char* pixels;
    };
    // Each side is trimmed by the smallest margin found in any row or column. In the second case
    // the left margins are 3, 1 and 2, so one column goes, 5 becomes 4 wide, and the first row
    // keeps two key pixels.
    const trim_case cases[] = {
        {"two key rows and columns all round",
         {"..........", "..........", "..123456..", "..1....6..", "..1....6..", "..123456..", "..........", ".........."},
         10, 8, 6, 4, 2, 2, "123456/1....6/1....6/123456/"},
        {"rows with different left margins",
         {"...12", ".1234", "..123"}, 5, 3, 4, 3, 1, 0, "..12/1234/.123/"},
        {"all-key row between kept rows stays",
         {".1.", "...", ".2."}, 3, 3, 1, 3, 1, 0, "1/./2/"},
        {"inner key pixels stay",
         {"1.1", "...", "1.1"}, 3, 3, 3, 3, 0, 0, "1.1/.../1.1/"},
        {"single pixel in a corner",
         {"....", "....", "...7"}, 4, 3, 1, 1, 3, 2, "7/"},
        {"nothing to trim",
         {"12", "34"}, 2, 2, 2, 2, 0, 0, "12/34/"},
        {"right margins differ",
         {"1..", "12.", "1.."}, 3, 3, 2, 3, 0, 0, "1./12/1./"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surface s;
        make_surface(s, 20, 16);
        paint(s, 3, 2, c.rows);
        sprite sp;
        // The trims count from the corner of the cut area and not from the surface. The first case
        // starts at surface column 3 and its first painted pixel is at column 5, which gives a
        // left trim of 2.
        ASSERT_EQ(sp.cut(&s, SPRITE_KEY, 3, 2, c.w, c.h, nullptr), OK);
        EXPECT_EQ(sp.width(), c.width);
        EXPECT_EQ(sp.height(), c.height);
        EXPECT_EQ(sp.left_trim(), c.left);
        EXPECT_EQ(sp.top_trim(), c.top);
        // The source size stays that of the area asked for, whatever was trimmed.
        EXPECT_EQ(sp.source_width(), c.w);
        EXPECT_EQ(sp.source_height(), c.h);
        EXPECT_EQ(sp.colour_key(), SPRITE_KEY);
        EXPECT_FALSE(sp.arena_owned());
        EXPECT_EQ(pixels_of(sp), c.pixels);
    }
}

// The cutting key is an int: only a key in 0..255 can match a pixel and trim; the sprite keeps
// the key's low byte to draw with.
TEST(SpriteCut, KeysOutsideAByteTrimNothingAndKeepTheirLowByte) {
    // The low byte decides what is kept: 265 is 256 + 9 and -247 is 9 - 256, so both keep 9, 256
    // keeps 0 and -1 keeps 255. None of these four equals a pixel value, so the full 4 x 3 area
    // stays.
    struct key_case {
        int32_t key;
        int32_t width, height;
        uint8_t kept;
    } cases[] = {
        {9, 2, 1, 9},       // trims the key-coloured border
        {265, 4, 3, 9},     // matches no pixel, draws with 9
        {256, 4, 3, 0},
        {-247, 4, 3, 9},
        {-1, 4, 3, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        surface s;
        make_surface(s, 8, 8);
        paint(s, 1, 2, {"12"});
        sprite sp;
        ASSERT_EQ(sp.cut(&s, c.key, 0, 1, 4, 3, nullptr), OK);
        EXPECT_EQ(sp.width(), c.width);
        EXPECT_EQ(sp.height(), c.height);
        EXPECT_EQ(sp.colour_key(), c.kept);
        // Right and bottom are exclusive, so this is the same area as x 0, y 1, width 4, height 3
        // above. The second cut also replaces pixels the sprite already holds.
        const rect area{0, 1, 4, 4};
        ASSERT_EQ(sp.cut_rect(&s, c.key, &area, nullptr), OK);
        EXPECT_EQ(sp.width(), c.width);
    }
}

// Nothing is left after trimming, so there are no pixels, yet the source size is still recorded.
// All four rows count as trimmed from the top.
TEST(SpriteCut, AllKeyAreaGivesNullSprite) {
    surface s;
    make_surface(s, 16, 16);
    sprite sp;
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 1, 1, 5, 4, nullptr), NULL_SPRITE);
    EXPECT_EQ(sp.pixels(), nullptr);
    EXPECT_EQ(sp.source_width(), 5);
    EXPECT_EQ(sp.source_height(), 4);
    EXPECT_EQ(sp.top_trim(), 4);
}

TEST(SpriteCut, AreaBoundsAndBadArguments) {
    surface s;
    make_surface(s, 16, 8);
    paint(s, 0, 0, {"1111111111111111"});
    sprite sp;
    sp.set_colour_key(44);
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 6, 0, 10, 2, nullptr), OK) << "ending exactly at the right edge";
    // 6 + 11 = 17 is one column past the width of 16. The area is refused and not clipped.
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 6, 0, 11, 2, nullptr), INVALID_PARAM);
    // The cut before this one had succeeded, so a refused cut also drops the pixels the sprite
    // held.
    EXPECT_EQ(sp.pixels(), nullptr);
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 0, 6, 4, 3, nullptr), INVALID_PARAM) << "past the bottom";
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 0, 0, -1, 2, nullptr), INVALID_PARAM);
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 0, 0, 4, -2, nullptr), INVALID_PARAM);
    EXPECT_EQ(sp.cut(nullptr, SPRITE_KEY, 0, 0, 4, 2, nullptr), INVALID_PARAM);
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, -1, 0, 4, 2, nullptr), NOT_INITED) << "(x, y) is not a pixel";
    EXPECT_EQ(sp.cut(&s, SPRITE_KEY, 0, 0, 2147483647, 1, nullptr), INVALID_PARAM) << "no overflow";
    EXPECT_EQ(sp.cut_rect(&s, SPRITE_KEY, nullptr, nullptr), INVALID_PARAM);
    // The right edge is exclusive here too: 5 - 2 gives the width of 3.
    rect r{2, 0, 5, 1};
    EXPECT_EQ(sp.cut_rect(&s, SPRITE_KEY, &r, nullptr), OK);
    EXPECT_EQ(sp.width(), 3);

    surface empty;
    // A surface without pixels is reported as such even for an area of no size.
    EXPECT_EQ(sp.cut(&empty, SPRITE_KEY, 0, 0, 0, 0, nullptr), NOT_INITED);
}

TEST(SpriteCut, ArenaPixelsAndHeapFallback) {
    surface s;
    make_surface(s, 64, 64);
    s.fill_rect_xywh(0, 0, 64, 64, 3);
    // Declared before the sprites, so it is destroyed after them and their pixels stay valid for
    // as long as they live.
    segment_arena arena(1);
    sprite a;
    ASSERT_EQ(a.cut(&s, SPRITE_KEY, 0, 0, 64, 64, &arena), OK);
    EXPECT_TRUE(a.arena_owned());
    EXPECT_TRUE(arena.contains(a.pixels()));
    // Fill the arena up; the next cut falls back to the heap.
    while (arena.alloc(4096)) {
    }
    // When no block of 4096 fits any more a shorter rest may remain. Taking it byte by byte leaves
    // nothing for the next cut.
    while (arena.alloc(1)) {
    }
    sprite b;
    ASSERT_EQ(b.cut(&s, SPRITE_KEY, 0, 0, 64, 64, &arena), OK);
    EXPECT_FALSE(b.arena_owned());
    EXPECT_FALSE(arena.contains(b.pixels()));
    // Index 4095 is the last pixel of 64 x 64, which shows that the heap copy was filled to its
    // end.
    EXPECT_EQ(b.pixels()[4095], 3);

    // A copy of an arena sprite owns a heap copy.
    sprite c;
    // The copy must not depend on the arena, even though its source does.
    ASSERT_EQ(a.copy_to(&c), OK);
    EXPECT_FALSE(c.arena_owned());
    EXPECT_FALSE(arena.contains(c.pixels()));
    EXPECT_EQ(std::memcmp(c.pixels(), a.pixels(), 64 * 64), 0);
    a.release();  // arena pixels are not freed by the sprite (the sanitizer build would object)
}

TEST(SpriteCopy, CopiesFieldsAndKeepsTargetsApart) {
    surface s;
    make_surface(s, 8, 8);
    paint(s, 0, 0, {"........", ".12.....", ".34....."});
    sprite a;
    a.set_colour_key(SPRITE_KEY);
    ASSERT_EQ(a.cut(&s, SPRITE_KEY, 0, 0, 8, 8, nullptr), OK);
    sprite b;
    // The target starts with a pixel, size and key of its own, so the checks below show that all
    // of them are replaced.
    b.make_placeholder(3, 3, 5);
    ASSERT_EQ(a.copy_to(&b), OK);
    EXPECT_EQ(pixels_of(b), "12/34/");
    EXPECT_EQ(b.left_trim(), 1);
    EXPECT_EQ(b.top_trim(), 1);
    EXPECT_EQ(b.source_width(), 8);
    EXPECT_EQ(b.colour_key(), SPRITE_KEY);
    EXPECT_NE(b.pixels(), a.pixels());
    // Writing through the copy would show in the original if both shared their pixels.
    b.recolour(1, 7);
    EXPECT_EQ(pixels_of(a), "12/34/") << "the copy is its own";

    sprite empty;
    EXPECT_EQ(empty.copy_to(&b), NOT_INITED);
    EXPECT_EQ(pixels_of(b), "72/34/") << "a failed copy changes nothing";
    EXPECT_EQ(a.copy_to(nullptr), INVALID_PARAM);
}

// Source and target are the same object here, so the new pixels must be filled before the old ones
// are let go. Releasing the target first would destroy what is to be copied.
TEST(SpriteCopy, OntoItself) {
    surface s;
    make_surface(s, 8, 8);
    paint(s, 2, 3, {"56", "78"});
    segment_arena arena(1);
    sprite a;
    ASSERT_EQ(a.cut(&s, SPRITE_KEY, 0, 0, 8, 8, &arena), OK);
    ASSERT_TRUE(a.arena_owned());
    ASSERT_EQ(a.copy_to(&a), OK);
    EXPECT_EQ(pixels_of(a), "56/78/");
    EXPECT_FALSE(a.arena_owned()) << "the sprite now owns its copy";
    EXPECT_FALSE(arena.contains(a.pixels()));
    EXPECT_EQ(a.left_trim(), 2);
    EXPECT_EQ(a.top_trim(), 3);
    // This time the old pixels are the sprite's own heap memory, which is a different path from
    // the arena pixels of the first round.
    ASSERT_EQ(a.copy_to(&a), OK) << "and again, from owned pixels";
    EXPECT_EQ(pixels_of(a), "56/78/");
}

// The widths lie on both sides of 4 and 8, so pixels left over after a group of four or eight are
// checked too. With width 5 the row 2 1 2 1 2 must become 6 1 6 1 6, with the neighbours
// untouched.
TEST(SpriteRecolour, EveryMatchingPixelAnySize) {
    for (int32_t w : {1, 2, 3, 4, 5, 7, 9}) {
        surface s;
        make_surface(s, 16, 4);
        for (int32_t x = 0; x < w; ++x) s.set_pixel(x, 0, x % 2 ? 1 : 2);
        sprite sp;
        ASSERT_EQ(sp.cut(&s, SPRITE_KEY, 0, 0, w, 1, nullptr), OK);
        ASSERT_EQ(sp.recolour(2, 6), OK);
        for (int32_t x = 0; x < w; ++x) EXPECT_EQ(sp.pixels()[x], x % 2 ? 1 : 6) << "width " << w << " pixel " << x;
    }
    sprite none;
    EXPECT_EQ(none.recolour(1, 2), NOT_INITED);
}

// The placeholder records the size and key it is given, but its picture is a single pixel of 0.
// That pixel differs from the key 7, and recolour can change it like any other.
TEST(SpritePlaceholder, OnePixelOfColourZero) {
    sprite sp;
    ASSERT_EQ(sp.make_placeholder(40, 30, 7), OK);
    EXPECT_EQ(sp.width(), 1);
    EXPECT_EQ(sp.height(), 1);
    EXPECT_EQ(sp.source_width(), 40);
    EXPECT_EQ(sp.source_height(), 30);
    EXPECT_EQ(sp.colour_key(), 7);
    EXPECT_EQ(sp.pixels()[0], 0);
    ASSERT_EQ(sp.recolour(0, 5), OK);
    EXPECT_EQ(sp.pixels()[0], 5);

    // Made over a sprite that had pixels, those are let go (the leak checker would see them).
    surface s;
    make_surface(s, 8, 8);
    s.fill_rect_xywh(0, 0, 8, 8, 1);
    sprite full;
    ASSERT_EQ(full.cut(&s, SPRITE_KEY, 0, 0, 8, 8, nullptr), OK);
    ASSERT_EQ(full.make_placeholder(8, 8, SPRITE_KEY), OK);
    EXPECT_EQ(full.width(), 1);
    EXPECT_EQ(full.left_trim(), 0);
}

TEST(SpriteRelease, KeepsKeyAndEmptiesTheRest) {
    surface s;
    make_surface(s, 8, 8);
    paint(s, 1, 1, {"1"});
    sprite sp;
    // The surface is filled with 9, so key 4 matches nothing and the full 8 x 8 area is kept. That
    // gives release real sizes to clear.
    ASSERT_EQ(sp.cut(&s, 4, 0, 0, 8, 8, nullptr), OK);
    sp.release();
    EXPECT_EQ(sp.pixels(), nullptr);
    EXPECT_EQ(sp.colour_key(), 4);
    EXPECT_EQ(sp.width() + sp.height() + sp.source_width() + sp.source_height() + sp.left_trim() + sp.top_trim(), 0);
    // A second release must accept a sprite that has no pixels.
    sp.release();

    sprite moved_from;
    // Only the painted pixel at (1, 1) survives trimming, hence the width of 1 after the move.
    ASSERT_EQ(moved_from.cut(&s, SPRITE_KEY, 0, 0, 8, 8, nullptr), OK);
    sprite moved(std::move(moved_from));
    EXPECT_EQ(moved.width(), 1);
    // The source must give up its pointer, or both sprites would free the same pixels.
    EXPECT_EQ(moved_from.pixels(), nullptr);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
