/** @file text_draw_style.cpp The text styles of a surface and the measuring of styled text. */
#include <cstring>

#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/text_draw_markup.h"

namespace vorlak {

// Keeps the three text styles of a surface (slot 0 plain, slot 1 brace, slot 2 bracket) in its
// text_styles record and measures text with them. The setters write that record; text_width_n
// splits the text at its markup and adds up the width of each run in the font of its style. The
// measuring calls put the default font into an empty slot 0, so they can change the surface
// although they only ask for sizes.
font* const CLEAR_FONT = reinterpret_cast<font*>(~uintptr_t{0});

namespace {

// CLEAR_FONT is an all-ones address, so it must be ruled out before handle() is called on the
// pointer.
bool usable(const font* f) { return f && f != CLEAR_FONT && f->handle() != 0; }

void set_style(surface& s, int32_t i, int32_t colour, int32_t shadow_colour, int32_t dx, int32_t dy) {
    text_styles& t = s.text();
    t.colours[i] = colour;
    t.shadow_colours[i] = shadow_colour;
    t.shadow_dx[i] = dx;
    t.shadow_dy[i] = dy;
}

// The measuring operations fall back on the library's default font.
font* measuring_font0(surface& s) {
    text_styles& t = s.text();
    if (!t.fonts[0]) t.fonts[0] = default_font();
    return t.fonts[0];
}

}  // namespace

// A null font or one without a handle leaves its slot as it was. CLEAR_FONT empties slot 1 or 2
// but is refused for slot 0, before any slot is written.
result set_fonts(surface& s, font* font0, font* font1, font* font2) {
    if (font0 == CLEAR_FONT) return INVALID_PARAM;
    text_styles& t = s.text();
    if (usable(font0)) t.fonts[0] = font0;
    font* const others[2] = {font1, font2};
    for (int i = 0; i < 2; ++i) {
        if (others[i] == CLEAR_FONT) t.fonts[i + 1] = nullptr;
        else if (usable(others[i])) t.fonts[i + 1] = others[i];
    }
    return OK;
}

font* style_font(const surface& s, int32_t i) {
    if (i < 0 || i > 2) return nullptr;
    return s.text().fonts[i];
}

void set_plain_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(s, 0, colour, shadow_colour, shadow_dx, shadow_dy);
}

void set_brace_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(s, 1, colour, shadow_colour, shadow_dx, shadow_dy);
}

void set_bracket_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(s, 2, colour, shadow_colour, shadow_dx, shadow_dy);
}

void set_text_colour(surface& s, int32_t colour) {
    if (s.has_pixels() && s.text().last_text_colour != colour) s.text().last_text_colour = colour;
}

void set_markup(surface& s, bool on) { s.text().markup = on ? 1 : 0; }

int32_t text_width_n(surface& s, const char* text, int32_t length) {
    if (!text) return 0;
    font* f0 = measuring_font0(s);
    text_styles& t = s.text();
    const int32_t n = detail::cut_length(text, length);
    int64_t total = 0;
    detail::for_each_run(text, n, t.markup != 0, t.measure_style, [&](const char* run, int32_t count, int32_t style) {
        // An empty slot 1 or 2 is measured in the font of slot 0.
        const font* f = t.fonts[style] ? t.fonts[style] : f0;
        if (f && count > 0) total += f->text_width_n(run, count);
        return false;
    });
    // The sum is held in 64 bits: two runs of 1500000000 pixels make 3000000000, which is returned
    // as INT32_MAX.
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t text_width(surface& s, const char* text) {
    if (!text) return 0;
    // The bound on strnlen keeps the length within int32_t for the cast.
    return text_width_n(s, text, static_cast<int32_t>(strnlen(text, INT32_MAX)));
}

int32_t font_size(surface& s) {
    const font* f = measuring_font0(s);
    return f ? f->size() : 0;
}

int32_t line_height(surface& s) {
    const font* f = measuring_font0(s);
    return f ? f->letter_height() : 0;
}

}  // namespace vorlak
