/** @file save_game_description.cpp The scenario's description a saved game carries, and the title and description a loaded game shows. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/shell/save_game.h"

namespace {

std::string briefing_text() {
    std::string text = scenario_briefing[0];
    if (scenario_briefing[1][0]) text += std::string(" ") + scenario_briefing[1];
    return text;
}

/// What reading a scenario's header changes, put back as it was when this goes: the
/// description is all a loaded game takes from the file.
struct header_guard {
    char title[sizeof scenario_title];
    int32_t start[4], end[4];
    battle_date day;
    int32_t icon, icon_place, tag, variant_count, variant_mask, name_count;
    custom_unit_name names[MAX_CUSTOM_UNIT_NAMES];
    header_guard()
        : start{scenario_start_minute, scenario_start_day, scenario_start_month, scenario_start_year},
          end{scenario_end_minute, scenario_end_day, scenario_end_month, scenario_end_year},
          day(battle_day),
          icon(scenario_icon),
          icon_place(scenario_icon_place),
          tag(scenario_tag),
          variant_count(scenario_variant_count),
          variant_mask(scenario_variant_mask),
          name_count(custom_unit_name_count) {
        std::memcpy(title, scenario_title, sizeof title);
        std::memcpy(names, custom_unit_names, sizeof names);
    }
    ~header_guard() {
        std::memcpy(scenario_title, title, sizeof title);
        scenario_start_minute = start[0], scenario_start_day = start[1];
        scenario_start_month = start[2], scenario_start_year = start[3];
        scenario_end_minute = end[0], scenario_end_day = end[1], scenario_end_month = end[2], scenario_end_year = end[3];
        battle_day = day;
        scenario_icon = icon;
        scenario_icon_place = icon_place;
        scenario_tag = tag;
        scenario_variant_count = variant_count;
        scenario_variant_mask = variant_mask;
        custom_unit_name_count = name_count;
        std::memcpy(custom_unit_names, names, sizeof names);
    }
    header_guard(const header_guard&) = delete;
    header_guard& operator=(const header_guard&) = delete;
};

/// The scenario file a saved game was played from: of the battle and the lesson under its
/// number, the one whose title in some language is the saved one (a save holds the title in
/// the language it was made in, and no other mark of a lesson). Empty when neither is there.
std::string own_scenario_file(const char* title, int32_t number) {
    for (const char* stem : {"marro", "tutor"}) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d.scn", stem, static_cast<int>(number));
        for (const std::string& t : scenario_file_titles(name))
            if (t == title) return name;
    }
    return {};
}

}  // namespace

void fill_saved_description(char (&field)[SAVED_DESCRIPTION_BYTES]) {
    // The field holds what fits of the description, cut after a whole word.
    std::string text = briefing_text();
    if (text.size() >= sizeof field) {
        const bool word_ends = text[sizeof field - 1] == ' ';
        text.resize(sizeof field - 1);
        const size_t blank = text.find_last_of(' ');
        if (!word_ends && blank != std::string::npos && blank > 0) text.resize(blank);
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size());
}

void take_saved_title_and_description(const char (&field)[SAVED_DESCRIPTION_BYTES], const char* title,
                                      int32_t number, bool random_battle) {
    const std::string saved(field, strnlen(field, sizeof field));
    // The game's own scenario file gives the title and the whole description in the player's
    // language, so that the report never sets a heading of one language over a situation of
    // another; the save's words, in the language and at the length they were saved in, stand
    // together only where that file is not there (a random battle has none). A game saved
    // again after this carries the file's title in the player's language, which the file
    // still answers to.
    if (number >= 0 && number < 100 && !random_battle) {
        const std::string file = own_scenario_file(title, number);
        std::string full;
        char file_title[sizeof scenario_title] = {};
        if (!file.empty()) {
            const header_guard keep;
            if (load_scenario(file.c_str(), true) == vorlak::OK) {
                full = briefing_text();
                std::memcpy(file_title, scenario_title, sizeof file_title);
            }
        }
        if (!full.empty() && file_title[0]) {
            std::memcpy(scenario_title, file_title, sizeof scenario_title);
            scenario_title[sizeof scenario_title - 1] = '\0';
            return;  // the file's lines stand
        }
    }
    std::memset(scenario_briefing, 0, sizeof scenario_briefing);
    std::memcpy(scenario_briefing[0], saved.data(), saved.size());
}
