/** @file offer_record.cpp Reading and writing the offer's 83 bytes. */
#include "plugin/offer_record.h"

#include <algorithm>
#include <cstring>

namespace {

// Converts between the host's flat bytes and the offer struct, field by field at these offsets.
// Numbers are clamped only on the way in; texts are terminated on reading and zero-filled on
// writing. The offsets leave no gaps: 2 + 7 = 9, 9 + 64 = 73, 74 + 9 = 83.
constexpr size_t AT_SCENARIO = 0, AT_RANDOM_TYPE = 1, AT_RANDOM_CODE = 2, AT_SCENARIO_NAME = 9,
                 AT_DIFFICULTY = 73, AT_PASSWORD = 74;

void read_text(const uint8_t* bytes, size_t at, char* field, size_t size) {
    // The whole field is copied and its last byte overwritten, so a 7-byte code without a
    // terminator keeps 6 characters.
    std::memcpy(field, bytes + at, size);
    field[size - 1] = '\0';
}

void write_text(uint8_t* bytes, size_t at, const char* field, size_t size) {
    // Zeroing first keeps old buffer contents behind a short text from reaching the host.
    std::memset(bytes + at, 0, size);
    std::memcpy(bytes + at, field, strnlen(field, size - 1));
}

}  // namespace

void copy_offer_text(char* field, size_t size, const char* text) {
    // Without room for a terminator nothing is written; a null text gives an empty field.
    if (!size) return;
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}

offer_record offer_from_bytes(const uint8_t* bytes) {
    offer_record o;
    o.scenario = std::min<uint8_t>(bytes[AT_SCENARIO], OFFER_SCENARIO_MAX);
    o.random_type = std::min<uint8_t>(bytes[AT_RANDOM_TYPE], OFFER_RANDOM_TYPE_MAX);
    read_text(bytes, AT_RANDOM_CODE, o.random_code, sizeof o.random_code);
    read_text(bytes, AT_SCENARIO_NAME, o.scenario_name, sizeof o.scenario_name);
    o.difficulty = std::min<uint8_t>(bytes[AT_DIFFICULTY], OFFER_DIFFICULTY_MAX);
    read_text(bytes, AT_PASSWORD, o.password, sizeof o.password);
    return o;
}

void offer_to_bytes(const offer_record& o, uint8_t* bytes) {
    bytes[AT_SCENARIO] = o.scenario;
    bytes[AT_RANDOM_TYPE] = o.random_type;
    write_text(bytes, AT_RANDOM_CODE, o.random_code, sizeof o.random_code);
    write_text(bytes, AT_SCENARIO_NAME, o.scenario_name, sizeof o.scenario_name);
    bytes[AT_DIFFICULTY] = o.difficulty;
    write_text(bytes, AT_PASSWORD, o.password, sizeof o.password);
}
