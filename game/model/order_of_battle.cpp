/** @file order_of_battle.cpp Order-of-battle files: the lines of one side's army, read and checked. */
#include "game/model/order_of_battle.h"

#include <cstring>
#include <utility>

#include "game/model/parse_number.h"

namespace {

bool kind_of(char type, int32_t& kind) {
    switch (type) {
    case 'C':
    case 'K': kind = 0; return true;
    case 'I':
    case 'i': kind = 1; return true;
    case 'A':
    case 'a': kind = 2; return true;
    case 'c': kind = 3; return true;
    default: return false;
    }
}

bool quality_of(char letter, int32_t& quality) {
    const bool lower = letter >= 'a' && letter <= 'z';
    switch (lower ? static_cast<char>(letter - 'a' + 'A') : letter) {
    case 'E': quality = 5; break;
    case 'G': quality = 2; break;
    case 'R': quality = 3; break;
    case 'V': quality = 4; break;
    default: return false;
    }
    if (lower) quality |= OOB_LOWER_CASE_QUALITY;
    return true;
}

/// An empty line or a comment. Only the first line can begin with blanks; a comment there
/// (the line count an editor indented) stays a comment.
bool is_comment(const std::string& line) {
    return line.find_first_not_of(LINE_BLANKS) == std::string::npos || is_comment_line(line);
}

}  // namespace

oob_file::oob_file(std::string file_name, std::string content) : reader_(std::move(file_name), std::move(content)) {}

vorlak::result oob_file::read_oob_record(oob_record& record) {
    record = oob_record{};
    std::string line;
    do {
        if (!reader_.next_line(line)) return vorlak::OK;  // the end: id -1
    } while (is_comment(line));
    record.file_line = reader_.line_number();
    auto refuse = [&](const char* why) {
        report_data_error(reader_.file_name(), reader_.line_number(), why);
        record.id = -1;
        return vorlak::INVALID_TEXT;
    };

    const size_t comma = line.find(',');
    if (comma == std::string::npos || comma + 1 >= line.size()) return refuse("order-of-battle line without a type");
    // An id with no digit is no id: it must not read as 000, the army's first commander.
    if (line.find_first_of("0123456789ABCDEFabcdef") >= comma) return refuse("order-of-battle line without an id");
    int32_t id = 0;
    bool overflow = false;
    parse_number(line.substr(0, comma).c_str(), id, 16, overflow);
    if (overflow || id < 0 || id > 0xFFF) return refuse("order-of-battle id is not three hexadecimal digits");
    const char type = line[comma + 1];
    if (!kind_of(type, record.kind)) return refuse("unknown unit type letter");
    // The type is one character followed by its comma.
    size_t at = comma + 2;
    if (at >= line.size() || line[at] != ',') return refuse("the type must be one character followed by ','");
    ++at;
    const size_t men_end = line.find(',', at);
    if (men_end == std::string::npos) return refuse("order-of-battle line without a name");
    int32_t men = 0;
    parse_number(line.substr(at, men_end - at).c_str(), men, 10, overflow);
    if (overflow) return refuse("number of men does not fit");
    record.men = men < OOB_MIN_MEN ? OOB_MIN_MEN : (men > OOB_MAX_MEN ? OOB_MAX_MEN : men);
    at = men_end + 1;
    const size_t name_end = line.find(',', at);
    std::string name = line.substr(at, name_end == std::string::npos ? std::string::npos : name_end - at);
    if (type == 'K') name = "." + name;
    // The record holds 19 characters; a longer name is cut.
    if (name.size() > static_cast<size_t>(OOB_NAME_LENGTH)) name.resize(OOB_NAME_LENGTH);
    std::memcpy(record.name, name.data(), name.size());
    if (name_end == std::string::npos || name_end + 1 >= line.size()) return refuse("order-of-battle line without a quality letter");
    if (!quality_of(line[name_end + 1], record.quality)) return refuse("unknown quality letter");
    record.id = id;
    return vorlak::OK;
}

vorlak::result parse_oob(const std::string& file_name, const std::string& content, std::vector<oob_record>& records) {
    records.clear();
    int32_t declared = -1;
    if (read_line_count(file_name, content, declared) != vorlak::OK) return vorlak::INVALID_TEXT;
    oob_file file(file_name, content);
    int32_t last_line = 0;
    oob_record record;
    // Regiments following the last commander line with his id: a brigade takes one
    // formation slot a regiment, and a brigade that cannot deploy whole is a damaged file.
    int32_t brigade_id = -1;
    int32_t regiments = 0;
    for (;;) {
        const vorlak::result r = file.read_oob_record(record);
        if (r != vorlak::OK) {
            records.clear();
            return r;
        }
        if (record.id == -1) {
            // An army cut at a line end reads like a whole one; only its own count tells them apart.
            if (check_line_count(file_name, declared, static_cast<int32_t>(records.size()), last_line, "unit lines") ==
                vorlak::OK)
                return vorlak::OK;
            records.clear();
            return vorlak::INVALID_TEXT;
        }
        last_line = record.file_line;
        if (records.size() >= static_cast<size_t>(OOB_MAX_LINES)) {
            report_data_error(file_name, record.file_line, "more than 512 order-of-battle lines");
            records.clear();
            return vorlak::INVALID_TEXT;
        }
        if (brigade_id != -1 && record.id == brigade_id) {
            if (++regiments > OOB_MAX_REGIMENTS) {
                report_data_error(file_name, record.file_line,
                                  "more than " + std::to_string(OOB_MAX_REGIMENTS) + " regiments in one brigade");
                records.clear();
                return vorlak::INVALID_TEXT;
            }
        } else {
            brigade_id = record.kind == 0 ? record.id : -1;
            regiments = 0;
        }
        records.push_back(record);
    }
}

vorlak::result load_oob(const char* path, std::vector<oob_record>& records) {
    records.clear();
    std::string content;
    const vorlak::result r = load_text_data_file(path, content);
    if (r != vorlak::OK) {
        // A missing army is told here; any other refusal was told by the reader with its reason.
        if (r != vorlak::INVALID_TEXT) report_data_error(path ? path : "(null)", 0, "cannot open the order-of-battle file");
        return r;
    }
    const vorlak::result parsed = parse_oob(path, content, records);
    // An army of no unit is no army: its file was emptied or damaged past reading (a file of
    // lone CR line ends reads as one comment).
    if (parsed == vorlak::OK && records.empty()) {
        report_data_error(path, 0, "the order-of-battle file holds no unit: it is empty or damaged");
        return vorlak::INVALID_TEXT;
    }
    return parsed;
}
