/** @file save_description_test.cpp The scenario's description in a saved game: written in its field, read back as written, and a loaded game's title and description from its scenario's file in the player's language or, without that file, from the save. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
    // Each language's file lines; an earlier save without a description takes them too.
    with_scenario_file();
    const struct load_case {
        int32_t language;
        std::string saved;  ///< written into the field before the load
        std::string expected;
        const char* title;  ///< the file's, in the player's language
    } cases[] = {
        {0, "", FENWICK_DESCRIPTION, "Meeting at Fenwick Rise"},
        {0, "Both armies march on the open ground north of the town.", FENWICK_DESCRIPTION, "Meeting at Fenwick Rise"},
        {2, "", "Beide Armeen marschieren auf das offene Gel\xe4nde n\xf6rdlich der Stadt. Wer am Abend den Fenwick "
                "Rise h\xe4lt, h\xe4lt die Stra\xdf" "en nach Marrowdale.", "Begegnung am Fenwick Rise"},
    };
    for (const load_case& c : cases) {
        vorlak::set_language(c.language);
        scenario_number = 1;
        std::strcpy(scenario_title, "Meeting at Fenwick Rise");
        brief("", "");
        std::vector<uint8_t> b = save_game_bytes();
        std::memset(&b[DESCRIPTION_AT], 0, 64);
        std::memcpy(&b[DESCRIPTION_AT], c.saved.data(), c.saved.size());
        // Of what the file's header would set, only the title is taken; the rest stays as saved.
        std::strcpy(scenario_title, "another");
        scenario_start_minute = 1;
        battle_day = battle_date{9, 9, 1999, 9};
        custom_unit_name_count = 1;
        brief("stale", "words");
        ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
        EXPECT_EQ(shown(), c.expected) << c.language << " " << c.saved;
        EXPECT_STREQ(scenario_title, c.title);
        EXPECT_EQ(scenario_start_minute, 14 * 60);
        EXPECT_NE(battle_day.year, 1999);
        EXPECT_EQ(custom_unit_name_count, 1);
    }
}

// The title and situation a loaded game shows come from its own scenario file, found by the
// save's number and title: a lesson's from its tutor file, not from the battle under the same
// number; in the language the game is played in now, whatever language the save was made in,
// and the situation whole however much of it the save's field held. A save of the previous
// version carries no words; one whose file is not there (or whose title no file under its
// number has) and a random battle show the saved title and words.
TEST_F(SavedDescription, ALoadedGameShowsItsOwnScenarioFilesTitleAndSituationInThePlayersLanguage) {
    const char* const lesson[3] = {
        "Learn to choose, march and form one brigade. A Confederate brigade holds the hill beyond.",
        "Apprenez \xe0 choisir, faire marcher et d\xe9ployer une brigade. Une brigade conf\xe9"
        "d\xe9r\xe9" "e tient la colline au-del\xe0.",
        "Lernen Sie, eine Brigade zu w\xe4hlen, zu bewegen und aufzustellen. Eine Brigade der Konf\xf6"
        "derierten h\xe4lt den H\xfcgel dahinter."};
    const char* const lesson_title[3] = {"Tutorial: Leading a Brigade", "Didacticiel : mener une brigade",
                                         "\xdc" "bung: Eine Brigade f\xfchren"};
    const char* const fenwick_french =
        "Les deux arm\xe9" "es marchent sur le terrain d\xe9" "couvert au nord de la ville. Qui tiendra Fenwick "
        "Rise ce soir tiendra les routes de Marrowdale.";
    const char* const fenwick_title[3] = {"Meeting at Fenwick Rise", "Rencontre \xe0 Fenwick Rise",
                                          "Begegnung am Fenwick Rise"};
    const char* const fenwick_saved = "Both armies march on the open ground north of the town. Whoever";
    enum class made { now, previous_version };
    const struct load_case {
        const char* what;
        const char* file;  ///< the scenario file the game was started from
        int32_t number;
        made by;
        int32_t saved_in, loaded_in;  ///< languages
        bool file_there;
        int32_t mode_flags;  ///< battle_mode_flags: 0x10 a campaign's battle, 8 a random battle
        const char* title;   ///< written over the file's title before saving, or nullptr
        std::string expected;
        const char* expected_title;
    } cases[] = {
        {"a lesson saved by the previous version", "tutor00.scn", 0, made::previous_version, 0, 0, true, 0, nullptr,
         lesson[0], lesson_title[0]},
        {"a lesson saved by the previous version, in French", "tutor00.scn", 0, made::previous_version, 0, 1, true,
         0, nullptr, lesson[1], lesson_title[1]},
        {"a lesson saved now", "tutor00.scn", 0, made::now, 0, 0, true, 0, nullptr, lesson[0], lesson_title[0]},
        {"a lesson saved in English, loaded in French", "tutor00.scn", 0, made::now, 0, 1, true, 0, nullptr,
         lesson[1], lesson_title[1]},
        {"a lesson saved in French, loaded in German", "tutor00.scn", 0, made::now, 1, 2, true, 0, nullptr,
         lesson[2], lesson_title[2]},
        {"a lesson saved in German, loaded in English", "tutor00.scn", 0, made::now, 2, 0, true, 0, nullptr,
         lesson[0], lesson_title[0]},
        {"a battle saved in English, loaded in French", "marro01.scn", 1, made::now, 0, 1, true, 0, nullptr,
         fenwick_french, fenwick_title[1]},
        {"a campaign's battle saved in German, loaded in English", "marro01.scn", 1, made::now, 2, 0, true, 0x10,
         nullptr, FENWICK_DESCRIPTION, fenwick_title[0]},
        {"a campaign's battle saved in English, loaded in French", "marro01.scn", 1, made::now, 0, 1, true, 0x10,
         nullptr, fenwick_french, fenwick_title[1]},
        {"a lesson whose file is not there", "tutor00.scn", 0, made::now, 0, 1, false, 0, nullptr,
         "Learn to choose, march and form one brigade. A Confederate", lesson_title[0]},
        {"a title no file under the number has", "marro01.scn", 1, made::now, 0, 1, true, 0, "A Ford on the Marrow",
         fenwick_saved, "A Ford on the Marrow"},
        {"a random battle", "marro01.scn", 1, made::now, 0, 1, true, 8, nullptr, fenwick_saved, fenwick_title[0]},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"marro00.scn", "marro01.scn", "tutor00.scn"}) {
            fs::remove(name);
            if (c.file_there || name != std::string(c.file)) fs::copy_file(fs::path(MARRO_GAME_DIR) / name, name);
        }
        // The game as its file started it, in the language it is saved in.
        vorlak::set_language(c.saved_in);
        ASSERT_EQ(load_scenario((fs::path(MARRO_GAME_DIR) / c.file).c_str(), true), vorlak::OK);
        if (c.title) std::strcpy(scenario_title, c.title);
        scenario_number = c.number;
        battle_mode_flags = c.mode_flags;
        std::vector<uint8_t> b = save_game_bytes();
        if (c.by == made::previous_version) std::memset(&b[DESCRIPTION_AT], 0, 64);
        // Loaded by a program that last read another scenario, in the player's language.
        vorlak::set_language(c.loaded_in);
        ASSERT_EQ(load_scenario((fs::path(MARRO_GAME_DIR) / "marro02.scn").c_str(), true), vorlak::OK);
        ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
        EXPECT_EQ(shown(), c.expected);
        EXPECT_STREQ(scenario_title, c.expected_title);
    }
}

// A game loaded in another language and saved again carries its file's title in that
// language: the next load, in yet another language, still finds the file by it and shows
// that file's title and situation, and every save keeps the rest as the first one held it.
TEST_F(SavedDescription, ALoadedGameSavedAgainInAnotherLanguageIsFoundAgain) {
    const struct trip {
        const char* file;
        int32_t number;
        int32_t mode_flags;
    } trips[] = {{"marro01.scn", 1, 0x10}, {"tutor00.scn", 0, 0}};
    for (const char* name : {"marro01.scn", "tutor00.scn"}) fs::copy_file(fs::path(MARRO_GAME_DIR) / name, name);
    constexpr size_t TITLE_AT = DESCRIPTION_AT - 64;
    auto without_words = [](std::vector<uint8_t> b) {
        std::fill(b.begin() + TITLE_AT, b.begin() + DESCRIPTION_AT + 64, 0);
        return b;
    };
    const int32_t kept_clock = game_clock, kept_difficulty = difficulty, kept_side = player_side;
    for (const trip& t : trips) {
        SCOPED_TRACE(t.file);
        // What the file says in each language.
        std::string title[3], situation[3];
        for (int32_t language = 0; language < 3; ++language) {
            vorlak::set_language(language);
            ASSERT_EQ(load_scenario(t.file, true), vorlak::OK);
            title[language] = scenario_title;
            situation[language] = shown();
        }
        ASSERT_NE(title[0], title[1]);
        ASSERT_NE(title[1], title[2]);
        vorlak::set_language(0);
        ASSERT_EQ(load_scenario(t.file, true), vorlak::OK);
        scenario_number = t.number;
        battle_mode_flags = t.mode_flags;
        game_clock = 15 * 60 * TICKS_PER_MINUTE + 7;
        difficulty = 2;
        player_side = 1;
        std::vector<uint8_t> b = save_game_bytes();
        const std::vector<uint8_t> first = without_words(b);
        for (const int32_t language : {1, 2, 0, 2, 1}) {
            SCOPED_TRACE(language);
            vorlak::set_language(language);
            ASSERT_EQ(load_scenario((fs::path(MARRO_GAME_DIR) / "marro02.scn").c_str(), true), vorlak::OK);
            game_clock = 0;
            ASSERT_EQ(load_game_bytes(b.data(), b.size()), SERIALIZE_OK) << last_load_refusal();
            EXPECT_EQ(scenario_title, title[language]);
            EXPECT_EQ(shown(), situation[language]);
            b = save_game_bytes();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[TITLE_AT])), title[language]) << "the title saved";
            EXPECT_TRUE(without_words(b) == first) << "the save keeps the rest as it was";
        }
    }
    game_clock = kept_clock, difficulty = kept_difficulty, player_side = kept_side;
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
