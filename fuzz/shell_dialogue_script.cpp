/** @file shell_dialogue_script.cpp Fuzz target: a briefing script's text split into lines and every line taken apart. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/dialogue_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    split_script_lines(text, lines);
    size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += line.size();
        // A line holds no line end, and begins with no mark or page end.
        if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        if (!line.empty() && (line[0] == '\f' || line[0] == '\v' || line.rfind("\xEF\xBB\xBF", 0) == 0)) __builtin_trap();
        const script_line parsed = parse_script_line(line.c_str());
        if (std::memchr(parsed.name, 0, sizeof parsed.name) == nullptr) __builtin_trap();
        if (parsed.count < -1 || parsed.count > 3) __builtin_trap();
        char next[16];
        next_name_from_end_line(line.c_str(), 7, next, sizeof next);
        if (std::memchr(next, 0, sizeof next) == nullptr) __builtin_trap();
    }
    if (bytes > size) __builtin_trap();
    return 0;
}
