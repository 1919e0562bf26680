/** @file sprite_file_test.cpp Sprite files: the byte layout written, round trips and malformed files refused. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// Gives each test a fresh temporary directory and clears it away afterwards. Tests take their file
// names from path(), which records them so that TearDown can delete the files; a file made under a
// name that did not come from path() would stay behind and keep the directory from being removed.
class SpriteFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal. The finished name is copied into dir_ only after the call.
        char pattern[] = "/tmp/sprite_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The files go first because remove() deletes a directory only when it is empty. Results
        // are ignored: a recorded name may have no file, as with missing.spr.
        for (const auto& f : files_) std::remove(f.c_str());
        std::remove(dir_.c_str());
    }
    // Only records and returns the name; no file is created. The string is returned by value, so a
    // later push_back that moves the vector's storage cannot invalidate it.
    std::string path(const char* name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    // A file that cannot be opened reads as an empty vector, which then fails the caller's
    // comparison.
    static std::vector<uint8_t> read_all(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Opening for output truncates, so a name used again holds exactly these bytes. An empty
    // vector gives a file of length 0.
    static void write_all(const std::string& p, const std::vector<uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string dir_;
    std::vector<std::string> files_;
};

// Draws a 3 x 2 picture on a background of 9 and cuts the 8 x 6 area at (1, 2) with 9 as the key.
// Trimming the key borders leaves the picture at columns 4 to 6 and rows 5 to 6, so the left trim
// is 4 - 1 = 3 and the top trim 5 - 2 = 3. The checks are EXPECT because ASSERT cannot be used in
// a function that returns a value.
sprite three_by_two() {
    surface s;
    EXPECT_EQ(s.create(10, 10), OK);
    s.clear(9);
    const uint8_t px[6] = {1, 2, 3, 4, 9, 6};
    // For i = 4 this sets (5, 6) to 9, a key pixel inside the picture that trimming must keep.
    for (int i = 0; i < 6; ++i) s.set_pixel(4 + i % 3, 5 + i / 3, px[i]);
    sprite sp;
    EXPECT_EQ(sp.cut(&s, 9, 1, 2, 8, 6, nullptr), OK);
    return sp;
}

// Writes v lowest byte first, so 0x80000003 becomes 3, 0, 0, 128. The vector must already hold at
// + 4 bytes, since the indexing is unchecked.
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(SpriteFile, LayoutOfASmallSprite) {
    sprite sp = three_by_two();
    ASSERT_EQ(sp.width(), 3);
    ASSERT_EQ(sp.height(), 2);
    const std::string p = path("small.spr");
    ASSERT_EQ(sp.save(p.c_str()), OK);
    const std::vector<uint8_t> bytes = read_all(p);
    // Six 4-byte numbers and the key make a 25-byte header; 6 pixels and 11 zero bytes bring the
    // file to 42.
    const std::vector<uint8_t> expected = {
        3, 0, 0, 0, 2, 0, 0, 0,  // width, height
        8, 0, 0, 0, 6, 0, 0, 0,  // source size
        3, 0, 0, 0, 3, 0, 0, 0,  // trims
        9,                       // key
        1, 2, 3, 4, 9, 6,        // pixels
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(SpriteFile, RoundTripGivesTheSameSprite) {
    sprite sp = three_by_two();
    const std::string p = path("trip.spr");
    ASSERT_EQ(sp.save(p.c_str()), OK);
    sprite back;
    // A key other than the saved 9, so the 9 expected below can only have come from the file.
    back.set_colour_key(200);
    ASSERT_EQ(back.load(p.c_str()), OK);
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.source_width(), 8);
    EXPECT_EQ(back.source_height(), 6);
    EXPECT_EQ(back.left_trim(), 3);
    EXPECT_EQ(back.top_trim(), 3);
    EXPECT_EQ(back.colour_key(), 9);
    EXPECT_FALSE(back.arena_owned());
    EXPECT_EQ(std::vector<uint8_t>(back.pixels(), back.pixels() + 6), std::vector<uint8_t>({1, 2, 3, 4, 9, 6}));

    // Overwriting an existing file replaces it entirely.
    sprite one;
    one.make_placeholder(2, 2, 9);
    ASSERT_EQ(one.save(p.c_str()), OK);
    // 37 = 25 header bytes + 1 pixel + 11 closing zeros, so the 2 x 2 placeholder is stored as one
    // pixel. The earlier file had 42 bytes; a leftover tail would show here.
    EXPECT_EQ(read_all(p).size(), 37u);
}

TEST_F(SpriteFile, SavingWithoutPixelsOrAPlace) {
    sprite none;
    EXPECT_EQ(none.save(path("none.spr").c_str()), NOT_INITED);
    sprite sp = three_by_two();
    // A file that cannot be created is reported with this code, although the sprite itself has
    // pixels.
    EXPECT_EQ(sp.save((dir_ + "/no/such/folder/x.spr").c_str()), OUT_OF_MEMORY);
}

TEST_F(SpriteFile, MissingFile) {
    sprite sp = three_by_two();
    // The sprite starts out filled, which shows that a failed load drops the old picture instead
    // of keeping it.
    EXPECT_EQ(sp.load(path("missing.spr").c_str()), FILE_NOT_FOUND);
    EXPECT_EQ(sp.pixels(), nullptr);
    EXPECT_EQ(sp.width(), 0);
}

TEST_F(SpriteFile, MalformedFilesAreRefusedBeforeAnyPixelIsRead) {
    // A valid 3 x 2 file with no trims; each case below spoils one thing in a copy of it.
    std::vector<uint8_t> good(25 + 6 + 11, 0);
    put_u32(good, 0, 3);
    put_u32(good, 4, 2);
    put_u32(good, 8, 3);
    put_u32(good, 12, 2);
    good[24] = 9;
    struct bad_case {
        const char* name;
        size_t field;  // byte offset of the u32 to change, or SIZE_MAX for a cut
        uint32_t value;
        size_t length;  // the file's length
    };
    // The cut lengths sit right at the limits: 24 is one byte short of the header and 30 one byte
    // short of the six pixels.
    const bad_case cases[] = {
        {"empty file", SIZE_MAX, 0, 0},
        {"header cut short", SIZE_MAX, 0, 24},
        {"pixels cut short", SIZE_MAX, 0, 25 + 5},
        {"zero width", 0, 0, good.size()},
        {"zero height", 4, 0, good.size()},
        {"width with the sign bit", 0, 0x80000003u, good.size()},
        {"huge height", 4, 0x40000000u, good.size()},
        {"width times height wraps 32 bits", 0, 65536, good.size()},
        {"width beyond the largest side", 0, SPRITE_MAX_SIDE + 1, good.size()},
        {"negative left trim", 16, 0xFFFFFFFFu, good.size()},
        {"huge source width", 8, 0x7FFFFFFFu, good.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        // The field is changed while the vector still has its full 42 bytes, and only then is it
        // cut to length.
        if (c.field != SIZE_MAX) put_u32(bytes, c.field, c.value);
        bytes.resize(c.length);
        const std::string p = path("bad.spr");
        write_all(p, bytes);
        sprite sp;
        // Gives the sprite pixels beforehand, so the null pointer checked after the load proves
        // that they were dropped.
        ASSERT_EQ(sp.make_placeholder(4, 4, 9), OK);
        const result r = sp.load(p.c_str());
        // An empty file may be answered with either code; every other case must give
        // INVALID_PARAM.
        EXPECT_TRUE(r == INVALID_PARAM || (c.length == 0 && r == FILE_NOT_FOUND)) << r;
        EXPECT_EQ(sp.pixels(), nullptr);
        EXPECT_EQ(sp.width(), 0);
        std::remove(p.c_str());
    }
    // The good file itself loads, and exactly 25 + w x h bytes are enough.
    std::vector<uint8_t> exact(good.begin(), good.begin() + 31);
    sprite sp;
    EXPECT_EQ(sp.load_from_memory(good.data(), good.size()), OK);
    EXPECT_EQ(sp.load_from_memory(exact.data(), exact.size()), OK);
    EXPECT_EQ(sp.load_from_memory(nullptr, 100), INVALID_PARAM);
}

}  // namespace
