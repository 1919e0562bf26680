/** @file font_break.cpp Finding where a line of text in one font has to break. */
#include <cstring>

#include "vorlak/graphics/font.h"

namespace vorlak {
namespace {

// A word moved to the next line behind text starts that line; the space that led it (the
// piece after a styled run begins with one) stays at the end of the line it leaves.
const char* next_line_start(const char* word) { return word[0] == ' ' ? word + 1 : word; }

}  // namespace

const char* font::next_line_break(const char* text, int32_t* width, int32_t length, bool line_has_text) const {
    if (!width) return nullptr;
    if (!text || length <= 0) return nullptr;
    int32_t left = static_cast<int32_t>(strnlen(text, static_cast<size_t>(length)));
    if (left == 0) return nullptr;
    // 64 bits: the width may be anything down to INT32_MIN, and words are taken from it.
    int64_t avail = *width;
    const char* p = text;
    for (;;) {
        // The next space after p among the characters still to consider.
        const void* found = left > 1 ? std::memchr(p + 1, ' ', static_cast<size_t>(left - 1)) : nullptr;
        const char* s = static_cast<const char*>(found);
        if (!s) {
            const int32_t w = text_width_n(p, left);
            if (p == text) {
                // One word: it is never broken. It takes only its own room when it fits, so
                // that a one-word styled run (a name in braces) leaves the rest of its line to
                // the text behind it; when it does not fit, it goes to the next line if this
                // one holds text, else stays alone.
                if (w <= avail) {
                    *width = static_cast<int32_t>(avail - w);
                    return nullptr;
                }
                *width = 0;
                return line_has_text ? next_line_start(text) : nullptr;
            }
            // A space and the last word.
            if (w > avail) {
                *width = 0;
                return p + 1;
            }
            *width = static_cast<int32_t>(avail - w);
            return nullptr;
        }
        // The first word, or a space and the next word.
        avail -= text_width_n(p, static_cast<int32_t>(s - p));
        if (avail < 0) {
            *width = 0;
            if (p != text) return p + 1;  // the line ends at the space before the word
            return line_has_text ? next_line_start(text) : s + 1;
        }
        left -= static_cast<int32_t>(s - p);
        p = s;
    }
}

}  // namespace vorlak
