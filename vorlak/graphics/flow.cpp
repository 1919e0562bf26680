/** @file flow.cpp The one flow of the program: pieces joined into lines, drawn or measured. */
#include "vorlak/graphics/flow.h"

#include <cstring>

#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/text_draw_internal.h"
#include "vorlak/graphics/text_wrap.h"

namespace vorlak {

namespace {

struct flow_state {
    int32_t x = 0;
    int32_t y = 0;      ///< top of the current line; the height so far while measuring
    int32_t width = 0;  ///< 0: no flow running
    int32_t used = 0;   ///< width already taken on the current line
    char line[FLOW_LINE_CAPACITY + 1] = {};
    int32_t length = 0;
};

flow_state& flow() {
    static flow_state f;
    return f;
}

int32_t length_of(const char* text) { return static_cast<int32_t>(strnlen(text, INT32_MAX)); }

void draw_line(surface& s, bool centred) {
    flow_state& f = flow();
    if (centred) draw_text_hcentered(s, f.line, f.x, f.y, f.width, f.length);
    else draw_text(s, f.line, f.x, f.y, f.length);
}

// The line is complete: draw it and start the next one.
void finish_line(surface& s, bool centred) {
    flow_state& f = flow();
    draw_line(s, centred);
    f.length = 0;
    f.line[0] = '\0';
    f.used = 0;
    f.y = detail::clamp32(int64_t{f.y} + line_height(s));
}

// Appends to the line; a line that reaches the buffer's capacity is drawn first and the rest
// goes on the next line, so no text is lost and the buffer never overflows.
void append(surface& s, const char* text, int32_t n, bool centred) {
    flow_state& f = flow();
    while (n > 0) {
        if (f.length == FLOW_LINE_CAPACITY) finish_line(s, centred);
        const int32_t take = n < FLOW_LINE_CAPACITY - f.length ? n : FLOW_LINE_CAPACITY - f.length;
        std::memcpy(f.line + f.length, text, static_cast<size_t>(take));
        f.length += take;
        f.line[f.length] = '\0';
        text += take;
        n -= take;
    }
}

int32_t add(surface& s, const char* text, bool centred) {
    flow_state& f = flow();
    if (f.width <= 0) return 0;
    if (!text || !*text) return f.y;
    text_styles& t = s.text();
    const char* piece = text;
    for (;;) {
        // Widths are measured in the style the text at hand starts in.
        t.measure_style = t.break_style;
        if (f.length > 0) {
            append(s, " ", 1, centred);
            f.used = detail::clamp32(int64_t{f.used} + text_width_n(s, " ", 1));
        }
        const char* q = piece;
        // A full line ends before this piece; an empty one always takes at least a word, so
        // every pass either ends the loop, moves on in the piece, or empties a line.
        if (f.used < f.width || f.length == 0) {
            int32_t room = f.width - f.used;
            q = next_line_break(s, piece, &room, length_of(piece), f.length > 0);
        }
        if (!q) break;
        append(s, piece, static_cast<int32_t>(q - piece), centred);
        finish_line(s, centred);
        piece = q;
    }
    const int32_t rest = length_of(piece);
    append(s, piece, rest, centred);
    t.measure_style = t.break_style;  // nothing of the rest was measured yet
    f.used = detail::clamp32(int64_t{f.used} + text_width_n(s, piece, rest));
    return f.y;
}

int32_t begin(surface& s, const char* text, int32_t x, int32_t y, int32_t width, bool centred) {
    flow_state& f = flow();
    f.x = x;
    f.y = y;
    f.width = width > 0 ? width : 0;
    f.used = 0;
    f.length = 0;
    f.line[0] = '\0';
    return add(s, text, centred);
}

void end_flow(surface& s) {
    flow_state& f = flow();
    f.length = 0;
    f.line[0] = '\0';
    f.width = 0;
    text_styles& t = s.text();
    t.draw_style = t.break_style = t.measure_style = 0;
}

}  // namespace

int32_t flow_begin(surface& s, const char* text, int32_t x, int32_t y, int32_t width) {
    return begin(s, text, x, y, width, false);
}

int32_t flow_add(surface& s, const char* text) { return add(s, text, false); }

int32_t flow_end(surface& s) {
    flow_state& f = flow();
    if (f.length > 0) {
        draw_line(s, false);
        f.y = detail::clamp32(int64_t{f.y} + line_height(s));
    }
    end_flow(s);
    return f.y;
}

int32_t flow_centered_begin(surface& s, const char* text, int32_t x, int32_t y, int32_t width) {
    return begin(s, text, x, y, width, true);
}

int32_t flow_centered_add(surface& s, const char* text) { return add(s, text, true); }

int32_t flow_centered_end(surface& s) {
    flow_state& f = flow();
    if (f.length > 0) draw_line(s, true);
    end_flow(s);
    return detail::clamp32(int64_t{f.y} + line_height(s));
}

int32_t measure_flow_begin(surface& s, const char* text, int32_t width) {
    flow_state& f = flow();
    f.width = width > 0 ? width : 0;
    f.y = 0;
    f.used = 0;
    return measure_flow_add(s, text);
}

int32_t measure_flow_add(surface& s, const char* text) {
    flow_state& f = flow();
    if (f.width <= 0) return 0;
    if (!text || !*text) return f.y;
    const int32_t step = line_height(s);
    text_styles& t = s.text();
    const char* piece = text;
    for (;;) {
        t.measure_style = t.break_style;
        int32_t room = f.width - f.used;
        // A word that does not fit behind text goes to the next line, where it always fits.
        const char* q = next_line_break(s, piece, &room, length_of(piece), f.used != 0);
        if (!q || q < piece || (q == piece && f.used == 0)) break;
        f.y = detail::clamp32(int64_t{f.y} + step);
        f.used = 0;
        piece = q;
    }
    const int64_t used = int64_t{f.used} + text_width_n(s, piece, length_of(piece)) + text_width_n(s, " ", 1);
    f.used = detail::clamp32(used);
    return f.y;
}

int32_t measure_flow_end(surface& s) {
    flow_state& f = flow();
    if (f.used != 0) f.y = detail::clamp32(int64_t{f.y} + line_height(s));
    end_flow(s);
    return f.y;
}

bool flow_running() { return flow().width > 0; }

}  // namespace vorlak
