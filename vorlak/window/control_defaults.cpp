/** @file control_defaults.cpp The text fonts and styles every new control's surface starts with. */
#include "vorlak/window/control_defaults.h"

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace vorlak {

namespace {

// Holds one shared set of three fonts and three text styles, and copies it to the surface of a new
// control. Index 0 is the plain style, 1 the brace style and 2 the bracket style. The set is a
// function-local static, built on first use, so it does not depend on the order in which other
// static objects are constructed. A later change does not reach surfaces that were already filled.
control_text_defaults& defaults() {
    static control_text_defaults d;
    return d;
}

void set_style(int i, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    control_text_defaults& d = defaults();
    d.colours[i] = colour;
    d.shadow_colours[i] = shadow_colour;
    d.shadow_dx[i] = shadow_dx;
    d.shadow_dy[i] = shadow_dy;
}

}  // namespace

const control_text_defaults& control_defaults() { return defaults(); }

result set_control_fonts(font* font0, font* font1, font* font2) {
    // Checked before anything is stored, so a refused call changes no slot; only fonts 1 and 2 can
    // be cleared.
    if (font0 == CLEAR_FONT) return INVALID_PARAM;
    font* given[3] = {font0, font1, font2};
    control_text_defaults& d = defaults();
    for (int i = 0; i < 3; ++i) {
        // Null means "leave this slot as it is"; emptying one takes CLEAR_FONT.
        if (!given[i]) continue;
        // Compared first, so handle() is not called on the marker. A font without a handle is
        // skipped, and the result is still OK.
        if (given[i] == CLEAR_FONT)
            d.fonts[i] = nullptr;
        else if (given[i]->handle())
            d.fonts[i] = given[i];
    }
    return OK;
}

void set_control_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(0, colour, shadow_colour, shadow_dx, shadow_dy);
}
void set_control_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(1, colour, shadow_colour, shadow_dx, shadow_dy);
}
void set_control_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy) {
    set_style(2, colour, shadow_colour, shadow_dx, shadow_dy);
}

void forget_control_fonts() {
    // The slots only point to fonts, so nothing is deleted, and the colours and shadows stay.
    for (font*& f : defaults().fonts) f = nullptr;
}

void apply_control_defaults(surface& target) {
    const control_text_defaults& d = defaults();
    set_plain_style(target, d.colours[0], d.shadow_colours[0], d.shadow_dx[0], d.shadow_dy[0]);
    set_brace_style(target, d.colours[1], d.shadow_colours[1], d.shadow_dx[1], d.shadow_dy[1]);
    set_bracket_style(target, d.colours[2], d.shadow_colours[2], d.shadow_dx[2], d.shadow_dy[2]);
    text_styles& t = target.text();
    // Empty slots are copied too, replacing whatever font the target had there.
    for (int i = 0; i < 3; ++i) t.fonts[i] = d.fonts[i];
}

}  // namespace vorlak
