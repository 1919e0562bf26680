/** @file text_draw_internal.h The styled-text drawing core shared by the one-line and paragraph operations. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/surface_internal.h"
#include "vorlak/graphics/text_draw.h"

namespace vorlak::detail {

/// A rectangle that grows to hold every area added to it.
struct ink_area {
    rect r{};
    bool any = false;
    void add(const rect& a);
};

/// Draws the first n characters of text (n already cut) with the text's cell top-left at
/// (x, y) in the surface's styles, advancing the drawing style; returns the x after the
/// text. Every cell drawn (and its shadow) is added to `area`.
int32_t draw_styled(surface& s, const char* text, int32_t x, int32_t y, int32_t n, ink_area& area);

/// Presents the area the caller asked for together with all that was drawn.
void present_drawn(surface& s, const rect& asked, const ink_area& drawn);

/// Runs `draw` with `f` in style slot 0 when it is a created font, then restores the slot.
template <class F>
int32_t with_font(surface& s, font* f, F&& draw) {
    font* saved = s.text().fonts[0];
    if (f && f != CLEAR_FONT && f->handle()) s.text().fonts[0] = f;
    const int32_t r = draw();
    s.text().fonts[0] = saved;
    return r;
}


}  // namespace vorlak::detail
