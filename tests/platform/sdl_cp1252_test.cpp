/** @file sdl_cp1252_test.cpp Windows-1252 texts to UTF-8 for SDL and typed UTF-8 back to bytes. */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/cp1252.h"

namespace {

using plat::detail::cp1252_to_utf8;
using plat::detail::utf8_first_to_cp1252;

TEST(sdl_cp1252, every_byte_with_a_character_survives_the_round_trip) {
    // Starts at 1 because byte 0 would end the C string and leave an empty text.
    for (int byte = 1; byte < 256; ++byte) {
        const char text[2] = {char(byte), '\0'};
        const std::string utf8 = cp1252_to_utf8(text);
        // A real question mark, 0x3F, also converts to "?", so the second condition keeps it in
        // the round trip.
        if (utf8 == "?" && byte != '?') {
            // The five codes Windows-1252 leaves empty.
            EXPECT_TRUE(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) << byte;
            continue;
        }
        EXPECT_EQ(utf8_first_to_cp1252(utf8.c_str()), byte) << byte;
    }
}

TEST(sdl_cp1252, typographic_characters_map_to_their_bytes) {
    // A byte of -1 stands for no answer, as for a lead byte without its continuation or an empty
    // text.
    struct {
        const char* utf8;
        int byte;
    } const table[] = {{"\xE2\x82\xAC", 0x80}, {"\xE2\x80\x9C", 0x93}, {"\xC5\xB8", 0x9F},
                       {"\xC3\xA9", 0xE9},     {"A", 'A'},              {"\xE2\x98\x83", -1},
                       {"\xC2\x85", -1},       {"\xC3", -1},            {"", -1}};
    for (const auto& c : table) EXPECT_EQ(utf8_first_to_cp1252(c.utf8), c.byte) << c.utf8;
    EXPECT_EQ(utf8_first_to_cp1252(nullptr), -1);
    // The literals are split because the hex escape would otherwise take the 5 as another digit.
    EXPECT_EQ(cp1252_to_utf8("\x80" "5"), "\xE2\x82\xAC" "5");
}

}  // namespace
