/** @file text_draw_markup.h Splitting a styled text into runs of one style (drawing, measuring, breaking). */
#pragma once
#include <cstdint>
#include <cstring>

namespace vorlak::detail {

/// The style a markup character switches to; -1 for other characters.
inline int32_t markup_style(char c) {
    switch (c) {
    case '{': return 1;
    case '[': return 2;
    case '}':
    case ']': return 0;
    default: return -1;
    }
}

/// The length cut to the text (a negative length counts as 0).
inline int32_t cut_length(const char* text, int32_t length) {
    if (!text || length <= 0) return 0;
    return static_cast<int32_t>(strnlen(text, static_cast<size_t>(length)));
}

/// Hands the runs of text[0..length) to `run(start, count, style)` in order; a run returning
/// true stops the walk (and the result is true). With markup, a markup character sets `style`
/// for what follows, and one written twice ends the run before it as its last character. With
/// markup off the whole text is one run in style 0 and `style` is left alone.
template <class F>
bool for_each_run(const char* text, int32_t length, bool markup, int32_t& style, F&& run) {
    if (!markup) return run(text, length, 0);
    int32_t start = 0;
    int32_t i = 0;
    while (i < length) {
        const int32_t next = markup_style(text[i]);
        if (next < 0) {
            ++i;
            continue;
        }
        if (i + 1 < length && text[i + 1] == text[i]) {
            if (run(text + start, i + 1 - start, style)) return true;
            i += 2;
        } else {
            if (run(text + start, i - start, style)) return true;
            style = next;
            i += 1;
        }
        start = i;
    }
    return run(text + start, length - start, style);
}

}  // namespace vorlak::detail
