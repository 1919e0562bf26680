/** @file labels_test.cpp The label table and the numbered labels read from the label file. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files_temp_dir.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"

using namespace vorlak;

namespace {

class label_file : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        set_language(LANGUAGE_ENGLISH);
        ASSERT_EQ(global_label_table().reserve(LABEL_TABLE_START_SIZE), 0);
    }
    void TearDown() override {
        clear_labels();
        global_label_table().release();
        temp_dir_test::TearDown();
    }
};

TEST(label_table, handles_give_their_text_and_anything_else_gives_nil) {
    label_table table;
    EXPECT_STREQ(table.text(nullptr), "-Nil-");  // not reserved yet
    EXPECT_EQ(table.add("Hale"), nullptr);
    ASSERT_EQ(table.reserve(64), 0);
    EXPECT_EQ(table.count(), 1);
    const char* hale = table.add("Hale");
    const char* again = table.add("Hale");
    ASSERT_NE(hale, nullptr);
    EXPECT_NE(hale, again);
    EXPECT_EQ(table.text(hale), hale);
    EXPECT_STREQ(table.text(again), "Hale");
    EXPECT_EQ(table.count(), 3);
    EXPECT_STREQ(table.text(nullptr), "-Nil-");
    EXPECT_STREQ(table.text(again + 5), "-Nil-");  // the unused rest of the pool holds no label
    EXPECT_STREQ(table.text(again + 40), "-Nil-");
    const char outside[] = "outside";
    EXPECT_STREQ(table.text(outside), "-Nil-");
    EXPECT_STREQ(table.text(table.add(nullptr)), "");

    ASSERT_EQ(table.reserve(64), 0);  // a fresh table forgets the old texts
    EXPECT_EQ(table.count(), 1);
    table.release();
    EXPECT_STREQ(table.text(hale), "-Nil-");
}

TEST(label_table, handles_stay_valid_while_the_pool_grows) {
    label_table table;
    ASSERT_EQ(table.reserve(100), 0);
    std::vector<const char*> handles;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "label number " + std::to_string(i);
        handles.push_back(table.add(text.c_str()));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    for (int i = 0; i < 3000; ++i) ASSERT_STREQ(table.text(handles[i]), ("label number " + std::to_string(i)).c_str());
}

TEST_F(label_file, labels_are_read_by_number_and_missing_lines_are_empty) {
    put("labels.TXT",
        "@other\r\nnot a label\r\n@labels\r\n5, labels that follow\r\nInfantry\r\n  Cavalry  \r\n\tArtillery\r\n");
    ASSERT_EQ(load_labels(), 0);
    EXPECT_EQ(label_handle_count(), 5);
    const char* const expected[] = {"Infantry", "Cavalry", "Artillery", "", ""};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(label_text(i), expected[i]) << i;
    EXPECT_STREQ(label_text(5), "-Nil-");
    EXPECT_STREQ(label_text(-1), "-Nil-");
    EXPECT_STREQ(label_text(1 << 30), "-Nil-");
    EXPECT_EQ(label_handle(5), nullptr);
    EXPECT_EQ(global_label_table().count(), 6);

    char small[6] = "";
    EXPECT_STREQ(str_append_label(small, 0), "Infan");
    char line[32] = "Lost: ";
    str_append_label(line, 1);
    str_append_label_text(line, nullptr);
    EXPECT_STREQ(line, "Lost: Cavalry-Nil-");

    // Loading again adds to the table and replaces the index.
    ASSERT_EQ(load_labels(), 0);
    EXPECT_EQ(global_label_table().count(), 11);
    EXPECT_STREQ(label_text(2), "Artillery");
}

TEST_F(label_file, the_language_picks_the_label_file) {
    put("LABELS.FRE", "@LABELS\n1\nInfanterie de ligne\n");
    set_language(LANGUAGE_FRENCH);
    ASSERT_EQ(load_labels(), 0);
    set_language(LANGUAGE_ENGLISH);
    EXPECT_STREQ(label_text(0), "Infanterie de ligne");
}

TEST_F(label_file, bad_counts_and_missing_sections_are_refused) {
    const struct {
        const char* file;
        int32_t result;
        int32_t count;
    } cases[] = {
        {"@labels\n-3\nx\n", 1, 0},
        {"@labels\n40000\nx\n", 1, 0},
        {"@labels\n0x7FFFFFFF\nx\n", 1, 0},
        {"@labels\n", 0, 0},  // an empty line counts no label
        {"@labels\nnone\nx\n", 0, 0},
        {"@label\n1\nx\n", 1, 0},
        {"@labels\n32768\n", 0, 32768},
    };
    for (const auto& c : cases) {
        put("labels.TXT", c.file);
        EXPECT_EQ(load_labels(), c.result) << c.file;
        EXPECT_EQ(label_handle_count(), c.count) << c.file;
        EXPECT_STREQ(label_text(0), c.count ? "" : "-Nil-");
    }
    put("labels.TXT", "@labels\n1\nx\n");
    global_label_table().release();
    EXPECT_EQ(load_labels(), 1);  // no table to hold the texts
    EXPECT_EQ(label_handle_count(), 0);
}

}  // namespace
