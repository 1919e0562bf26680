/** @file text_params.h Numeric and text slots that fill the placeholders of the programs' texts. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

constexpr int TEXT_PARAM_SLOTS = 8;
/// Bytes of a text slot (at most 255 characters).
constexpr size_t TEXT_PARAM_SIZE = 256;

/// The library-wide slots, zero at load.
struct text_param_slots {
    int32_t number_params[TEXT_PARAM_SLOTS];
    char text_params[TEXT_PARAM_SLOTS][TEXT_PARAM_SIZE];
};

text_param_slots& global_text_params();

/// Number slot n = value. 3 when n lies outside 0 to 7.
result set_number_param(int32_t n, int32_t value);
/// Text slot n = a copy of the text, cut to 255 characters. 3 when the text is null or n lies
/// outside 0 to 7.
result set_text_param(int32_t n, const char* text);
/// Text slot n = the text of a label handle, cut to 255 characters. 3 when n lies outside 0 to 7.
result set_text_param_label(int32_t n, const char* handle);

/**
 * Writes `text` with its placeholders replaced into `out` (`out_size` bytes; the expansion is
 * cut to fit and always terminated):
 * - "%%" gives "%";
 * - "%NUMBER", "%NUM" or "%HEX" followed by a digit 0 to 7 gives that number slot in signed decimal;
 * - any other "%" (not followed by "H" or "N") up to the next digit anywhere after it gives the
 *   text slot of that digit; with no digit after it, or followed by "H" or "N" without forming a
 *   number placeholder, the "%" stays.
 * In French, " de ", " le ", " la " before a word starting with a vowel or y lose their vowel
 * to an apostrophe and their blank ("de avance" becomes "d'avance"), and so do "De ", "Le ",
 * "La " at the start of the text or after a character that is not a letter.
 * 0; 3 when text or out is null or out_size is 0; 14 when a placeholder names a slot above 7
 * or a number placeholder lacks its digit (the output then stops there).
 */
result expand_text_params(const char* text, char* out, size_t out_size);

template <size_t N> result expand_text_params(const char* text, char (&out)[N]) {
    return expand_text_params(text, out, N);
}

/// The French elision described above, in place.
void elide_french_articles(char* s);

}  // namespace vorlak
