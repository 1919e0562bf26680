/** @file picture_file_test.cpp PCX and BMP writing, round trips, language names and loaders. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "grid_util.h"
#include "pcx_fixture.h"
#include "vorlak/core/language.h"
#include "vorlak/core/mapped_file.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;
namespace fs = std::filesystem;

namespace {

/// A fresh folder for one test's files, removed afterwards.
class PictureFiles : public ::testing::Test {
protected:
    // mkdtemp writes the generated name over the XXXXXX in place, so pattern has to be a writable
    // string and dir_ may only be set afterwards. If it fails, the ASSERT leaves SetUp with dir_
    // still empty.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gfx_pictures_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        create_gdi_palette(false);
    }
    void TearDown() override {
        // The language is shared state that outlives a test. SaveAndLoadThroughFilesByLanguage
        // ends with French set, and without this reset later tests would look for another
        // extension.
        set_language(LANGUAGE_ENGLISH);
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static void write_bytes(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> read_bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened gives an empty vector, the same as an empty file, so
        // compare against the expected bytes and not just for success.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

// Reads four bytes, lowest first. The top byte is cast before its shift because 128 << 24 does not
// fit a signed int. The caller makes sure that at + 3 lies inside b.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

// Row 0 holds 70 pixels of 5 and two of 0. A count byte is 0xC0 plus a length of at most 63, so 70
// splits into 63 (255) and 7 (199), followed by 0xC2 for the two zeros. In row 1 the value 200
// would itself look like a count byte, so each of its pixels gets a count of one (193). The 69
// zeros after them start with another full run of 63.
TEST(PcxWrite, RunsSplitAt63AndHighValuesGoOutOneByOne) {
    surface s;
    ASSERT_EQ(s.create(72, 2), OK);
    s.fill_rect_xywh(0, 0, 70, 1, 5);
    s.fill_rect_xywh(0, 1, 3, 1, 200);
    std::vector<uint8_t> bytes = encode_pcx(s);
    // The smallest possible frame is a 128-byte header and a 769-byte tail: one marker byte and
    // 256 colours of three bytes. The slices below rely on the coded rows starting at 128.
    ASSERT_GE(bytes.size(), 128u + 769u);
    const std::vector<uint8_t> row0(bytes.begin() + 128, bytes.begin() + 134);
    EXPECT_EQ(row0, (std::vector<uint8_t>{255, 5, 199, 5, 0xC2, 0}));
    const std::vector<uint8_t> row1(bytes.begin() + 134, bytes.begin() + 142);
    EXPECT_EQ(row1, (std::vector<uint8_t>{193, 200, 193, 200, 193, 200, 255, 0}));
}

// All twelve pixels are equal, so a coder that let runs cross rows would write a single 0xCC, 5.
// Three separate runs of four show that the run is closed at each row end.
TEST(PcxWrite, EveryRowEndsItsRuns) {
    surface s;
    ASSERT_EQ(s.create(4, 3), OK);
    s.clear(5);
    std::vector<uint8_t> bytes = encode_pcx(s);
    const std::vector<uint8_t> codes(bytes.begin() + 128, bytes.end() - 769);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0xC4, 5, 0xC4, 5, 0xC4, 5}));
    // The marker byte 12 stands directly before the 768 colour bytes.
    EXPECT_EQ(bytes[bytes.size() - 769], 12);
}

// Width 5 is stored with a pitch of 8, and the header speaks of the pitch: the last column at
// offset 8 is 7 and the bytes per line at offset 66 are 8. The last row at offset 10 is 2, since
// both limits are inclusive.
TEST(PcxWrite, HeaderDescribesPitchWideRows) {
    surface s;
    ASSERT_EQ(s.create(5, 3), OK);
    s.colour_table()[7] = {1, 2, 3, 0};
    std::vector<uint8_t> bytes = encode_pcx(s);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 8);
    EXPECT_EQ(u16_at(bytes, 4), 0);
    EXPECT_EQ(u16_at(bytes, 8), 7);
    EXPECT_EQ(u16_at(bytes, 10), 2);
    EXPECT_EQ(bytes[65], 1);
    EXPECT_EQ(u16_at(bytes, 66), 8);
    // The file keeps three bytes per colour, so colour 7 starts at 7 * 3 = 21. The surface's table
    // entry starts with blue, and the writer has to turn {1, 2, 3} round into 3, 2, 1.
    const size_t colours = bytes.size() - 768;
    EXPECT_EQ(bytes[colours + 21], 3) << "red first";
    EXPECT_EQ(bytes[colours + 23], 1);
    surface none;
    EXPECT_TRUE(encode_pcx(none).empty());
}

// The pixels start at 14 + 40 + 256 * 4 = 1078. Each row of 5 is padded to 8 bytes, so three rows
// take 24. Surface row 2 is stored first and row 0 last, at 1078 + 2 * 8.
TEST(BmpWrite, LayoutAndBottomUpRows) {
    surface s;
    ASSERT_EQ(s.create(5, 3), OK);
    s.fill_rect_xywh(0, 0, 5, 1, 1);  // top row
    s.fill_rect_xywh(0, 2, 5, 1, 3);  // bottom row
    s.colour_table()[3] = {30, 20, 10, 0};
    std::vector<uint8_t> b = encode_bmp(s);
    ASSERT_EQ(b.size(), 1078u + 24u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32_at(b, 2), 1078u + 24u);
    EXPECT_EQ(u32_at(b, 10), 1078u);
    EXPECT_EQ(u32_at(b, 14), 40u);
    EXPECT_EQ(u32_at(b, 18), 5u);
    EXPECT_EQ(u32_at(b, 22), 3u);
    EXPECT_EQ(u16_at(b, 26), 1);
    EXPECT_EQ(u16_at(b, 28), 8);
    EXPECT_EQ(u32_at(b, 34), 24u) << "the stored rows, padding included";
    EXPECT_EQ(u32_at(b, 46), 256u);
    EXPECT_EQ(u32_at(b, 50), 256u);
    EXPECT_EQ(b[54 + 3 * 4], 30) << "blue first";
    EXPECT_EQ(b[1078], 3) << "the bottom row comes first";
    EXPECT_EQ(b[1078 + 16], 1);
    EXPECT_EQ(b[1078 + 5], 0) << "row padding";
}

// The fixed seed makes a failing round repeatable. About a third of the pixels follow x / 7 + y,
// which gives equal neighbours, and the rest are noise over the whole byte range, so both plain
// values and those that need a count byte occur.
TEST(PcxWrite, RandomSurfacesReadBackIdentically) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 40);
        surface s;
        ASSERT_EQ(s.create(w, h), OK);
        // Long runs, values above 191 and noise.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t r = rng();
                *s.pixel_address(x, y) = static_cast<uint8_t>(r % 3 == 0 ? (x / 7 + y) % 256 : (r >> 8) % 256);
            }
        for (int i = 0; i < 256; ++i)
            s.colour_table()[i] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 0};
        std::vector<uint8_t> bytes = encode_pcx(s);
        surface back;
        ASSERT_EQ(back.decode_pcx(bytes.data(), bytes.size(), nullptr, 0, 256), OK) << w << "x" << h;
        // The PCX holds pitch-wide rows, so the picture read back can be wider than the one
        // written. A width of 5 comes back as 8, with columns 5 to 7 reading 0.
        ASSERT_EQ(back.width(), s.pitch());
        ASSERT_EQ(back.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < s.pitch(); ++x)
                ASSERT_EQ(back.get_pixel(x, y), x < w ? s.get_pixel(x, y) : 0) << x << "," << y;
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(back.colour_table()[i].red, s.colour_table()[i].red);
            ASSERT_EQ(back.colour_table()[i].blue, s.colour_table()[i].blue);
        }
    }
}

// Language 2 gives .pcg, 1 gives .pcf and the other numbers tried give .pcx. A name that already
// has a dot after its first character stays as it is, even when the dot belongs to a folder as in
// maps.v1 or ends the name. A leading dot alone does not count as an extension.
TEST(PictureNames, LanguagePicksTheExtension) {
    struct case_t {
        const char* name;
        int language;
        const char* expected;
    } cases[] = {
        {"title", 2, "title.pcg"},      {"title", 1, "title.pcf"},    {"title", 0, "title.pcx"},
        {"title", 7, "title.pcx"},      {"title.pcx", 2, "title.pcx"}, {"maps.v1\\title", 1, "maps.v1\\title"},
        {".hidden", 0, ".hidden.pcx"}, {"a.", 2, "a."},
    };
    for (const auto& c : cases) {
        char out[260];
        ASSERT_TRUE(complete_picture_name(c.name, c.language, out, sizeof out)) << c.name;
        EXPECT_STREQ(out, c.expected);
    }
    // The terminator counts too: title.pcx needs 10 bytes and is refused, while tit.pcx needs
    // exactly 8 and fits.
    char small[8];
    EXPECT_FALSE(complete_picture_name("title", 0, small, sizeof small)) << "no room for the extension";
    EXPECT_TRUE(complete_picture_name("tit", 0, small, sizeof small));
    EXPECT_FALSE(complete_picture_name(nullptr, 0, small, sizeof small));
}

// Two versions of one picture are prepared: title.pcx with 30 at (1, 1) and title.pcg with 31
// there. The pixel read back therefore tells which file was opened.
TEST_F(PictureFiles, SaveAndLoadThroughFilesByLanguage) {
    surface s;
    ASSERT_EQ(s.create(8, 2), OK);
    s.fill_rect_xywh(0, 0, 8, 2, 20);
    s.set_pixel(1, 1, 30);
    ASSERT_EQ(s.save_pcx(path("title").c_str()), OK);
    s.set_pixel(1, 1, 31);
    ASSERT_EQ(s.save_pcx(path("german").c_str()), OK);
    fs::rename(path("german.pcx"), path("title.pcg"));

    gfx_test::recording_owner owner;
    surface loaded;
    loaded.set_owner(&owner);
    set_language(LANGUAGE_GERMAN);
    ASSERT_EQ(loaded.load_picture(path("title").c_str(), nullptr, 0, 256), OK);
    EXPECT_EQ(loaded.get_pixel(1, 1), 31);
    ASSERT_FALSE(owner.areas.empty());
    EXPECT_EQ(owner.areas.back().left, -1) << "the whole surface is presented";
    // A name with its extension written out is taken literally, although the language is still
    // German.
    ASSERT_EQ(loaded.load_picture(path("title.pcx").c_str(), nullptr, 0, 256), OK);
    EXPECT_EQ(loaded.get_pixel(1, 1), 30);
    set_language(LANGUAGE_FRENCH);
    // French asks for title.pcf, which does not exist. There is no fallback to title.pcx.
    EXPECT_EQ(loaded.load_picture(path("title").c_str(), nullptr, 0, 256), FILE_NOT_FOUND);
    EXPECT_EQ(loaded.load_picture(nullptr, nullptr, 0, 256), INVALID_PARAM);
    // An overlong name is reported as a bad argument and not as a missing file.
    EXPECT_EQ(loaded.load_picture(std::string(300, 'x').c_str(), nullptr, 0, 256), INVALID_PARAM);
}

TEST_F(PictureFiles, LoadPicturePaletteChangesOnlyThePalette) {
    surface s;
    ASSERT_EQ(s.create(4, 1), OK);
    // Blue is the first member of an entry, so each file colour carries its own index in blue and
    // can be traced after loading.
    for (int i = 0; i < 256; ++i) s.colour_table()[i] = {static_cast<uint8_t>(i), 0, 0, 0};
    ASSERT_EQ(s.save_pcx(path("pal").c_str()), OK);
    palette p;
    // The last two arguments are the first entry and the count: 236 colours from entry 10 fill
    // entries 10 to 245, and file colour 235 lands in 245.
    ASSERT_EQ(load_picture_palette(path("pal.pcx").c_str(), &p, 10, 236), OK);
    EXPECT_EQ(p.entries()[10].blue, 0) << "file colour 0 lands in entry 10";
    EXPECT_EQ(p.entries()[11].blue, 1);
    EXPECT_EQ(p.entries()[245].blue, 235);
    EXPECT_EQ(load_picture_palette(path("missing").c_str(), &p, 10, 236), FILE_NOT_FOUND);
}

TEST_F(PictureFiles, MappedLoadersAndTheSecondFormat) {
    // Values below 192 stand for themselves in PCX, so the four bytes are the four pixels in row
    // order, and (1, 1) is the last one.
    write_bytes(path("p.pcx"), gfx_test::pcx_file(gfx_test::header_for(2, 2, 2), {1, 2, 3, 4}));
    mapped_file file;
    ASSERT_NE(file.open(path("p.pcx").c_str(), true), nullptr);
    surface s;
    ASSERT_EQ(s.load_pcx_mapped(&file, nullptr, 0, 256), OK);
    EXPECT_EQ(s.get_pixel(1, 1), 4);
    EXPECT_EQ(s.load_pcx_mapped(nullptr, nullptr, 0, 256), INVALID_PARAM);
    // The stubs look at their input before refusing: an open mapping or an existing file gives
    // NOT_FEATURE, a missing file still gives FILE_NOT_FOUND.
    EXPECT_EQ(s.load_mapped_stub(&file, nullptr, 0, 256), NOT_FEATURE);
    EXPECT_EQ(s.load_file_stub(path("p.pcx").c_str(), nullptr, 0, 256), NOT_FEATURE);
    EXPECT_EQ(s.load_file_stub(path("none").c_str(), nullptr, 0, 256), FILE_NOT_FOUND);
    file.close();
    // A closed mapping is a valid object with nothing mapped, so it is told apart from the null
    // pointer above: NOT_INITED instead of INVALID_PARAM.
    EXPECT_EQ(s.load_pcx_mapped(&file, nullptr, 0, 256), NOT_INITED);
    EXPECT_EQ(s.load_mapped_stub(&file, nullptr, 0, 256), NOT_INITED);
}

TEST_F(PictureFiles, WritersRefuseSurfacesWithoutPixelsBeforeTouchingTheFile) {
    write_bytes(path("keep.bmp"), {1, 2, 3});
    write_bytes(path("keep.pcx"), {4, 5, 6});
    surface none;
    EXPECT_EQ(none.save_bmp(path("keep").c_str()), INVALID_PARAM);
    EXPECT_EQ(none.save_pcx(path("keep").c_str()), INVALID_PARAM);
    // Opening for writing would already have emptied the files, so unchanged bytes prove that the
    // surface is checked first.
    EXPECT_EQ(read_bytes(path("keep.bmp")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(read_bytes(path("keep.pcx")), (std::vector<uint8_t>{4, 5, 6}));

    surface s;
    ASSERT_EQ(s.create(3, 3), OK);
    ASSERT_EQ(s.save_bmp(path("keep").c_str()), OK);
    EXPECT_EQ(read_bytes(path("keep.bmp")), encode_bmp(s));
    // The folder does not exist, so neither file can be created. Each writer has its own code for
    // this.
    EXPECT_EQ(s.save_bmp(path("no/such/folder/x").c_str()), LIBERR_GENERAL);
    EXPECT_EQ(s.save_pcx(path("no/such/folder/x").c_str()), OUT_OF_MEMORY);
}
