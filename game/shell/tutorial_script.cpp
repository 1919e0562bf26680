/** @file tutorial_script.cpp Reading a tutorial script's references and EVENT lines into triggers. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"

namespace {

// Turns the text of a tutorial script into numbers and armed triggers. tutorial_arm_event finds
// the kind word of an EVENT line, splits the rest at commas, and fills one record through the
// reference parsers. A record joins the shared table of tutorial_rt() only once its line has
// passed the checks, so a refused line leaves the table as it was. The parsers for units and
// places look names up in unit_table and place_table, so the battle's tables must be filled before
// a script is read.
const char* skip_blanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

/// Splits at commas, blanks around each part trimmed.
std::vector<std::string> split(const char* text) {
    // An empty part is kept, so "a,,b" gives three parts and an empty text gives one empty part.
    // Callers may therefore read args[0] without testing the size.
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        const size_t a = part.find_first_not_of(" \t");
        const size_t b = part.find_last_not_of(" \t");
        parts.push_back(a == std::string::npos ? std::string() : part.substr(a, b - a + 1));
        part.clear();
    };
    for (const char* p = text; *p; ++p) {
        if (*p == ',') flush();
        else part += *p;
    }
    flush();
    return parts;
}

// Reads a whole number with an optional sign and refuses trailing text. The empty string is
// refused first because strtol would read it as 0. A number too big for long is clamped by strtol
// and still falls outside the limit of one million; out is written only on success.
bool decimal(const std::string& s, int32_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Only a is raised to upper case, so b must already be written in capitals.
bool upper_equals(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Gives the record just past the used ones without claiming it: count grows only at the end of
// tutorial_arm_event. Null means no table or a full one.
tutorial_trigger* next_free() {
    tutorial_runtime& rt = tutorial_rt();
    if (!rt.table || rt.table->count >= TUTORIAL_TRIGGERS) return nullptr;
    return &rt.table->records[rt.table->count];
}

// The label is the section name that tutorial_run_section gets when the trigger fires. snprintf
// ends it with a null even when it is cut.
void set_label(tutorial_trigger& t, const std::string& label) {
    std::snprintf(t.label, sizeof t.label, "%s", label.c_str());  // cut to 63 characters
}

/// The side selector of a unit reference in an EVENT: 0, 1 for a unit, 2 or 3 side-wide.
bool event_unit(const std::string& ref, int32_t& side, int32_t& slot) {
    // Sides 2 and 3 are not indexes into unit_table. tutorial_test_trigger turns 2 into the side
    // opposing the player and 3 into the player's own, at each test.
    if (upper_equals(ref, "E")) {
        side = 2;
        slot = -1;
        return true;
    }
    if (upper_equals(ref, "F")) {
        side = 3;
        slot = -1;
        return true;
    }
    return tutorial_unit_reference(ref.c_str(), side, slot);
}

}  // namespace

// The letter picks the side, U for 0 and C for 1. The last three hex digits are a unit id, and the
// digits before them, less 10, are a distance in slots from the first unit with that id. "UA123"
// is that unit itself, since A is 10, and "UB123" is the slot after it. On failure side and slot
// stay unchanged.
bool tutorial_unit_reference(const char* text, int32_t& side, int32_t& slot) {
    if (!text) return false;
    text = skip_blanks(text);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter != 'U' && letter != 'C') return false;
    const char* digits = text + 1;
    if (!std::isxdigit(static_cast<unsigned char>(*digits))) return false;
    uint32_t number = 0;
    int count = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*digits)); ++digits, ++count) {
        // Seven hex digits are 28 bits, so number cannot overflow; an eighth refuses the
        // reference.
        if (count >= 7) return false;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*digits)));
        number = number * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    digits = skip_blanks(digits);
    if (*digits != '\0') return false;
    const int32_t s = letter == 'U' ? 0 : 1;
    const int32_t id = static_cast<int32_t>(number & 0xFFF);
    for (int32_t first = 0; first < UNITS_PER_SIDE; ++first) {
        const unit_record& u = unit_table[s][first];
        // Empty slots are passed over rather than ending the search. Several units may share an
        // id, and the lowest slot is the one the distance counts from.
        if (!u.is_used() || (u.id & 0xFFF) != id) continue;
        // With fewer than four digits the distance is -10: "U123" found first in slot 12 gives
        // slot 2, while found in slot 4 it gives -6 and is refused.
        const int64_t at = first + static_cast<int64_t>(number >> 12) - 10;
        if (at < 0 || at >= UNITS_PER_SIDE) return false;
        side = s;
        slot = static_cast<int32_t>(at);
        return true;
    }
    return false;
}

// A letter alone is 0 to 25, and one digit after it adds 26 for each step: "C" is 2 and "C2" is 2
// + 52 = 54. A second digit is left over as trailing text and refuses the reference.
int32_t tutorial_place_reference(const char* text) {
    if (!text) return -1;
    text = skip_blanks(text);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'Z') return -1;
    int32_t digit = 0;
    const char* rest = text + 1;
    if (std::isdigit(static_cast<unsigned char>(*rest))) digit = *rest++ - '0';
    rest = skip_blanks(rest);
    if (*rest != '\0') return -1;
    const int32_t index = (letter - 'A') + 26 * digit;
    // "Z9" would read as 259: beyond the table, so refused.
    return index < PLACE_COUNT ? index : -1;
}

// The name carries a "B_" prefix that the table leaves out, so "B_I_HOLD" gives 3. The comparison
// ignores case but not trailing blanks.
int32_t tutorial_icon_by_name(const char* name) {
    struct icon {
        const char* name;
        int32_t number;
    };
    static const icon icons[] = {
        {"I_VOLLEY", 0},      {"I_SKIRM", 1},      {"I_DQUICK", 2},     {"I_HOLD", 3},       {"I_WHEEL", 4},
        {"I_ADVANCE", 5},     {"I_CHARGE", 6},     {"I_FALLBACK", 7},   {"I_RETREAT", 8},    {"I_LINE", 9},
        {"I_COLUMN", 10},     {"IA_UNLIMBER", 11}, {"IA_LIMBER", 12},   {"IA_TARGETI", 13},  {"IA_TARGETA", 14},
        {"IA_TARGETX", 15},   {"IA_WHEEL", 16},    {"IA_HALT", 17},     {"IA_LOS", 18},      {"IA_HOLD", 19},
        {"IA_RETREAT", 20},   {"IC_BATTLE", 22},   {"IC_DOUBLE", 23},   {"IC_ROAD", 24},     {"IC_MANEUVER", 25},
        {"IC_SKIRM", 26},     {"IC_COMMAND", 27},  {"IC_BHALT", 28},    {"IC_ATTACH", 29},   {"IC_RALLY", 30},
        {"IC_DETACH", 31},
    };
    if (!name) return 0;
    name = skip_blanks(name);
    if (std::strncmp(name, "B_", 2) != 0 && std::strncmp(name, "b_", 2) != 0) return 0;
    const std::string wanted(name + 2);
    for (const icon& i : icons)
        if (upper_equals(wanted, i.name)) return i.number;
    // An unknown name gives 0, the same number as I_VOLLEY, so a caller cannot tell the two apart.
    return 0;
}

// Returns 1 when the trigger was armed and 0 when the line was refused.
int32_t tutorial_arm_event(const char* spec) {
    tutorial_trigger* t = next_free();
    if (!t || !spec) return 0;  // a 21st EVENT is ignored
    spec = skip_blanks(spec);
    // The kind word needs no blank after it; the longer of two words sharing a start is tried first.
    static const char* const words[] = {"VPSITECONTEND", "VPSITE", "UNIT", "TIME", "BUTTON"};
    std::string word;
    for (const char* w : words) {
        const size_t n = std::strlen(w);
        if (std::strlen(spec) >= n && upper_equals(std::string(spec, n), w)) {
            word = w;
            spec += n;
            break;
        }
    }
    const std::vector<std::string> args = split(spec);
    // Filled here and copied into the table at the end, so a return 0 halfway leaves no partly
    // written record behind.
    tutorial_trigger armed;
    if (upper_equals(word, "UNIT")) {
        // unit, kind [arguments], label
        if (args.size() < 3) return 0;
        if (!event_unit(args[0], armed.side, armed.number)) return 0;
        std::string kind_word = args[1];
        // The first argument follows the kind after a blank, the others after commas. "ENTERS 10,
        // 20, 3, 2, Gate" arrives as the parts "ENTERS 10", "20", "3", "2" and "Gate", and is
        // gathered here into the four numbers 10, 20, 3, 2.
        std::vector<std::string> kind_args;
        const size_t blank = kind_word.find_first_of(" \t");
        if (blank != std::string::npos) {
            // split has trimmed the part, so a blank inside it has more text after it and the
            // search cannot fail.
            kind_args.push_back(kind_word.substr(kind_word.find_first_not_of(" \t", blank)));
            kind_word = kind_word.substr(0, blank);
        }
        // The last part is the label and stays out of the arguments.
        for (size_t i = 2; i + 1 < args.size(); ++i) kind_args.push_back(args[i]);
        const std::string& label = args.back();
        if (upper_equals(kind_word, "ROUTS")) armed.kind = TRIGGER_ROUTS;
        else if (upper_equals(kind_word, "RETREATS")) armed.kind = TRIGGER_RETREATS;
        else if (upper_equals(kind_word, "SITED")) armed.kind = TRIGGER_SITED;
        else if (upper_equals(kind_word, "FIRES")) armed.kind = TRIGGER_FIRES;
        else if (upper_equals(kind_word, "SELECTED")) armed.kind = TRIGGER_SELECTED;
        else if (upper_equals(kind_word, "TARGETS")) {
            armed.kind = TRIGGER_TARGETS;
            if (kind_args.size() != 1 || !decimal(kind_args[0], armed.extra)) return 0;
        } else if (upper_equals(kind_word, "ENTERS")) {
            armed.kind = TRIGGER_ENTERS;
            int32_t v[4];
            if (kind_args.size() != 4) return 0;
            for (int i = 0; i < 4; ++i)
                if (!decimal(kind_args[static_cast<size_t>(i)], v[i]) || v[i] < 0 || v[i] > 200) return 0;
            // The first two numbers are a map cell, the other two an extent added to it, at 512
            // units to a cell. 10, 20, 3, 2 gives left 5376, top 10496, right 13 * 512 + 512 =
            // 7168 and bottom 11776. The limit of 200 keeps these products far inside 32 bits.
            armed.left = v[0] * 512 + 256;
            armed.top = v[1] * 512 + 256;
            armed.right = (v[0] + v[2]) * 512 + 512;
            armed.bottom = (v[1] + v[3]) * 512 + 512;
        } else {
            return 0;
        }
        // Because spare parts are refused here, a label with a comma in it refuses the line for
        // the kinds without arguments.
        if (armed.kind != TRIGGER_TARGETS && armed.kind != TRIGGER_ENTERS && !kind_args.empty()) return 0;
        if (label.empty()) return 0;
        set_label(armed, label);
    } else if (upper_equals(word, "TIME")) {
        if (args.size() != 2 || !decimal(args[0], armed.minutes) || armed.minutes < 0 || args[1].empty()) return 0;
        armed.kind = TRIGGER_TIME;
        set_label(armed, args[1]);
    } else if (upper_equals(word, "VPSITE")) {
        if (args.size() != 3 || args[2].empty()) return 0;
        armed.number = tutorial_place_reference(args[0].c_str());
        if (armed.number < 0) return 0;
        // U or C waits for that side to own the place. Other text in this position waits for a
        // change of owner instead.
        if (upper_equals(args[1], "U") || upper_equals(args[1], "C")) {
            armed.kind = TRIGGER_VPSITE;
            armed.side = upper_equals(args[1], "U") ? 0 : 1;
        } else {
            armed.kind = TRIGGER_VPSITE_CHANGE;
            // The owner at the time of arming is the value later tests compare with.
            armed.side = place_table[armed.number].owner;
        }
        set_label(armed, args[2]);
    } else if (upper_equals(word, "VPSITECONTEND")) {
        if (args.size() != 2 || args[1].empty()) return 0;
        armed.number = tutorial_place_reference(args[0].c_str());
        if (armed.number < 0) return 0;
        armed.kind = TRIGGER_VPSITE_CONTEND;
        set_label(armed, args[1]);
    } else if (upper_equals(word, "BUTTON")) {
        if (args.size() != 2 || !decimal(args[0], armed.number) || armed.number < 0 || args[1].empty()) return 0;
        armed.kind = TRIGGER_BUTTON;
        // Button 0 is what OK and Cancel record. With no_ok set, tutorial_show_popup pauses the
        // battle, and tutorial_popup_pressed lets it go on.
        if (armed.number == 0) tutorial_rt().no_ok = 1;
        set_label(armed, args[1]);
    } else {
        return 0;
    }
    *t = armed;
    ++tutorial_rt().table->count;
    return 1;
}
