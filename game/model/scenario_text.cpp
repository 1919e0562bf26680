/** @file scenario_text.cpp Line reading and error reporting shared by the game's data-file readers. */
#include "game/model/scenario_text.h"

#include <utility>

#include "plat/files.h"
#include "vorlak/core/log_file.h"

namespace {

std::string last_error;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

data_text_reader::data_text_reader(std::string file_name, std::string content)
    : file_name_(std::move(file_name)), content_(std::move(content)) {
    // Text-mode reading stops at ^Z.
    const size_t eof = content_.find('\x1A');
    if (eof != std::string::npos) content_.resize(eof);
    // Empty lines never count, not even before the first line.
    while (pos_ < content_.size() && (content_[pos_] == '\n' || content_[pos_] == '\r')) {
        if (content_[pos_] == '\n') ++next_line_number_;
        ++pos_;
    }
}

void data_text_reader::skip_white_space() {
    while (pos_ < content_.size() && is_white(content_[pos_])) {
        if (content_[pos_] == '\n') ++next_line_number_;
        ++pos_;
    }
}

bool data_text_reader::next_line(std::string& line) {
    line.clear();
    if (pos_ >= content_.size()) return false;
    line_number_ = next_line_number_;
    size_t end = content_.find('\n', pos_);
    if (end == std::string::npos) end = content_.size();
    size_t stop = end;
    if (stop > pos_ && content_[stop - 1] == '\r') --stop;
    line.assign(content_, pos_, stop - pos_);
    // A NUL inside a line would end it for every C-string consumer: end it there for all.
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    if (line.size() > DATA_LINE_MAX) line.resize(DATA_LINE_MAX);
    pos_ = end;
    skip_white_space();
    return true;
}

vorlak::result load_data_file(const char* path, std::string& content) {
    content.clear();
    if (!path || !*path) return vorlak::INVALID_PARAM;
    if (!plat::read_whole_file(path, content)) {
        content.clear();
        return vorlak::FILE_NOT_FOUND;
    }
    return vorlak::OK;
}

void report_data_error(const std::string& file_name, int32_t line, const std::string& message) {
    last_error = file_name + ":" + std::to_string(line) + ": " + message;
    // The library log takes fixed numeric columns: the line number goes in the first.
    vorlak::log("data refused:", last_error.c_str(), line, 0, 0);
}

const std::string& last_data_error() { return last_error; }

void clear_data_error() { last_error.clear(); }
