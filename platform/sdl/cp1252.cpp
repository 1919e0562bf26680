/** @file cp1252.cpp Windows-1252 <-> Unicode for the 32 codes where they differ. */
#include "cp1252.h"

#include <cstdint>

namespace plat::detail {
namespace {

// Unicode of bytes 0x80-0x9F; 0 where Windows-1252 has no character.
constexpr uint16_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t byte_to_unicode(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? HIGH[c - 0x80] : c; }

}  // namespace

int utf8_first_to_cp1252(const char* utf8) {
    if (!utf8 || !*utf8) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    uint32_t cp;
    if (s[0] < 0x80) {
        cp = s[0];
    } else if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
        cp = (uint32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    } else if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        cp = (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    } else {
        return -1;
    }
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (HIGH[i] && HIGH[i] == cp) return 0x80 + i;
    return -1;
}

std::string cp1252_to_utf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const uint32_t cp = byte_to_unicode(*p);
        if (cp == 0) {
            out += '?';
        } else if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace plat::detail
