/** @file files_profile_rewrite_test.cpp A settings line the game rewrites reads back exactly as written, through the reader of its key, and keeps its indent, key, blanks around "=" and line end. */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "files_temp_dir.h"
#include "plat/profile.h"

namespace files_profile_rewrite_test {

constexpr const char* FILE_NAME = "Marrowdale.INI";
constexpr const char* SECTION = "Tolvane's Marrowdale";

/// The lines around the rewritten one, which no write may touch.
const std::string HEAD = "; mine\r\n[Tolvane's Marrowdale]\r\n  Net Session = Ford ; kept\r\n";
const std::string FOOT_LINE = "Windowed Mode=1\t; after";

class files_profile_rewrite : public temp_dir_test {
protected:
    static std::string text(const char* key) {
        char out[256];
        plat::get_private_profile_string(SECTION, key, "<none>", out, sizeof out, FILE_NAME);
        return out;
    }
    /// The key of `line` written by `write` (twice: what was written and read is written
    /// again) with the line at the file's end and before another, under each line end: the
    /// line becomes `written` and every other byte stays; `read_back` checks the value.
    static void expect_rewrite(const char* line, const char* written, const std::function<bool(const char*)>& write,
                               const std::function<void(const char*)>& read_back) {
        const std::string key(line, std::string(line).find('='));
        for (const char* end : {"\r\n", "\n", "\r", ""}) {
            SCOPED_TRACE("end of " + std::to_string(std::string(end).size()) + " bytes");
            // With an end the line stands before another; without one it is the file's last.
            const std::string foot = *end ? FOOT_LINE + end : "";
            put(FILE_NAME, HEAD + line + end + foot);
            ASSERT_TRUE(write(key.c_str()));
            EXPECT_EQ(get(FILE_NAME), HEAD + written + end + foot);
            read_back(key.c_str());
            ASSERT_TRUE(write(key.c_str()));
            EXPECT_EQ(get(FILE_NAME), HEAD + written + end + foot);
        }
    }
};

struct text_case {
    const char* line;   ///< the key's line as the file holds it
    const char* value;  ///< what the game writes
    const char* written;
};

// A text key's reader takes the whole rest of the line as its value, so a text value ends the
// line: a tail of the old line kept after it would come back as part of the name, and grow
// with every write of what was read.
TEST_F(files_profile_rewrite, a_text_value_reads_back_as_written_and_leaves_nothing_of_the_old_line) {
    const text_case cases[] = {
        {"Net Name=Bob ; me", "Bob ; me", "Net Name=Bob ; me"},  // taken as offered: unchanged
        {"Net Name=Bob ; me", "Alice", "Net Name=Alice"},
        {"  net name = Bob # me", "Alice", "  net name = Alice"},
        {"\tNet Name\t=\tBob\t;\tme\t", "Alice", "\tNet Name\t=\tAlice"},
        {"Net Name = Bob   ", "Alice", "Net Name = Alice"},
        {"Net Name=", "Bob ; me", "Net Name=Bob ; me"},
        {"Net Name = ; set by the game", "Alice", "Net Name = Alice"},
        {"Net Name=Bob ; me", "123", "Net Name=123"},  // a text of digits is still a text
        {"Net Name=Bob ; me", "Al\t# ice", "Net Name=Al\t# ice"},
        {"Net Name=Bob ; me", "", "Net Name="},
        // What the reader would trim or unquote is written between quotes, which it takes away.
        {"Net Name=Bob", "  Alice\t", "Net Name=\"  Alice\t\""},
        {"Net Name=Bob", "\"Alice\"", "Net Name=\"\"Alice\"\""},
        {"Net Name=Bob", "'A'", "Net Name=\"'A'\""},
        {"Net Name=Bob", "\"Alice", "Net Name=\"Alice"},
        {"Latest Save=.\\old ; last week", ".\\monday ; 2", "Latest Save=.\\monday ; 2"},
        {"LATEST SAVE = C:\\games;old", "b", "LATEST SAVE = b"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " <- " + c.value);
        std::string value = c.value;
        expect_rewrite(
            c.line, c.written,
            [&](const char* key) { return plat::write_private_profile_string(SECTION, key, value.c_str(), FILE_NAME); },
            [&](const char* key) {
                // What is read is what the next write takes.
                value = text(key);
                EXPECT_EQ(value, c.value);
                EXPECT_EQ(text("Net Session"), "Ford ; kept");
            });
    }
    // A new key and a new section take the same form.
    put(FILE_NAME, HEAD);
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Net Name", " Bo ", FILE_NAME));
    ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "SCENARIO NAME", "'Ford'", FILE_NAME));
    EXPECT_EQ(get(FILE_NAME), HEAD + "Net Name=\" Bo \"\r\n\r\n[NXCONFIG]\r\nSCENARIO NAME=\"'Ford'\"\r\n");
    EXPECT_EQ(text("Net Name"), " Bo ");
}

struct number_case {
    const char* line;
    int32_t value;
    const char* written;
};

// A number's reader stops at the first blank: a comment after the old number stays, as an
// editor wrote it, and the line still reads the number alone.
TEST_F(files_profile_rewrite, a_number_reads_back_as_written_and_keeps_a_comment_after_it) {
    const number_case cases[] = {
        {"  interface pref. = 1 ; mine", INT32_MIN, "  interface pref. = -2147483648 ; mine"},
        {"Interface Pref.=1", 7, "Interface Pref.=7"},
        {"\tINTERFACE PREF.\t=\t1\t;\tkept", 7, "\tINTERFACE PREF.\t=\t7\t;\tkept"},
        {"Interface Pref. = 12   ", 7, "Interface Pref. = 7   "},
        {"Interface Pref.=", 7, "Interface Pref.=7"},
        {"Interface Pref. = ; set by the game", 7, "Interface Pref. = 7 ; set by the game"},
        {"Interface Pref.=1;2 ; two", 7, "Interface Pref.=7 ; two"},
        {"Interface Pref.=C:\\games;old", 7, "Interface Pref.=7"},
        {"Interface Pref.=a=b ;c", 7, "Interface Pref.=7 ;c"},
        {"Master Volume=2 # loud", 3, "Master Volume=3"},  // only ";" begins a comment
        {"Master Volume = 2\t\t; loud", 0, "Master Volume = 0\t\t; loud"},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.line);
        expect_rewrite(
            c.line, c.written, [&](const char* key) { return plat::write_private_profile_int(SECTION, key, c.value, FILE_NAME); },
            [&](const char* key) { EXPECT_EQ(plat::get_private_profile_int(SECTION, key, 99, FILE_NAME), c.value); });
    }
    EXPECT_FALSE(plat::write_private_profile_int(SECTION, nullptr, 1, FILE_NAME));
}

// The trial of a write finds out what the write itself would do, each entry by its own road: in
// a file at its size bound a longer number beside its kept comment no longer fits, the same
// digits as a text, which drop the comment, do.
TEST_F(files_profile_rewrite, a_trial_takes_each_entry_by_its_own_road) {
    const std::string head = "[Tolvane's Marrowdale]\r\nMaster Volume=2 ; mine\r\n;";
    const std::string full = head + std::string(plat::PROFILE_MAX_BYTES - head.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(full.size(), plat::PROFILE_MAX_BYTES);
    put(FILE_NAME, full);
    const plat::profile_entry number[] = {{"Master Volume", "30", true}};
    const plat::profile_entry text[] = {{"Master Volume", "30"}};
    errno = 0;
    EXPECT_FALSE(plat::private_profile_writable(FILE_NAME, SECTION, number, 1));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(plat::write_private_profile_int(SECTION, "Master Volume", 30, FILE_NAME));
    EXPECT_TRUE(plat::private_profile_writable(FILE_NAME, SECTION, text, 1));
    EXPECT_EQ(get(FILE_NAME), full);
    ASSERT_TRUE(plat::write_private_profile_string(SECTION, "Master Volume", "30", FILE_NAME));
    EXPECT_EQ(plat::get_private_profile_int(SECTION, "Master Volume", 99, FILE_NAME), 30);
}

}  // namespace files_profile_rewrite_test
