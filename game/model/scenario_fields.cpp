/** @file scenario_fields.cpp Field-level parsing of scenario lines. */
#include "game/model/scenario_fields.h"

#include "game/model/battle_tables.h"
#include "game/model/parse_number.h"
#include "game/model/terrain.h"

namespace {

// Turns the comma-separated text of scenario lines into numbers, map coordinates, minutes and
// place indexes, and judges whether a number field is cleanly written. Splitting comes first, and
// each field's text then goes to the reader method for its kind. These share one overflow flag,
// which is only ever raised here, so a caller can read a whole line and test it once. The
// well-formed check converts nothing and leaves that flag alone.
bool fits_int32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool hexadecimal_digit(char c) { return decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

/// Digits from `p` while `digit` takes them; true when there was one at least.
bool take_digits(std::string_view text, size_t& p, bool (*digit)(char)) {
    const size_t start = p;
    while (p < text.size() && digit(text[p])) ++p;
    return p > start;
}

/// A signed whole number at `p`: decimal (with an 'x' switching to hexadecimal, "0x1F") or
/// hexadecimal, where 'x' is a digit worth 15.
bool take_whole_number(std::string_view text, size_t& p, bool hexadecimal) {
    if (p < text.size() && text[p] == '-') ++p;
    if (hexadecimal) return take_digits(text, p, [](char c) { return hexadecimal_digit(c) || c == 'x'; });
    const bool before = take_digits(text, p, decimal_digit);
    // Digits before the 'x' may be missing but not those after it: "x1F" passes, "0x" fails.
    if (p < text.size() && text[p] == 'x') {
        ++p;
        return take_digits(text, p, hexadecimal_digit);
    }
    return before;
}

}  // namespace

std::vector<std::string> split_fields(std::string_view text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // The rest is stored even when empty, so "a,,b," gives four fields and an empty text gives
        // one.
        if (comma == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

int32_t field_reader::number(const std::string& text, int32_t base) {
    int32_t value = 0;
    bool over = false;
    parse_number(text.c_str(), value, base, over);
    overflow = overflow || over;
    return value;
}

const char* parse_coordinate_at(const char* p, int32_t& value, bool& overflow) {
    int32_t cells = 0;
    int32_t hundredths = 0;
    bool over = false;
    const char* q = parse_number(p, cells, 10, over);
    overflow = overflow || over;
    // A number's separator is consumed with it, so it sits just behind q; q > p keeps that look
    // back inside the text.
    if (q && q > p && q[-1] == '.') {
        q = parse_number(q, hundredths, 10, over);
        overflow = overflow || over;
    }
    // Widened to 64 bits so that the range test below sees the true sum. With 512 units to a cell,
    // "12.50" gives 6144 + 256 + 256 = 6656, while "12.5" means five hundredths: 6425.
    const int64_t units = int64_t{cells} * TERRAIN_CELL_UNITS + TERRAIN_CELL_UNITS / 2 +
                          int64_t{hundredths} * TERRAIN_CELL_UNITS / 100;
    if (!fits_int32(units)) {
        overflow = true;
        value = 0;
    } else {
        value = static_cast<int32_t>(units);
    }
    return q;
}

int32_t field_reader::coordinate(const std::string& text) {
    int32_t value = 0;
    parse_coordinate_at(text.c_str(), value, overflow);
    return value;
}

int32_t field_reader::time_of_day(const std::string& text, int32_t* hour) {
    int32_t h = 0;
    int32_t m = 0;
    bool over = false;
    const char* rest = parse_number(text.c_str(), h, 10, over);
    overflow = overflow || over;
    if (rest && *rest) {
        parse_number(rest, m, 10, over);
        overflow = overflow || over;
    }
    // Stored before the limit test, so the caller gets the hour even when the time is refused.
    if (hour) *hour = h;
    // "9:2" is 540 + 30 = 570, but "9:15" is 555.
    const int64_t minutes = int64_t{h} * 60 + (m < 4 ? int64_t{m} * 15 : int64_t{m});
    if (minutes <= -TIME_OF_DAY_LIMIT || minutes >= TIME_OF_DAY_LIMIT) {
        overflow = true;
        return 0;
    }
    return static_cast<int32_t>(minutes);
}

int32_t place_code_index(char letter, char digit) {
    if (letter < 'A' || letter > 'Z') return -1;
    int32_t index = letter - 'A';
    if (digit != 0) {
        if (digit < '0' || digit > '9') return -1;
        // 'B' with '2' gives 1 + 52 = 53; "B0" and a bare 'B' both give 1.
        index += 26 * (digit - '0');
    }
    return index < PLACE_COUNT ? index : -1;
}

char first_non_blank(const std::string& text) {
    for (const char c : text)
        if (c != ' ' && c != '\t') return c;
    return 0;
}

bool number_field_well_formed(std::string_view text, number_form form) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    size_t p = 0;
    if (!take_whole_number(text, p, form == number_form::hexadecimal)) return false;
    const char separator = form == number_form::coordinate ? '.' : form == number_form::time ? ':' : 0;
    if (separator != 0 && p < text.size() && text[p] == separator) {
        ++p;
        if (!take_digits(text, p, decimal_digit)) return false;
    }
    // Anything left over fails the field, such as the second number in "12 3".
    return p == text.size();
}
