/** @file english_left_test.cpp No English left in the French and German texts: each entry of a .FRE or .GER file reads otherwise than its English one, unless it holds only names, numbers and the words the three languages share; and the names the briefings' maps write are names. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "texts/file_lines.h"

namespace english_left_test {

namespace fs = std::filesystem;

using texts_check::file_lines;

/// The words of a text: runs of letters (with the apostrophe inside a name), lower case;
/// placeholders ("%STR0") are no words.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    bool placeholder = false;
    for (const char ch : text + " ") {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '%') placeholder = true;
        if (placeholder) {
            placeholder = std::isalnum(c) || c == '%';
            continue;
        }
        if (std::isalpha(c) || c >= 0xC0 || (c == '\'' && !w.empty())) {
            w += static_cast<char>(std::tolower(c));
            continue;
        }
        while (!w.empty() && w.back() == '\'') w.pop_back();
        if (!w.empty()) words.push_back(w);
        w.clear();
    }
    return words;
}

/// A text file's entries by section ("@NAME" lines; "" before the first), comments and the
/// lines that only set a popup's look left out, each section's lines in their order.
std::map<std::string, std::vector<std::string>> entries(const fs::path& path) {
    std::map<std::string, std::vector<std::string>> out;
    std::string section;
    // A lesson's script: its comments (";") and its commands (capitals only) are never shown.
    const bool lesson = path.filename().string().rfind("tutor", 0) == 0;
    for (const std::string& line : file_lines(path)) {
        if (line.empty() || line[0] == '*') continue;
        if (lesson && (line[0] == ';' || std::none_of(line.begin(), line.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); })))
            continue;
        if (line[0] == '@') {
            if (line.find('=') != std::string::npos || line == "@checkbox") continue;
            section = line.substr(1);
            continue;
        }
        out[section].push_back(line);
    }
    return out;
}

/// The words a French or German entry may share with the English one: the names of the
/// battlefield's places, of the armies' officers and regiments, the game's own name, and
/// the few words the three languages write alike.
std::set<std::string> shared_words() {
    std::set<std::string> words = {
        // The game's and the library's names, and the battlefield's stream.
        "tolvane's", "marrowdale", "vorlak", "marrow", "run",
        // Words French or German write as English does.
        "options", "pause", "interface", "formations", "terrain", "zoom", "code", "brigade", "brigades", "batteries",
        "general", "veteran", "elite", "status", "information", "name", "normal", "april", "august", "september",
        "november"};
    auto add_all = [&](const std::string& text) {
        for (const std::string& w : words_of(text)) words.insert(w);
    };
    for (const std::string& line : file_lines(fs::path(MARRO_GAME_DIR) / "names.txt")) {
        // A name's line: its code (a capital, a digit or a blank) and the name.
        if (line.size() > 3 && std::isupper(static_cast<unsigned char>(line[0])) && (line[1] == ' ' || std::isdigit(static_cast<unsigned char>(line[1]))))
            add_all(line.substr(2));
    }
    // The army commanders' names the game gives each side.
    const auto menu = entries(fs::path(MARRO_SOURCE_DIR) / "data" / "menu.TXT");
    if (const auto it = menu.find("ARMYCOMMANDERS"); it != menu.end())
        for (const std::string& name : it->second) add_all(name);
    for (const char* file : {"obu.txt", "obc.txt"})
        for (const std::string& line : file_lines(fs::path(MARRO_GAME_DIR) / file)) {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
            if (!line.empty() && line[0] != '*' && fields.size() >= 4) add_all(fields[3]);
        }
    return words;
}

/// True when an English entry left as it is would show English: it has a word of at least
/// three letters that no language shares.
bool shows_english(const std::string& line, const std::set<std::string>& shared) {
    for (const std::string& w : words_of(line))
        if (w.size() >= 3 && !shared.count(w)) return true;
    return false;
}

TEST(english_left, french_and_german_entries_differ_from_the_english) {
    const std::set<std::string> shared = shared_words();
    ASSERT_GT(shared.size(), 100u) << "the names of places and officers were not read";
    int compared = 0;
    for (const auto& e : fs::directory_iterator(fs::path(MARRO_SOURCE_DIR) / "data")) {
        if (e.path().extension() != ".TXT") continue;
        const auto english = entries(e.path());
        for (const char* ext : {".FRE", ".GER"}) {
            fs::path other = e.path();
            other.replace_extension(ext);
            ASSERT_TRUE(fs::exists(other)) << other;
            const auto translated = entries(other);
            for (const auto& [section, lines] : english) {
                const auto it = translated.find(section);
                if (it == translated.end()) continue;  // a section of its own is checked by the readers' tests
                const size_t n = std::min(lines.size(), it->second.size());
                for (size_t i = 0; i < n; ++i) {
                    ++compared;
                    EXPECT_FALSE(lines[i] == it->second[i] && shows_english(lines[i], shared))
                        << other.filename().string() << " @" << section << " line " << i + 1 << " is still English: \""
                        << lines[i] << "\"";
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST(english_left, the_briefing_maps_write_names) {
    // The briefings are one script for every language: the names their maps write beside
    // the markers are names of places and of officers, which read alike in every language,
    // not words such as "Rebels" or "Our column".
    const std::set<std::string> shared = shared_words();
    int markers = 0;
    for (const auto& e : fs::directory_iterator(fs::path(MARRO_SOURCE_DIR) / "data")) {
        if (e.path().extension() != ".dlg") continue;
        for (const std::string& line : file_lines(e.path())) {
            if (line.size() < 3 || line[0] != '@' || (line[1] != 'A' && line[1] != 'a')) continue;
            std::string name = line.substr(2, line.find(',') - 2);
            name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
            if (!name.empty() && name[0] == '.') continue;  // a marker without a written name
            ++markers;
            EXPECT_FALSE(shows_english(name, shared)) << e.path().filename().string() << ": the map writes \"" << name << "\"";
        }
    }
    EXPECT_GT(markers, 20);
}

}  // namespace english_left_test
