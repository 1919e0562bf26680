/** @file hall_of_fame_file.cpp Reading, placing and writing the hall of fame table, and its ribbon names. */
#include "game/shell/hall_of_fame_file.h"

#include "plat/file_replace.h"
#include "plat/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Turns the hall of fame table into its fixed 1064 bytes and back, and places new scores in it.
// Reading goes from read_hall_table through decode_hall_table to decode_entry; writing goes from
// encode_hall_table to a replacement of the whole file. Scores and sides pass through get32 and
// put32, so the format does not depend on the machine's byte order. Entries are emptied before
// they are filled, so whatever is not read or given stays a valid empty record.
int32_t get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
// Shifting the unsigned copy keeps negative values well defined: -1 becomes four 0xFF bytes, and
// 1064 becomes 28 04 00 00 in hex.
void put32(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// The 255 in the first award is what makes the list empty; a zeroed award alone would name
// scenario 0.
void empty_entry(hall_of_fame_entry& e) {
    std::memset(&e, 0, sizeof e);
    e.score = -1;
    e.awards[0].scenario = 255;
}

void decode_entry(const uint8_t* r, hall_of_fame_entry& e) {
    empty_entry(e);
    e.score = get32(r);
    const int32_t side = get32(r + 4);
    e.side = side == 1 ? 1 : 0;
    std::memcpy(e.name, r + 8, sizeof e.name);
    // The file may hold 16 bytes without a NUL, so the last one is forced to end the string.
    e.name[sizeof e.name - 1] = '\0';
    bool ended = false;
    for (int i = 0; i < HALL_AWARDS; ++i) {
        // Awards start at byte 24, so the last one (i = 15) takes bytes 144..151 and ends the
        // record exactly.
        const uint8_t* a = r + 24 + 8 * i;
        hall_award& award = e.awards[i];
        if (ended) {
            award = {0, 0, 0};  // past the end of the list, as an empty table has it
            continue;
        }
        award.scenario = a[0];
        const int8_t level = static_cast<int8_t>(a[1]);
        // A byte of 0xFB reads as -5 and is stored as -3. draw_entry indexes its marks by level
        // and relies on this range.
        award.level = static_cast<int8_t>(level < -3 ? -3 : level > 3 ? 3 : level);
        award.score = get32(a + 4);
        if (award.scenario == 255) ended = true;
    }
}

// Indexed by side, then scenario. The second character is a placeholder that ribbon_picture
// overwrites, and scenarios 17 and 21 use the neutral ribbon.
const char* const RIBBONS[2][23] = {
    {"u0a1", "u0b2", "u0a3", "u0b7", "u0b5", "u0a6", "u0a8", "u0b1", "u0a2", "u0a5", "u0a4", "u0b4",
     "u0b6", "u0e1", "u0c3", "u0c1", "u0a7", "u0xx", "u0c2", "u0b3", "u0d2", "u0xx", "u0d1"},
    {"c0a1", "c0b1", "c0a2", "c0b7", "c0b3", "c0a4", "c0a8", "c0b2", "c0a3", "c0a5", "c0a7", "c0b4",
     "c0b5", "c0e1", "c0c2", "c0c3", "c0a6", "c0xx", "c0c1", "c0b6", "c0d1", "c0xx", "c0d2"}};

}  // namespace

void empty_hall_table(hall_of_fame_table& table) {
    for (hall_of_fame_entry& e : table.entries) empty_entry(e);
}

hall_read decode_hall_table(const uint8_t* bytes, size_t size, hall_of_fame_table& table) {
    empty_hall_table(table);
    for (int k = 0; k < HALL_ENTRIES; ++k) {
        const size_t at = static_cast<size_t>(k) * HALL_RECORD_BYTES;
        // With 400 bytes, records 0 and 1 are read (304 bytes) and record 2 would need 456, so it
        // and the rest stay empty.
        if (bytes == nullptr || at + HALL_RECORD_BYTES > size) break;
        decode_entry(bytes + at, table.entries[k]);
    }
    return size == static_cast<size_t>(HALL_FILE_BYTES) ? hall_read::ok : hall_read::partial;
}

hall_read read_hall_table(const char* path, hall_of_fame_table& table) {
    empty_hall_table(table);
    // Found as the writer finds it (a name in other capitals is the same table), and never
    // by waiting on a pipe or a device of that name.
    FILE* in = path != nullptr ? plat::open_file(path, "rb") : nullptr;
    if (in == nullptr) return hall_read::missing;
    // One byte more than a table tells a longer file from an exact one.
    std::vector<uint8_t> bytes(static_cast<size_t>(HALL_FILE_BYTES) + 1);
    // A longer file yields 1065 here, so decode_hall_table reports it as partial yet still reads
    // all seven records.
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    return decode_hall_table(bytes.data(), got, table);
}

std::vector<uint8_t> encode_hall_table(const hall_of_fame_table& table) {
    // The zero fill supplies bytes 2-3 of each award, which are not written below.
    std::vector<uint8_t> out(static_cast<size_t>(HALL_FILE_BYTES), 0);
    for (int k = 0; k < HALL_ENTRIES; ++k) {
        uint8_t* r = out.data() + static_cast<size_t>(k) * HALL_RECORD_BYTES;
        const hall_of_fame_entry& e = table.entries[k];
        put32(r, e.score);
        put32(r + 4, e.side);
        std::memcpy(r + 8, e.name, sizeof e.name);
        r[8 + 15] = 0;
        for (int i = 0; i < HALL_AWARDS; ++i) {
            uint8_t* a = r + 24 + 8 * i;
            a[0] = e.awards[i].scenario;
            a[1] = static_cast<uint8_t>(e.awards[i].level);
            put32(a + 4, e.awards[i].score);
        }
    }
    return out;
}

int32_t write_hall_table(const char* path, const hall_of_fame_table& table) {
    const std::vector<uint8_t> bytes = encode_hall_table(table);
    // As a save is written: a temporary of this write's own, synced and renamed, and a
    // read-only table left as it is.
    const int error = plat::replace_file(path, bytes.data(), bytes.size());
    if (error == 0) return 0;
    // Set last, so the caller can read the reason straight after the return.
    errno = error;
    return 1;
}

int32_t place_hall_entry(hall_of_fame_table& table, int32_t score, int32_t side, const hall_award* awards) {
    int32_t place = -1;
    // The first entry not above the score gives way, so a tie puts the newer score on top: 700
    // into 900, 700, 500 takes place 1. Empty entries hold -1 and give way to any score from -1
    // up.
    for (int k = 0; k < HALL_ENTRIES; ++k)
        if (score >= table.entries[k].score) {
            place = k;
            break;
        }
    if (place < 0) return -1;
    // Runs from the bottom up so that each entry is copied before it is overwritten.
    for (int k = HALL_ENTRIES - 1; k > place; --k) table.entries[k] = table.entries[k - 1];
    hall_of_fame_entry& e = table.entries[place];
    empty_entry(e);
    e.score = score;
    e.side = side == 1 ? 1 : 0;
    if (awards)
        for (int i = 0; i < HALL_AWARDS; ++i) e.awards[i] = awards[i];
    return place;
}

// Unlike decode_entry, this keeps whatever follows the 255 mark; readers stop at the mark.
void awards_from_bytes(const uint8_t* bytes, hall_award* awards) {
    for (int i = 0; i < HALL_AWARDS; ++i) {
        const uint8_t* a = bytes + 8 * i;
        const int8_t level = static_cast<int8_t>(a[1]);
        awards[i] = {a[0], static_cast<int8_t>(level < -3 ? -3 : level > 3 ? 3 : level), get32(a + 4)};
    }
}

std::string ribbon_picture(int32_t scenario, int32_t side, int32_t level) {
    const int32_t s = side == 1 ? 1 : 0;
    std::string name = scenario >= 0 && scenario < 23 ? RIBBONS[s][scenario] : (s ? "c0xx" : "u0xx");
    const int32_t digit = level > 0 ? 4 - level : 3 - level;
    // Scenario 1, side 1, level 2 turns "c0b1" into "c2b1". The clamp to 1..6 keeps the digit a
    // single character.
    name[1] = static_cast<char>('0' + (digit < 1 ? 1 : digit > 6 ? 6 : digit));
    return "flags\\" + name + ".pcx";
}
