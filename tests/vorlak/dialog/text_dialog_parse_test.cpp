/** @file text_dialog_parse_test.cpp Reading dialog descriptions: keys, their scaling, body paragraphs, items, edit fields, buttons and the file's end. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/files_temp_dir.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/window/window_state.h"

using namespace vorlak;

namespace {

// Feeds small description files to the parser and checks what the dialog then holds, without
// running a dialog. Most rules sit in a table: case_table joins the rows into a single file, with
// the row's name as its section header, then parses each section with the row's flags and screen
// width and hands the dialog to the row's check. The separate tests cover what a table row can't
// show, such as missing sections, a file that stops early, repeated loads and the setters. Text
// slot 1 and number slot 2 are filled in SetUp, and some rows depend on them.
struct parse_case {
    const char* name;
    std::string lines;  // the description after its header, CR LF ends
    uint32_t flags;
    int32_t screen;
    std::function<void(const text_dialog&)> check;
};

std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

const parse_case CASES[] = {
    {"width_800", crlf({"@WIDTH = 200"}), 0, 800, [](const text_dialog& d) { EXPECT_EQ(d.asked_width(), 200); }},
    {"width_1024", crlf({"@WIDTH = 200", "@height=41"}), 0, 1024,
     [](const text_dialog& d) {
         // On a screen 1024 wide the sizes grow by half, rounded down: 200 becomes 300, and 41
         // becomes 61 from 61.5. At 800, or with DIALOG_NO_SCALE, the 200 stays as written.
         EXPECT_EQ(d.asked_width(), 300);
         EXPECT_EQ(d.asked_height(), 61);
     }},
    {"width_no_scale", crlf({"@WIDTH = 200"}), DIALOG_NO_SCALE, 1024,
     [](const text_dialog& d) { EXPECT_EQ(d.asked_width(), 200); }},
    {"xpos", crlf({"@xpos=10", "@y=-20"}), 0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.requested_x(), 10);
         EXPECT_EQ(d.requested_y(), -20);
     }},
    {"yes_ends", crlf({"before", "@Yes", "after"}), 0, 800,
     [](const text_dialog& d) {
         ASSERT_EQ(d.body().size(), 1u);
         // \"@Yes\" must not be taken for the key \"@y\". It ends the description instead, so the
         // position stays centred and \"after\" never joins the body.
         EXPECT_EQ(d.requested_y(), DIALOG_POSITION_CENTRE);
     }},
    {"lb_blank", crlf({"@listbox = 5"}), 0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.kind(), DIALOG_KIND_LISTBOX);
         // A blank before the equals sign loses the row count here, though the dialog still
         // becomes a list box; the next row, written without blanks, gets its 5. \"@WIDTH = 200\"
         // accepts the same blanks.
         EXPECT_EQ(d.asked_rows(), 0);
     }},
    {"lb_rows", crlf({"@listbox=5"}), 0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.kind(), DIALOG_KIND_LISTBOX);
         EXPECT_EQ(d.asked_rows(), 5);
     }},
    {"title_blanks", crlf({"@title=   Hello", "@@ comment", "@columns=3", "@Default=2"}), 0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.title(), "Hello");
         // Reaching this value shows that the \"@@\" line before it was skipped as a comment
         // rather than ending the description.
         EXPECT_EQ(d.asked_columns(), 3);
         EXPECT_EQ(d.default_value(), 2);
     }},
    {"paragraph_modes", crlf({"First,", "second,", "^Third,", "fourth", "^^Centred", "^", "next"}), 0, 800,
     [](const text_dialog& d) {
         const auto p = d.paragraphs();
         // Seven lines make six paragraphs. Only the first two join, with a space between them;
         // \"fourth\" does not run on from the caret line above it, and a lone caret gives an
         // empty paragraph.
         ASSERT_EQ(p.size(), 6u);
         EXPECT_EQ(p[0].text, "First, second,");
         EXPECT_EQ(p[0].mode, PARAGRAPH_JOIN);
         EXPECT_EQ(p[1].text, "Third,");
         EXPECT_EQ(p[1].mode, PARAGRAPH_LEFT);
         EXPECT_EQ(p[2].text, "fourth");
         EXPECT_EQ(p[3].text, "Centred");
         EXPECT_EQ(p[3].mode, PARAGRAPH_CENTRE);
         EXPECT_EQ(p[4].mode, PARAGRAPH_EMPTY);
         EXPECT_EQ(p[5].text, "next");
     }},
    {"choice_items", crlf({"Pick one", "", "Red", "Green", "@text", "more body", "@itemlist", "Blue"}), 0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.kind(), DIALOG_KIND_CHOICE);
         ASSERT_EQ(d.entries().size(), 3u);
         EXPECT_EQ(d.entries()[2].text, "Blue");
         // The empty line after the body switches to items, \"@text\" switches back and
         // \"@itemlist\" returns to items. Numbering carries on across the gap: Red 0, Green 1,
         // Blue 2.
         EXPECT_EQ(d.entries()[2].value, 2);
         EXPECT_EQ(d.body().size(), 2u);
     }},
    {"twelve_edit_lines", crlf({"@editbox", "@iteml", "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "fa", "fb"}),
     0, 800,
     [](const text_dialog& d) {
         EXPECT_EQ(d.kind(), DIALOG_KIND_EDITBOX);
         // Twelve lines yield ten fields: f0 to f9 are kept, fa and fb are dropped without an
         // error. The shortened key \"@iteml\" works as \"@itemlist\".
         ASSERT_EQ(d.fields().size(), 10u);
         // Field 1 starts with the contents of text slot 1, as set in SetUp.
         EXPECT_EQ(d.fields()[1].text, "slot one");
         EXPECT_EQ(d.fields()[8].text, "");
         EXPECT_EQ(d.fields()[9].label, "f9");
         // The limit is the third argument that case_table passes to parse.
         EXPECT_EQ(d.fields()[0].max_length, 7);
     }},
    {"seventh_button", crlf({"@button=1", "@button=2", "@button=3", "@button=4", "@button=5", "@button=6", "@button=7",
                             "still body"}),
     0, 800,
     [](const text_dialog& d) {
         ASSERT_EQ(d.buttons().size(), 6u);
         EXPECT_EQ(d.buttons()[5], "6");
         // The seventh button is dropped, but its line neither ends the description nor turns into
         // body text, so one paragraph remains.
         EXPECT_EQ(d.body().size(), 1u);
     }},
    {"params_expanded", crlf({"^Name: %1 has %NUMBER2 men"}), 0, 800,
     [](const text_dialog& d) {
         ASSERT_EQ(d.body().size(), 1u);
         // %1 is replaced from text slot 1 and %NUMBER2 from number slot 2.
         EXPECT_EQ(d.body()[0].text, "Name: slot one has 42 men");
     }},
};

class description_parser : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        set_language(LANGUAGE_ENGLISH);
        // The rows change the screen size, which outlives a test, so the old one is kept for
        // TearDown.
        old_w_ = screen_width();
        old_h_ = screen_height();
        set_text_param(1, "slot one");
        set_number_param(2, 42);
    }
    void TearDown() override {
        set_screen_size(old_w_, old_h_);
        set_text_param(1, "");
        temp_dir_test::TearDown();
    }
    int32_t old_w_ = 0, old_h_ = 0;
};

TEST_F(description_parser, case_table) {
    std::string file;
    for (const parse_case& c : CASES) file += std::string("@") + c.name + "\r\n" + c.lines;
    // Without a closing line the last section would run into the end of the file, and parse would
    // report LIBERR_GENERAL instead of OK.
    file += "@END\r\n";
    put("PARSE.TXT", file);
    for (const parse_case& c : CASES) {
        SCOPED_TRACE(c.name);
        text_dialog d;  // made first: the first window object takes the system's screen size
        // The width has to be in place before parse, whose scaling depends on it.
        set_screen_size(c.screen, 600);
        ASSERT_EQ(d.parse("PARSE.TXT", c.name, 7, nullptr, c.flags), OK);
        c.check(d);
    }
}

TEST_F(description_parser, sections_are_found_without_regard_to_case) {
    put("CASE.TXT", crlf({"@Quit", "^Really?", "@END"}));
    text_dialog d;
    ASSERT_EQ(d.load("CASE.TXT", "QUIT", 0), OK);
    ASSERT_EQ(d.body().size(), 1u);
    EXPECT_EQ(d.body()[0].text, "Really?");
}

TEST_F(description_parser, failures_and_the_end_of_the_file) {
    put("LAST.TXT", crlf({"@Other", "x", "@Last", "^The end", "", "one", "two"}));
    text_dialog d;
    // A missing section and a description cut off by the file's end give the same code, so the
    // code alone does not tell them apart; a null section name is a parameter error.
    EXPECT_EQ(d.load("LAST.TXT", "Missing", 0), LIBERR_GENERAL);
    EXPECT_EQ(d.load("LAST.TXT", nullptr, 0), INVALID_PARAM);
    // A description that the file ends is unfinished: reported, with what was read kept.
    EXPECT_EQ(d.load("LAST.TXT", "Last", 0), LIBERR_GENERAL);
    ASSERT_EQ(d.body().size(), 1u);
    EXPECT_EQ(d.body()[0].text, "The end");
    ASSERT_EQ(d.entries().size(), 2u);
    EXPECT_EQ(d.entries()[1].text, "two");
    // The same description followed by a line that ends it is read.
    put("NEXT.TXT", crlf({"@Last", "^The end", "", "one", "two", "@END"}));
    EXPECT_EQ(d.load("NEXT.TXT", "Last", 0), OK);
    EXPECT_EQ(d.entries().size(), 2u);
}

// What an editor leaves before a description (a mark before its "@" line, empty lines or a page
// end after it, lone CRs for line ends) changes neither its body nor its items.
TEST_F(description_parser, marks_empty_lines_and_page_ends_before_a_description_change_nothing) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"as written", "@Other\nx\n@Quit\n@title=Quit\n^Really?\n\nYes\nNo\n@END\n"},
        {"a mark before the section", "@Other\nx\n" + bom + "@Quit\n@title=Quit\n^Really?\n\nYes\nNo\n@END\n"},
        {"empty lines after the section line", "@Quit\n\n\n@title=Quit\n^Really?\n\nYes\nNo\n@END\n"},
        {"a page end and a mark", "\f\n@Quit\n\f\n" + bom + "@title=Quit\n^Really?\n\nYes\nNo\n" + bom + "@END\n"},
        {"lone CRs", "@Other\rx\r@Quit\r\r@title=Quit\r^Really?\r\rYes\rNo\r@END\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("EDIT.TXT", c.file);
        text_dialog d;
        ASSERT_EQ(d.load("EDIT.TXT", "QUIT", 0), OK);
        EXPECT_EQ(d.title(), "Quit");
        // Empty lines straight after the section line must not start the item list. Only the one
        // after \"^Really?\" does, which leaves one paragraph and two entries in each variant.
        ASSERT_EQ(d.body().size(), 1u);
        EXPECT_EQ(d.body()[0].text, "Really?");
        ASSERT_EQ(d.entries().size(), 2u);
        EXPECT_EQ(d.entries()[0].text, "Yes");
        EXPECT_EQ(d.entries()[1].text, "No");
    }
}

TEST_F(description_parser, field0_argument_wins_over_text_slot0) {
    put("EDIT.TXT", crlf({"@Ask", "@editbox", "@itemlist", "Name", "Code", "@END"}));
    set_text_param(0, "from slot");
    text_dialog d;
    ASSERT_EQ(d.parse("EDIT.TXT", "Ask", 10, "123", 0x44), OK);
    ASSERT_EQ(d.fields().size(), 2u);
    EXPECT_EQ(d.fields()[0].text, "123");
    EXPECT_EQ(d.fields()[1].text, "slot one");
    // Parsing again without the argument shows the fallback: field 0 now comes from text slot 0,
    // while \"123\" from the first parse is gone.
    ASSERT_EQ(d.parse("EDIT.TXT", "Ask", 10, nullptr, 0x44), OK);
    EXPECT_EQ(d.fields()[0].text, "from slot");
    // TearDown empties slot 1 but not slot 0, so this test clears its own.
    set_text_param(0, "");
}

TEST_F(description_parser, keep_contents_adds_to_the_dialog) {
    put("KEEP.TXT", crlf({"@A", "^one", "@button=Go", "@B", "^two", "@END"}));
    text_dialog d;
    ASSERT_EQ(d.load("KEEP.TXT", "A", 0), OK);
    // With the flag, B's line is added to A's, giving two paragraphs and A's one button. The later
    // load without it starts afresh: one paragraph and no button.
    ASSERT_EQ(d.load("KEEP.TXT", "B", DIALOG_KEEP_CONTENTS), OK);
    EXPECT_EQ(d.body().size(), 2u);
    EXPECT_EQ(d.buttons().size(), 1u);
    ASSERT_EQ(d.load("KEEP.TXT", "B", 0), OK);
    EXPECT_EQ(d.body().size(), 1u);
    EXPECT_TRUE(d.buttons().empty());
}

TEST(text_dialog_setters, lines_buttons_fields_and_position) {
    text_dialog d;
    EXPECT_EQ(d.add_text_line(nullptr), INVALID_PARAM);
    EXPECT_EQ(d.add_button(nullptr), INVALID_PARAM);
    EXPECT_EQ(d.set_title(nullptr), INVALID_PARAM);
    // A null text is accepted for a field, unlike a null line, button or title. Once
    // DIALOG_MAX_FIELDS fields exist, a further one is refused.
    for (int i = 0; i < DIALOG_MAX_FIELDS; ++i) EXPECT_EQ(d.add_edit_field("l", nullptr, 5), OK);
    EXPECT_EQ(d.add_edit_field("l", "x", 5), LIBERR_GENERAL);
    d.set_position(-10, 30);
    // DIALOG_POSITION_KEEP leaves x at the earlier -10 while y moves from 30 to 40.
    d.set_position(DIALOG_POSITION_KEEP, 40);
    EXPECT_EQ(d.requested_x(), -10);
    EXPECT_EQ(d.requested_y(), 40);
    // This name has thirteen characters and is refused as too long; the six of \"vorlak\" fit.
    EXPECT_EQ(set_default_text_file("thirteen_char"), INVALID_PARAM);
    EXPECT_EQ(set_default_text_file("vorlak"), OK);
    EXPECT_STREQ(default_text_file(), "vorlak");
}

}  // namespace
