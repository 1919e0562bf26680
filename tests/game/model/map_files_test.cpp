/** @file map_files_test.cpp The height, terrain and place-name readers, their refusals and the full map load. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/scenario_text.h"
#include "game/model/terrain.h"

namespace {

// Covers heights 0 to 35 only, which is the range `pattern_height` yields: 9 becomes '9', 10
// becomes 'a' and 35 becomes 'z'.
char height_char(int32_t h) { return static_cast<char>(h < 10 ? '0' + h : 'a' + (h - 10)); }

// A distinct height per cell: a transposed or shifted reading gives other values.
int32_t pattern_height(int32_t x, int32_t y) { return (x + 3 * y) % 36; }

std::string height_file(int32_t rows = TERRAIN_ROWS) {
    std::string text = "* heights of the test field\r\n";
    for (int32_t y = 0; y < rows; ++y) {
        if (y == 10) text += "\r\n   * a comment between rows\r\n";
        std::string row;
        for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x) row += height_char(pattern_height(x, y));
        text += (y % 2 ? "  " : "") + row + "\r\n";
    }
    return text;
}

// The planes of one cell differ by multiples of 64, so a swapped plane shows up as surely as a
// swapped column or row. Cell (4, 7) in plane 1 gives 12 + 35 + 64 = 111.
uint8_t cell_byte(int32_t x, int32_t y, int32_t plane) {
    return static_cast<uint8_t>((x * 3 + y * 5 + plane * 64) & 0xFF);
}

// Four bytes per cell, plane 0 first, with rows running fastest inside a column: 67 * 98 * 4 =
// 26264 bytes, the size the reader insists on.
std::string terrain_file() {
    std::string bytes;
    for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x)
        for (int32_t y = 0; y < TERRAIN_ROWS; ++y)
            for (int32_t plane = 0; plane < 4; ++plane) bytes += static_cast<char>(cell_byte(x, y, plane));
    return bytes;
}

// The caller's first row must be 67 characters wide, like the dotted rows added below it. Lines
// end in a bare newline here, while `height_file` uses carriage returns as well.
std::string picture_rows(const std::string& first_row, int32_t rows = TERRAIN_ROWS) {
    std::string text = first_row + "\n";
    for (int32_t y = 1; y < rows; ++y) text += std::string(TERRAIN_COLUMNS, '.') + "\n";
    return text;
}

class MapFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_terrain();
        clear_data_error();
        for (place_record& p : place_table) {
            std::memset(&p, 0, sizeof p);
            // An x of -1 means the place is not marked on the map; zero would be indistinguishable
            // from a coordinate.
            p.x = -1;
        }
    }
    void TearDown() override { clear_terrain(); }
};

TEST_F(MapFilesTest, HeightsLandByColumnAndRowWithTheEdgeCopies) {
    // A comment after the last row is no row.
    ASSERT_EQ(parse_heights("newelevs.txt", height_file() + "* end of the field\r\n"), vorlak::OK) << last_data_error();
    for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x)
        for (int32_t y = 0; y < TERRAIN_ROWS; ++y)
            ASSERT_EQ(height_grid[x * HEIGHT_ROWS + y], pattern_height(x, y)) << x << "," << y;
    // The height grid is one column and one row larger than the file. The extra edge wraps round
    // to the opposite side, and the corner at (67, 98) repeats cell (0, 0).
    for (int32_t y = 0; y < TERRAIN_ROWS; ++y)
        EXPECT_EQ(height_grid[67 * HEIGHT_ROWS + y], pattern_height(0, y)) << "column 67 repeats column 0";
    for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x)
        EXPECT_EQ(height_grid[x * HEIGHT_ROWS + 98], pattern_height(x, 0)) << "row 98 repeats row 0";
    EXPECT_EQ(height_grid[67 * HEIGHT_ROWS + 98], pattern_height(0, 0));
}

TEST_F(MapFilesTest, HeightCharacters) {
    // From 'a' upward a character counts from 'a' = 10, any other from '0' = 0.
    struct height_case {
        char c;
        int32_t height;
    };
    // 'A' is below 'a', so it counts from '0': 65 - 48 = 17. '`' is the last character of that
    // branch, with 96 - 48 = 48. '\xff' must be read as unsigned 255, giving 255 - 97 + 10 = 168;
    // as a negative char it would fall below '0'.
    const height_case cases[] = {{'0', 0},  {'a', 10}, {'9', 9},   {'z', 35},  {'A', 17},
                                 {':', 10}, {'`', 48}, {'{', 36},  {'~', 39},  {'\xff', 168}};
    std::string row;
    for (const height_case& h : cases) row += h.c;
    row += std::string(TERRAIN_COLUMNS - row.size(), '1');
    std::string text;
    for (int32_t y = 0; y < TERRAIN_ROWS; ++y) text += row + "\n";
    ASSERT_EQ(parse_heights("newelevs.txt", text), vorlak::OK) << last_data_error();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Every row of the text is the same, so case i can be read back from column i of an
        // arbitrary row, here 40.
        EXPECT_EQ(height_grid[i * HEIGHT_ROWS + 40], cases[i].height) << "'" << cases[i].c << "'";
    }
}

struct refused_heights {
    const char* what;
    std::string content;
    // Zero means that only the file name is checked, as for files whose fault is a lack of rows.
    int32_t line;  // the line the report must name
};

TEST_F(MapFilesTest, RefusedHeightFilesLeaveTheGridAndNameTheLine) {
    std::string short_row = height_file();
    // The first line break ends the comment, so two characters further on row 0 begins, and 66
    // more reach its last column.
    short_row.replace(short_row.find("\r\n") + 2 + 66, 1, "");  // row 0 loses its last height
    // Characters below '0' would be heights below 0.
    std::string blank = height_file();
    blank[blank.find("\r\n") + 2 + 20] = ' ';
    std::string dot = height_file();
    dot[dot.find("\r\n") + 2 + 5] = '.';
    // Row 40 written twice: every row below it would stand one row south.
    std::string doubled = height_file();
    size_t row40 = 0;
    for (int32_t line = 1; line < 44; ++line) row40 = doubled.find("\r\n", row40) + 2;
    doubled.insert(row40, doubled.substr(row40, doubled.find("\r\n", row40) + 2 - row40));
    const refused_heights cases[] = {
        {"a row doubled", doubled, 102},
        {"99 rows", height_file(99), 102},
        {"short row", short_row, 2},
        {"blank inside a row", blank, 2},
        {"dot", dot, 2},
        {"97 rows", height_file(97), 0},
        {"empty file", "", 0},
    };
    for (const refused_heights& c : cases) {
        // 33 marks an untouched grid. The pattern would put (5 + 15) % 36 = 20 into the cell
        // checked below, so even a partial load before the refusal would be noticed.
        for (uint8_t& h : height_grid) h = 33;
        clear_data_error();
        EXPECT_EQ(parse_heights("newelevs.txt", c.content), vorlak::INVALID_TEXT) << c.what;
        EXPECT_EQ(height_grid[5 * HEIGHT_ROWS + 5], 33) << c.what;
        EXPECT_NE(last_data_error().find("newelevs.txt:"), std::string::npos) << c.what;
        if (c.line > 0) {
            // `rfind` with position 0 can only match at the start, which makes this a test for the
            // prefix.
            EXPECT_EQ(last_data_error().rfind("newelevs.txt:" + std::to_string(c.line) + ":", 0), 0u)
                << c.what << ": " << last_data_error();
        }
    }
}

TEST_F(MapFilesTest, TerrainCellsAreLittleEndianColumnByColumn) {
    ASSERT_EQ(parse_terrain_planes("gmapc.pcx", terrain_file()), vorlak::OK);
    for (int32_t x = 0; x < TERRAIN_COLUMNS; ++x)
        for (int32_t y = 0; y < TERRAIN_ROWS; ++y) {
            // The offsets 100 and 400 are inside the cell but unequal, so the accessors must round
            // down to the cell and must not mix up x and y.
            const int32_t mx = x * 512 + 100;
            const int32_t my = y * 512 + 400;
            ASSERT_EQ(terrain_type_at(mx, my), cell_byte(x, y, 0)) << x << "," << y;
            ASSERT_EQ(terrain_feature_at(mx, my), cell_byte(x, y, 1)) << x << "," << y;
            ASSERT_EQ(road_bits_at(mx, my), cell_byte(x, y, 2)) << x << "," << y;
            ASSERT_EQ(terrain_detail_at(mx, my), cell_byte(x, y, 3)) << x << "," << y;
        }
}

TEST_F(MapFilesTest, TerrainFileOfTheWrongSizeIsRefused) {
    const std::string good = terrain_file();
    for (const size_t size : {size_t{0}, good.size() - 1, good.size() + 1, size_t{4}}) {
        for (uint8_t& t : terrain_type_grid) t = 77;
        std::string bytes = good;
        // Shorter sizes cut the good file, and the longer one gains a byte 0x01. One byte either
        // way must be enough for a refusal.
        bytes.resize(size, '\x01');
        clear_data_error();
        EXPECT_EQ(parse_terrain_planes("gmapc.pcx", bytes), vorlak::INVALID_TEXT) << size;
        EXPECT_EQ(terrain_type_grid[100], 77) << size;
        EXPECT_NE(last_data_error().find("gmapc.pcx"), std::string::npos);
    }
}

TEST_F(MapFilesTest, PicturePlacesTakeTheDigitThreeColumnsOnFirst) {
    // B at column 2, A at column 5, 3 at column 8; Z7 would be place 207.
    std::string row = "..B..A..3...Z7" + std::string(53, '.');
    // A place file holds its names after the picture.
    ASSERT_EQ(parse_place_names("names.txt", picture_rows(row) + "B The Bend\n"), vorlak::OK);
    EXPECT_EQ(place_table[1].x, 2 * 512 + 256);
    EXPECT_EQ(place_table[1].y, 256);
    // A place's index is its letter plus 26 times its digit, so A3 is 0 + 26 * 3 = 78. The B at
    // column 2 finds the letter A three columns on and a dot beside it, so it stays plain B, index
    // 1.
    EXPECT_EQ(place_table[78].x, 5 * 512 + 256);  // A3
    EXPECT_EQ(place_table[0].x, -1);              // plain A is not marked
    EXPECT_EQ(place_table[25].x, -1);             // Z7 is ignored, and is not Z
    // The digit right after a letter counts when the one three columns on is none.
    std::string second = "Q4" + std::string(65, '.');
    ASSERT_EQ(parse_place_names("names.txt", picture_rows(second) + "B The Bend\n"), vorlak::OK);
    EXPECT_EQ(place_table[16 + 26 * 4].x, 256);
}

TEST_F(MapFilesTest, PictureRowsCountDownward) {
    std::string text;
    for (int32_t y = 0; y < TERRAIN_ROWS; ++y) {
        std::string row(TERRAIN_COLUMNS, '.');
        if (y == 40) row[7] = 'K';
        if (y == 97) row[66] = 'D';
        // A comment before each row shows that only picture rows advance the row number; counting
        // text lines would put K far below row 40.
        text += "* comment\n" + row + "\n";
    }
    text += "K The Kiln\n";
    ASSERT_EQ(parse_place_names("names.txt", text), vorlak::OK);
    EXPECT_EQ(place_table[10].x, 7 * 512 + 256);
    EXPECT_EQ(place_table[10].y, 40 * 512 + 256);
    EXPECT_EQ(place_table[3].x, 66 * 512 + 256);
    EXPECT_EQ(place_table[3].y, 97 * 512 + 256);
}

TEST_F(MapFilesTest, NameLines) {
    std::string text = picture_rows("C" + std::string(66, '.'));
    // The digit takes the place of the blank that otherwise follows the letter. The blank after
    // "C2" therefore belongs to the name and is kept, while blanks at the end are dropped. C2 is
    // index 2 + 26 * 2 = 54.
    text += "C2 Ridge  \n";
    text += "* a comment\n";
    text += "A Marrow Creek Bridge Crossing Long\n";  // cut to 23 characters
    text += "Z9 Nowhere\n";                            // index 259 is ignored
    text += "lower case is no name line\n";
    text += "C The Chapel\t \n";
    // The text may end in a comment that has no line break.
    text += "*";
    ASSERT_EQ(parse_place_names("names.txt", text), vorlak::OK);
    EXPECT_STREQ(place_table[54].name, " Ridge");
    EXPECT_EQ(place_table[54].x, -1);  // named but not marked
    EXPECT_STREQ(place_table[0].name, "Marrow Creek Bridge Cro");
    EXPECT_STREQ(place_table[2].name, "The Chapel");
    EXPECT_EQ(place_table[2].x, 256);
    EXPECT_EQ(place_table[2].value, 0);
}

TEST_F(MapFilesTest, TooFewPictureRowsAreRefused) {
    // The E in the picture would move place 4 to x = 256. Finding 1234 afterwards shows that the
    // rows are counted before any place is changed.
    place_table[4].x = 1234;
    EXPECT_EQ(parse_place_names("names.txt", picture_rows("E" + std::string(66, '.'), 97)), vorlak::INVALID_TEXT);
    EXPECT_EQ(place_table[4].x, 1234);
    EXPECT_NE(last_data_error().find("names.txt"), std::string::npos);
}

class MapDirectoryTest : public MapFilesTest {
protected:
    void SetUp() override {
        MapFilesTest::SetUp();
        // `read_map_data` takes no path and finds its files in the working directory. The old
        // directory is kept so that TearDown can return to it.
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("marro_map_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since a stray map file would spoil the
        // tests for missing ones.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The directory is left before it is removed, because some systems refuse to delete the
        // current one.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
        MapFilesTest::TearDown();
    }
    static void write(const char* name, const std::string& content) {
        // Binary mode keeps line ends and terrain bytes exactly as built. The temporary stream
        // closes at the end of the statement, so the file is complete before it is read.
        std::ofstream(name, std::ios::binary) << content;
    }
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

TEST_F(MapDirectoryTest, ReadMapDataLoadsAllThreeAndClearsUnmarkedPlaces) {
    write("newelevs.txt", height_file());
    write("gmapc.pcx", terrain_file());
    write("names.txt", picture_rows("..F" + std::string(64, '.')) + "G Old Mill\n");
    // G has a name line but no mark in the picture, so loading must reset its x to -1 and still
    // set its name.
    place_table[6].x = 999;  // a stale position from an earlier map
    ASSERT_EQ(read_map_data(), vorlak::OK);
    EXPECT_EQ(height_grid[4 * HEIGHT_ROWS + 7], pattern_height(4, 7));
    EXPECT_EQ(terrain_feature_at(4 * 512, 7 * 512), cell_byte(4, 7, 1));
    EXPECT_EQ(place_table[5].x, 2 * 512 + 256);
    EXPECT_EQ(place_table[6].x, -1);
    EXPECT_STREQ(place_table[6].name, "Old Mill");
}

TEST_F(MapDirectoryTest, MissingTerrainFileKeepsThePlanes) {
    write("newelevs.txt", height_file());
    write("names.txt", picture_rows(std::string(67, '.')) + "G Old Mill\n");
    for (uint8_t& t : terrain_type_grid) t = 8;
    EXPECT_EQ(read_terrain_planes(), vorlak::FILE_NOT_FOUND);
    // The terrain file is optional to the full load: its own reader reports it missing, yet the
    // load succeeds and the type 8 cells stay.
    ASSERT_EQ(read_map_data(), vorlak::OK);
    EXPECT_EQ(terrain_type_at(1000, 1000), 8);
}

TEST_F(MapDirectoryTest, MissingRequiredFilesAreReported) {
    EXPECT_EQ(read_map_data(), vorlak::FILE_NOT_FOUND);
    EXPECT_NE(last_data_error().find("newelevs.txt"), std::string::npos);
    write("newelevs.txt", height_file());
    // The terrain file is missing here too, but the error names the place file, the next one that
    // is required.
    EXPECT_EQ(read_map_data(), vorlak::FILE_NOT_FOUND);
    EXPECT_NE(last_data_error().find("names.txt"), std::string::npos);
}

struct map_file_damage {
    const char* what;
    const char* file;
    std::string bytes;  ///< the file's bytes, or its size in decimal when `sparse`
    bool sparse;
    const char* error;  ///< how the refusal begins
};

// Each map file goes through the bounded reader of data texts: sized first, a file larger
// than any of its kind refused unread, and a text that cannot be whole refused with its line.
TEST_F(MapDirectoryTest, DamagedOrOversizedMapFilesAreRefusedWithFileAndLine) {
    const std::string names = picture_rows("..F" + std::string(64, '.')) + "G Old Mill\n";
    const std::string heights = height_file();
    const map_file_damage cases[] = {
        {"a terrain file of 2 GiB", "gmapc.pcx", "2147483648", true, "gmapc.pcx:0: terrain file has 2147483648 bytes, 26264 needed"},
        {"a place file of 1.5 GB", "names.txt", "1500000000", true, "names.txt:0: cannot be read: it is larger than any file of its kind"},
        {"a height file of 1.5 GB", "newelevs.txt", "1500000000", true,
         "newelevs.txt:0: cannot be read: it is larger than any file of its kind"},
        {"a NUL in a place name", "names.txt", picture_rows(std::string(67, '.')) + std::string("G Old\0Mill\n", 11), false,
         "names.txt:99: a byte 0x00 that cannot stand in a text file"},
        {"a control byte in a height row", "newelevs.txt", heights.substr(0, 40) + "\x02" + heights.substr(41), false,
         "newelevs.txt:2: a byte 0x02 that cannot stand in a text file"},
        {"an end-of-text mark among the heights", "newelevs.txt", heights.substr(0, 200) + "\x1a" + heights.substr(200), false,
         "newelevs.txt:4: an end-of-text mark (byte 0x1A) in the middle of the file"},
        {"a height file cut inside its last row", "newelevs.txt", heights.substr(0, heights.size() - 5), false,
         "newelevs.txt:101: the file ends inside this line: it was cut short"},
        {"a place file cut after its picture", "names.txt", picture_rows(std::string(67, '.')) + "* The names:\n", false,
         "names.txt:98: the file ends after its map picture: the place names are missing"},
        {"a counted place file cut among its names", "names.txt", "*#lines 2\n" + names, false,
         "names.txt:100: the file says it holds 2 name lines but 1 were found: it was cut short"},
        {"a counted place file cut, a comment above its count", "names.txt", "* the places\n*#lines 2\n" + names, false,
         "names.txt:101: the file says it holds 2 name lines but 1 were found: it was cut short"},
        {"a counted place file cut, an empty line above its count", "names.txt", "\r\n*#lines 2\n" + names, false,
         "names.txt:101: the file says it holds 2 name lines but 1 were found: it was cut short"},
    };
    for (const map_file_damage& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written whole for each case, so the one replaced next is the only
        // reason for a refusal.
        write("newelevs.txt", heights);
        write("gmapc.pcx", terrain_file());
        write("names.txt", names);
        std::filesystem::remove(c.file);
        if (c.sparse) {
            write(c.file, "");
            // Setting the size avoids writing gigabytes of content. 2147483648 is one more than a
            // signed 32-bit integer holds, so the size must be handled in a wider type.
            std::filesystem::resize_file(c.file, std::stoull(c.bytes));
        } else {
            write(c.file, c.bytes);
        }
        place_table[5].x = 4321;
        clear_data_error();
        EXPECT_EQ(read_map_data(), vorlak::INVALID_TEXT);
        EXPECT_EQ(last_data_error().rfind(c.error, 0), 0u) << last_data_error();
        std::filesystem::remove(c.file);
    }
    // Whole, counted or not, the same files are read.
    write("newelevs.txt", heights);
    write("gmapc.pcx", terrain_file());
    // A count that agrees with the single name line is accepted, and the count line is not taken
    // for a picture row.
    write("names.txt", "*#lines 1\n" + names);
    EXPECT_EQ(read_map_data(), vorlak::OK) << last_data_error();
    EXPECT_STREQ(place_table[6].name, "Old Mill");
}

// Whatever stands before a counted place file's first line (page ends, tabs, byte-order marks
// however many) is no line: the count is read, the picture starts at row 0, and a file cut
// among its names is refused.
TEST_F(MapDirectoryTest, WhatComesBeforeThePlaceCountNeverHidesIt) {
    const std::string bom = "\xEF\xBB\xBF";
    // Repeated marks and mixed blanks are included because skipping a single mark, or skipping
    // blanks only before or only after it, would miss some of these.
    const std::string heads[] = {"\f", "\v", "\t", " \t", "\f\t", "\t\f", bom + bom, bom + bom + bom,
                                 bom + "\f", "\r\n" + bom + "\v\r\n", bom + "\t"};
    // F at row 0; G at row 97 would move off the map if the count line were taken for a row.
    std::string picture = picture_rows("..F" + std::string(64, '.'), TERRAIN_ROWS - 1);
    // G stands in the last of the 98 rows, so a shift by one row at either end of the picture is
    // noticed.
    picture += "......G" + std::string(60, '.') + "\n";
    const std::string names = "F The Ford\nG Old Mill\n";
    for (const std::string& head : heads) {
        // PrintToString escapes the control characters, which would be invisible in a failure
        // message.
        SCOPED_TRACE(::testing::PrintToString(head));
        write("newelevs.txt", height_file());
        write("gmapc.pcx", terrain_file());
        // Emptying the table for each head keeps marks and names of the previous round from
        // satisfying the checks.
        for (place_record& p : place_table) p = place_record{};
        write("names.txt", head + "*#lines 2\n" + picture + names);
        ASSERT_EQ(read_map_data(), vorlak::OK) << last_data_error();
        EXPECT_EQ(place_table[5].y, 256) << "the picture's first row is row 0";
        EXPECT_EQ(place_table[6].y, 97 * 512 + 256);
        EXPECT_STREQ(place_table[6].name, "Old Mill");
        clear_data_error();
        // Only the second name line is dropped while the count still says 2, so the refusal
        // depends on the count having been found behind the head.
        write("names.txt", head + "*#lines 2\n" + picture + "F The Ford\n");
        EXPECT_EQ(read_map_data(), vorlak::INVALID_TEXT);
        // The line number is left out of the check because some heads contain line breaks and move
        // the names down.
        EXPECT_NE(last_data_error().find("names.txt:"), std::string::npos) << last_data_error();
        EXPECT_NE(last_data_error().find("says it holds 2 name lines but 1 were found"), std::string::npos)
            << last_data_error();
    }
}

}  // namespace
