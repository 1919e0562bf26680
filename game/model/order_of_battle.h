/** @file order_of_battle.h Order-of-battle files: the lines of one side's army, read and checked. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/model/scenario_text.h"
#include "vorlak/core/result.h"

constexpr const char* UNION_OOB_FILE = "obu.txt";
constexpr const char* CONFEDERATE_OOB_FILE = "obc.txt";

/// A side's file holds at most this many lines: their numbers index initial_strength.
constexpr int32_t OOB_MAX_LINES = 512;
constexpr int32_t OOB_MIN_MEN = 20;
constexpr int32_t OOB_MAX_MEN = 659;
constexpr int32_t OOB_NAME_LENGTH = 19;
/// A brigade has at most this many regiments: one per formation slot.
constexpr int32_t OOB_MAX_REGIMENTS = 12;
/// Quality bit of a lower-case quality letter (short-range guns on a battery).
constexpr int32_t OOB_LOWER_CASE_QUALITY = 0x20000000;

/// One line of an order of battle as read.
struct oob_record {
    int32_t id = -1;        ///< corps, division, brigade digits; -1 at the end of the file
    int32_t kind = 0;       ///< 0 commander, 1 infantry, 2 artillery, 3 cavalry
    int32_t men = 0;        ///< 20..659
    int32_t quality = 0;    ///< 2..5, plus OOB_LOWER_CASE_QUALITY for a lower-case letter
    char name[OOB_NAME_LENGTH + 1] = {};
    int32_t file_line = 0;  ///< line of the file, for reports
};

/// An order-of-battle file open for reading record by record.
class oob_file {
public:
    oob_file(std::string file_name, std::string content);

    /// Reads the next record (comments skipped). OK with id -1 at the end of the file;
    /// INVALID_TEXT with a log line for a line that does not hold a record (unknown type or
    /// quality letter, missing fields, an id that does not fit).
    vorlak::result read_oob_record(oob_record& record);
    const std::string& file_name() const { return reader_.file_name(); }

private:
    data_text_reader reader_;
};

/// Reads every record of a file (load_text_data_file: bounded, a damaged text refused).
/// INVALID_TEXT with a log line for a bad record, more than 512 lines, a brigade of more than
/// 12 regiments, a damaged file, or a file whose line count ("*#lines N", see
/// read_line_count) differs from the unit lines it holds; FILE_NOT_FOUND when it cannot be opened.
vorlak::result load_oob(const char* path, std::vector<oob_record>& records);
vorlak::result parse_oob(const std::string& file_name, const std::string& content, std::vector<oob_record>& records);
