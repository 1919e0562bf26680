/** @file battle_texts_test.cpp Every label and text entry the battle screen reads exists, with words, in English, French and German. */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/battle_text.h"
#include "game/model/order_of_battle.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_file.h"

namespace fs = std::filesystem;

namespace {

// The entries of "menu" the battle reads: its menus, the reserve prompts, the place and
// arrival announcements, the spotted officer and the two army commanders.
const char* const MENU_ENTRIES[] = {
    "GAME", "GAMESPEED", "MAPTEXT", "ZOOMBATTLE", "ZOOMANALYSIS", "REPORTS", "INFO", "WHEREIS", "BUGLECALLS",
    "RESERVES1", "RESERVES2", "RESERVES3", "RESERVES4", "RESERVESDEFAULT", "UNIONCAPTURE", "CONFEDCAPTURE",
    "UNIONAPPROACH", "CONFEDAPPROACH", "ARRIVINGBATTERY", "ARRIVINGBRIGADE", "ARRIVINGGENERAL", "AVAILABLEBATTERY",
    "AVAILABLEBRIGADE", "AVAILABLEGENERAL", "ACTIVATEDBATTERY", "ACTIVATEDBRIGADE", "ENEMYOFFICERSPOTTED", "ARMYCOMMANDERS",
};
const char* const HELP_PAGES[] = {"iface", "form", "morl", "terr", "vic", "short"};
// Indexed by the language number that the tests take as their parameter: 0 English, 1 French, 2
// German.
constexpr const char* TEXT_EXTENSIONS[3] = {".TXT", ".FRE", ".GER"};

// Loads the labels of one language for each test; the parameter is the language number.
class battle_texts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(MARRO_GAME_DIR);
        // The language must be chosen before the labels are loaded, as it decides which ones are
        // read. The table also needs its room reserved first.
        vorlak::set_language(GetParam());
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    // Labels, language and directory belong to the whole process, so each is put back for the
    // tests that follow.
    void TearDown() override {
        vorlak::clear_labels();
        vorlak::global_label_table().release();
        vorlak::set_language(0);
        fs::current_path(old_);
    }
    fs::path old_;
};

TEST_P(battle_texts, MenuEntriesHaveWords) {
    for (const char* key : MENU_ENTRIES) {
        // Emptied before each key, so that words left by the previous entry cannot pass for this
        // one's.
        text_buffer[0] = '\0';
        EXPECT_EQ(load_text("menu", key, 0), 0) << key;
        EXPECT_GT(std::strlen(text_buffer), 2u) << key;
    }
    // The menus offer as many entries as the battle input acts on.
    struct menu_size {
        const char* key;
        int items;
    };
    const menu_size sizes[] = {{"GAME", 10}, {"GAMESPEED", 4}, {"MAPTEXT", 3}, {"ZOOMBATTLE", 6}, {"ZOOMANALYSIS", 4},
                               {"REPORTS", 6}, {"INFO", 6}, {"BUGLECALLS", 7}};
    for (const menu_size& m : sizes) {
        ASSERT_EQ(load_text("menu", m.key, 0), 0);
        int items = 0;
        // Steps from line to line until no newline is left. A line counts as a menu item if it
        // begins with a space or an underscore, so "Speed\n Slow\n_Fast" has two items and its
        // title is not counted.
        for (const char* line = text_buffer; line; line = std::strchr(line, '\n') ? std::strchr(line, '\n') + 1 : nullptr)
            items += line[0] == ' ' || line[0] == '_';
        EXPECT_EQ(items, m.items) << m.key;
    }
}

TEST_P(battle_texts, TipsAndRightClickHelpExist) {
    // Both limits are inclusive: 39 sections from TIP0 to TIP38 here, and 17 in the loop below.
    // Each section is closed before the next one is opened.
    for (int n = 0; n <= 38; ++n) {
        const std::string tip = "TIP" + std::to_string(n);
        EXPECT_EQ(vorlak::open_text_section("rclick", tip.c_str()), 0) << "rclick " << tip;
        vorlak::close_text_file();
    }
    for (int n = 0; n <= 16; ++n) {
        const std::string tip = "TIP" + std::to_string(n);
        EXPECT_EQ(vorlak::open_text_section("tips", tip.c_str()), 0) << "tips " << tip;
        vorlak::close_text_file();
    }
}

TEST_P(battle_texts, HelpPagesExist) {
    for (const char* page : HELP_PAGES) {
        const fs::path file = fs::path(MARRO_GAME_DIR) / (std::string(page) + TEXT_EXTENSIONS[GetParam()]);
        // An assertion, because file_size throws if the file does not exist.
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_GT(fs::file_size(file), 40u) << file;
    }
}

TEST_P(battle_texts, LabelsOfTheBattleScreenHaveWords) {
    // 2 and 3 name a battery and a commander; 4-17 the clock and the months, 18-21 the day
    // suffixes (read by English dates only); 252-258 the menus.
    std::vector<int> labels = {2, 3};
    // The upper limit depends on the language: English checks labels 4 to 21, the other two stop
    // at 17.
    for (int n = 4; n <= (GetParam() == 0 ? 21 : 17); ++n) labels.push_back(n);
    for (int n = 252; n <= 258; ++n) labels.push_back(n);
    for (int n : labels) {
        const char* t = vorlak::label_text(n);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(std::strlen(t), 0u) << "label " << n;
        // Compared by its text, since a label that is NIL_LABEL need not be empty and could get
        // past the length check.
        EXPECT_STRNE(t, vorlak::NIL_LABEL) << "label " << n;
    }
}

/// Times `word` stands in `text`, whatever the case of either.
int count_without_case(const std::string& text, const std::string& word) {
    std::string t = text, w = word;
    // The cast to unsigned char is needed for accented letters, whose bytes may be negative as
    // char, a value tolower does not accept.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int n = 0;
    // The search goes on one character after each match, so overlapping matches count too.
    for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) ++n;
    return n;
}

TEST_P(battle_texts, EveryBatteryOfOurArmiesIsNamedOnceWhenItArrivesOrIsReleased) {
    // Our batteries carry the word in their names ("Battery Lisle"): the announcements name
    // the battery by its name alone, in every language ("batter" covers "battery", "batterie"
    // and "Batterie").
    const char* const keys[] = {"ARRIVINGBATTERY", "AVAILABLEBATTERY", "ACTIVATEDBATTERY"};
    // Counted so that the test cannot pass by finding no batteries at all.
    int batteries = 0;
    for (const char* file : {UNION_OOB_FILE, CONFEDERATE_OOB_FILE}) {
        std::vector<oob_record> army;
        ASSERT_EQ(load_oob(file, army), vorlak::OK) << file;
        for (const oob_record& r : army) {
            // Records with a negative id are skipped, and of the rest only kind 2 is taken as a
            // battery.
            if (r.id < 0 || r.kind != 2) continue;
            ++batteries;
            const std::string name = r.name;
            // The word may occur in the announcement only as often as in the name. "Battery Lisle"
            // has it once, so a text that put its own "battery" in front of the name would reach
            // two and fail.
            const int in_name = count_without_case(name, "batter");
            for (const char* key : keys) {
                // Fills the entry with the battery's name and a place. The place does not contain
                // "batter", so it cannot disturb the count.
                compose_menu_text(key, name.c_str(), "Farrant Farm");
                // Copied because text_buffer is written again for the next key.
                const std::string text = text_buffer;
                EXPECT_EQ(count_without_case(text, name), 1) << key << ": " << text;
                EXPECT_EQ(count_without_case(text, "batter"), in_name) << key << ": " << text;
                // A percent sign left in the text would be a placeholder that was never filled.
                EXPECT_EQ(text.find('%'), std::string::npos) << key << ": " << text;
            }
        }
    }
    EXPECT_GT(batteries, 40) << "the armies' batteries were not found";
}

// Checks the exact English words, so it runs once, outside the language fixture, and has to do
// that fixture's loading and clearing itself.
TEST(BattleTextsEnglish, TheSevenMenuTitlesInOrder) {
    const fs::path old = fs::current_path();
    fs::current_path(MARRO_GAME_DIR);
    vorlak::set_language(0);
    ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
    ASSERT_EQ(vorlak::load_labels(), 0);
    const char* const titles[] = {"Game", "Zoom", "Analysis", "Reports", "Info", "Where is", "Bugles"};
    // Label 252 is the first title and 258 the last, in the order of the menu bar.
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(vorlak::label_text(252 + i), titles[i]);
    EXPECT_STREQ(vorlak::label_text(4), "a.m.");
    EXPECT_STREQ(vorlak::label_text(17), "December");
    vorlak::clear_labels();
    vorlak::global_label_table().release();
    fs::current_path(old);
}

// Runs every test of the fixture three times, once for each language number.
INSTANTIATE_TEST_SUITE_P(Languages, battle_texts, ::testing::Values(0, 1, 2));

}  // namespace
