/** @file cp1252.cpp Windows-1252 text to and from the UTF-8 that SDL speaks. */
#include "cp1252.h"

#include <cstdint>

#include "plat/fonts.h"

namespace plat::detail {

int utf8_first_to_cp1252(const char* utf8) {
    if (!utf8 || !*utf8) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    uint32_t cp;
    if (s[0] < 0x80) {
        cp = s[0];
    } else if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
        // C3 A9 gives 3 << 6 | 0x29 = 0xE9. A text that ends early is not overrun: its NUL fails
        // the continuation test, and the later bytes are not read.
        cp = (uint32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    } else if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        cp = (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    } else {
        // Four-byte sequences end here too; Windows-1252 has no character above U+FFFF.
        return -1;
    }
    // Outside 0x80 to 0x9F byte and code point are equal. Within it they differ, so the table is
    // searched: U+20AC is byte 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int byte = 0x80; byte < 0xA0; ++byte)
        if (cp1252_to_unicode(uint8_t(byte)) == cp) return byte;
    return -1;
}

std::string cp1252_to_utf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const uint32_t cp = cp1252_to_unicode(*p);
        if (cp == 0) {
            out += '?';
        } else if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are enough for this code page: 0x20AC becomes E2 82 AC.
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace plat::detail
