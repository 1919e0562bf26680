/** @file scenario_body.cpp The body lines of a scenario file: unit lines, random armies, objectives, settings. */
#include <algorithm>
#include <cstring>
#include <utility>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/parse_number.h"
#include "game/model/scenario.h"
#include "game/model/scenario_fields.h"
#include "game/model/scenario_reader.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

namespace {

constexpr int32_t SPREAD_WITH_PREVIOUS = 99;
// Unit lines hold 13 fields and more; the other lines of a body a few (a random army line,
// which holds more, begins with its own mark).
constexpr size_t DAMAGED_UNIT_LINE_FIELDS = 8;
constexpr int32_t PLACE_NAME_MAX = 23;

const std::string& field(const std::vector<std::string>& fields, size_t i) {
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

vorlak::result refuse_at(const scenario_body_state& state, int32_t file_line, const std::string& why) {
    report_data_error(state.reader->file_name(), file_line, why);
    return vorlak::INVALID_TEXT;
}

vorlak::result refuse(const scenario_body_state& state, const std::string& why) {
    return refuse_at(state, state.reader->line_number(), why);
}

struct formation_letter {
    uint8_t formation;
    bool marching;
};

formation_letter formation_of(char c) {
    switch (c) {
    case 'M':
    case 'm': return {5, true};
    case 'R': return {4, true};
    case 'b': return {6, true};
    case 'd': return {1, true};
    case 'l': return {1, false};
    case 'c':
    case 'r': return {0, false};
    case 's': return {2, false};
    case 'x': return {3, false};
    default: return {1, false};
    }
}

uint8_t order_of(char c) {
    switch (c) {
    case 'A': return 1;
    case 'a': return 2;
    case 's': return 3;
    case 'D':
    case 'd': return 4;
    case 'H':
    case 'h': return 5;
    case 'F':
    case 'f': return 6;
    default: return 255;  // 'x' and any unknown letter: no order
    }
}

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(clamp(v, 0, 255)); }

/// Whether a point lies on the map: units deploy, march and stand there.
bool on_map(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < TERRAIN_COLUMNS * TERRAIN_CELL_UNITS && y < TERRAIN_ROWS * TERRAIN_CELL_UNITS;
}

/// Arrival minute of a unit line with the random spread that keeps a side's lines apart.
int32_t arrival_minute(const scenario_body_state& state, int32_t side, int32_t t, int32_t spread) {
    if (spread == SPREAD_WITH_PREVIOUS) return state.previous_arrival;
    if (t > scenario_start_minute || spread != 0) {
        // The spread comes from the file as any 32-bit number: its bound is kept in range
        // (a spread that large only means "any time up to the end" anyway).
        const int64_t s = (spread > -4 && spread < 4) ? int64_t{spread} * 15 : int64_t{spread};
        const int32_t bound = static_cast<int32_t>(std::clamp<int64_t>(s + 15, INT32_MIN, INT32_MAX));
        const int64_t earliest = int64_t{scenario_start_minute} + 5;
        const int64_t latest = int64_t{scenario_end_minute} - 15;
        for (int32_t attempt = 0; attempt < 10; ++attempt) {
            int64_t v = int64_t{t} + vorlak::random_range(0, bound) - 5;
            // As `clamp` does: the end bound wins when the battle is shorter than 20 minutes.
            if (v < earliest) v = earliest;
            if (v > latest) v = latest;
            t = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
            bool clash = false;
            for (int32_t i = 0; i < state.lines_taken && !clash; ++i)
                clash = scenario_unit_list[i].side == side && scenario_unit_list[i].arrival_minute == t;
            if (!clash) break;
        }
    }
    if (t < 0) t = state.start_hour;
    return t;
}

/// Whether the capital/lower-case pairing rule takes this unit line.
bool take_unit_line(scenario_body_state& state, bool capital, const std::string& line) {
    if (state.capital_state == 1) {
        state.capital_state = -1;
        return false;
    }
    if (!capital) return true;
    const int32_t r = vorlak::random_range(0, 2);
    if (r == 0 && state.capital_state != 0) {
        state.capital_state = 0;
        state.dropped_partner = line;
        state.dropped_partner_line = state.reader->line_number();
        return false;
    }
    state.capital_state = state.capital_state == 0 ? -1 : 1;
    state.dropped_partner.clear();
    return true;
}

/// Whether a variant mask field holds a digit that parse_number counts in base 16 ('0'..'9',
/// 'A'..'G', 'a'..'g', 'x' for all four bits) before the number ends. Every other character is
/// skipped, as in any number; a field with no digit at all is damaged, not a mask of 0 that
/// would keep the line from ever coming.
bool variant_mask_has_digit(const std::string& text) {
    for (const char c : text) {
        if (c == ',' || c == '.' || c == ':') break;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == 'x') return true;
    }
    return false;
}

/// The number fields of a unit line (after its side letter) and the forms they are written in.
struct unit_number_field {
    size_t index;
    number_form form;
    const char* name;
};
constexpr unit_number_field UNIT_NUMBER_FIELDS[] = {
    {0, number_form::hexadecimal, "id"},         {1, number_form::coordinate, "x"},
    {2, number_form::coordinate, "y"},           {4, number_form::decimal, "facing"},
    {5, number_form::decimal, "strength"},       {6, number_form::hexadecimal, "variant mask"},
    {7, number_form::time, "arrival"},           {8, number_form::decimal, "spread"},
    {10, number_form::decimal, "reserve"},       {11, number_form::coordinate, "destination x"},
    {12, number_form::coordinate, "destination y"},
};

/// Strength is a percent of the order of battle's men, kept in a byte.
constexpr int32_t STRENGTH_MIN = 1;
constexpr int32_t STRENGTH_MAX = 255;

/// Why a unit line's values, each in its form, are still none a battle can hold; empty when
/// they are. Missing fields read as 0 and are told apart elsewhere.
std::string impossible_unit_value(const std::vector<std::string>& f) {
    field_reader in;
    if (f.size() > 5) {
        const int32_t strength = in.number(f[5], 10);
        if (strength < STRENGTH_MIN || strength > STRENGTH_MAX)
            return "the unit line's strength \"" + f[5] + "\" is outside 1..255 percent: the unit would come with no men or other men";
    }
    if (f.size() > 7) {
        int32_t hour = 0;
        const int32_t t = in.time_of_day(f[7], &hour);
        // A negative hour stands for the start line's hour; a clock has no hour past 23 and no
        // minute past 59.
        if (!in.overflow && (hour > 23 || t - hour * 60 > 59))
            return "the unit line's arrival \"" + f[7] + "\" is no time of day (0:00 to 23:59): the unit would come at another time";
    }
    return {};
}

vorlak::result take_unit_entry(scenario_body_state& state, const std::string& line, int32_t file_line);

/// A line of variant mask 0 comes at no level in no variant: it is switched off. It is told,
/// and it takes no other line with it, wherever it stands in a pair: of two alternatives it
/// is the one left out, so its partner comes (the first one, too, when the draw had dropped
/// it); a line after it with spread 99 still arrives at its time.
vorlak::result pass_over_switched_off_line(scenario_body_state& state, bool capital, const std::vector<std::string>& f) {
    note_left_out(state.reader->file_name(), state.reader->line_number(),
                  "the unit line's variant mask is 0: it comes at no level in no variant and is left out");
    if (state.capital_state == 1) {
        state.capital_state = -1;  // the partner left out is this one
    } else if (capital && state.capital_state == 0) {
        // The second of a pair: the pair ends here, with its first line in the battle.
        state.capital_state = -1;
        const std::string first = std::move(state.dropped_partner);
        state.dropped_partner.clear();
        if (!first.empty()) {
            const vorlak::result r = take_unit_entry(state, first, state.dropped_partner_line);
            if (r != vorlak::OK) return r;
        }
    } else if (capital) {
        state.capital_state = 0;  // the partner after it is taken
    }
    field_reader in;
    int32_t t = in.time_of_day(field(f, 7));
    if (t < 0) t = state.start_hour;
    if (field(f, 8).empty() || in.number(field(f, 8), 10) != SPREAD_WITH_PREVIOUS) state.previous_arrival = t;
    return vorlak::OK;
}

vorlak::result read_unit_line(scenario_body_state& state, const std::string& line) {
    const bool capital = line[0] == 'C' || line[0] == 'U';
    {
        const std::vector<std::string> f = split_fields(std::string_view(line).substr(1));
        if (f.size() > 6 && !variant_mask_has_digit(f[6]))
            return refuse(state, "the unit line's variant mask \"" + f[6] + "\" holds no digit: the unit would never come");
        // Checked whether the draw takes the line or not: a damaged file is refused every time.
        for (const unit_number_field& n : UNIT_NUMBER_FIELDS)
            if (n.index < f.size() && !number_field_well_formed(f[n.index], n.form))
                return refuse(state, std::string("the unit line's ") + n.name + " \"" + f[n.index] +
                                         "\" is no number of its form: it would read as another");
        const std::string impossible = impossible_unit_value(f);
        if (!impossible.empty()) return refuse(state, impossible);
        field_reader in;
        if (f.size() > 6 && in.number(f[6], 16) == 0 && !in.overflow) return pass_over_switched_off_line(state, capital, f);
    }
    if (!take_unit_line(state, capital, line)) return vorlak::OK;
    return take_unit_entry(state, line, state.reader->line_number());
}

/// Puts a unit line the pairing took into the next entry of scenario_unit_list; `file_line`
/// is where the line stands in the file.
vorlak::result take_unit_entry(scenario_body_state& state, const std::string& line, int32_t file_line) {
    if (state.lines_taken >= SCENARIO_ENTRY_COUNT)
        return refuse_at(state, file_line, "more than 200 unit lines");
    const int32_t side = (line[0] == 'U' || line[0] == 'u') ? 0 : 1;
    const std::vector<std::string> f = split_fields(std::string_view(line).substr(1));
    // Missing fields read as 0, as they always have; the player hears of it.
    if (f.size() < UNIT_LINE_FIELDS)
        note_left_out(state.reader->file_name(), file_line,
                      "the unit line has " + std::to_string(f.size()) + " of its " + std::to_string(UNIT_LINE_FIELDS) +
                          " fields: the missing ones read as 0");
    field_reader in;
    const int32_t id = in.number(field(f, 0), 16);
    const int32_t x = in.coordinate(field(f, 1));
    const int32_t y = in.coordinate(field(f, 2));
    const formation_letter formation = formation_of(first_non_blank(field(f, 3)));
    const int32_t facing = in.number(field(f, 4), 10);
    const int32_t strength = in.number(field(f, 5), 10);
    const int32_t variant_mask = in.number(field(f, 6), 16);
    const int32_t time = in.time_of_day(field(f, 7));
    const int32_t spread = in.number(field(f, 8), 10);
    const char order_letter = first_non_blank(field(f, 9));
    const int32_t reserve = in.number(field(f, 10), 10);
    const int32_t dest_x = in.coordinate(field(f, 11));
    const int32_t dest_y = in.coordinate(field(f, 12));
    if (in.overflow) return refuse_at(state, file_line, "a number of the unit line does not fit");
    // A line off the map would bring its units on where no rule of the battle holds them.
    if (!on_map(x, y)) return refuse_at(state, file_line, "the unit line's deployment point is off the map");
    if (dest_y >= 257 && !on_map(dest_x, dest_y)) return refuse_at(state, file_line, "the unit line's destination is off the map");

    scenario_unit_entry& e = scenario_unit_list[state.lines_taken];
    scenario_unit_file_line[state.lines_taken] = file_line;
    std::memset(&e, 0, sizeof e);
    e.side = e.initial_side = static_cast<uint8_t>(side);
    e.id = id;
    e.flags = 0;
    if (first_non_blank(field(f, 3)) == 'M') e.flags |= LINE_MARCHING_ORDER;
    if (order_letter == 'D' || order_letter == 'F' || order_letter == 'H') e.flags |= LINE_REFUSE_WINGS;
    if (reserve == 1) e.flags |= LINE_RELEASED;
    if (reserve > 1) e.flags |= LINE_RESERVE;
    e.x = x;
    e.y = y;
    e.formation = formation.formation;
    e.facing = static_cast<uint8_t>(facing & 15);
    e.strength = clamp_byte(strength);
    e.variant_mask = variant_mask;
    e.reserve = e.initial_reserve = static_cast<int16_t>(clamp(reserve, INT16_MIN, INT16_MAX));
    e.order = order_of(order_letter);
    e.slot = -1;
    // Without a destination the line stays at its deployment point.
    if (dest_y < 257) {
        e.dest_x = x;
        e.dest_y = y;
    } else {
        e.dest_x = dest_x;
        e.dest_y = dest_y;
    }
    e.arrival_spread = clamp_byte(spread);
    e.arrival_minute = arrival_minute(state, side, time, spread);
    state.previous_arrival = e.arrival_minute;
    if (e.arrival_minute > scenario_start_minute && formation.marching && (id & 0xF) != 0 &&
        variant_allowed(variant_mask, scenario_variant))
        ++pending_arrivals[side][0];

    // A custom name for the line's head unit; names past the table's end are dropped.
    std::string name = field(f, 13);
    for (size_t i = 14; i < f.size(); ++i) name += "," + f[i];
    const size_t first = name.find_first_not_of(" \t");
    const size_t last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    if (!name.empty() && custom_unit_name_count < MAX_CUSTOM_UNIT_NAMES) {
        custom_unit_name& entry = custom_unit_names[custom_unit_name_count++];
        entry.id = id & 0xFFF;
        std::memset(entry.name, 0, sizeof entry.name);
        std::strncpy(entry.name, name.c_str(), CUSTOM_NAME_LENGTH);
        e.flags |= LINE_CUSTOM_NAME;
    }
    ++state.lines_taken;
    return vorlak::OK;
}

vorlak::result read_random_army_line(scenario_body_state& state, const std::string& line) {
    const std::vector<std::string> f = split_fields(std::string_view(line).substr(1));
    field_reader in;
    int32_t types[4];
    int32_t balances[4];
    int32_t sizes[2][4];
    for (int32_t i = 0; i < 4; ++i) types[i] = in.number(field(f, i), 10);
    const int32_t kind_mask = in.number(field(f, 4), 10);
    int32_t place = -1;
    const std::string& place_field = field(f, 5);
    const size_t at = place_field.find_first_not_of(" \t");
    if (at != std::string::npos && place_field[at] >= 'A' && place_field[at] <= 'Z') {
        const char digit = at + 1 < place_field.size() && place_field[at + 1] >= '0' && place_field[at + 1] <= '9'
                               ? place_field[at + 1]
                               : 0;
        place = place_code_index(place_field[at], digit);
        if (place < 0) return refuse(state, "place code of the random army is outside A..Z6");
    }
    const int32_t direction_mask = in.number(field(f, 6), 10);
    for (int32_t i = 0; i < 4; ++i) balances[i] = in.number(field(f, 7 + i), 10);
    const int32_t force0 = in.number(field(f, 11), 16);
    for (int32_t i = 0; i < 4; ++i) sizes[0][i] = in.number(field(f, 12 + i), 10);
    const int32_t force1 = in.number(field(f, 16), 16);
    for (int32_t i = 0; i < 4; ++i) sizes[1][i] = in.number(field(f, 17 + i), 10);
    if (in.overflow) return refuse(state, "a number of the random army line does not fit");
    for (const int32_t t : types)
        if (t < 0 || t > 3) return refuse(state, "battle type of the random army is outside 0..3");

    const int32_t level = clamp(difficulty + vorlak::random_range(0, 3) - 1, 0, 3);
    int32_t k = types[level];
    if ((interface_prefs & PREF_HARDER_VARIANTS) != 0 && k < 3 &&
        (scenario_start_day > 1 || (battle_mode_flags & 0x10) == 0))
        ++k;
    if (difficulty == 2 || difficulty == 3) {
        if (player_side == 0 && balances[k] == 1 && campaign_next_scenario[0] == 92) {
            balances[k] = 0;
            campaign_next_scenario[0] = 93;
        } else if (player_side == 1 && balances[k] == -1 && campaign_next_scenario[1] == 93) {
            balances[k] = 0;
            campaign_next_scenario[1] = 92;
        }
    }
    if (!scenario_random_army) return vorlak::OK;  // no generator: the scenario's own lines stand
    random_army_request request{};
    request.type = k;
    request.kind_mask = kind_mask;
    request.place = place;
    request.direction_mask = direction_mask;
    request.balance = balances[k];
    request.force[0] = force0;
    request.size[0] = sizes[0][k];
    request.force[1] = force1;
    request.size[1] = sizes[1][k];
    request.first_entry = state.lines_taken;
    if (scenario_random_army(request) == 0) {
        state.random_army_done = true;
        scenario_variant = 0;
    }
    return vorlak::OK;
}

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

vorlak::result read_objective_line(scenario_body_state& state, const std::string& line) {
    const char owner_char = line.size() > 1 ? line[1] : 0;
    const uint8_t owner = owner_char == 'c' ? 1 : (owner_char == 'u' ? 0 : NO_OWNER);
    const char letter = line.size() > 2 ? line[2] : 0;
    const char digit = line.size() > 3 && line[3] >= '0' && line[3] <= '9' ? line[3] : 0;
    const int32_t place = place_code_index(letter, digit);
    if (place < 0) return refuse(state, "objective place code is outside A..Z6");
    bool overflow = false;
    int32_t value = 0;
    const char* p = line.c_str() + (line.size() > 4 ? 4 : line.size());
    p = parse_number(p, value, 10, overflow);
    bool has_mask = false;
    int32_t mask = 0;
    p = skip_blanks(p);
    if (*p >= '0' && *p <= 'x') {
        has_mask = true;
        p = parse_number(p, mask, 16, overflow);
    }
    int32_t x = 0;
    int32_t y = 0;
    p = skip_blanks(p);
    if (*p >= '0' && *p <= '9') {
        p = parse_coordinate_at(p, x, overflow);
        p = parse_coordinate_at(p, y, overflow);
    }
    if (overflow) return refuse(state, "a number of the objective line does not fit");
    if (x > 256 && y > 256 && !on_map(x, y)) return refuse(state, "the objective's place is off the map");
    std::string name;
    if (*p != 0 && *p != ' ' && *p != '\t' && *p != '*') {
        name = p;
        const size_t last = name.find_last_not_of(" \t");
        name.resize(last == std::string::npos ? 0 : last + 1);
    }
    if (has_mask && !variant_allowed(mask, scenario_variant)) return vorlak::OK;
    place_record& record = place_table[place];
    record.value = static_cast<int8_t>(clamp(value, -128, 127));
    record.owner = owner;
    record.initial_owner = owner;
    if (x > 256 && y > 256) {
        record.x = x;
        record.y = y;
    }
    if (!name.empty()) {
        std::memset(record.name, 0, sizeof record.name);
        std::strncpy(record.name, name.c_str(), PLACE_NAME_MAX);
    }
    return vorlak::OK;
}

void read_settings_line(const std::string& line) {
    int32_t field_index = 0;
    int32_t a = 0;
    int32_t b = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ',') {
            ++field_index;
            continue;
        }
        if (c >= '0' && c <= '9') {
            const int32_t d = c - '0';
            // The view centre is a cell; larger numbers are no place on the map.
            // Difficulty runs 0..3; a larger digit means the hardest game, not a level that
            // no rule and no variant mask knows.
            if (field_index == 0) difficulty = d > 3 ? 3 : d;
            else if (field_index == 1) a = a < 100000 ? a * 10 + d : a;
            else b = b < 100000 ? b * 10 + d : b;
            continue;
        }
        switch (c) {
        case 'V': scenario_flags |= 2; break;
        case 'X': scenario_flags |= 4; break;
        case 'c': player_side = 1; break;
        case 'u': player_side = 0; break;
        case 'n': view_direction = 0; break;
        case 'e': view_direction = 2; break;
        case 's': view_direction = 4; break;
        case 'w': view_direction = 6; break;
        case 'f': game_speed = 2; break;
        case 'p': paused = 1; break;
        case 'x': ++zoom_level; break;
        case 'z': --zoom_level; break;
        default: break;
        }
    }
    if (a != 0 && b != 0) {
        view_request.x = a * TERRAIN_CELL_UNITS + TERRAIN_CELL_UNITS / 2;
        view_request.y = b * TERRAIN_CELL_UNITS + TERRAIN_CELL_UNITS / 2;
    }
}

}  // namespace

bool variant_allowed(int32_t mask, int32_t variant) {
    if (mask == -1) return true;
    if (variant < 0 || variant >= 8 || variant_level < 0 || variant_level > 3) return false;
    const uint32_t digit = (static_cast<uint32_t>(mask) >> (4 * variant)) & 0xF;
    return ((digit >> variant_level) & 1) != 0;
}

vorlak::result read_scenario_body_line(scenario_body_state& state, const std::string& line) {
    if (line.empty()) return vorlak::OK;
    const char kind = line[0];
    const bool unit_line = kind == 'C' || kind == 'U' || kind == 'c' || kind == 'u';
    const bool army_line = kind == '?' || kind == '=' || kind == '!' || kind == ':';
    // A line of a unit line's many fields whose first character names no kind of line is a
    // unit line whose side letter was damaged: passed over, its unit would be missing from
    // the battle without a word.
    if (!unit_line && !army_line && kind != '+' && kind != 'T' && kind != '@' &&
        split_fields(line).size() >= DAMAGED_UNIT_LINE_FIELDS)
        return refuse(state, "a line of " + std::to_string(split_fields(line).size()) +
                                 " fields begins with no side letter (u, U, c or C): a damaged unit line");
    if (state.take_units) {
        // The alternative switch is drawn for every body line.
        int32_t alternative = 0;
        if (variant_option == 1) alternative = vorlak::random_range(0, 2);
        else if (variant_option == 2) alternative = 1;
        if (scenario_number == 0 && difficulty == 0) alternative = 1;
        if (unit_line && !state.random_army_done) return read_unit_line(state, line);
        if (army_line && !state.random_army_done) {
            bool use = false;
            if (kind == '?') use = true;
            else if (kind == '=') use = alternative == 0;
            else if (kind == '!') use = vorlak::random_range(0, 2) != 0;
            else use = alternative == 0 && vorlak::random_range(0, 2) == 0;
            if (use) return read_random_army_line(state, line);
            return vorlak::OK;
        }
    }
    if (kind == '+') return read_objective_line(state, line);
    if (kind == 'T') read_settings_line(line);
    return vorlak::OK;
}
