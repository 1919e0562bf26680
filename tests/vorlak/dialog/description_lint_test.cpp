/** @file description_lint_test.cpp Every dialog description in the data texts parses, and the three languages agree on kind, entries, fields and buttons. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vorlak/core/language.h"
#include "vorlak/dialog/text_dialog.h"

using namespace vorlak;

namespace {

// Sections that carry at least one dialog key line are descriptions.
std::vector<std::string> descriptions_in(const std::filesystem::path& file) {
    // A file that cannot be opened yields no lines and so an empty list, which then differs from
    // any English file that has descriptions.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    std::string line, section;
    bool marked = false;
    // A section is only known to be a description once its lines have been read, so its name is
    // stored when it ends.
    auto close = [&] {
        if (!section.empty() && marked) out.push_back(section);
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A header is a single '@' and a name without '='. Bare control lines must be excluded or
        // they would split their own section; "@listbox" is matched by prefix, so text may follow
        // it. "@END" counts as a header too, but is dropped if no key line follows.
        if (line.size() > 1 && line[0] == '@' && line[1] != '@' && line.find('=') == std::string::npos &&
            line != "@editbox" && line != "@itemlist" && line != "@checkbox" && line.rfind("@listbox", 0) != 0 &&
            line != "@text") {
            close();
            section = line.substr(1);
            marked = false;
            continue;
        }
        for (const char* key : {"@title=", "@button=", "@editbox", "@listbox", "@checkbox", "@itemlist"})
            if (line.rfind(key, 0) == 0) marked = true;
    }
    // No header follows the last section, so it is closed here.
    close();
    return out;
}

// Holds counts and kind but no wording, since the texts differ between languages.
struct shape {
    int32_t kind;
    size_t entries, fields, buttons;
    bool operator==(const shape&) const = default;
};

TEST(description_lint, all_descriptions_parse_and_the_languages_agree) {
    const std::filesystem::path data = std::filesystem::path(MARRO_SOURCE_DIR) / "data";
    const auto old = std::filesystem::current_path();
    // The dialogs are loaded by bare file name, so the data folder must be the current one.
    std::filesystem::current_path(data);
    int32_t checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(data)) {
        if (e.path().extension() != ".TXT") continue;
        const std::string stem = e.path().stem().string();
        const std::vector<std::string> english = descriptions_in(e.path());
        for (const char* ext : {".FRE", ".GER"}) {
            const auto other = descriptions_in(data / (stem + ext));
            // Compared as sets, so the order of sections may differ between languages.
            EXPECT_EQ(std::set<std::string>(english.begin(), english.end()),
                      std::set<std::string>(other.begin(), other.end()))
                << stem << ext << " describes other dialogs";
        }
        for (const std::string& section : english) {
            std::map<std::string, shape> shapes;
            for (const char* ext : {".TXT", ".FRE", ".GER"}) {
                text_dialog d;
                const std::string name = stem + ext;
                // Stops the test, because the shape of a dialog that failed to load would mean
                // nothing.
                ASSERT_EQ(d.load(name.c_str(), section.c_str(), 0), OK) << name << " @" << section;
                shapes[ext] = {d.kind(), d.entries().size(), d.fields().size(), d.buttons().size()};
                if (d.kind() == DIALOG_KIND_EDITBOX) {
                    EXPECT_FALSE(d.fields().empty()) << name << " @" << section << " is an edit dialog without fields";
                }
            }
            EXPECT_EQ(shapes[".TXT"], shapes[".FRE"]) << stem << " @" << section;
            EXPECT_EQ(shapes[".TXT"], shapes[".GER"]) << stem << " @" << section;
            ++checked;
        }
    }
    std::filesystem::current_path(old);
    // Without this, a folder with no descriptions would pass with nothing compared.
    EXPECT_GT(checked, 0) << "no descriptions found under " << data;
}

}  // namespace
