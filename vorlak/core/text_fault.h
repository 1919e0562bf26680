/** @file text_fault.h Why a language text file was refused: its file, its line and what was missing, told in the player's language. */
#pragma once
#include <cstdint>
#include <string>

namespace vorlak {

/// What a reader of a language text file found wanting.
enum class text_fault_kind : int32_t {
    none,
    unreadable,       ///< the file cannot be opened or read
    section_missing,  ///< no line names the section the reader asked for
    count_missing,    ///< the line that must give a count gives none
    cut_short,        ///< fewer lines than the count said: the file was cut short
    line_missing,     ///< the section's first line, which the reader needs, is not there
};

/// The last refusal of a language text file.
struct text_fault {
    text_fault_kind kind = text_fault_kind::none;
    std::string file;     ///< the name as opened, extension included
    int32_t line = 0;     ///< the line where the reader stopped (from 1; 0 before any line)
    std::string section;  ///< the section the reader was in or looked for
    int32_t expected = 0;  ///< a count: the lines it promised
    int32_t found = 0;     ///< and the lines found
    std::string reason;   ///< for an unreadable file: the system's reason
};

/// Keeps the refusal as the last one and writes it to the library log.
void report_text_fault(const text_fault& fault);
/// The last refusal since clear_text_fault (kind none when there was none).
const text_fault& last_text_fault();
void clear_text_fault();

/// The refusal told in the language of the texts (language()): "file:line: what was wrong".
/// These texts are built in, since the file that would hold them may be the one refused.
std::string text_fault_message(const text_fault& fault);

/// The box that tells the player the game cannot start because of the refusal, in the language
/// of the texts: its caption and its text (which holds text_fault_message).
std::string text_fault_caption();
std::string text_fault_box_text(const text_fault& fault);

}  // namespace vorlak
