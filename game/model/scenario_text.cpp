/** @file scenario_text.cpp Line reading and error reporting shared by the game's data-file readers. */
#include "game/model/scenario_text.h"

#include <utility>

#include <cerrno>
#include <cstdint>

#include "plat/files.h"
#include "plat/text_marks.h"
#include "vorlak/core/log_file.h"

namespace {

std::string last_error;
std::vector<std::string> left_out;
int32_t left_out_total = 0;
constexpr size_t LEFT_OUT_KEPT = 32;

/// Whether a byte may stand in a data text: printable, 8-bit letters, blanks and line ends.
bool text_byte(unsigned char c) { return c >= 0x20 ? c != 0x7F : (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'); }

std::string hex_byte(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

data_text_reader::data_text_reader(std::string file_name, std::string content)
    : file_name_(std::move(file_name)), content_(std::move(content)) {
    // Text-mode reading stops at ^Z.
    const size_t eof = content_.find('\x1A');
    if (eof != std::string::npos) content_.resize(eof);
    pos_ = data_text_start(content_);
    for (size_t i = 0; i < pos_; ++i)
        if (content_[i] == '\n') ++next_line_number_;
}

size_t data_text_start(std::string_view text) {
    size_t start = 0;
    for (size_t at = 0; at < text.size();) {
        if (const size_t marks = plat::text_marks_length(text, at)) {
            at += marks;
        } else if (text[at] == '\n' || text[at] == '\r' || text[at] == '\f' || text[at] == '\v') {
            ++at;
        } else if (text[at] == ' ' || text[at] == '\t') {
            // Blanks belong to the first line when its text follows them: its readers tell an
            // indented first line (passed over, or a comment) by them.
            ++at;
            continue;
        } else {
            break;
        }
        start = at;
    }
    return start;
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

bool is_comment_line(const std::string& line) {
    const size_t first = line.find_first_not_of(LINE_BLANKS);
    return first != std::string::npos && line[first] == '*';
}

void report_data_error(const std::string& file_name, int32_t line, const std::string& message) {
    last_error = file_name + ":" + std::to_string(line) + ": " + message;
    // The library log takes fixed numeric columns: the line number goes in the first.
    vorlak::log("data refused:", last_error.c_str(), line, 0, 0);
}

const std::string& last_data_error() { return last_error; }

void clear_data_error() { last_error.clear(); }

vorlak::result load_text_data_file(const char* path, std::string& content) {
    content.clear();
    if (!path || !*path) return vorlak::INVALID_PARAM;
    errno = 0;
    if (!plat::read_whole_file(path, content, DATA_TEXT_MAX_BYTES)) {
        const int error = errno;
        content.clear();
        if (error == ENOENT) return vorlak::FILE_NOT_FOUND;
        std::string why = "cannot be read: " + plat::file_error_text(error);
        if (error == EFBIG)
            why = "cannot be read: it is larger than any file of its kind (" + std::to_string(plat::file_size(path)) +
                  " bytes, at most " + std::to_string(DATA_TEXT_MAX_BYTES) + ")";
        report_data_error(path, 0, why);
        return vorlak::INVALID_TEXT;
    }
    const vorlak::result r = check_data_text(path, content);
    if (r != vorlak::OK) content.clear();
    return r;
}

vorlak::result check_data_text(const std::string& file_name, const std::string& content) {
    // An end-of-text mark closes the file only when nothing but more marks follows it.
    size_t end = content.size();
    while (end > 0 && content[end - 1] == '\x1A') --end;
    int32_t line = 1;
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(content[i]);
        if (c == '\n') ++line;
        // A line end of a lone CR (an old Mac text) would run every line of the file into one.
        if (c == '\r' && i + 1 < end && content[i + 1] != '\n') {
            report_data_error(file_name, line, "a line ends in a lone CR (byte 0x0D) without its LF: the lines cannot be told apart");
            return vorlak::INVALID_TEXT;
        }
        if (text_byte(c)) continue;
        report_data_error(file_name, line,
                          c == 0x1A ? "an end-of-text mark (byte 0x1A) in the middle of the file: the file is damaged"
                                    : "a byte " + hex_byte(c) + " that cannot stand in a text file: the file is damaged");
        return vorlak::INVALID_TEXT;
    }
    if (end > 0 && content[end - 1] != '\n' && content[end - 1] != '\r') {
        report_data_error(file_name, line, "the file ends inside this line: it was cut short");
        return vorlak::INVALID_TEXT;
    }
    return vorlak::OK;
}

void note_left_out(const std::string& file_name, int32_t line, const std::string& what) {
    const std::string note = file_name + ":" + std::to_string(line) + ": " + what;
    vorlak::log("data left out:", note.c_str(), line, 0, 0);
    if (left_out_total < INT32_MAX) ++left_out_total;
    if (left_out.size() < LEFT_OUT_KEPT) left_out.push_back(note);
}

const std::vector<std::string>& left_out_notes() { return left_out; }

int32_t left_out_count() { return left_out_total; }

void clear_left_out_notes() {
    left_out.clear();
    left_out_total = 0;
}

void report_refusal(const std::string& text) {
    last_error = text;
    vorlak::log("refused:", last_error.c_str(), 0, 0, 0);
}

vorlak::result read_line_count(const std::string& file_name, const std::string& content, int32_t& count) {
    count = -1;
    // The count is looked for in the lines before the file's first line of content: an empty
    // line, a blank before it or a comment above it must not hide it (a file cut short would
    // then read as whole).
    data_text_reader reader(file_name, content);
    std::string line;
    const std::string mark = LINE_COUNT_MARK;
    while (reader.next_line(line)) {
        const size_t first = line.find_first_not_of(LINE_BLANKS);
        if (first == std::string::npos) continue;
        const bool blank_first = first > 0;
        if (line.compare(first, 2, "*#") == 0) {
            line.erase(0, first);
            break;
        }
        // A comment, or the blank-begun first line the readers pass over: look further.
        if (is_comment_line(line) || blank_first) continue;
        return vorlak::OK;
    }
    if (line.compare(0, 2, "*#") != 0) return vorlak::OK;
    size_t at = line.compare(0, mark.size(), mark) == 0 ? mark.size() : std::string::npos;
    int64_t value = -1;
    if (at != std::string::npos) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t digits = 0;
        value = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && value < 1000000) {
            value = value * 10 + (line[at++] - '0');
            ++digits;
        }
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (digits == 0 || at != line.size() || value >= 1000000) value = -1;
    }
    if (value < 0) {
        report_data_error(file_name, reader.line_number(),
                          "the line count at the head of the file is damaged (\"" + mark + " N\" expected)");
        return vorlak::INVALID_TEXT;
    }
    count = static_cast<int32_t>(value);
    return vorlak::OK;
}

vorlak::result check_line_count(const std::string& file_name, int32_t declared, int32_t read, int32_t last_line,
                                const char* what) {
    if (declared < 0 || declared == read) return vorlak::OK;
    report_data_error(file_name, last_line,
                      "the file says it holds " + std::to_string(declared) + " " + what + " but " + std::to_string(read) +
                          (read < declared ? " were found: it was cut short" : " were found: it is damaged"));
    return vorlak::INVALID_TEXT;
}
