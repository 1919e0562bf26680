/** @file scenario_list_test.cpp Which scenario files the offer lists, in which order, under which titles. */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "plugin/plugin_fixture.h"
#include "plugin/plugin_state.h"

namespace {

namespace fs = std::filesystem;

// Gives a test an empty folder of its own and makes it the current directory, because the code
// under test is called with bare file names or with no path at all.
struct folder_scope {
    fs::path root;
    folder_scope() {
        char pattern[] = "/tmp/nxmarro_scenarios_XXXXXX";
        root = mkdtemp(pattern);
        fs::current_path(root);
    }
    ~folder_scope() {
        // The process leaves the folder before it is removed, so that later tests do not run in a
        // deleted directory.
        fs::current_path(MARRO_BINARY_DIR);
        fs::remove_all(root);
    }
    void write(const char* name, const std::string& text) const { std::ofstream(root / name, std::ios::binary) << text; }
};

TEST(scenario_titles, first_line_that_is_no_remark) {
    struct case_t {
        const char* text;
        int32_t found;
        const char* title;
    };
    const std::string long_line(100, 'T');
    // Lines that are empty or start with an asterisk, a space or a tab are passed over. In the
    // third case two empty lines and the tabbed one are skipped, and the title comes back without
    // its carriage return.
    const case_t cases[] = {
        {"Plain title\nsecond\n", 1, "Plain title"},
        {"* remark\n indented line\nThird\n", 1, "Third"},
        {"\n\n\tTabbed\r\nAfter blanks\r\n", 1, "After blanks"},
        {"* only remarks\n  indented\n", 0, ""},
        {"", 0, ""},
    };
    folder_scope folder;
    for (const case_t& c : cases) {
        folder.write("t.scn", c.text);
        char title[64] = "unchanged";
        EXPECT_EQ(read_scenario_title("t.scn", title), c.found) << c.text;
        if (c.found) {
            EXPECT_STREQ(title, c.title);
        }
    }
    folder.write("long.scn", long_line + "\n");
    char title[64] = {};
    ASSERT_EQ(read_scenario_title("long.scn", title), 1);
    // A title of 100 letters is cut to 63, which leaves the last of the 64 bytes for the
    // terminator.
    EXPECT_EQ(std::string(title), std::string(63, 'T'));
    EXPECT_EQ(read_scenario_title("missing.scn", title), 0);
}

TEST(scenario_list_order, display_order_then_the_rest_untitled_left_out_rebuilt_without_duplicates) {
    folder_scope folder;
    folder.write("marro02.scn", "Two\n");
    folder.write("marro00.scn", "Zero\n");
    folder.write("marro30.scn", "Thirty\n");
    folder.write("marro05.scn", "* no title\n");
    folder.write("marro21.scn", "Twenty-one\n");
    folder.write("marro90.scn", "Beyond the range\n");
    // The second pass builds over a filled list, so entries that were appended instead of replaced
    // would show up twice.
    for (int pass = 0; pass < 2; ++pass) {
        build_scenario_list();
        std::vector<std::pair<int32_t, std::string>> listed;
        scenario_list.first();
        for (int i = 0; i < scenario_list.count(); ++i, scenario_list.next())
            listed.emplace_back(scenario_list.current_key(), scenario_list.current_text());
        const std::vector<std::pair<int32_t, std::string>> expected = {
            {0, "Zero"}, {2, "Two"}, {21, "Twenty-one"}, {30, "Thirty"}};
        EXPECT_EQ(listed, expected) << "pass " << pass;
    }
    EXPECT_STREQ(scenario_title(21), "Twenty-one");
    EXPECT_EQ(scenario_title(5), nullptr);
    // The list outlives this test, so it is emptied for whatever runs next in the process.
    scenario_list.clear();
}

TEST(scenario_list_order, every_number_is_offered_once) {
    std::vector<int> seen(SCENARIO_COUNT, 0);
    // The checked at() throws on a number outside the range instead of writing past the counters.
    for (uint8_t n : scenario_display_order) ++seen.at(n);
    // Numbers from 23 up are counted here without the array, so it must hold each of 0 to 22
    // exactly once; a 23 in it would be counted twice.
    for (int n = 23; n < SCENARIO_COUNT; ++n) ++seen[n];
    for (int n = 0; n < SCENARIO_COUNT; ++n) EXPECT_EQ(seen[n], 1) << n;
}

}  // namespace
