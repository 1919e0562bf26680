/** @file lesson_words_test.cpp The lessons name an order by the words the bugle calls menu gives it, in each language: a player told to press "Pas de course" finds that name on the menu. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "texts/file_lines.h"

namespace lesson_words_test {

namespace fs = std::filesystem;

using texts_check::file_lines;

const char* const EXTENSIONS[3] = {".TXT", ".FRE", ".GER"};

/// The lines of one "@NAME" section of a text file (its look lines "@x=..." left in).
std::vector<std::string> section_lines(const fs::path& path, const std::string& name) {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& line : file_lines(path)) {
        if (!line.empty() && line[0] == '@' && line.find('=') == std::string::npos) {
            inside = line == "@" + name;
            continue;
        }
        if (inside) out.push_back(line);
    }
    return out;
}

/// Item n of the bugle calls menu ("^7 Double quick" gives "Double quick").
std::string bugle_call(const char* extension, int n) {
    const std::string mark = "^" + std::to_string(n) + " ";
    for (const std::string& line : section_lines(fs::path(MARRO_SOURCE_DIR) / "data" / (std::string("menu") + extension), "BUGLECALLS"))
        if (line.rfind(mark, 0) == 0) return line.substr(mark.size());
    return "";
}

TEST(LessonWords, OrdersAreNamedAsTheBugleMenuNamesThem) {
    const struct { const char* lesson; const char* section; int call; } uses[] = {
        {"tutor00", "HOWTOMOVE", 7},   {"tutor00", "NOTSETOUT", 7},  {"tutor00", "NOTACROSS", 7},
        {"tutor01", "HOWTOADVANCE", 2}, {"tutor01", "NOTMOVED", 2}, {"tutor01", "OUTOFRANGE", 2},
    };
    for (const char* ext : EXTENSIONS) {
        for (const auto& u : uses) {
            const std::string call = bugle_call(ext, u.call);
            ASSERT_FALSE(call.empty()) << "menu" << ext << " has no bugle call " << u.call;
            std::string text;
            for (const std::string& line : section_lines(fs::path(MARRO_SOURCE_DIR) / "data" / (std::string(u.lesson) + ext), u.section))
                if (line.empty() || line[0] != '@') text += line + " ";
            ASSERT_FALSE(text.empty()) << u.lesson << ext << " has no popup " << u.section;
            EXPECT_NE(text.find(call), std::string::npos)
                << u.lesson << ext << " " << u.section << " does not name the order \"" << call << "\": " << text;
        }
    }
}

}  // namespace lesson_words_test
