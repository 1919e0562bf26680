/** @file cp1252.cpp The Windows-1252 character set: the texts of the programs are such bytes. */
#include "plat/fonts.h"

namespace plat {

uint32_t cp1252_to_unicode(uint8_t byte) {
    // Bytes 0x80-0x9F hold typographic characters; the rest equals Latin-1.
    static constexpr uint16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    if (byte >= 0x80 && byte < 0xA0) return high[byte - 0x80];
    return byte;
}

}  // namespace plat
