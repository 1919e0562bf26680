/** @file text_marks.h The UTF-8 byte-order marks a text may begin with, passed over by every text reader alike. */
#pragma once
#include <cstddef>
#include <string_view>

namespace plat {

/// The UTF-8 byte-order mark some editors begin a text with.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

/// How many bytes of byte-order marks stand at `at` in `text`: an editor that does not know
/// the mark may put a second one before the first, so any number of them count as one.
inline size_t text_marks_length(std::string_view text, size_t at = 0) {
    size_t end = at;
    while (end <= text.size() && text.compare(end, UTF8_BOM.size(), UTF8_BOM) == 0) end += UTF8_BOM.size();
    return end - at;
}

}  // namespace plat
