/** @file text_file_test.cpp The sectioned text-file reader: sections, lines, fields, rewinds and the section index. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files_temp_dir.h"
#include "vorlak/core/language.h"
#include "vorlak/core/stream_file.h"
#include "vorlak/core/text_file.h"

using namespace vorlak;

namespace {

const std::string LONG_LINE(600, 'x');

// CR LF line ends, tabs, Windows-1252 letters, a 600-character line and an end mark with a
// section behind it that no reader may see.
const std::string FIXTURE = std::string("* library texts\r\n") +
                            "\t  Header \xe9t\xe9 \t\r\n"
                            "@Intro\r\n"
                            "first of intro\r\n"
                            "@MENU extra\r\n"
                            "wrong section\r\n"
                            "@Menu\r\n"
                            "\ta, b ,, 12\t\r\n"
                            "0x1F, 0b101, 0d12, 012, -7, 101, fF\r\n"
                            "Gr\xfc\xdf Gott, \xc0 bient\xf4t\r\n" +
                            LONG_LINE + "\r\n" +
                            "@lower\r\n"
                            "lowercase section\r\n"
                            "@Last\r\n"
                            "last line\r\n"
                            "\x1a"
                            "@Hidden\r\n"
                            "after the end mark\r\n";

class text_file_reader : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        set_language(LANGUAGE_ENGLISH);
        put("LIB.TXT", FIXTURE);
    }
    void TearDown() override {
        close_text_file();
        clear_section_indexes();
        set_language(LANGUAGE_ENGLISH);
        temp_dir_test::TearDown();
    }
    static std::string line() {
        const char* l = next_text_line();
        return l ? l : "<none>";
    }
};

TEST_F(text_file_reader, a_section_is_found_by_its_name_in_any_case_and_only_alone_on_its_line) {
    for (const char* name : {"menu", "MENU", "Menu", "@Menu"}) {
        const bool with_at = name[0] == '@';
        ASSERT_EQ(open_text_section("lib", name), with_at ? 1 : 0) << name;
        if (!with_at) {
            EXPECT_EQ(line(), "a, b ,, 12") << name;
        }
    }
    EXPECT_EQ(open_text_section("lib", "MENU extra"), 0);
    EXPECT_EQ(line(), "wrong section");
}

TEST_F(text_file_reader, fields_are_split_at_commas_trimmed_and_read_as_numbers) {
    ASSERT_EQ(open_text_section("lib", "menu"), 0);
    ASSERT_EQ(line(), "a, b ,, 12");
    const char* const fields[] = {"a", "b", "", "12", "", ""};
    for (const char* f : fields) EXPECT_STREQ(next_text_field(), f);

    ASSERT_EQ(line(), "0x1F, 0b101, 0d12, 012, -7, 101, fF");
    const int32_t numbers[] = {31, 5, 12, 12, -7};
    for (int32_t n : numbers) EXPECT_EQ(next_text_field_number(), n);
    EXPECT_EQ(next_text_field_binary(), 5u);
    EXPECT_EQ(next_text_field_hex(), 255u);
    EXPECT_EQ(next_text_field_number(), 0);  // used up

    ASSERT_EQ(line(), "Gr\xfc\xdf Gott, \xc0 bient\xf4t");
    EXPECT_STREQ(next_text_field(), "Gr\xfc\xdf Gott");
    EXPECT_STREQ(next_text_field(), "\xc0 bient\xf4t");
}

TEST_F(text_file_reader, a_long_line_comes_back_in_pieces_of_510) {
    ASSERT_EQ(open_text_section("lib", "Menu"), 0);
    for (int i = 0; i < 3; ++i) line();
    EXPECT_EQ(line(), LONG_LINE.substr(0, 510));
    EXPECT_EQ(line(), LONG_LINE.substr(0, 90));
    EXPECT_EQ(line(), "@lower");

    // A reader with small buffers cuts smaller pieces, never past its buffers.
    text_file small(8);
    ASSERT_EQ(small.status(), OK);
    ASSERT_EQ(small.open("lib", "Last"), 0);
    EXPECT_STREQ(small.next_line(), "last l");
    EXPECT_STREQ(small.next_line(), "ine");
    EXPECT_STREQ(small.next_field(), "ine");
}

TEST_F(text_file_reader, the_end_gives_one_empty_line_then_none_and_the_end_mark_hides_the_rest) {
    ASSERT_EQ(open_text_section("lib", "Last"), 0);
    EXPECT_EQ(line(), "last line");
    EXPECT_EQ(line(), "");
    EXPECT_EQ(line(), "<none>");
    EXPECT_EQ(line(), "<none>");
    EXPECT_STREQ(next_text_field(), "");

    EXPECT_EQ(open_text_section("lib", "Hidden"), 1);
    EXPECT_EQ(line(), "<none>");  // a failed open leaves no file open
    EXPECT_EQ(open_text_section(nullptr, "Intro"), 1);
}

TEST_F(text_file_reader, a_search_in_the_open_file_wraps_round_once) {
    ASSERT_EQ(open_text_section("lib", "Last"), 0);
    ASSERT_EQ(open_text_section(nullptr, "Intro"), 0);  // behind the position: found after a rewind
    EXPECT_EQ(line(), "first of intro");
    ASSERT_EQ(open_text_section(nullptr, "lower"), 0);  // ahead: found without one
    EXPECT_EQ(line(), "lowercase section");
    EXPECT_EQ(open_text_section(nullptr, "Nowhere"), 1);
    EXPECT_EQ(line(), "<none>");
    // A fresh open searches from the start, once, and closes the file on failure.
    EXPECT_EQ(open_text_section("lib", "Nowhere"), 1);
    EXPECT_EQ(open_text_section(nullptr, "Intro"), 1);
    EXPECT_EQ(open_text_section("lib", nullptr), 0);  // no section: the file's first line next
    EXPECT_EQ(line(), "* library texts");
    EXPECT_EQ(line(), "Header \xe9t\xe9");
}

TEST_F(text_file_reader, names_without_a_dot_take_the_language_extension) {
    put("labels.TXT", "@labels\nenglish\n");
    put("labels.FRE", "@labels\nfran\xe7" "ais\n");
    put("labels.GER", "@labels\ndeutsch\n");
    put("names.txt", "plain\n");
    const struct {
        int32_t language;
        const char* first;
    } cases[] = {{LANGUAGE_FRENCH, "fran\xe7" "ais"}, {LANGUAGE_GERMAN, "deutsch"}, {LANGUAGE_ENGLISH, "english"}};
    for (const auto& c : cases) {
        set_language(c.language);
        ASSERT_EQ(open_text_section("labels", "LABELS"), 0);
        EXPECT_EQ(line(), c.first);
        EXPECT_EQ(open_text_section("names.txt", nullptr), 0);
        EXPECT_EQ(line(), "plain");
    }
    set_language(3);
    EXPECT_EQ(language(), LANGUAGE_ENGLISH);
    EXPECT_STREQ(language_extension(), ".TXT");
}

TEST_F(text_file_reader, names_and_sections_longer_than_their_buffers_are_refused) {
    const std::string name79 = std::string(75, 'n') + ".txt";
    const std::string name80 = std::string(76, 'n') + ".txt";
    const std::string section78(78, 'S');
    const std::string section79(79, 'S');
    put(name79, "@" + section78 + "\nfound\n@" + section79 + "\nnot this\n");
    put(name80, "@A\nx\n");
    ASSERT_EQ(open_text_section(name79.c_str(), section78.c_str()), 0);
    EXPECT_EQ(line(), "found");
    EXPECT_EQ(open_text_section(name79.c_str(), section79.c_str()), 1);
    EXPECT_EQ(line(), "<none>");
    EXPECT_EQ(open_text_section(name80.c_str(), "A"), 1);
    // Without a dot the extension counts: 76 characters + ".TXT" do not fit.
    put(std::string(76, 'm') + ".TXT", "@A\nx\n");
    EXPECT_EQ(open_text_section(std::string(76, 'm').c_str(), "A"), 1);
    put(std::string(75, 'm') + ".TXT", "@A\nx\n");
    EXPECT_EQ(open_text_section(std::string(75, 'm').c_str(), "A"), 0);
}

TEST_F(text_file_reader, the_section_index_points_at_capitalised_sections_and_speeds_the_open) {
    ASSERT_EQ(index_text_file("lib"), 0);
    const int32_t menu = find_section_offset("LIB.txt", "@menu");
    ASSERT_GE(menu, 0);
    FILE* f = open_stream_file("lib.txt", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, menu, SEEK_SET), 0);
    char buf[64];
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(buf, "@Menu\n");
    EXPECT_EQ(find_section_offset("lib", "MENU extra"), find_section_offset("lib", "Intro") + 22);
    EXPECT_EQ(find_section_offset("lib", "lower"), -1);   // not capitalised: not indexed
    EXPECT_EQ(find_section_offset("lib", "Hidden"), -1);  // behind the end mark
    EXPECT_EQ(find_section_offset("other", "Menu"), -1);

    ASSERT_EQ(open_text_section("lib", "Menu"), 0);
    EXPECT_EQ(line(), "a, b ,, 12");
    EXPECT_EQ(get("logfile.txt"), "Seeking to Menu " + std::to_string(menu) + " 0 0\n");

    // A stale offset costs a rewind, not the section.
    put("LIB.TXT", "@Menu\nmoved\n");
    ASSERT_EQ(open_text_section("lib", "Menu"), 0);
    EXPECT_EQ(line(), "moved");
}

TEST_F(text_file_reader, the_index_cache_holds_eight_files) {
    EXPECT_EQ(index_text_file("missing"), 1);
    put("plain.txt", "@lower only\n");
    EXPECT_EQ(index_text_file("plain.txt"), 0);  // nothing indexed: the record stays free
    for (int i = 0; i < SECTION_INDEX_CACHE_SIZE; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        put(name, "@S" + std::to_string(i) + "\n");
        EXPECT_EQ(index_text_file(name.c_str()), 0) << name;
    }
    put("ninth.txt", "@Z\n");
    EXPECT_EQ(index_text_file("ninth.txt"), OUT_OF_RESOURCES);
    EXPECT_EQ(find_section_offset("f7.txt", "s7"), 0);
    EXPECT_EQ(find_section_offset("ninth.txt", "Z"), -1);
}


// What an editor leaves before a section's "@" line or its first line (marks, page ends, lone
// CRs for line ends, a mark pasted in the middle of the file) hides no section and no line.
TEST_F(text_file_reader, marks_page_ends_and_lone_crs_hide_no_section) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
        int32_t line;  ///< where the section's first line lies
    } cases[] = {
        {"as written", "* texts\n@GAME\nGame\n^Save\n@NEXT\n", 3},
        {"a mark at the start", bom + "@GAME\nGame\n^Save\n", 2},
        {"a mark before the section in the middle", "* texts\n" + bom + "@GAME\nGame\n^Save\n", 3},
        {"two marks and a page end", "* texts\n\f" + bom + bom + "\t@game\n" + bom + "Game\n^Save\n", 3},
        {"a page end line", "\f\n@GAME\n\fGame\n^Save\n", 3},
        {"lone CRs", "* texts\r@GAME\rGame\r^Save\r@NEXT\r", 3},
        {"lone CRs and CR LF mixed", "* texts\r\n@OTHER\rx\r\n@GAME\rGame\r^Save", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("menu.TXT", c.file);
        ASSERT_EQ(open_text_section("menu", "GAME"), 0);
        EXPECT_EQ(line(), "Game");
        EXPECT_EQ(global_text_file().line_number(), c.line);
        EXPECT_EQ(line(), "^Save");
        close_text_file();
        // Through the index too: the section's offset points at its line, marks and all.
        ASSERT_EQ(index_text_file("menu"), 0);
        ASSERT_EQ(open_text_section("menu", "GAME"), 0);
        EXPECT_EQ(line(), "Game");
        close_text_file();
        clear_section_indexes();
    }
    // A section that is not there is refused at the file's last line.
    put("menu.TXT", "@GAME\rGame\r^Save\r");
    EXPECT_EQ(open_text_section("menu", "MAPTEXT"), 1);
    EXPECT_EQ(global_text_file().line_number(), 3);
}
}  // namespace
