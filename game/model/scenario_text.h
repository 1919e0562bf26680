/** @file scenario_text.h Line reading and error reporting shared by the game's data-file readers. */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plat/file_bounds.h"
#include "vorlak/core/result.h"

/// The blanks a line may begin with (only a file's first line can: the reader skips the white
/// space before every other).
constexpr const char* LINE_BLANKS = " \t";

/// Where a data text's first line begins. What comes before it is no line: any number of
/// UTF-8 byte-order marks, line ends, page ends (\f, \v) and the blanks of an empty line, in
/// any order. The blanks before the first line's own text stay its own.
size_t data_text_start(std::string_view text);

/// Whether a line is a comment: its first character that is not a blank is '*' (the first
/// line is the only one that can begin with blanks; an indented comment there, such as the
/// line count, stays a comment).
bool is_comment_line(const std::string& line);

/// The longest line the data files may hold; longer lines are cut there.
constexpr size_t DATA_LINE_MAX = 255;

/// Reads a data file held in memory line by line the way every game data reader does:
/// a line runs to its end (CR LF or LF, at most 255 characters, the rest cut off), and
/// the white space that follows is skipped, so empty lines never count and every line
/// but the first starts at its first character that is not a blank or a tab; the first
/// starts where data_text_start says. A ^Z ends the text, as text-mode reading does.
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

/// The largest data text read (scenarios, orders of battle, the map's height and place files).
using plat::DATA_TEXT_MAX_BYTES;

/// The one way a scenario or an order of battle is read from its file: a regular file only
/// (a pipe, device or folder is refused without waiting), sized against DATA_TEXT_MAX_BYTES
/// before it is read, and checked by check_data_text. FILE_NOT_FOUND when there is no such
/// file (nothing reported: the picker asks for many that are not there); INVALID_TEXT with a
/// data error naming the file (and line) for any other refusal.
vorlak::result load_text_data_file(const char* path, std::string& content);

/// Refuses a text that cannot be a whole data file, with a data error naming the file and
/// line: a byte that cannot stand in a text file (a control character other than tab, line
/// and page ends; the end-of-text mark 0x1A anywhere but at the very end), or a last line
/// without its line end (the file was cut short). OK otherwise.
vorlak::result check_data_text(const std::string& file_name, const std::string& content);

/// Our own data files begin with a line that says how many lines they hold past their fixed
/// part (a scenario's body lines after the variant names, an army's unit lines, the place
/// file's name lines after its picture): "*#lines N". To any other reader it is a comment. A
/// file cut at a line end then holds fewer lines than it says, and is refused; a file without
/// the line is read as files always were.
constexpr const char* LINE_COUNT_MARK = "*#lines";

/// The count a file gives: its first line that begins with "*#" among the lines before its
/// first line of content (empty lines, comments and a blank-begun first line are passed over,
/// so none of them hides the count). `count` = -1 when there is none (OK); INVALID_TEXT,
/// reported with the file and the line, when that line holds no count that can be read.
vorlak::result read_line_count(const std::string& file_name, const std::string& content, int32_t& count);

/// OK when the file said no count (-1) or `read` lines were found where it said `declared`;
/// otherwise INVALID_TEXT, reported with the file and `last_line` (`what` names the lines).
vorlak::result check_line_count(const std::string& file_name, int32_t declared, int32_t read, int32_t last_line,
                                const char* what);

/// What a battle's data left out (a line that deploys nothing, a line read with fields
/// missing), "file:line: what" each, to be told to the player before the battle; at most
/// 32 are kept and the count of the rest. Cleared when a scenario is read.
void note_left_out(const std::string& file_name, int32_t line, const std::string& what);
const std::vector<std::string>& left_out_notes();
/// How many notes were made, those kept and those past the limit.
int32_t left_out_count();
void clear_left_out_notes();

/// Keeps a refusal that names no file line (the random battle generator's) as the last data
/// error, with a log line.
void report_refusal(const std::string& text);

/// Writes one log line naming the file and line of a refused piece of data and keeps it
/// as the last data error.
void report_data_error(const std::string& file_name, int32_t line, const std::string& message);

/// The last line written by report_data_error ("" when none since the last clear).
const std::string& last_data_error();
void clear_data_error();
