/** @file font.h The library's font: a platform font with the metrics text layout needs. */
#pragma once
#include <cstdint>
#include <memory>

#include "vorlak/core/result.h"

namespace vorlak {

/// Style flags of font::create; they combine.
constexpr int32_t FONT_FLAG_BOLD = 1;
constexpr int32_t FONT_FLAG_ITALIC = 2;
constexpr int32_t FONT_FLAG_UNDERLINE = 4;

/// Longest face name handed to the platform; longer names are cut.
constexpr int32_t MAX_FACE_NAME = 31;
/// Longest private font file name kept (characters, without the terminator).
constexpr int32_t MAX_FONT_FILE_NAME = 259;

/// A font made from a face name, a pixel size and style flags, with its metrics. Usable while
/// handle() is not 0. Texts are Windows-1252 bytes.
class font {
public:
    font() = default;
    font(const char* face, int32_t size, int32_t flags);
    ~font();
    font(const font&) = delete;
    font& operator=(const font&) = delete;

    /// Releases the present font and makes a new one whose characters are `size` pixels high
    /// (without internal leading). 3 for a null face, 13 when the platform makes no font.
    result create(const char* face, int32_t size, int32_t flags);
    /// Adds a private font file for the lifetime of this font, then creates the font. 16 for a
    /// null file or face; a file that cannot be added is not reported (create then finds the
    /// face elsewhere or fails with 13).
    result create_from_file(const char* file, const char* face, int32_t size, int32_t flags);
    /// Back to the empty state; a private file is removed again.
    void release();

    /// 0 for a null text; otherwise the width of the whole text.
    int32_t text_width(const char* text) const;
    /// 0 for a null text; the width of the first n characters (n cut to the text's length).
    int32_t text_width_n(const char* text, int32_t n) const;

    /// Where the next line of `text` starts when `*width` pixels are free on the line, among
    /// the first `length` characters; null when they fit. *width becomes what is left (0 when
    /// a break was made). A word is never broken: a first word too wide for the room stays
    /// alone on its line, unless `line_has_text` says the line already holds something, in
    /// which case it goes to the next line (the result is `text`).
    const char* next_line_break(const char* text, int32_t* width, int32_t length, bool line_has_text = false) const;

    uintptr_t handle() const { return handle_; }
    int32_t size() const { return size_; }
    /// The line step: the height of the letter "T" as the platform measures it (the cell).
    int32_t letter_height() const { return letter_height_; }
    int32_t line_step() const { return letter_height_; }
    int32_t internal_leading() const { return internal_leading_; }
    int32_t ascent() const { return ascent_; }
    int32_t descent() const { return descent_; }
    int32_t flags() const { return flags_; }
    /// The logical height the font was asked with: minus the character height.
    int32_t logical_height() const { return -size_; }
    /// 700 for bold, 0 (the default weight) otherwise.
    int32_t weight() const { return (flags_ & FONT_FLAG_BOLD) ? 700 : 0; }
    bool italic() const { return (flags_ & FONT_FLAG_ITALIC) != 0; }
    bool underline() const { return (flags_ & FONT_FLAG_UNDERLINE) != 0; }
    /// The private font file, null when there is none.
    const char* file() const { return file_.get(); }

private:
    /// Makes the platform font, keeping a private file already added.
    result create_keeping_file(const char* face, int32_t size, int32_t flags);

    uintptr_t handle_ = 0;
    int32_t letter_height_ = 0;
    int32_t size_ = 0;
    int32_t internal_leading_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    int32_t flags_ = 0;
    std::unique_ptr<char[]> file_;
};

/// Starts the font module (counted): the first start takes `default_font` as the library's
/// default font and creates it as "Times New Roman" 12 when it has no font yet. 3 for a null
/// font, 2 when the platform's font service cannot start, else the creation's code; later
/// starts only count and return 0.
result start_fonts(font* default_font);
/// Undoes one start; the last forgets the default font (which belongs to the caller).
void stop_fonts();
/// The library's default font; null while the module is not started.
font* default_font();

}  // namespace vorlak
