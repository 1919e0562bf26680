/** @file save_description_test.cpp The scenario's description in a saved game: written in its field, read back as written, and a loaded game's description from the save or, for a save without one, from the scenario's file. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/shell/save_game.h"
#include "vorlak/core/language.h"

namespace {

namespace fs = std::filesystem;

/// Where the description field starts in a file with no units, no scenario entries and no
/// history: after the header, the clocks, the two unit counts, the entry count, the command
/// table, the tally, the place table and the title.
constexpr size_t DESCRIPTION_AT = 164 + 4 + 3520 + 200 + 6552 + 64;

const char* const FENWICK_DESCRIPTION =
    "Both armies march on the open ground north of the town. Whoever holds Fenwick Rise by evening holds the "
    "roads to Marrowdale.";

class SavedDescription : public ::testing::Test {
protected:
    void SetUp() override {
        clear_unit_tables();
        clear_place_table();
        clear_scenario_unit_list();
        history_count = 0;
        saved_session = saved_session_fields{};
        battle_mode_flags = 0;
        vorlak::set_language(0);
        std::strcpy(scenario_title, "Meeting at Fenwick Rise");
        scenario_start_minute = 14 * 60;
        scenario_end_minute = 18 * 60;
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("marro_description_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        vorlak::set_language(0);
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    /// The scenario file of Fenwick Rise beside the game, under its number 1.
    static void with_scenario_file() {
        fs::create_symlink(fs::path(MARRO_GAME_DIR) / "marro01.scn", "marro01.scn");
    }
    static void brief(const char* first, const char* second) {
        std::memset(scenario_briefing, 0, sizeof scenario_briefing);
        std::strcpy(scenario_briefing[0], first);
        std::strcpy(scenario_briefing[1], second);
    }
    static std::string description_field(const std::vector<uint8_t>& b) {
        return std::string(reinterpret_cast<const char*>(&b.at(DESCRIPTION_AT)), 64);
    }
    static std::string shown() {
        std::string s = scenario_briefing[0];
        if (scenario_briefing[1][0]) s += std::string(" ") + scenario_briefing[1];
        return s;
    }
    fs::path old_, dir_;
};

TEST_F(SavedDescription, TheSaveCarriesWhatFitsOfTheDescriptionInWholeWords) {
    const struct field_case {
        const char *first, *second;
        std::string field;  ///< the 64 bytes written
    } cases[] = {
        {"Short and plain.", "", std::string("Short and plain.") + std::string(48, '\0')},
        {"Two lines", "in one.", std::string("Two lines in one.") + std::string(47, '\0')},
        // Longer than the field: cut after the last whole word that fits 63 characters.
        {"Both armies march on the open ground north of the town.", "Whoever holds Fenwick Rise by evening.",
         std::string("Both armies march on the open ground north of the town. Whoever") + std::string(1, '\0')},
        {"", "", std::string(64, '\0')},
    };
    scenario_number = -1;
    for (const field_case& c : cases) {
        brief(c.first, c.second);
        const std::vector<uint8_t> b = save_game_bytes();
        EXPECT_EQ(description_field(b), c.field) << c.first;
        // Read back in a program that shows nothing yet: the saved words, written again as read.
        brief("", "");
        ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
        EXPECT_EQ(shown(), c.field.c_str()) << c.first;
        EXPECT_EQ(save_game_bytes(), b) << c.first;
    }
}

TEST_F(SavedDescription, ALoadedGameShowsTheScenariosWholeDescriptionWhereTheSaveHasItsStart) {
    // Each language's file lines; an earlier save without a description takes them too. A
    // save whose words are not the start of the file's (another scenario now under that
    // number) keeps its own.
    with_scenario_file();
    const struct load_case {
        int32_t language;
        std::string saved;  ///< written into the field before the load
        std::string expected;
    } cases[] = {
        {0, "", FENWICK_DESCRIPTION},
        {0, "Both armies march on the open ground north of the town.", FENWICK_DESCRIPTION},
        {2, "", "Beide Armeen marschieren auf das offene Gel\xe4nde n\xf6rdlich der Stadt. Wer am Abend den Fenwick "
                "Rise h\xe4lt, h\xe4lt die Stra\xdf" "en nach Marrowdale."},
        {0, "A ford held by one regiment.", "A ford held by one regiment."},
    };
    for (const load_case& c : cases) {
        vorlak::set_language(c.language);
        scenario_number = 1;
        brief("", "");
        std::vector<uint8_t> b = save_game_bytes();
        std::memset(&b[DESCRIPTION_AT], 0, 64);
        std::memcpy(&b[DESCRIPTION_AT], c.saved.data(), c.saved.size());
        // What the file's header would set must stay as the save has it.
        std::strcpy(scenario_title, "another");
        scenario_start_minute = 1;
        battle_day = battle_date{9, 9, 1999, 9};
        custom_unit_name_count = 1;
        brief("stale", "words");
        ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
        EXPECT_EQ(shown(), c.expected) << c.language << " " << c.saved;
        EXPECT_STREQ(scenario_title, "Meeting at Fenwick Rise");
        EXPECT_EQ(scenario_start_minute, 14 * 60);
        EXPECT_NE(battle_day.year, 1999);
        EXPECT_EQ(custom_unit_name_count, 1);
    }
}

TEST_F(SavedDescription, WithoutItsScenarioFileAnEarlierSaveShowsNoStaleDescription) {
    // A save of an earlier version and no file to take the words from: the report's
    // situation is empty rather than the last scenario's that the picker read.
    scenario_number = 1;
    brief("", "");
    const std::vector<uint8_t> b = save_game_bytes();
    ASSERT_EQ(description_field(b), std::string(64, '\0'));
    brief("The picker's last scenario.", "");
    ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
    EXPECT_EQ(shown(), "");
}

}  // namespace
