/** @file files_text_mode_test.cpp C streams over resolved names: text-mode reading, writing, positions. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "files_temp_dir.h"
#include "plat/files.h"

namespace {

// Opens files through plat::open_file and checks what the standard C stream calls then see: text
// reading with CR LF folded and Ctrl-Z as the end, positions counted in that folded text, and
// names found whatever their case. The last test turns to the whole-file helpers, which do no
// translation. The fixture gives each test an empty current folder, where put and get move raw
// bytes without going through the code under test.
class files_text_mode : public temp_dir_test {};

std::string read_all(FILE* f) {
    std::string s;
    char buf[7];  // small on purpose: reads cross the translated data's pieces
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

TEST_F(files_text_mode, text_reading_stops_at_ctrl_z_and_folds_cr_lf) {
    struct entry {
        std::string bytes;
        std::string text;
    };
    // A CR is dropped just when an LF follows it directly: of two CRs before an LF the first
    // stays, and so does a CR at the very end. The nul case gives explicit lengths, 12 bytes in
    // and 11 out, because a plain literal would be cut at the nul.
    const entry cases[] = {
        {"a\r\nb\nc\r\n", "a\nb\nc\n"},
        {"one\r\ntwo\x1a\r\nhidden\r\n", "one\ntwo"},
        {"\x1a", ""},
        {"lone\rcr\r\r\n", "lone\rcr\r\n"},
        {"end\r", "end\r"},
        {std::string("nul\0inside\r\n", 12), std::string("nul\0inside\n", 11)},
        {"\xe9t\xe9\r\n", "\xe9t\xe9\n"},
    };
    for (const entry& c : cases) {
        put("t.txt", c.bytes);
        for (const char* mode : {"r", "rt"}) {
            FILE* f = plat::open_file("T.TXT", mode);
            ASSERT_NE(f, nullptr) << mode;
            EXPECT_EQ(read_all(f), c.text) << mode;
            std::fclose(f);
        }
        // Binary reading sees every byte.
        FILE* b = plat::open_file("t.txt", "rb");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(read_all(b), c.bytes);
        std::fclose(b);
    }
}

TEST_F(files_text_mode, positions_of_a_text_stream_can_be_returned_to) {
    put("s.txt", "@ONE\r\nx\r\n@TWO\r\ny\r\n\x1a");
    FILE* f = plat::open_file("s.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    const long at_two = std::ftell(f);
    EXPECT_EQ(at_two, 7);  // positions count delivered bytes: "@ONE\n" + "x\n"
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "@TWO\n");
    EXPECT_EQ(std::fgets(line, sizeof line, f), line);
    // This failing read sets the end-of-file flag; the fseek below must clear it and bring back
    // the same line.
    EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_TRUE(std::feof(f));
    ASSERT_EQ(std::fseek(f, at_two, SEEK_SET), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "@TWO\n");
    std::rewind(f);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "@ONE\n");
    EXPECT_NE(std::fseek(f, 1000, SEEK_SET), 0);  // beyond the end is refused
    EXPECT_EQ(std::fseek(f, 0, SEEK_END), 0);
    // The 19 raw bytes less four CRs and the Ctrl-Z make 14.
    EXPECT_EQ(std::ftell(f), 14);
    std::fclose(f);
}

TEST_F(files_text_mode, writes_reach_an_existing_file_of_another_case) {
    put("LOGFILE.TXT", "old\n");
    FILE* f = plat::open_file("logfile.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("new line\n", f);
    std::fclose(f);
    EXPECT_EQ(get("LOGFILE.TXT"), "old\nnew line\n");
    EXPECT_EQ(get("logfile.txt"), "<missing>");

    // The folder must exist even though the path steps straight back out of it.
    f = plat::open_file(".\\Pictures\\..\\OUT.BMP", "w+b");
    EXPECT_EQ(f, nullptr);  // the folder does not exist
    std::filesystem::create_directory("pictures");
    // The folder is matched as pictures, while the new file keeps the case asked for.
    f = plat::open_file(".\\Pictures\\OUT.BMP", "w+b");
    ASSERT_NE(f, nullptr);
    std::fputs("BM\r\n", f);
    std::fclose(f);
    EXPECT_EQ(get("pictures/OUT.BMP"), "BM\r\n");
    // Text mode writes an LF as it is, with no CR added.
    f = plat::open_file("PICTURES\\out.bmp", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    std::fclose(f);
    EXPECT_EQ(get("pictures/OUT.BMP"), "x\n");  // replaced, no second file
}

TEST_F(files_text_mode, bad_requests_give_no_stream) {
    std::filesystem::create_directory("folder");
    EXPECT_EQ(plat::open_file("missing.txt", "r"), nullptr);
    // The C library on Linux can open a folder for reading and fails at the first read, so the
    // refusal has to come from open_file itself.
    EXPECT_EQ(plat::open_file("folder", "r"), nullptr);
    EXPECT_EQ(plat::open_file("folder", "rb"), nullptr);
    EXPECT_EQ(plat::open_file(nullptr, "r"), nullptr);
    EXPECT_EQ(plat::open_file("x", nullptr), nullptr);
    EXPECT_EQ(plat::open_file("x", ""), nullptr);
    EXPECT_EQ(plat::open_file("", "w"), nullptr);
}

TEST_F(files_text_mode, whole_files_are_read_raw_and_replaced_in_one_step) {
    put("Hiscore.DTA", std::string("\x01\x1a\r\n\x00", 5));
    std::string bytes;
    ASSERT_TRUE(plat::read_whole_file("HISCORE.dta", bytes));
    EXPECT_EQ(bytes, std::string("\x01\x1a\r\n\x00", 5));
    // The string still holds the five bytes read above, so finding it empty shows that a failed
    // read clears it.
    EXPECT_FALSE(plat::read_whole_file("nothing.dta", bytes));
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(plat::write_whole_file("hiscore.dta", "abc", 3));
    EXPECT_EQ(get("Hiscore.DTA"), "abc");
    ASSERT_TRUE(plat::write_whole_file("empty.dta", nullptr, 0));
    EXPECT_EQ(get("empty.dta"), "");
    // A null pointer is accepted with length 0, as above, but not with bytes to copy.
    EXPECT_FALSE(plat::write_whole_file("x.dta", nullptr, 4));
    EXPECT_FALSE(plat::write_whole_file("no\\such\\folder.dta", "abc", 3));
    // No temporary file is left behind.
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++count;
    EXPECT_EQ(count, 2);
}

}  // namespace
