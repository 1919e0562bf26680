/** @file dialogue_script.cpp Taking script lines apart, the marker table and the small rules of a script run (steps, easing, answers, the next name). */
#include "game/shell/dialogue_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/model/battle_tables.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/random.h"
#include "plat/text_marks.h"

// Cuts script text into lines, turns each into a script_line and applies marker commands to one
// shared table. split_script_lines does the cutting, parse_script_line sorts a line by its first
// character and hands "@" lines to parse_command, and apply_marker_command writes the result into
// dialogue_markers. The first dialogue_markers_used entries are in use; hiding a marker keeps its
// slot, so room returns only through clear_dialogue_markers. The easing, answer and name functions
// leave that table alone.
dialogue_marker dialogue_markers[DIALOGUE_MARKER_COUNT];
int32_t dialogue_markers_used = 0;
int32_t map_shown = 0;

namespace {

/// A decimal number (optional sign) after optional blanks; false when there is none.
bool take_number(const char*& p, int32_t& out) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Digits are still consumed once v has nine of them, but no longer added: 123456789012
        // reads as 123456789. The largest result, 999999999, fits the int32_t cast below.
        if (v < 100000000) v = v * 10 + (*p - '0');
        ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    out = static_cast<int32_t>(negative ? -v : v);
    return true;
}

/// Numbers separated by commas up to the end of the line: how many (at most `max`), or -1
/// when something else stands there.
int32_t take_numbers(const char* p, int32_t* out, int32_t max) {
    int32_t n = 0;
    while (*p == ' ' || *p == '\t') ++p;
    // No arguments is 0, not an error: "@S" relies on it, while the other callers reject it by
    // their count.
    if (*p == '\0') return 0;
    for (;;) {
        // The limit is tested first, so a surplus number fails before out[max] is touched. A
        // trailing comma as in "1,2," fails too, with 1 and 2 already stored in out.
        if (n == max || !take_number(p, out[n])) return -1;
        ++n;
        if (*p == '\0') return n;
        if (*p != ',') return -1;
        ++p;
    }
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

/// The name before the first comma (trimmed, cut to 23 characters); p moves past the comma.
void take_name(const char*& p, char* name) {
    while (*p == ' ') ++p;
    const char* end = std::strchr(p, ',');
    size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t')) --n;
    // A, D and G names are all cut here, so an overlong name still matches its marker later.
    const size_t kept = n < DIALOGUE_NAME_SIZE - 1 ? n : DIALOGUE_NAME_SIZE - 1;
    std::memcpy(name, p, kept);
    name[kept] = '\0';
    // Without a comma p stops at the terminator; take_numbers then finds nothing, which makes A
    // and G invalid but suits D.
    p = end ? end + 1 : p + std::strlen(p);
}

script_line parse_command(const char* line) {
    script_line r;
    r.kind = script_line_kind::command;
    r.command = static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
    // For a lone "@" p must stay on the terminator, since line + 2 would lie beyond the string.
    const char* p = line[1] ? line + 2 : line + 1;
    auto invalid = [&r] {
        r.kind = script_line_kind::invalid;
        return r;
    };
    switch (r.command) {
    case 'A':
    case 'G': {
        take_name(p, r.name);
        if (r.name[0] == '\0' || take_numbers(p, r.numbers, 3) != 3) return invalid();
        r.count = 3;
        // A bad icon rejects the command, whereas a cell off the map is pulled to the edge: "@A
        // Ridge,70,-3,5" becomes cell 66,0 with icon 5.
        if (r.numbers[2] < 0 || r.numbers[2] >= DIALOGUE_ICON_COUNT) return invalid();
        r.numbers[0] = clamp(r.numbers[0], 0, MAP_CELL_COLUMNS - 1);
        r.numbers[1] = clamp(r.numbers[1], 0, MAP_CELL_ROWS - 1);
        return r;
    }
    case 'D':
        take_name(p, r.name);
        return r.name[0] ? r : invalid();
    case 'E':
    case 'X':
        return r;
    case 'L':
    case 'R':
    case 'M':
        r.count = take_numbers(p, r.numbers, 2);
        if (r.count != 2) return invalid();
        // Hands may rest beside the map; the view centre must lie on it.
        if (r.command == 'M') {
            r.numbers[0] = clamp(r.numbers[0], 0, MAP_CELL_COLUMNS - 1);
            r.numbers[1] = clamp(r.numbers[1], 0, MAP_CELL_ROWS - 1);
        } else {
            r.numbers[0] = clamp(r.numbers[0], -MAP_CELL_COLUMNS, 2 * MAP_CELL_COLUMNS);
            r.numbers[1] = clamp(r.numbers[1], -MAP_CELL_ROWS, 2 * MAP_CELL_ROWS);
        }
        return r;
    case 'S':
        // With no argument numbers[0] keeps its -1 and count is 0, which tells a plain "@S" from
        // "@S3".
        r.count = take_numbers(p, r.numbers, 1);
        return r.count < 0 ? invalid() : r;
    case '?':
        r.count = take_numbers(p, r.numbers, 1);
        return r.count != 1 || r.numbers[0] < 0 ? invalid() : r;
    default:
        return invalid();
    }
}

}  // namespace

script_line parse_script_line(const char* line) {
    script_line r;
    if (line == nullptr) return r;
    // rest points into the caller's text, so it is valid only as long as that line is.
    r.rest = line[0] ? line + 1 : line;
    switch (line[0]) {
    case '\0':
    case '*':
    case ' ':
    case '\t':
        r.kind = script_line_kind::comment;
        return r;
    case '@':
        return parse_command(line);
    case '?':
        r.kind = script_line_kind::question;
        r.ask_nobody = line[1] == '?';
        return r;
    case '>': {
        int32_t n[3] = {-1, -1, -1};
        const int32_t count = take_numbers(line + 1, n, 3);
        // Covers malformed numbers (-1) as well as too few. ">5,6" gives 5, 6 and -1.
        if (count < 2) {
            r.kind = script_line_kind::invalid;
            return r;
        }
        r.kind = script_line_kind::next_numbers;
        r.count = count;
        for (int i = 0; i < 3; ++i) r.numbers[i] = i < count ? n[i] : -1;
        return r;
    }
    case '<':
        r.kind = script_line_kind::branch_end;
        return r;
    case '!':
        r.kind = script_line_kind::end;
        return r;
    case '.':
        r.kind = script_line_kind::pause_text;
        return r;
    default:
        r.kind = script_line_kind::text;
        return r;
    }
}

void clear_dialogue_markers() {
    for (dialogue_marker& m : dialogue_markers) {
        m = dialogue_marker{};
        // A zeroed entry would stand at column 0, a real cell, so hidden and "no target" must be
        // set explicitly.
        m.x = -1;
        m.target_x = -1;
    }
    dialogue_markers_used = 0;
}

namespace {
// Case counts, hidden markers are found too, and among equal names the earliest added wins.
dialogue_marker* find_marker(const char* name) {
    for (int32_t i = 0; i < dialogue_markers_used; ++i)
        if (std::strcmp(dialogue_markers[i].name, name) == 0) return &dialogue_markers[i];
    return nullptr;
}
}  // namespace

bool apply_marker_command(const script_line& line) {
    // An invalid line still carries its letter and perhaps some numbers, so the kind has to be
    // tested before the letter.
    if (line.kind != script_line_kind::command) return false;
    switch (line.command) {
    case 'A': {
        // Hidden markers count as well: after 24 additions even "@E" makes no room for another.
        if (dialogue_markers_used >= DIALOGUE_MARKER_COUNT) return true;  // a 25th is ignored
        dialogue_marker& m = dialogue_markers[dialogue_markers_used++];
        std::snprintf(m.name, sizeof m.name, "%s", line.name);
        m.x = line.numbers[0];
        m.y = line.numbers[1];
        m.icon = line.numbers[2];
        m.target_x = -1;
        m.target_y = -1;
        return true;
    }
    case 'D':
        if (dialogue_marker* m = find_marker(line.name)) m->x = -1;
        return true;
    case 'E':
        for (dialogue_marker& m : dialogue_markers) m.x = -1;
        return true;
    case 'G':
        if (dialogue_marker* m = find_marker(line.name)) {
            // Only the target and icon change here; x and y stay as the start of the coming move.
            m->target_x = line.numbers[0];
            m->target_y = line.numbers[1];
            m->icon = line.numbers[2];
        }
        return true;
    default:
        return false;
    }
}

int32_t marker_steps() { return (interface_prefs & (1 << 10)) ? 16 : 32; }
int32_t hand_steps() { return (interface_prefs & (1 << 10)) ? 12 : 24; }

int32_t hand_ease(int32_t start, int32_t target, int32_t t, int32_t h) {
    if (h <= 0 || t >= h) return target;
    if (t <= 0) return start;
    const double d = static_cast<double>(target) - start;
    // Slow at both ends, fastest in the middle: from 0 to 100 in 24 steps, step 6 gives 15, step
    // 12 gives 50 and step 18 gives 85.
    const double v = start + d / 2 - (d / 2) * std::cos(M_PI * t / h);
    return static_cast<int32_t>(std::lround(v));
}

int32_t marker_glide(int32_t start_cell, int32_t target_cell, int32_t t, int32_t s) {
    if (s <= 0 || t >= s) return target_cell * 512;
    if (t <= 0) return start_cell * 512;
    // Multiplying before dividing keeps the fractions of a cell, and 64 bits hold the product.
    // From cell 10 to 12, step 8 of 32 is 5120 + 256 = 5376.
    return static_cast<int32_t>(static_cast<int64_t>(start_cell) * 512 +
                                static_cast<int64_t>(target_cell - start_cell) * 512 * t / s);
}

int32_t hand_hop(int32_t t, int32_t h) {
    const int32_t half = h / 2;
    // Distance from the middle step. With h 24 the height is 0 at step 0, 6 at step 6, 12 at step
    // 12 and 0 again at step 24.
    const int32_t away = t - half < 0 ? half - t : t - half;
    return half - away < 0 ? 0 : half - away;
}

char automatic_answer() {
    // A random number is drawn only in this mode; otherwise the generator is not advanced here.
    if (battle_mode_flags & 0x10) return vorlak::random_range(0, 2) == 0 ? 'n' : 'y';
    return 'y';
}

void next_name_from_end_line(const char* line, int32_t number, char* out, int32_t out_size) {
    if (out_size <= 0) return;
    int32_t n = 0;
    // A null or empty line leaves the name empty, which leads to the made-up name below. Skipped
    // line breaks do not count towards the 15.
    for (const char* p = line && line[0] ? line + 1 : ""; *p && n < 15 && n < out_size - 1; ++p) {
        if (*p == '\r' || *p == '\n') continue;
        out[n++] = *p;
    }
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
    out[n] = '\0';
    // Either case passes: "!battle.SCN" is kept, but "!u08.txt" with number 107 becomes
    // "marro07.scn".
    const char last = n > 0 ? static_cast<char>(std::tolower(static_cast<unsigned char>(out[n - 1]))) : 0;
    if (last != 'g' && last != 'n')
        std::snprintf(out, static_cast<size_t>(out_size), "marro%02d.scn", number < 0 ? 0 : number % 100);
}

void split_script_lines(std::string_view text, std::vector<std::string>& lines) {
    lines.clear();
    if (const size_t z = text.find('\x1a'); z != std::string_view::npos) text = text.substr(0, z);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        size_t start = at;
        // Marks and page ends may alternate, so both are tried until neither matches; the view
        // stops at end, keeping the search within this line.
        for (;;) {
            if (const size_t marks = plat::text_marks_length(text.substr(0, end), start)) {
                start += marks;
            } else if (start < end && (text[start] == '\f' || text[start] == '\v')) {
                ++start;
            } else {
                break;
            }
        }
        // Empty lines are kept, but a final line break adds none: "a\n\nb\n" gives "a", "" and
        // "b".
        lines.emplace_back(text.substr(start, end - start));
        // Steps onto the LF so that CR LF ends one line, not two.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        at = end + 1;
    }
}
