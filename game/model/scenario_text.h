/** @file scenario_text.h Line reading and error reporting shared by the game's data-file readers. */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlak/core/result.h"

/// The longest line the data files may hold; longer lines are cut there.
constexpr size_t DATA_LINE_MAX = 255;

/// Reads a data file held in memory line by line the way every game data reader does:
/// a line runs to its end (CR LF or LF, at most 255 characters, the rest cut off), and
/// the white space that follows is skipped, so empty lines never count and every line
/// but the first starts at its first character that is not a blank or a tab. A ^Z ends
/// the text, as text-mode reading does.
class data_text_reader {
public:
    data_text_reader(std::string file_name, std::string content);

    /// The next line, or false at the end of the text.
    bool next_line(std::string& line);
    /// Line number in the file (from 1) of the line last returned, for error reports.
    int32_t line_number() const { return line_number_; }
    const std::string& file_name() const { return file_name_; }
    bool at_end() const { return pos_ >= content_.size(); }

private:
    void skip_white_space();

    std::string file_name_;
    std::string content_;
    size_t pos_ = 0;
    int32_t line_number_ = 0;
    int32_t next_line_number_ = 1;
};

/// Reads a whole file into `content` through the platform's file service.
/// FILE_NOT_FOUND when it cannot be opened.
vorlak::result load_data_file(const char* path, std::string& content);

/// Writes one log line naming the file and line of a refused piece of data and keeps it
/// as the last data error.
void report_data_error(const std::string& file_name, int32_t line, const std::string& message);

/// The last line written by report_data_error ("" when none since the last clear).
const std::string& last_data_error();
void clear_data_error();
