/** @file offer_record.h The offer the lobby host and the plug-in pass between them, and its bytes. */
#pragma once
#include <cstddef>
#include <cstdint>

/**
 * The offer, 83 bytes as the host holds it (strings NUL-terminated, never longer than shown):
 *
 *   offset size  field
 *        0    1  scenario       u8: 0 = a random battle, k = scenario number k - 1
 *        1    1  random type    u8: the random battle choice, 0 to 4 (4 = battle by code)
 *        2    7  random code    the code typed for random type 4, at most 6 characters
 *        9   64  scenario name  title of the chosen scenario, at most 63 characters
 *       73    1  difficulty     u8: 0 to 4, index into the difficulty names
 *       74    9  password       at most 8 characters
 *
 * Every member is one byte wide, so the struct has no padding; the bytes are still read and
 * written field by field through offer_from_bytes / offer_to_bytes.
 */
struct offer_record {
    uint8_t scenario = 0;
    uint8_t random_type = 0;
    char random_code[7] = {};
    char scenario_name[64] = {};
    uint8_t difficulty = 0;
    char password[9] = {};
};

constexpr uint32_t OFFER_RECORD_SIZE = 83;
constexpr uint8_t OFFER_DIFFICULTY_MAX = 4;
constexpr uint8_t OFFER_RANDOM_TYPE_MAX = 4;
constexpr uint8_t OFFER_SCENARIO_MAX = 90;  ///< scenario numbers 0 to 89, stored plus one

/// Reads the 83 bytes: strings are terminated inside their field, and the bytes that index
/// something (random type, difficulty, scenario) are clamped to their ranges.
offer_record offer_from_bytes(const uint8_t* bytes);
/// Writes the 83 bytes; string fields padded with NULs.
void offer_to_bytes(const offer_record& offer, uint8_t* bytes);
/// Copies text into a field of `size` bytes, cut to size - 1 characters and terminated.
void copy_offer_text(char* field, size_t size, const char* text);
