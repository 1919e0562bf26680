/** @file files_profile_test.cpp Private profile files: lookups, lists, numbers and edits that keep the rest intact. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files_temp_dir.h"
#include "plat/profile.h"

namespace {

// Several tests search this text for exact pieces and edit a copy of it to build what they expect,
// so a changed line here must be changed there too. The repeats are deliberate: "Language" and
// "language", "[NXCONFIG]" and "[nxconfig]" show which of two spellings is used.
const char* const INI =
    "; settings of the game\r\n"
    "[Tolvane's Marrowdale]\r\n"
    "Language=1\r\n"
    "  Net Name  =   Colonel Hale   \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Master Volume=2\r\n"
    "language=9\r\n"
    "\r\n"
    "[NXCONFIG]\r\n"
    "Scenario=3\r\n"
    "Code= -0x1F\r\n"
    "Negative=-12\r\n"
    "Junk=abc\r\n"
    "Lead=  42x\r\n"
    "[nxconfig]\r\n"
    "Scenario=7\r\n";

class files_profile : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        put("Marrowdale.INI", INI);
    }
    // Reads through a ".\" prefix and a differently cased file name, so each lookup made here also
    // depends on the name being resolved to Marrowdale.INI.
    std::string value(const char* section, const char* key, const char* def = "dflt") {
        char out[128];
        // With '#' in every byte, the string can end only at a NUL the call wrote, which makes the
        // length check below meaningful.
        std::memset(out, '#', sizeof out);
        const uint32_t n = plat::get_private_profile_string(section, key, def, out, sizeof out, ".\\MARROWDALE.ini");
        EXPECT_EQ(n, std::strlen(out));
        return out;
    }
};

TEST_F(files_profile, values_are_found_by_section_and_key_without_regard_to_case) {
    struct entry {
        const char* section;
        const char* key;
        const char* expected;
    };
    // One matching pair of quotes is taken off and the blanks inside it stay, but a lone opening
    // quote, as in "Half", is part of the value. A key that is present but empty gives "", not the
    // default.
    const entry cases[] = {
        {"Tolvane's Marrowdale", "Language", "1"},
        {"TOLVANE'S MARROWDALE", "LANGUAGE", "1"},  // the first of two spellings wins
        {"Tolvane's Marrowdale", "net name", "Colonel Hale"},
        {"Tolvane's Marrowdale", "Quoted", "  spaced  "},
        {"Tolvane's Marrowdale", "Single", "x"},
        {"Tolvane's Marrowdale", "Half", "\"open"},
        {"Tolvane's Marrowdale", "Empty", ""},
        {"Tolvane's Marrowdale", "Missing", "dflt"},
        {"Tolvane's Marrowdale", "Scenario", "dflt"},  // keys belong to their own section
        {"NXCONFIG", "Scenario", "3"},                 // the first section of a name is read
        {"Nowhere", "Language", "dflt"},
        {"; settings of the game", "Language", "dflt"},
    };
    for (const entry& c : cases) EXPECT_EQ(value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // The default is trimmed at its end like a value from the file, and a null default reads as an
    // empty string.
    EXPECT_EQ(value("Nowhere", "x", "trailing   "), "trailing");
    EXPECT_EQ(value("Nowhere", "x", nullptr), "");
    char out[8];
    EXPECT_EQ(plat::get_private_profile_string("Tolvane's Marrowdale", "Language", "d", out, 8, "absent.ini"), 1u);
    EXPECT_STREQ(out, "d");
}

TEST_F(files_profile, values_longer_than_the_buffer_are_cut) {
    char out[6];
    // Six bytes hold five characters and the NUL, and the returned count leaves the NUL out.
    EXPECT_EQ(plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "", out, sizeof out,
                                               "Marrowdale.INI"),
              5u);
    EXPECT_STREQ(out, "Colon");
    char one[1] = {'#'};
    // A one-byte buffer has room for the NUL alone, so the result is 0 and the '#' is overwritten.
    EXPECT_EQ(plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "", one, 1, "Marrowdale.INI"), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "", nullptr, 6, "Marrowdale.INI"),
              0u);
}

TEST_F(files_profile, sections_and_keys_are_listed_with_a_double_nul_end) {
    char out[256];
    uint32_t n = plat::get_private_profile_string(nullptr, nullptr, "", out, sizeof out, "Marrowdale.INI");
    // The length is given because the literal holds NULs: 21 + 9 + 9 = 39, each name with its own
    // NUL. The count returned includes those but not the final extra NUL, hence n + 1 below. Both
    // spellings of the section are listed.
    const std::string sections("Tolvane's Marrowdale\0NXCONFIG\0nxconfig\0", 39);
    ASSERT_EQ(n, sections.size());
    EXPECT_EQ(std::string(out, n + 1), sections + '\0');

    // Asking for "nxconfig" lists the keys of "[NXCONFIG]", the first section that matches without
    // regard to case; the later section adds nothing.
    n = plat::get_private_profile_string("nxconfig", nullptr, "", out, sizeof out, "Marrowdale.INI");
    const std::string keys("Scenario\0Code\0Negative\0Junk\0Lead\0", 33);
    ASSERT_EQ(n, keys.size());
    EXPECT_EQ(std::string(out, n + 1), keys + '\0');

    char small[7];
    n = plat::get_private_profile_string("NXCONFIG", nullptr, "", small, sizeof small, "Marrowdale.INI");
    // A cut list still ends in two NULs, so 7 bytes leave 5 for text, and the name is cut in the
    // middle.
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(small, 7), std::string("Scena\0\0", 7));

    n = plat::get_private_profile_string("Nowhere", nullptr, "", out, sizeof out, "Marrowdale.INI");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(out[0], '\0');
}

TEST_F(files_profile, numbers_are_read_with_defaults_for_missing_or_empty_values) {
    struct entry {
        const char* section;
        const char* key;
        int32_t expected;
    };
    // The default of 77 stands in only for a missing or empty value. Text that is no number gives
    // 0, digits are read up to the first other character ("42x" is 42), and a sign may precede
    // hex: -0x1F is -31.
    const entry cases[] = {
        {"Tolvane's Marrowdale", "Master Volume", 2},
        {"NXCONFIG", "Negative", -12},
        {"NXCONFIG", "Code", -31},
        {"NXCONFIG", "Junk", 0},
        {"NXCONFIG", "Lead", 42},
        {"Tolvane's Marrowdale", "Empty", 77},
        {"Tolvane's Marrowdale", "Missing", 77},
    };
    for (const entry& c : cases)
        EXPECT_EQ(plat::get_private_profile_int(c.section, c.key, 77, "marrowdale.ini"), c.expected) << c.key;
    EXPECT_EQ(plat::get_private_profile_int("NXCONFIG", "Scenario", 5, "nothing.ini"), 5);
}

TEST_F(files_profile, edits_change_only_their_own_lines) {
    ASSERT_TRUE(plat::write_private_profile_string("tolvane's marrowdale", "MASTER VOLUME", "3", "Marrowdale.INI"));
    // This copy is carried through the whole test, and each step edits it as the file should have
    // changed, so the steps depend on their order.
    std::string expected = INI;
    // The line keeps the key as the file spells it.
    expected.replace(expected.find("Master Volume=2"), 15, "Master Volume=3");
    EXPECT_EQ(get("Marrowdale.INI"), expected);

    // A new key goes after the section's last entry, before the blank line.
    ASSERT_TRUE(plat::write_private_profile_string("Tolvane's Marrowdale", "TextOnTop", "1", "Marrowdale.INI"));
    // "language=9" and its CR LF take 12 bytes, so the new line is inserted right behind them and
    // nothing is replaced.
    expected.replace(expected.find("language=9\r\n") + 12, 0, "TextOnTop=1\r\n");
    EXPECT_EQ(get("Marrowdale.INI"), expected);

    ASSERT_TRUE(plat::write_private_profile_string("Tolvane's Marrowdale", "Quoted", nullptr, "Marrowdale.INI"));
    expected.erase(expected.find("Quoted="), std::strlen("Quoted=\"  spaced  \"\r\n"));
    EXPECT_EQ(get("Marrowdale.INI"), expected);

    // A null key removes the section from its header up to the next header, and only the first
    // section that matches.
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", nullptr, nullptr, "Marrowdale.INI"));
    expected.erase(expected.find("[NXCONFIG]"), expected.find("[nxconfig]") - expected.find("[NXCONFIG]"));
    EXPECT_EQ(get("Marrowdale.INI"), expected);
    EXPECT_EQ(value("NXCONFIG", "Scenario"), "7");  // the second spelling now comes first

    // A section not yet in the file is appended after a blank line.
    ASSERT_TRUE(plat::write_private_profile_string("New Section", "Key", "v", "Marrowdale.INI"));
    expected += "\r\n[New Section]\r\nKey=v\r\n";
    EXPECT_EQ(get("Marrowdale.INI"), expected);

    // Removing what is not there changes nothing.
    ASSERT_TRUE(plat::write_private_profile_string("Nowhere", nullptr, nullptr, "Marrowdale.INI"));
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "Nothing", nullptr, "Marrowdale.INI"));
    EXPECT_EQ(get("Marrowdale.INI"), expected);
}

TEST_F(files_profile, a_missing_file_is_created_and_lf_files_stay_lf) {
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "Scenario", "4", "new.ini"));
    // The second write must find new.ini under another case and extend it; the check for
    // "<missing>" shows that no second file appeared.
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "Difficulty", "2", "NEW.INI"));
    EXPECT_EQ(get("new.ini"), "[NXCONFIG]\r\nScenario=4\r\nDifficulty=2\r\n");
    EXPECT_EQ(get("NEW.INI"), "<missing>");

    put("unix.ini", "[a]\nx=1\n");
    ASSERT_TRUE(plat::write_private_profile_string("a", "y", "2", "unix.ini"));
    EXPECT_EQ(get("unix.ini"), "[a]\nx=1\ny=2\n");
    EXPECT_EQ(plat::get_private_profile_int("A", "Y", 0, "unix.ini"), 2);
}

// A line break, an "=" in a key or a "]" in a section name would make the line parse differently
// when read back. Null names and a missing folder fail as well, and the last check shows that no
// refused write touched the file.
TEST_F(files_profile, writes_that_would_break_the_file_are_refused) {
    const char* const file = "Marrowdale.INI";
    EXPECT_FALSE(plat::write_private_profile_string("NXCONFIG", "Key", "two\r\nlines", file));
    EXPECT_FALSE(plat::write_private_profile_string("NXCONFIG", "K=ey", "v", file));
    EXPECT_FALSE(plat::write_private_profile_string("NX]", "Key", "v", file));
    EXPECT_FALSE(plat::write_private_profile_string("Sec\ntion", "Key", "v", file));
    EXPECT_FALSE(plat::write_private_profile_string(nullptr, "Key", "v", file));
    EXPECT_FALSE(plat::write_private_profile_string("NXCONFIG", "Key", "v", nullptr));
    EXPECT_FALSE(plat::write_private_profile_string("NXCONFIG", "Key", "v", "no\\folder\\x.ini"));
    EXPECT_EQ(get(file), INI);
}

TEST_F(files_profile, numbers_out_of_range_are_clamped_not_wrapped) {
    put("n.ini",
        "[n]\r\nhuge=99999999999\r\nneg=-99999999999\r\nmax=2147483647\r\nover=2147483648\r\n"
        "min=-2147483648\r\nunder=-2147483649\r\nmarker=0x80000000\r\nwide=0x123456789\r\n");
    struct entry {
        const char* key;
        int32_t expected;
    };
    // Decimals stop at the int32_t limits. Hex is taken as a 32-bit pattern, so 0x80000000 is
    // INT32_MIN; 0x123456789 gives -1, all bits set, where merely dropping the high digits would
    // give 0x23456789.
    const entry cases[] = {
        {"huge", INT32_MAX}, {"neg", INT32_MIN},  {"max", INT32_MAX},
        {"over", INT32_MAX}, {"min", INT32_MIN},  {"under", INT32_MIN},
        {"marker", INT32_MIN}, {"wide", -1},
    };
    for (const entry& c : cases) EXPECT_EQ(plat::get_private_profile_int("n", c.key, 5, "n.ini"), c.expected) << c.key;
}

TEST_F(files_profile, a_line_without_an_equals_sign_is_no_key) {
    put("k.ini", "[s]\r\nbare\r\nreal=1\r\n");
    EXPECT_EQ(plat::get_private_profile_int("s", "bare", 9, "k.ini"), 9);
    char out[64];
    EXPECT_EQ(plat::get_private_profile_string("s", "bare", "dflt", out, sizeof out, "k.ini"), 4u);
    EXPECT_STREQ(out, "dflt");
    const uint32_t n = plat::get_private_profile_string("s", nullptr, "", out, sizeof out, "k.ini");
    // Only "real" is listed: four letters, its NUL and the closing NUL make 6 bytes, of which n
    // counts 5.
    EXPECT_EQ(std::string(out, n + 1), std::string("real\0\0", 6));
    // Writing the key adds a real entry beside the bare line.
    ASSERT_TRUE(plat::write_private_profile_string("s", "bare", "2", "k.ini"));
    EXPECT_EQ(plat::get_private_profile_int("s", "bare", 9, "k.ini"), 2);
}

TEST_F(files_profile, keys_that_could_never_be_read_back_are_refused) {
    const char* const file = "Marrowdale.INI";
    // A line starting with ";" would read as a comment and one starting with "[" as a header,
    // leading blanks or not, and a blank key names nothing.
    for (const char* key : {";k", "  ;k", "[k]", "[k", "", "   ", "\t"})
        EXPECT_FALSE(plat::write_private_profile_string("NXCONFIG", key, "v", file)) << '"' << key << '"';
    EXPECT_EQ(get(file), INI);
    // A ";" further on in the key is harmless, since only the start of the line decides.
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "k;", "v", file));
    EXPECT_EQ(value("NXCONFIG", "k;"), "v");
}

}  // namespace
