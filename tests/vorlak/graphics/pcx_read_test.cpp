/** @file pcx_read_test.cpp The PCX reader on hand-made files: codes, padding, tag, header checks. */
#include <gtest/gtest.h>

#include <cstring>

#include "grid_util.h"
#include "pcx_fixture.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;
using gfx_test::grid;
using gfx_test::header_for;
using gfx_test::pcx_file;
using gfx_test::rows;

namespace {

result decode(surface& s, const std::vector<uint8_t>& file, palette* p = nullptr, int first = 0, int count = 256) {
    return s.decode_pcx(file.data(), file.size(), p, first, count);
}

}  // namespace

TEST(PcxRead, RunsAndLiteralHighValues) {
    surface s;
    // Row 0: a run of four 5s. Row 1: literals 1 2 3, then 200 that must be coded as a run.
    auto file = pcx_file(header_for(4, 3, 4), {0xC4, 5, 1, 2, 3, 0xC1, 200, 0xC2, 0xFF, 0xC0, 9, 0xC2, 0xC0});
    ASSERT_EQ(decode(s, file), OK);
    EXPECT_EQ(s.width(), 4);
    EXPECT_EQ(s.height(), 3);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.get_pixel(x, 0), 5);
    EXPECT_EQ(s.get_pixel(0, 1), 1);
    EXPECT_EQ(s.get_pixel(2, 1), 3);
    EXPECT_EQ(s.get_pixel(3, 1), 200);
    EXPECT_EQ(s.get_pixel(0, 2), 255);
    EXPECT_EQ(s.get_pixel(1, 2), 255);
    EXPECT_EQ(s.get_pixel(2, 2), 192) << "a run of 0 (0xC0) writes nothing";
    EXPECT_EQ(s.get_pixel(3, 2), 192);
}

TEST(PcxRead, PaddingIsDroppedWhateverItsCoding) {
    surface s;
    // Width 3, four bytes a row. Row 0 pads with a literal, row 1 with the tail of a run,
    // row 2 with a run of its own, and a run of 6 crosses from row 3 into row 4.
    auto file = pcx_file(header_for(3, 5, 4), {1, 2, 3, 9,  //
                                               0xC4, 7,     //
                                               4, 4, 4, 0xC1, 0xD0,  //
                                               0xC6, 6, 8, 8});
    ASSERT_EQ(decode(s, file), OK);
    EXPECT_EQ(grid(s), rows({"123", "777", "444", "666", "668"}));
    for (int y = 0; y < 5; ++y) EXPECT_EQ(s.bits()[y * s.pitch() + 3], 0) << "row " << y << " padding untouched";
}

TEST(PcxRead, FirstColourShiftsPixelsAndPlacesColours) {
    surface s;
    auto file = pcx_file(header_for(2, 1, 2), {0, 0xC1, 250});
    s.create(2, 1);
    rgb_quad before = s.colour_table()[9];
    ASSERT_EQ(decode(s, file, nullptr, 10, 236), OK);
    EXPECT_EQ(s.get_pixel(0, 0), 10);
    EXPECT_EQ(s.get_pixel(1, 0), 4);
    EXPECT_EQ(s.first_colour(), 10);
    // File colour j lands in entry 10 + j; entries outside stay.
    EXPECT_EQ(s.colour_table()[10].red, 0);
    EXPECT_EQ(s.colour_table()[10].green, 255);
    EXPECT_EQ(s.colour_table()[12].red, 2);
    EXPECT_EQ(s.colour_table()[12].blue, 1);
    EXPECT_EQ(s.colour_table()[245].red, 235);
    EXPECT_EQ(std::memcmp(&s.colour_table()[9], &before, sizeof before), 0);
    EXPECT_EQ(s.colour_table()[246].red, 0);
}

TEST(PcxRead, PaletteTakesTheFreeRange) {
    create_gdi_palette(false);
    palette p;
    surface s;
    auto file = pcx_file(header_for(2, 1, 2), {1, 2});
    ASSERT_EQ(decode(s, file, &p, 10, 236), OK);
    EXPECT_EQ(p.entries()[10].red, 0);
    EXPECT_EQ(p.entries()[11].red, 1);
    EXPECT_EQ(p.entries()[11].green, 254);
    EXPECT_EQ(p.entries()[245].red, 235);
    EXPECT_EQ(p.entries()[1].red, 128) << "static colours stay";
    EXPECT_EQ(s.palette_serial(), p.serial());
}

TEST(PcxRead, TagPrefixDecodesLikeThePlainFile) {
    auto plain = pcx_file(header_for(3, 2, 4), {1, 2, 3, 0, 0xC4, 7});
    surface reference;
    ASSERT_EQ(decode(reference, plain), OK);

    for (size_t extra : {size_t{1}, size_t{0}}) {
        set_picture_tag_extra(extra);
        std::vector<uint8_t> tagged(PICTURE_TAG, PICTURE_TAG + PICTURE_TAG_LENGTH);
        tagged.insert(tagged.end(), extra, 0x1A);
        tagged.insert(tagged.end(), plain.begin(), plain.end());
        surface s;
        ASSERT_EQ(decode(s, tagged), OK) << "extra " << extra;
        EXPECT_EQ(grid(s), grid(reference));
        EXPECT_EQ(std::memcmp(s.colour_table(), reference.colour_table(), 1024), 0);
    }
    set_picture_tag_extra(1);
}

TEST(PcxRead, VersionThreeLoadsOnlyWithoutAPalette) {
    create_gdi_palette(false);
    auto h = header_for(2, 1, 2);
    h.version = 3;
    auto file = pcx_file(h, {1, 2});
    surface s;
    EXPECT_EQ(decode(s, file), OK);
    palette p;
    EXPECT_EQ(decode(s, file, &p, 10, 236), INVALID_PARAM);
}

TEST(PcxRead, HeaderFailuresAreRefusedAndLeaveTheSurface) {
    using gfx_test::pcx_header;
    struct case_t {
        const char* what;
        pcx_header header;
    } cases[] = {
        {"manufacturer", [] { auto h = header_for(2, 2, 2); h.manufacturer = 11; return h; }()},
        {"encoding", [] { auto h = header_for(2, 2, 2); h.encoding = 0; return h; }()},
        {"bits 9", [] { auto h = header_for(2, 2, 2); h.bits_per_pixel = 9; return h; }()},
        {"bits 200", [] { auto h = header_for(2, 2, 2); h.bits_per_pixel = 200; return h; }()},
        {"bits 0", [] { auto h = header_for(2, 2, 2); h.bits_per_pixel = 0; h.planes = 0; return h; }()},
        {"two planes", [] { auto h = header_for(2, 2, 2); h.planes = 2; return h; }()},
        {"x max below x min", [] { auto h = header_for(2, 2, 2); h.x_min = 5; h.x_max = 3; return h; }()},
        {"y max below y min", [] { auto h = header_for(2, 2, 2); h.y_min = 5; h.y_max = 3; return h; }()},
        {"too wide", header_for(16385, 1, 16386)},
        {"too high", [] { auto h = header_for(2, 2, 2); h.y_max = 16384; return h; }()},
        {"rows shorter than the width", header_for(8, 2, 6)},
    };
    for (const auto& c : cases) {
        surface s;
        ASSERT_EQ(s.create(3, 3), OK);
        s.clear(4);
        auto file = pcx_file(c.header, std::vector<uint8_t>(64, 1));
        EXPECT_EQ(decode(s, file), INVALID_PARAM) << c.what;
        EXPECT_EQ(s.width(), 3) << c.what;
        EXPECT_EQ(s.get_pixel(1, 1), 4) << c.what;
    }
}

TEST(PcxRead, BadRangesAndShortFilesAreRefused) {
    auto file = pcx_file(header_for(2, 1, 2), {1, 2});
    surface s;
    EXPECT_EQ(s.decode_pcx(nullptr, 100, nullptr, 0, 256), INVALID_PARAM);
    EXPECT_EQ(decode(s, file, nullptr, 10, 247), INVALID_PARAM) << "colours past entry 255";
    EXPECT_EQ(decode(s, file, nullptr, 256, 0), INVALID_PARAM);
    EXPECT_EQ(decode(s, file, nullptr, -1, 3), INVALID_PARAM);
    EXPECT_EQ(decode(s, file, nullptr, 0, -1), INVALID_PARAM);
    std::vector<uint8_t> header_and_short_palette(file.begin(), file.begin() + 128 + 767);
    EXPECT_EQ(decode(s, header_and_short_palette), INVALID_PARAM);
    std::vector<uint8_t> tag_only(PICTURE_TAG, PICTURE_TAG + PICTURE_TAG_LENGTH);
    EXPECT_EQ(decode(s, tag_only), INVALID_PARAM);
    EXPECT_FALSE(s.has_pixels());
}

// Each code pair makes at most 63 pixels: a file that cannot fill its declared picture is
// refused before any surface is made, and the surface keeps what it had.
TEST(PcxRead, PicturesTheirDataCannotFillAreRefusedBeforeAllocating) {
    struct case_t {
        const char* what;
        std::vector<uint8_t> file;
        result expected;
    } cases[] = {
        {"897 bytes declaring 16384 x 16384", pcx_file(header_for(16384, 16384, 16384), {}), INVALID_PARAM},
        {"two full runs fill 63 x 2", pcx_file(header_for(63, 2, 63), {0xFF, 5, 0xFF, 5}), OK},
        {"two full runs cannot fill 63 x 3", pcx_file(header_for(63, 3, 63), {0xFF, 5, 0xFF, 5}), INVALID_PARAM},
        {"a lone code cannot fill 2 x 1", pcx_file(header_for(2, 1, 2), {5}, false), INVALID_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        surface s;
        ASSERT_EQ(s.create(3, 3), OK);
        s.clear(4);
        EXPECT_EQ(decode(s, c.file), c.expected);
        if (c.expected == OK) {
            EXPECT_EQ(s.get_pixel(62, 1), 5);
        } else {
            EXPECT_EQ(s.width(), 3);
            EXPECT_EQ(s.height(), 3);
            EXPECT_EQ(s.get_pixel(1, 1), 4);
        }
    }
}

TEST(PcxRead, HostileDataNeverWritesPastTheImage) {
    create_gdi_palette(false);
    struct case_t {
        const char* what;
        std::vector<uint8_t> file;
        result expected;
    } cases[] = {
        // Runs of 63 far past the image: cut at the last pixel.
        {"runs past the image", pcx_file(header_for(5, 2, 6), std::vector<uint8_t>(400, 0xFF)), OK},
        // The codes end mid-image: what was decoded stays, the result says the data were short.
        {"codes end early", pcx_file(header_for(8, 8, 8), {0xC8, 3, 0xC8, 3}, false), INVALID_PARAM},
        // A run code as the last byte before the colours has no value to repeat.
        {"dangling run code", pcx_file(header_for(4, 1, 4), {1, 2, 0xC5}, false), INVALID_PARAM},
        // Huge rows of a multi-plane layout, decoded only as far as the data go.
        {"1-bit 128 planes", [] {
             auto h = header_for(16, 4, 65535);
             h.bits_per_pixel = 1;
             h.planes = 128;
             return pcx_file(h, std::vector<uint8_t>(3000, 0xFF));
         }(),
         INVALID_PARAM},
    };
    for (const auto& c : cases) {
        surface s;
        palette p;
        const uint32_t serial = p.serial();
        EXPECT_EQ(s.decode_pcx(c.file.data(), c.file.size(), &p, 10, 236), c.expected) << c.what;
        if (c.expected != OK) {
            EXPECT_EQ(p.serial(), serial) << c.what << ": a failed load leaves the palette";
        }
    }
    surface s;
    // The colour block is never read as codes; the marker before it is an ordinary byte when
    // the image is still short of pixels.
    ASSERT_EQ(decode(s, pcx_file(header_for(8, 8, 8), {0xC8, 3, 0xC8, 3})), INVALID_PARAM);
    EXPECT_EQ(s.get_pixel(7, 1), 3);
    EXPECT_EQ(s.get_pixel(0, 2), 12);
    EXPECT_EQ(s.get_pixel(1, 2), 0);
}
