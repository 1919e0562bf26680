/** @file scenario_fields.h Field-level parsing of scenario lines: fields, coordinates, times, place codes. */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Times of a battle are turned into clock ticks (32 a minute) and offset by the minutes of
/// arrivals; keeping them far inside this bound keeps every such sum inside 32 bits.
constexpr int32_t TIME_OF_DAY_LIMIT = 1 << 24;

/// Splits a line at every ','.
std::vector<std::string> split_fields(std::string_view text);

/// Reads numbers of one line and remembers whether any of them overflowed.
struct field_reader {
    bool overflow = false;

    /// parse_number of the whole text (0 for an empty text).
    int32_t number(const std::string& text, int32_t base);
    /// Cells with optional hundredths, "c.hh": c * 512 + 256 + hh * 512 / 100 map units.
    int32_t coordinate(const std::string& text);
    /// A time of day "h:m" in minutes; a minute field below 4 counts quarter hours.
    /// `hour` receives h when given. A time TIME_OF_DAY_LIMIT minutes or more away from
    /// midnight counts as an overflow.
    int32_t time_of_day(const std::string& text, int32_t* hour = nullptr);
};

/// A coordinate at a cursor: cells, and hundredths when a '.' follows them (c * 512 + 256 +
/// hh * 512 / 100 map units). Returns the position after the number's separator.
const char* parse_coordinate_at(const char* p, int32_t& value, bool& overflow);

/// Index of a place code (capital letter, optional digit 0..6), or -1 when the letter is not
/// a capital or the index would pass the place table. `digit` is 0 for none.
int32_t place_code_index(char letter, char digit);

/// The first character of a field that is not a blank or tab, 0 when none.
char first_non_blank(const std::string& text);

/// The forms a number field of a unit line is written in.
enum class number_form {
    decimal,     ///< "-12", "0x1F": digits, and hexadecimal digits after an 'x'
    hexadecimal, ///< "41A", "0F", "-1", "xx": hexadecimal digits, 'x' worth 15
    coordinate,  ///< "12" or "12.50": cells and hundredths
    time,        ///< "9" or "9:2": hour and minute
};

/// Whether a field holds one number in its form, blanks and tabs around it allowed: a sign
/// only before its digits, no character the number syntax would pass over, no separator but
/// the one its form has, a digit in every part. A field that is not would still read as some
/// number, and bring a unit at another place or time, or none at all.
bool number_field_well_formed(std::string_view text, number_form form);
