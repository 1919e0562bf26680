/** @file fonts.h The font service: face names to font files, metrics, bi-level text in palette indices. */
#pragma once
#include <cstdint>
#include <string>

#include "plat/font_hook.h"
#include "plat/types.h"

namespace plat {

/// A font of the service; 0 is none. Handles are never reused, so a destroyed font's handle
/// stays invalid.
using font_id = uintptr_t;

/// Style flags of create_font; they combine.
constexpr uint32_t FONT_BOLD = 1;
constexpr uint32_t FONT_ITALIC = 2;
constexpr uint32_t FONT_UNDERLINE = 4;

/// Sizes outside 1..MAX_FONT_SIZE pixels are refused.
constexpr int32_t MAX_FONT_SIZE = 1024;

/// Starts FreeType and fontconfig (once) and installs the service behind device-context
/// text output. False when either cannot start. Every other call starts the service itself.
bool start_font_service();

/// Where a face name and style flags lead.
struct font_match {
    std::string file;     ///< the font file
    int32_t face_index = 0;  ///< the face within the file (font collections hold several)
    std::string family;   ///< the family of that file ("Liberation Serif" for "Times New Roman")
    bool bold = false;    ///< the file itself is bold
    bool italic = false;  ///< the file itself is italic or oblique
    bool synthetic_bold = false;    ///< bold was asked for and is made by emboldening outlines
    bool synthetic_italic = false;  ///< italic was asked for and is made by slanting outlines
    bool private_file = false;      ///< the file was added with add_font_file
};

/// Resolves a face name as the programs give it ("Times New Roman", "Arial Bold"): trailing
/// style words (Bold, Italic, Oblique, Regular, Normal) become weight and slant, private font
/// files are searched first, then the installed fonts, accepting the face itself or a
/// metric-compatible substitute only. False when the face is not found.
bool resolve_font(const char* face, uint32_t flags, font_match* out);

/// Makes a font whose em is `size` pixels high (the character height without internal
/// leading). 0 for a null face, a size outside 1..MAX_FONT_SIZE, a face that is not found or
/// a file that cannot be read.
font_id create_font(const char* face, int32_t size, uint32_t flags);
void destroy_font(font_id font);

/// The metrics of a font in pixels. height = ascent + descent = size + internal_leading.
struct font_metrics {
    int32_t size = 0;
    int32_t ascent = 0;   ///< cell top to baseline
    int32_t descent = 0;  ///< baseline to cell bottom
    int32_t height = 0;
    int32_t internal_leading = 0;
    int32_t underline_offset = 0;     ///< rows below the baseline where the underline starts
    int32_t underline_thickness = 0;
    uint32_t flags = 0;               ///< the style flags the font was made with
};
/// False for an unknown font.
bool get_font_metrics(font_id font, font_metrics* out);
/// The file the font was made from ("" for an unknown font).
std::string font_file(font_id font);

/// Width of `length` bytes of Windows-1252 text: the sum of the characters' advances, so the
/// width of a text is the sum of the widths of its parts. 0 for an unknown font, a null text
/// or a length <= 0.
int32_t font_text_width(font_id font, const char* text, int32_t length);

/// An 8-bit picture to draw into: `pitch` bytes a row, `width` x `height` pixels, drawing
/// limited to `clip` (cut to the picture).
struct text_target {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    rect clip{};
};

/// Draws `length` bytes of Windows-1252 text with the top-left corner of its cell at (x, y):
/// every ink pixel becomes `colour`, the background stays. Returns the text's width (as
/// font_text_width), also when everything was clipped; 0 for an unknown font or no text.
int32_t draw_font_text(font_id font, const char* text, int32_t length, const text_target& target, int32_t x,
                       int32_t y, uint8_t colour);

/// Hands the ink of a text to `sink` as horizontal runs relative to the cell's top-left
/// corner. 0 on success, 1 for an unknown font.
int render_font_text(font_id font, const char* text, int32_t length, ink_sink sink, void* context);

/// Adds a font file for this process only; its family can then be named in create_font.
/// Adding a file again counts; each add needs a remove. False when the file cannot be read.
bool add_font_file(const char* path);
/// Undoes one add_font_file; false when the file was not added. Fonts already made stay.
bool remove_font_file(const char* path);

/// The Unicode character of a Windows-1252 byte (0 for the five unassigned bytes).
uint32_t cp1252_to_unicode(uint8_t byte);

}  // namespace plat
