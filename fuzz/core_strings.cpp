/** @file core_strings.cpp Fuzz target: number texts, trimming and bounded builders on arbitrary bytes. */
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorlak/core/strings.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the destination size, the rest is the text.
    const size_t dst_size = size == 0 ? 1 : 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + (size == 0 ? 0 : 1),
                           size == 0 ? 0 : size - 1);
    const char* s = text.c_str();

    // Numbers: any text gives a value and the prefix forms agree with their parsers.
    const int32_t n = vorlak::text_to_int(s);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        check(n == static_cast<int32_t>(vorlak::parse_hex(s + 2)));
    }
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        check(n == static_cast<int32_t>(vorlak::parse_binary(s + 2)));
    }
    (void)vorlak::fixed_div(n, static_cast<int32_t>(vorlak::parse_hex(s)));
    check(vorlak::bit_count(n) >= 0 && vorlak::bit_count(n) <= 32);

    // Trimming: in place, never longer, no white space left at either end.
    std::string line = text;
    vorlak::trim_spaces(line.data());
    const size_t trimmed = std::strlen(line.c_str());
    check(trimmed <= std::strlen(s));
    if (trimmed > 0) {
        check(std::isspace(static_cast<unsigned char>(line[0])) == 0);
        check(std::isspace(static_cast<unsigned char>(line[trimmed - 1])) == 0);
    }

    // Builders: the result always fits the destination and stays terminated. The destination
    // is a heap block of exactly its size so that the sanitizer sees any overrun.
    char* dst = static_cast<char*>(std::malloc(dst_size));
    dst[0] = '\0';
    vorlak::str_append(dst, dst_size, s);
    vorlak::str_append_number(dst, dst_size, n);
    vorlak::str_append_colon(dst, dst_size);
    vorlak::append_newline(dst, dst_size);
    check(strnlen(dst, dst_size) < dst_size);
    vorlak::cut_at_newline(dst);
    const size_t len = std::strlen(dst);
    if (len > 0) {
        const char* found = vorlak::find_char_backward(dst, dst + len - 1, s[0]);
        check(found == nullptr || (found > dst && found < dst + len && *found == s[0]));
    }
    std::free(dst);

    vorlak::scratch_text_clear();
    vorlak::scratch_text_append(s);
    vorlak::scratch_text_append(s);
    check(std::strlen(vorlak::scratch_text) < vorlak::SCRATCH_TEXT_SIZE);
    return 0;
}
