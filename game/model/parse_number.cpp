/** @file parse_number.cpp The number syntax of the game's text files. */
#include "game/model/parse_number.h"

namespace {

bool ends_number(char c) { return c == ',' || c == '.' || c == ':'; }
bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r'; }

}  // namespace

const char* parse_number(const char* text, int32_t& value, int32_t base, bool& overflow) {
    value = 0;
    overflow = false;
    if (!text) return nullptr;
    uint64_t magnitude = 0;
    bool negative = false;
    bool hex_seen = base == 16;
    const char* p = text;
    for (; !ends_line(*p); ++p) {
        const char c = *p;
        if (ends_number(c)) {
            ++p;
            break;
        }
        int32_t digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'G') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'g') {
            digit = c - 'a' + 10;
        } else if (c == 'x') {
            if (base == 16) {
                digit = 15;
            } else {
                base = 16;
                hex_seen = true;
            }
        } else if (c == '-') {
            negative = true;
        }
        if (digit < 0) continue;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Keep the magnitude small so that the next step cannot wrap 64 bits.
        if (magnitude > 0xFFFFFFFFull) {
            overflow = true;
            magnitude = 0x100000000ull;
        }
    }
    // A decimal number must fit the signed range; a hexadecimal one is a 32-bit pattern
    // (variant masks use all eight digits).
    const uint64_t limit = hex_seen ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (overflow || magnitude > limit) {
        overflow = true;
        value = 0;
        return p;
    }
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return p;
}

const char* parse_number(const char* text, int32_t& value, int32_t base) {
    bool overflow = false;
    return parse_number(text, value, base, overflow);
}
