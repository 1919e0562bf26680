/** @file labels_test.cpp The label table and the numbered labels read from the label file. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files_temp_dir.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_fault.h"
#include "vorlak/core/text_file.h"

using namespace vorlak;

namespace {

// Checks the table that stores label texts and the loading of numbered labels from a language's
// label file. The table tests use a table of their own, while the file tests use the global table
// that this fixture reserves and releases round each test. A file test writes its label file with
// put, calls load_labels and reads the result by number. The language, the label index and the
// last text fault are global too, so tests set or clear them before relying on them.
class label_file : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        // The language picks the label file that load_labels opens, and a test may have left
        // another one set.
        set_language(LANGUAGE_ENGLISH);
        ASSERT_EQ(global_label_table().reserve(LABEL_TABLE_START_SIZE), 0);
    }
    void TearDown() override {
        // The index refers to texts in the table, so it is emptied before the table goes.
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
    // A reserved table already counts one text before the first add, hence 3 after two adds here
    // and 7 after six labels in the file test.
    EXPECT_EQ(table.count(), 1);
    const char* hale = table.add("Hale");
    const char* again = table.add("Hale");
    ASSERT_NE(hale, nullptr);
    // Equal texts are not shared: each add stores its own copy and returns its own handle.
    EXPECT_NE(hale, again);
    EXPECT_EQ(table.text(hale), hale);
    EXPECT_STREQ(table.text(again), "Hale");
    EXPECT_EQ(table.count(), 3);
    EXPECT_STREQ(table.text(nullptr), "-Nil-");
    // "Hale" takes four characters and a terminator, so again + 5 is the first byte after the last
    // text.
    EXPECT_STREQ(table.text(again + 5), "-Nil-");  // the unused rest of the pool holds no label
    EXPECT_STREQ(table.text(again + 40), "-Nil-");
    const char outside[] = "outside";
    EXPECT_STREQ(table.text(outside), "-Nil-");
    // Adding null gives a real handle to an empty text, unlike looking up null, which gives the
    // nil text.
    EXPECT_STREQ(table.text(table.add(nullptr)), "");

    ASSERT_EQ(table.reserve(64), 0);  // a fresh table forgets the old texts
    EXPECT_EQ(table.count(), 1);
    table.release();
    // The handle still holds its old address, but a released table must not take it for one of its
    // texts.
    EXPECT_STREQ(table.text(hale), "-Nil-");
}

TEST(label_table, handles_stay_valid_while_the_pool_grows) {
    label_table table;
    // "label number 0" needs 15 bytes with its terminator, so 100 bytes hold only a few texts and
    // the 3000 adds force the pool to grow.
    ASSERT_EQ(table.reserve(100), 0);
    std::vector<const char*> handles;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "label number " + std::to_string(i);
        handles.push_back(table.add(text.c_str()));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    // The texts are read back only after the last add, so the earliest handles have lived through
    // all of the growth.
    for (int i = 0; i < 3000; ++i) ASSERT_STREQ(table.text(handles[i]), ("label number " + std::to_string(i)).c_str());
}

TEST_F(label_file, labels_are_read_by_number_and_empty_lines_among_them_and_at_their_end_are_empty_labels) {
    // Of the count line only the leading 6 is used. Blanks round a label are trimmed, and the two
    // empty lines at the end are labels 4 and 5.
    put("labels.TXT", "@other\r\nnot a label\r\n@labels\r\n6, labels that follow\r\nInfantry\r\n  Cavalry  \r\n\r\n"
                      "\tArtillery\r\n\r\n\r\n");
    ASSERT_EQ(load_labels(), 0);
    EXPECT_EQ(label_handle_count(), 6);
    const char* const expected[] = {"Infantry", "Cavalry", "", "Artillery", "", ""};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(label_text(i), expected[i]) << i;
    EXPECT_STREQ(label_text(6), "-Nil-");
    EXPECT_STREQ(label_text(-1), "-Nil-");
    EXPECT_STREQ(label_text(1 << 30), "-Nil-");
    // For a number out of range the handle is null, where label_text gives the nil text.
    EXPECT_EQ(label_handle(6), nullptr);
    // Six labels, the empty ones included, and the one text a reserved table starts with.
    EXPECT_EQ(global_label_table().count(), 7);

    char small[6] = "";
    // The append stops at the size of the array: six bytes hold five characters of "Infantry" and
    // the terminator.
    EXPECT_STREQ(str_append_label(small, 0), "Infan");
    char line[32] = "Lost: ";
    str_append_label(line, 1);
    // A null text is appended as the nil text, not skipped.
    str_append_label_text(line, nullptr);
    EXPECT_STREQ(line, "Lost: Cavalry-Nil-");

    // Loading again adds to the table and replaces the index.
    ASSERT_EQ(load_labels(), 0);
    // The six texts are stored a second time: 7 + 6 = 13. Repeated loads therefore keep adding to
    // the table until it is reserved afresh or released.
    EXPECT_EQ(global_label_table().count(), 13);
    EXPECT_STREQ(label_text(3), "Artillery");
}

TEST_F(label_file, the_language_picks_the_label_file) {
    // File name and section name are in capitals here and in small letters elsewhere, so the case
    // of neither may matter.
    put("LABELS.FRE", "@LABELS\n1\nInfanterie de ligne\n");
    set_language(LANGUAGE_FRENCH);
    ASSERT_EQ(load_labels(), 0);
    // The texts were copied at loading, so changing the language afterwards leaves the loaded
    // labels French.
    set_language(LANGUAGE_ENGLISH);
    EXPECT_STREQ(label_text(0), "Infanterie de ligne");
}

TEST_F(label_file, bad_counts_and_missing_sections_are_refused) {
    // A count from 0 to 32768 is accepted. 40000 is over the limit, while 32768 is allowed and
    // fails only because the labels are not there. "@label" shows that the section name must match
    // whole.
    const struct {
        const char* file;
        int32_t result;
        int32_t count;
    } cases[] = {
        {"@labels\n-3\nx\n", 1, 0},
        {"@labels\n40000\nx\n", 1, 0},
        {"@labels\n0x7FFFFFFF\nx\n", 1, 0},
        {"@labels\n", 1, 0},  // no count: refused, never read as no labels
        {"@labels\nnone\nx\n", 1, 0},
        {"@labels\n\n\n", 1, 0},
        {"@labels\n0\n", 0, 0},
        {"@label\n1\nx\n", 1, 0},
        {"@labels\n32768\n", 1, 0},  // cut short
    };
    for (const auto& c : cases) {
        put("labels.TXT", c.file);
        EXPECT_EQ(load_labels(), c.result) << c.file;
        EXPECT_EQ(label_handle_count(), c.count) << c.file;
        EXPECT_STREQ(label_text(0), c.count ? "" : "-Nil-");
    }
    // The file itself is good, so only the released table can cause the refusal. TearDown releases
    // the table once more, so a second release has to be allowed.
    put("labels.TXT", "@labels\n1\nx\n");
    global_label_table().release();
    EXPECT_EQ(load_labels(), 1);  // no table to hold the texts
    EXPECT_EQ(label_handle_count(), 0);
}


TEST_F(label_file, the_most_labels_a_file_may_hold_are_read) {
    // Exactly the upper limit: labels count from 0, so the last one is 32767.
    std::string file = "@labels\n32768\n";
    for (int i = 0; i < 32768; ++i) file += "l" + std::to_string(i) + "\n";
    put("labels.TXT", file);
    ASSERT_EQ(load_labels(), 0);
    EXPECT_EQ(label_handle_count(), 32768);
    EXPECT_STREQ(label_text(32767), "l32767");
}

// What an editor leaves before a section's content (a byte-order mark, empty lines, a page end,
// lone CRs for line ends, a mark before a section in the middle) changes no label.
TEST_F(label_file, marks_empty_lines_and_page_ends_before_the_labels_change_none) {
    // The mark is a string of its own because a hex escape takes in all hex digits that follow:
    // written in one literal, "\xBF3" would read the 3 of the count as part of the escape.
    const std::string bom = "\xEF\xBB\xBF";
    // Empty lines are skipped up to the first label but count as labels after it, so all of these
    // files must give the same three labels.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"as written", "* labels\n@labels\n3, labels\nWaiting for\nPaused\nbattery\n"},
        {"a mark at the start", bom + "* labels\r\n@labels\r\n3, labels\r\nWaiting for\r\nPaused\r\nbattery\r\n"},
        {"a mark before the section", "* labels\n" + bom + "@labels\n3, labels\nWaiting for\nPaused\nbattery\n"},
        {"a mark after the section line", "@labels\n" + bom + "3, labels\nWaiting for\nPaused\nbattery\n"},
        {"a mark before the first label", "@labels\n3\n" + bom + "Waiting for\nPaused\nbattery\n"},
        {"an empty line after the section line", "@labels\n\n3, labels\nWaiting for\nPaused\nbattery\n"},
        {"empty lines before the first label", "@labels\n3, labels\n\n \t\n\r\nWaiting for\nPaused\nbattery\n"},
        {"a page end before the count", "@labels\n\f\n\f3, labels\nWaiting for\nPaused\nbattery\n"},
        {"a page end and a mark before the section", "* labels\n\f" + bom + " @labels\n3\nWaiting for\nPaused\nbattery\n"},
        {"lone CRs", "* labels\r@labels\r3, labels\rWaiting for\rPaused\rbattery\r"},
        {"lone CRs, the last line without its end", "@labels\r\r3\r\rWaiting for\rPaused\rbattery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("labels.TXT", c.file);
        ASSERT_EQ(load_labels(), 0);
        ASSERT_EQ(label_handle_count(), 3);
        EXPECT_STREQ(label_text(0), "Waiting for");
        EXPECT_STREQ(label_text(1), "Paused");
        EXPECT_STREQ(label_text(2), "battery");
    }
}

// A file whose count or labels cannot be found is refused with its file and the line where the
// reader stopped, worded for the player in his language.
TEST_F(label_file, a_missing_count_or_labels_are_refused_with_file_and_line) {
    const struct {
        const char* file;
        text_fault_kind kind;
        int32_t line;
        const char* message;
    } cases[] = {
        {"* labels\n@labels\n\nWaiting for\nPaused\n", text_fault_kind::count_missing, 4,
         "labels.TXT:4: the section \"@labels\" does not begin with the count of its lines"},
        {"@labels\n3\nWaiting for\n", text_fault_kind::cut_short, 3,
         "labels.TXT:3: the section \"@labels\" says it holds 3 lines but only 1 were found: the file was cut short"},
        {"@labels\n3\n\n\n", text_fault_kind::cut_short, 4,
         "labels.TXT:4: the section \"@labels\" says it holds 3 lines but only 0 were found: the file was cut short"},
        {"@label\n3\na\nb\nc\n", text_fault_kind::section_missing, 5,
         "labels.TXT:5: the section \"@labels\" is not in the file"},
        {"", text_fault_kind::section_missing, 0, "labels.TXT:0: the section \"@labels\" is not in the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        put("labels.TXT", c.file);
        // The last fault is global, so it is cleared to make sure each case shows the fault of its
        // own load.
        clear_text_fault();
        EXPECT_EQ(load_labels(), 1);
        EXPECT_EQ(label_handle_count(), 0);
        EXPECT_EQ(last_text_fault().kind, c.kind);
        EXPECT_EQ(last_text_fault().line, c.line);
        EXPECT_EQ(text_fault_message(last_text_fault()), c.message);
    }
    // A missing file has no line: not the line where the file read before it stopped.
    put("menu.TXT", "@menu\nOne\nTwo\nThree\nFour\n");
    ASSERT_EQ(open_text_section("menu", "menu"), 0);
    while (next_text_line()) {
    }
    close_text_file();
    // The cases above left a labels.TXT behind, which would be found and read.
    std::remove("labels.TXT");
    EXPECT_EQ(load_labels(), 1);
    EXPECT_EQ(last_text_fault().kind, text_fault_kind::unreadable);
    EXPECT_EQ(last_text_fault().line, 0);
    // rfind with position 0 matches only at the start, so the message may go on after these words.
    EXPECT_EQ(text_fault_message(last_text_fault()).rfind("labels.TXT:0: the file cannot be read", 0), 0u)
        << text_fault_message(last_text_fault());

    put("labels.GER", "@labels\n2\nWarten\n");
    set_language(LANGUAGE_GERMAN);
    EXPECT_EQ(load_labels(), 1);
    // The box text is worded in the language set at this call, so it is taken before English is
    // restored.
    const std::string box = text_fault_box_text(last_text_fault());
    set_language(LANGUAGE_ENGLISH);
    EXPECT_NE(box.find("Das Spiel kann nicht starten"), std::string::npos) << box;
    EXPECT_NE(box.find("labels.GER:3: der Abschnitt \"@labels\" nennt 2 Zeilen, aber nur 1 wurden gefunden"),
              std::string::npos)
        << box;
}
}  // namespace
