/** @file text_lookup_test.cpp load_text: entries, kept empty lines, appending, missing entries and long entries. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/battle/battle_services.h"
#include "game/model/text_lookup.h"

namespace fs = std::filesystem;

namespace {

class text_lookup : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs each case in its own process at once: one folder per case, or one
        // case's clean-up removes another's file.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(MARRO_BINARY_DIR) / (std::string("text_lookup_case_") + info->name());
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        std::ofstream out("cases.tst", std::ios::binary);
        out << "@words\nfirst\n\n^\n  second  \n@empty\n@one\nline\n@long\n";
        for (int i = 0; i < 40; ++i) out << std::string(60, static_cast<char>('a' + i % 26)) << "\n";
        out << "@carets\n^indented\n@percent\n100%% sure\n";
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void set_buffer(const char* text) { std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", text); }
    fs::path dir_, old_;
};

TEST_F(text_lookup, LinesJoinWithBreaksAndACaretKeepsABlankLine) {
    set_buffer("old");
    EXPECT_EQ(load_text("cases.tst", "words", 0), 0);
    EXPECT_STREQ(text_buffer, "first\n \nsecond");
    EXPECT_EQ(load_text("cases.tst", "carets", 0), 0);
    EXPECT_STREQ(text_buffer, " indented");
    EXPECT_EQ(load_text("cases.tst", "percent", 0), 0);
    EXPECT_STREQ(text_buffer, "100% sure");
}

TEST_F(text_lookup, AnEntryWithoutLinesEmptiesOrKeepsTheBuffer) {
    set_buffer("kept");
    EXPECT_EQ(load_text("cases.tst", "empty", 1), 0);
    EXPECT_STREQ(text_buffer, "kept");
    EXPECT_EQ(load_text("cases.tst", "empty", 0), 0);
    EXPECT_STREQ(text_buffer, "");
}

TEST_F(text_lookup, AppendingJoinsWithoutASeparator) {
    set_buffer("word");
    EXPECT_EQ(load_text("cases.tst", "one", 1), 0);
    EXPECT_STREQ(text_buffer, "wordline");
}

TEST_F(text_lookup, MissingArgumentsOrEntriesLeaveTheBuffer) {
    struct missing {
        const char* file;
        const char* entry;
    };
    const missing cases[] = {{nullptr, "words"}, {"cases.tst", nullptr}, {"cases.tst", "nosuch"}, {"nofile.tst", "words"}};
    for (const missing& m : cases) {
        set_buffer("untouched");
        EXPECT_EQ(load_text(m.file, m.entry, 0), 1);
        EXPECT_STREQ(text_buffer, "untouched");
    }
}

TEST_F(text_lookup, AnEntryLongerThanTheWorkBufferIsCut) {
    set_buffer("");
    EXPECT_EQ(load_text("cases.tst", "long", 0), 0);
    const size_t n = std::strlen(text_buffer);
    EXPECT_EQ(n, static_cast<size_t>(SCRATCH_TEXT_SIZE - 1));
    EXPECT_EQ(text_buffer[0], 'a');
    // Appended to a long text as well: still cut, the old text first.
    EXPECT_EQ(load_text("cases.tst", "long", 1), 0);
    EXPECT_EQ(std::strlen(text_buffer), static_cast<size_t>(SCRATCH_TEXT_SIZE - 1));
}


// The battle's menus come from these entries: what an editor leaves before an entry's "@" line
// (a mark, a page end, lone CRs) neither hides the entry nor lets it run into the next one.
TEST_F(text_lookup, AMarkOrPageEndBeforeAnEntryHidesNoMenu) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a mark before the first entry", "* battle texts\n" + bom + "@GAME\nGame\n^Save battle\n@GAMESPEED\nSpeed\n"},
        {"a mark before the next entry", "@GAME\nGame\n^Save battle\n" + bom + "@GAMESPEED\nSpeed\n"},
        {"a page end", "\f@GAME\nGame\n^Save battle\n\f\n\f@GAMESPEED\nSpeed\n"},
        {"lone CRs", bom + "* battle texts\r@GAME\rGame\r^Save battle\r@GAMESPEED\rSpeed\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("menu.tst", std::ios::binary) << c.file;
        set_buffer("old");
        ASSERT_EQ(load_text("menu.tst", "GAME", 0), 0);
        EXPECT_STREQ(text_buffer, "Game\n Save battle");
        ASSERT_EQ(load_text("menu.tst", "GAMESPEED", 0), 0);
        EXPECT_STREQ(text_buffer, "Speed");
    }
}
}  // namespace
