/** @file hall_of_fame_file.h The hall of fame table and its file "hiscore.dta": reading with checks, placing a new score, writing safely, and the ribbon names.
 *
 *  File layout: exactly 7 records of 152 bytes (1064 bytes), no header, best first; all
 *  integers little-endian:
 *    0   int32  score, -1 for an empty record
 *    4   int32  side of the player (0 Union, 1 Confederate)
 *    8   16     name, NUL-terminated (at most 15 characters)
 *    24  16 x 8 awards: byte 0 scenario (255 ends the list), byte 1 signed level -3..3 from
 *               the player's side, bytes 2-3 zero, bytes 4-7 int32 score of the battle */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t HALL_ENTRIES = 7;
constexpr int32_t HALL_AWARDS = 16;
constexpr int32_t HALL_RECORD_BYTES = 152;
constexpr int32_t HALL_FILE_BYTES = HALL_ENTRIES * HALL_RECORD_BYTES;
constexpr const char* HALL_FILE = "hiscore.dta";

struct hall_award {
    uint8_t scenario;  ///< 255: no award (end of the list)
    int8_t level;      ///< -3..3, positive when the player's side won
    int32_t score;
};

struct hall_of_fame_entry {
    int32_t score;  ///< -1 empty
    int32_t side;
    char name[16];
    hall_award awards[HALL_AWARDS];
};

struct hall_of_fame_table {
    hall_of_fame_entry entries[HALL_ENTRIES];
};

/// Every entry empty: score -1, side 0, no name, first award 255 (the rest zero).
void empty_hall_table(hall_of_fame_table& table);

/// What a read found.
enum class hall_read : int32_t {
    ok,       ///< 1064 bytes
    missing,  ///< no file: an empty table
    partial,  ///< shorter or longer: the records read whole, the rest empty
};
/// Decodes file bytes into the table, repairing what cannot be trusted: the name always
/// ends within its 16 bytes, a side other than 0 or 1 becomes 0, levels are kept within
/// -3..3 and an award list ends at its first scenario outside 0..254. Records not wholly
/// present are empty.
hall_read decode_hall_table(const uint8_t* bytes, size_t size, hall_of_fame_table& table);
hall_read read_hall_table(const char* path, hall_of_fame_table& table);
/// The 1064 bytes of the table.
std::vector<uint8_t> encode_hall_table(const hall_of_fame_table& table);
/// Writes the table as saved games are written (plat::replace_file): a temporary of this
/// write's own, synced and renamed into place, so an interrupted write never loses the old
/// table; a read-only table is left as it is. 0, or 1 when it could not be written (the old
/// file stays; errno holds the reason).
int32_t write_hall_table(const char* path, const hall_of_fame_table& table);

/// Places a score: the first entry whose score it reaches moves down with those below it
/// (entry 6 drops out). The place 0..6, or -1 when the score is below entry 6 (nothing
/// changes). The name is left empty.
int32_t place_hall_entry(hall_of_fame_table& table, int32_t score, int32_t side, const hall_award* awards);

/// Awards from the 128 bytes of the award list.
void awards_from_bytes(const uint8_t* bytes, hall_award* awards);

/// The ribbon picture of an award: "flags\" + name + ".pcx", where name comes from the
/// scenario's table entry for the side with its second character the level's digit
/// (levels 1, 2, 3 give 3, 2, 1; levels -1, -2, -3 give 4, 5, 6). Scenarios outside the
/// table take the neutral ribbon.
std::string ribbon_picture(int32_t scenario, int32_t side, int32_t level);
