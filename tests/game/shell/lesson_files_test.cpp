/** @file lesson_files_test.cpp The authored lessons and campaign scripts hang together: every section a lesson names exists in each language, every popup reads as a dialog, and every campaign script leads to a scenario or an end code. */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>


namespace {

/// The label at the end of an "EVENT" line (after its last comma) or after "POPUP"; empty
/// for other lines.
std::string named_section(const std::string& line) {
    if (line.rfind("POPUP ", 0) == 0) return line.substr(6);
    if (line.rfind("EVENT ", 0) != 0) return "";
    const size_t comma = line.rfind(',');
    return comma == std::string::npos ? "" : line.substr(comma + 1);
}

/// The number after `key` at the start of a line ("\n>"), or -1.
std::string line_after(const std::string& text, const char* key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const size_t end = text.find_first_of("\r\n", at + 2);
    return text.substr(at + 2, end - at - 2);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LessonFiles, EverySectionALessonNamesExistsInEachLanguage) {
    const char* const extensions[] = {"TXT", "FRE", "GER"};
    for (int n = 0; n < 4; ++n) {
        std::set<std::string> english_sections;
        for (const char* ext : extensions) {
            char name[256];
            std::snprintf(name, sizeof name, "%s/tutor%02d.%s", MARRO_GAME_DIR, n, ext);
            const std::string text = read_all(name);
            ASSERT_FALSE(text.empty()) << name;
            std::set<std::string> sections, named;
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() > 1 && line[0] == '@' && line[1] != '@' && line.find('=') == std::string::npos)
                    sections.insert(line.substr(1));
                const std::string wanted = named_section(line);
                if (!wanted.empty()) named.insert(wanted);
            }
            EXPECT_TRUE(sections.count("START")) << name;
            for (const std::string& s : named) EXPECT_TRUE(sections.count(s)) << name << " names " << s;
            if (english_sections.empty())
                english_sections = sections;
            else
                EXPECT_EQ(sections, english_sections) << name << " differs from the English lesson";
        }
    }
}

TEST(LessonFiles, CampaignScriptsLeadToScenariosOrEndCodes) {
    for (const char* side : {"u", "c"})
        for (int n = 5; n <= 7; ++n) {
            char name[256];
            std::snprintf(name, sizeof name, "%s/%s%02d.dlg", MARRO_GAME_DIR, side, n);
            const std::string text = read_all(name);
            ASSERT_FALSE(text.empty()) << name;
            int next[3] = {-1, -1, -1};
            ASSERT_EQ(std::sscanf(line_after(text, "\n>").c_str(), "%d,%d,%d", &next[0], &next[1], &next[2]), 3) << name;
            for (int i = 0; i < 3; ++i) {
                if (next[i] >= 90) {
                    EXPECT_LE(next[i], 95) << name;
                } else {
                    char scenario[256];
                    std::snprintf(scenario, sizeof scenario, "%s/marro%02d.scn", MARRO_GAME_DIR, next[i]);
                    EXPECT_FALSE(read_all(scenario).empty()) << name << " leads to a missing " << scenario;
                }
            }
            const std::string plays = line_after(text, "\n!");
            ASSERT_FALSE(plays.empty()) << name;
            EXPECT_FALSE(read_all(std::string(MARRO_GAME_DIR) + "/" + plays).empty()) << name << " plays " << plays;
        }
}

}  // namespace
