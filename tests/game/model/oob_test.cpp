/** @file oob_test.cpp Order-of-battle records: fields, limits, names and refused lines. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/order_of_battle.h"
#include "game/model/scenario_text.h"

namespace {

// Feeds small order-of-battle texts to parse_oob and oob_file and checks the records, return codes
// and error messages that come back; load_oob is tried on a missing path. A good text yields one
// oob_record per data line, with comments and blank lines skipped but still counted in file_line.
// A refused text gives INVALID_TEXT, an empty list and an error that starts with file name and
// line number. Tests that read this error clear it before they provoke it.
TEST(OrderOfBattle, RecordsAsRead) {
    const std::string text =
        "* Army of the test\n"
        "100,C,500,Gen. Harrow,V\n"
        "\n"
        "   120,K,300,Division Head,R\n"
        "123,C,20,Col. Brisk,e\n"
        "* a comment inside the brigade\n"
        "123,I,700,1st Foot,v\n"
        "123,i,5,2nd Foot,G\n"
        "12A,A,120,Battery With A Long Name,r\n"
        "12B,c,250,3rd Horse,E\n";
    std::vector<oob_record> records;
    ASSERT_EQ(parse_oob("obu.txt", text, records), vorlak::OK);
    ASSERT_EQ(records.size(), 7u);
    const struct {
        // Ids are written in hexadecimal digits, so 12A is read as 0x12A.
        int32_t id;
        int32_t kind;
        int32_t men;
        int32_t quality;
        const char* name;
        int32_t file_line;
    } expected[] = {
        {0x100, 0, 500, 4, "Gen. Harrow", 2},
        {0x120, 0, 300, 3, ".Division Head", 4},  // 'K' names are shown with a leading '.'
        {0x123, 0, 20, 5 | OOB_LOWER_CASE_QUALITY, "Col. Brisk", 5},
        {0x123, 1, 659, 4 | OOB_LOWER_CASE_QUALITY, "1st Foot", 7},  // men limited to 659
        {0x123, 1, 20, 2, "2nd Foot", 8},                            // and to at least 20
        {0x12A, 2, 120, 3 | OOB_LOWER_CASE_QUALITY, "Battery With A Long", 9},  // 19 characters
        {0x12B, 3, 250, 5, "3rd Horse", 10},
    };
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].id, expected[i].id) << i;
        EXPECT_EQ(records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(records[i].men, expected[i].men) << i;
        EXPECT_EQ(records[i].quality, expected[i].quality) << i;
        EXPECT_STREQ(records[i].name, expected[i].name) << i;
        EXPECT_EQ(records[i].file_line, expected[i].file_line) << i;
    }
}

TEST(OrderOfBattle, ReadingRecordByRecordEndsWithIdMinusOne) {
    oob_file file("obc.txt", "200,C,100,A,R\n*\n200,I,400,B,R\n");
    oob_record r;
    ASSERT_EQ(file.read_oob_record(r), vorlak::OK);
    EXPECT_EQ(r.id, 0x200);
    ASSERT_EQ(file.read_oob_record(r), vorlak::OK);
    EXPECT_EQ(r.kind, 1);
    // The end is reported through the id and not through the return code, which is OK here and
    // again on a second read past the end. A reading loop must therefore test for -1.
    ASSERT_EQ(file.read_oob_record(r), vorlak::OK);
    EXPECT_EQ(r.id, -1);
    ASSERT_EQ(file.read_oob_record(r), vorlak::OK);
    EXPECT_EQ(r.id, -1);
}

TEST(OrderOfBattle, LinesThatHoldNoRecordAreRefused) {
    const struct {
        const char* what;
        const char* line;
    } cases[] = {
        {"unknown type", "123,X,100,Name,R"},
        {"type of two characters", "123,II,100,Name,R"},
        {"unknown quality", "123,I,100,Name,Q"},
        {"no quality", "123,I,100,Name"},
        {"no name", "123,I,100"},
        {"no type", "123"},
        {"id too large", "FFFFFFFFF,I,100,Name,R"},
        {"id of four digits", "1234,I,100,Name,R"},
        {"men overflow", "123,I,99999999999,Name,R"},
        {"empty id", ",I,300,Name,R"},
        {"id of blanks", "  ,I,300,Name,R"},
        {"id without a digit", "-,I,300,Name,R"},
    };
    for (const auto& c : cases) {
        std::vector<oob_record> records;
        clear_data_error();
        const std::string text = std::string("100,C,100,Good,R\n") + c.line + "\n";
        EXPECT_EQ(parse_oob("obc.txt", text, records), vorlak::INVALID_TEXT) << c.what;
        EXPECT_TRUE(records.empty()) << c.what;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(last_data_error().rfind("obc.txt:2:", 0), 0u) << c.what << ": " << last_data_error();
    }
}

TEST(OrderOfBattle, AtMost512Lines) {
    std::string text;
    for (int32_t i = 0; i < 512; ++i) text += "* comment lines do not count\n301,I,100,Line,R\n";
    std::vector<oob_record> records;
    ASSERT_EQ(parse_oob("obu.txt", text, records), vorlak::OK);
    EXPECT_EQ(records.size(), 512u);
    text += "301,I,100,One too many,R\n";
    clear_data_error();
    EXPECT_EQ(parse_oob("obu.txt", text, records), vorlak::INVALID_TEXT);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(last_data_error().rfind("obu.txt:1025:", 0), 0u) << last_data_error();
}

TEST(OrderOfBattle, ABrigadeHoldsAtMostTwelveRegiments) {
    std::string text = "* a brigade and its regiments\n301,C,20,Col. Full,R\n";
    for (int32_t i = 0; i < 12; ++i) text += "301,I,100,Line,R\n";
    // The next brigade and a lone line of the same id further on are no part of it.
    text += "302,C,20,Col. Next,R\n302,I,100,Line,R\n301,I,100,Detached,R\n";
    std::vector<oob_record> records;
    ASSERT_EQ(parse_oob("obu.txt", text, records), vorlak::OK) << last_data_error();
    // One 'C' line and 12 regiments make 13, and the three lines after them 16. The detached 301
    // line would be a thirteenth regiment if they were counted by id across the whole text.
    EXPECT_EQ(records.size(), 16u);
    text.insert(text.find("302,C"), "301,I,100,Thirteenth,R\n");
    clear_data_error();
    EXPECT_EQ(parse_oob("obu.txt", text, records), vorlak::INVALID_TEXT);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(last_data_error().rfind("obu.txt:15:", 0), 0u) << last_data_error();
}

TEST(OrderOfBattle, MissingFileIsNotFound) {
    std::vector<oob_record> records;
    EXPECT_EQ(load_oob("/nonexistent/obu.txt", records), vorlak::FILE_NOT_FOUND);
}

}  // namespace
