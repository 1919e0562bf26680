/** @file scenario.cpp Reading a scenario file: its header for the picker, then variants and body lines. */
#include "game/model/scenario.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/deploy.h"
#include "game/model/order_of_battle.h"
#include "game/model/random_battle.h"
#include "game/model/scenario_fields.h"
#include "game/model/scenario_reader.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/language.h"
#include "vorlak/core/random.h"

char scenario_briefing[2][256];
int32_t scenario_icon = 0;
int32_t scenario_icon_place = -1;
int32_t scenario_tag = 0;
int32_t scenario_variant_count = 1;
int32_t scenario_variant_mask = 0xF;
custom_unit_name custom_unit_names[MAX_CUSTOM_UNIT_NAMES];
int32_t scenario_unit_file_line[SCENARIO_ENTRY_COUNT];
int32_t custom_unit_name_count = 0;
// A scenario's random army line is built by the random battle generator; tests and tools
// may swap it.
random_army_generator scenario_random_army = generate_random_army;

namespace {

// The last line the whole read reached, named when the file as a whole is refused.
int32_t g_last_line = 0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void copy_text(char* target, size_t size, const std::string& text) {
    std::memset(target, 0, size);
    std::strncpy(target, text.c_str(), size - 1);
}

std::string trim_end(std::string text) {
    const size_t last = text.find_last_not_of(" \t");
    text.resize(last == std::string::npos ? 0 : last + 1);
    return text;
}

/// Next line of the file that is not a comment (nor the blank-started first line).
bool next_content_line(data_text_reader& reader, std::string& line) {
    while (reader.next_line(line)) {
        if (line.empty() || line[0] == '*' || line[0] == ' ' || line[0] == '\t') continue;
        return true;
    }
    return false;
}

vorlak::result refuse(const data_text_reader& reader, const std::string& why) {
    report_data_error(reader.file_name(), reader.line_number(), why);
    return vorlak::INVALID_TEXT;
}

/// The picker line: icon digits, the icon's place and the tag letter.
vorlak::result read_picker_line(const data_text_reader& reader, const std::string& line) {
    const int32_t icon = (line[1] - '0') * 8 + (line[2] - '0');
    if (icon >= SCENARIO_ICON_COUNT) return refuse(reader, "scenario icon " + std::to_string(icon) + " is not in the icon sheet");
    scenario_icon = icon;
    const char letter = line.size() > 3 ? line[3] : 0;
    if (letter != 0 && letter != ' ' && letter != ',') {
        const char next = line.size() > 4 ? line[4] : 0;
        const char digit = (next == 0 || next == ' ' || next == ',') ? 0 : next;
        const int32_t place = place_code_index(letter, digit);
        if (place < 0) return refuse(reader, "place code of the scenario icon is outside A..Z6");
        scenario_icon_place = place;
    }
    scenario_tag = 0;
    const size_t comma = line.find(',', 3);
    if (comma != std::string::npos) {
        const size_t at = line.find_first_not_of(" ,", comma);
        if (at != std::string::npos) {
            if (line[at] == 'M' || line[at] == 'm') scenario_tag = 1;
            else if (line[at] == 'S' || line[at] == 's') scenario_tag = 2;
        }
    }
    return vorlak::OK;
}

struct date_line {
    int32_t minute;
    int32_t hour;
    int32_t day;
    int32_t month;
    int32_t year;
};

date_line read_date_line(const std::vector<std::string>& f, field_reader& in) {
    date_line d{};
    d.minute = in.time_of_day(f.size() > 0 ? f[0] : std::string(), &d.hour);
    d.day = in.number(f.size() > 1 ? f[1] : std::string(), 10);
    d.month = in.number(f.size() > 2 ? f[2] : std::string(), 10);
    d.year = in.number(f.size() > 3 ? f[3] : std::string(), 10);
    return d;
}

/// Counts the digits of a variants field, one per variant: '0'..'9', 'A'..'F', 'a'..'f' and 'x'
/// (all four levels); blanks between them are passed over. -1 when it holds anything else: a
/// 'G' is worth 16, which no digit of four levels holds (it would carry into the next
/// variant's digit), and a letter parse_number passes over would leave its variants uncounted.
int32_t count_variant_digits(const std::string& text) {
    int32_t count = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (!is_digit(c) && !(c >= 'A' && c <= 'F') && !(c >= 'a' && c <= 'f') && c != 'x') return -1;
        ++count;
    }
    return count;
}

/// The title lines before the first '-' line, one per language (at most three), each as
/// scenario_title holds it; `line` is left at the line after them. False at the file's end.
bool read_title_lines(data_text_reader& reader, std::string& line, std::vector<std::string>& titles) {
    bool have = next_content_line(reader, line);
    while (have && line[0] != '-' && titles.size() < 3) {
        titles.push_back(trim_end(line).substr(0, sizeof scenario_title - 1));
        have = next_content_line(reader, line);
    }
    return have;
}

vorlak::result read_header(data_text_reader& reader, int32_t& start_hour) {
    const int32_t lang = vorlak::language();
    std::string line;
    std::vector<std::string> titles;
    bool have = read_title_lines(reader, line, titles);
    // The first line is always the title; the current language's line, when there is one.
    for (size_t i = 0; i < titles.size(); ++i)
        if (i == 0 || static_cast<int32_t>(i) == lang) copy_text(scenario_title, sizeof scenario_title, titles[i]);
    int32_t dash_lines = 0;
    int32_t briefing_lines = 0;
    while (have && line[0] == '-') {
        if (dash_lines == 0 && line.size() > 2 && is_digit(line[1]) && is_digit(line[2])) {
            const vorlak::result r = read_picker_line(reader, line);
            if (r != vorlak::OK) return r;
        } else {
            if (briefing_lines / 2 == lang) copy_text(scenario_briefing[briefing_lines % 2], 256, line.substr(1));
            ++briefing_lines;
        }
        ++dash_lines;
        have = next_content_line(reader, line);
    }
    if (!have) return refuse(reader, "the file ends before its start line");
    field_reader in;
    const date_line start = read_date_line(split_fields(line), in);
    if (in.overflow) return refuse(reader, "a number of the start line does not fit");
    if (!next_content_line(reader, line)) return refuse(reader, "the file ends before its end line");
    const std::vector<std::string> end_fields = split_fields(line);
    const date_line end = read_date_line(end_fields, in);
    const std::string variants = end_fields.size() > 4 ? end_fields[4] : std::string();
    const int32_t digits = count_variant_digits(variants);
    if (digits < 0)
        return refuse(reader, "the end line's variants \"" + variants +
                                  "\" are not hexadecimal digits, one per variant (0-9, A-F or a-f, x)");
    if (digits > MAX_SCENARIO_VARIANTS) return refuse(reader, "more than 8 variant digits");
    const int32_t mask = in.number(variants, 16);
    if (in.overflow) return refuse(reader, "a number of the end line does not fit");

    scenario_start_minute = start.minute;
    scenario_start_day = start.day;
    scenario_start_month = start.month;
    scenario_start_year = start.year;
    battle_day = battle_date{start.day, start.month, start.year, start.hour};
    start_hour = start.hour;
    scenario_end_minute = end.minute;
    scenario_end_day = end.day;
    scenario_end_month = end.month;
    scenario_end_year = end.year;
    // A file without a variants field is one variant playable at every level.
    scenario_variant_count = digits == 0 ? 1 : digits;
    scenario_variant_mask = digits == 0 ? 0xF : mask;
    return vorlak::OK;
}

/// The two digits after the five-letter stem of the file name, -1 when there are none.
int32_t number_from_file_name(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() < 7 || !is_digit(base[5]) || !is_digit(base[6])) return -1;
    return (base[5] - '0') * 10 + (base[6] - '0');
}

}  // namespace

const char* find_custom_unit_name(int32_t id) {
    for (int32_t i = 0; i < custom_unit_name_count && i < MAX_CUSTOM_UNIT_NAMES; ++i)
        if (custom_unit_names[i].id == (id & 0xFFF)) return custom_unit_names[i].name;
    return nullptr;
}

vorlak::result parse_scenario(const std::string& file_name, const std::string& content, bool header_only) {
    custom_unit_name_count = 0;
    std::memset(custom_unit_names, 0, sizeof custom_unit_names);
    std::memset(scenario_briefing, 0, sizeof scenario_briefing);
    scenario_icon_place = -1;

    int32_t declared_lines = -1;
    vorlak::result r = read_line_count(file_name, content, declared_lines);
    if (r != vorlak::OK) return r;
    data_text_reader reader(file_name, content);
    int32_t start_hour = 0;
    r = read_header(reader, start_hour);
    if (r != vorlak::OK || header_only) return r;

    const int32_t number = number_from_file_name(file_name);
    if (number >= 0) scenario_number = number;
    variant_level = (difficulty > 0 && (interface_prefs & PREF_HARDER_VARIANTS) == 0) ? difficulty - 1 : difficulty;

    scenario_body_state state;
    state.reader = &reader;
    state.take_units = (network_mode & 1) == 0 || session_host != 0;
    state.start_hour = start_hour;
    if (state.take_units) {
        bool any = false;
        for (int32_t v = 0; v < scenario_variant_count && !any; ++v) any = variant_allowed(scenario_variant_mask, v);
        if (!any) return refuse(reader, "no variant may be played at level " + std::to_string(variant_level));
        do {
            scenario_variant = vorlak::random_range(0, scenario_variant_count);
        } while (!variant_allowed(scenario_variant_mask, scenario_variant));
    }

    // Variant names: one line per variant for each language, read as they come.
    const int32_t lang = vorlak::language();
    std::memset(variant_name, 0, sizeof variant_name);
    std::string line;
    for (int32_t i = 0; i < 3 * scenario_variant_count; ++i) {
        if (!reader.next_line(line)) break;
        if (i / scenario_variant_count == lang && i % scenario_variant_count == scenario_variant)
            copy_text(variant_name, sizeof variant_name, trim_end(line));
    }

    if (state.take_units) {
        clear_scenario_unit_list();
        std::fill(std::begin(scenario_unit_file_line), std::end(scenario_unit_file_line), 0);
    }
    g_last_line = reader.line_number();
    int32_t body_lines = 0;
    while (next_content_line(reader, line)) {
        g_last_line = reader.line_number();
        ++body_lines;
        r = read_scenario_body_line(state, line);
        if (r != vorlak::OK) {
            // A refused file must not leave half an army waiting.
            if (state.take_units) clear_scenario_unit_list();
            return r;
        }
    }
    // A file cut at a line end reads like a whole one; only its own count tells them apart.
    r = check_line_count(file_name, declared_lines, body_lines, g_last_line, "body lines");
    if (r != vorlak::OK && state.take_units) clear_scenario_unit_list();
    return r;
}

vorlak::result check_scenario_armies(const std::string& scenario_file, int32_t last_line) {
    static const char* const files[SIDE_COUNT] = {UNION_OOB_FILE, CONFEDERATE_OOB_FILE};
    for (int32_t side = 0; side < SIDE_COUNT; ++side) {
        std::vector<oob_record> records;
        bool read = false;
        int32_t coming = 0;
        for (int32_t i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
            const scenario_unit_entry& e = scenario_unit_list[i];
            if (e.id == -1 || e.side != side) continue;
            if (!read) {
                // An order of battle that cannot be read would leave the side's lines with no
                // army to come from: the battle is refused now (the reader named the line).
                const vorlak::result r = load_oob(files[side], records);
                if (r != vorlak::OK) return r == vorlak::FILE_NOT_FOUND ? r : vorlak::INVALID_TEXT;
                read = true;
            }
            if (!variant_allowed(e.variant_mask, scenario_variant)) continue;
            // A line whose id the army lacks fails to deploy at its minute and is done with,
            // and with it the regiments its commander would have brought: the player hears of it.
            bool nth = false;
            const int32_t line = find_oob_record(records, e.id, nth);
            if (line < 0) {
                char id[16];
                std::snprintf(id, sizeof id, "%X", static_cast<unsigned>(e.id));
                note_left_out(scenario_file, scenario_unit_file_line[i],
                              std::string("no unit of ") + files[side] + " has the id " + id +
                                  ": the line and the units it would bring are left out");
                continue;
            }
            ++coming;
        }
        if (coming == 0) {
            report_data_error(scenario_file, last_line,
                              "no unit line of side " + std::to_string(side) + " brings a unit of " + files[side] +
                                  " onto the field");
            return vorlak::INVALID_TEXT;
        }
    }
    return vorlak::OK;
}

vorlak::result load_scenario(const char* path, bool header_only) {
    std::string content;
    if (!header_only) {
        // What is said about this battle's data is of this reading only.
        clear_left_out_notes();
        clear_data_error();
    }
    vorlak::result r = load_text_data_file(path, content);
    if (r != vorlak::OK) {
        custom_unit_name_count = 0;
        std::memset(scenario_briefing, 0, sizeof scenario_briefing);
        scenario_icon_place = -1;
        return r;
    }
    r = parse_scenario(path, content, header_only);
    if (r != vorlak::OK || header_only) return r;
    // A client takes the host's lines, not the file's: it has no army of its own to check.
    if ((network_mode & 1) != 0 && session_host == 0) return vorlak::OK;
    r = check_scenario_armies(path, g_last_line);
    // A refused battle leaves no half an army waiting.
    if (r != vorlak::OK) clear_scenario_unit_list();
    return r;
}

int32_t read_scenario(const char* path, int32_t header_only) {
    return load_scenario(path, header_only != 0) == vorlak::OK ? 1 : 0;
}

std::vector<std::string> scenario_file_titles(const char* path) {
    std::string content;
    std::vector<std::string> titles;
    if (load_text_data_file(path, content) != vorlak::OK) return titles;
    data_text_reader reader(path, content);
    std::string line;
    read_title_lines(reader, line, titles);
    return titles;
}

int32_t read_scenario_by_number(int32_t n, int32_t header_only) {
    char name[32];
    std::snprintf(name, sizeof name, "marro%02d.scn", ((n % 100) + 100) % 100);
    return read_scenario(name, header_only);
}

void battle_end_hook() {}
