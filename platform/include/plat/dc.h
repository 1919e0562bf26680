/** @file dc.h Device contexts: clipped drawing of palette indices onto the virtual screen. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

/// A window's drawing context; every window has its own, which keeps its clip between
/// uses. Drawing is clipped to the window's visible part (its rectangle within its
/// ancestors, minus higher siblings and its own children), the context's clip rectangle and,
/// inside begin_paint/end_paint, the region being painted. 0 is no context.
using dc_handle = uint32_t;

dc_handle get_dc(hwnd window);
void release_dc(hwnd window, dc_handle dc);

struct paint_info {
    dc_handle dc = 0;
    rect area{};  ///< the bounding box of what is painted, client coordinates
};
/// Takes the window's invalid region as the paint region and validates it.
paint_info begin_paint(hwnd window);
void end_paint(hwnd window, const paint_info& paint);

/// Restricts the context to a client rectangle (null: no restriction). 0, 1 for an empty
/// intersection with the window (the old clip stays), 3 for a stale context.
int set_dc_clip(dc_handle dc, const rect* area);
rect get_dc_clip(dc_handle dc);

/// Pen styles.
constexpr int PEN_SOLID = 0;
constexpr int PEN_DASH = 1;
constexpr int PEN_DOT = 2;
constexpr int PEN_DASHDOT = 3;
constexpr int PEN_DASHDOTDOT = 4;
constexpr int PEN_NULL = 5;

void dc_fill_rect(dc_handle dc, const rect& area, uint8_t colour);
void dc_set_pixel(dc_handle dc, int32_t x, int32_t y, uint8_t colour);
/// A pen line from (x1, y1) towards (x2, y2), the end point itself not drawn; a wide pen
/// draws a square of its width centred on every point.
void dc_line(dc_handle dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, int width = 1,
             int style = PEN_SOLID);
/// Copies width x height indices from an 8-bit picture (`pitch` bytes per row, `src_width`
/// x `src_height` in all) at (sx, sy) to (dx, dy); the source is cut at its edges.
void dc_blit(dc_handle dc, int32_t dx, int32_t dy, int32_t width, int32_t height, const uint8_t* src,
             int32_t pitch, int32_t src_width, int32_t src_height, int32_t sx, int32_t sy);
/// Stretches the source rectangle of the picture onto the destination rectangle.
void dc_stretch(dc_handle dc, const rect& dst, const uint8_t* src, int32_t pitch, int32_t src_width,
                int32_t src_height, const rect& src_area);

/// Text in a font of the font service, top-left corner at (x, y), transparent background;
/// Windows-1252 bytes. Without a font service nothing is drawn.
void dc_text_out(dc_handle dc, int32_t x, int32_t y, const char* text, int length, uintptr_t font,
                 uint8_t colour);
/// Width (sum of advances) and height (ascent plus descent) of a text; 0 x 0 without a font
/// service.
struct text_size {
    int32_t width = 0, height = 0;
};
text_size text_extent(uintptr_t font, const char* text, int length);

}  // namespace plat
