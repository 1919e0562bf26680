/** @file surface_fill.cpp Fills, colour replacement and remapping inside a surface's clip. */
#include <cstring>

#include "vorlak/graphics/polygon.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/surface_internal.h"

namespace vorlak {

namespace {

/// Calls op(row pointer, row width) for every row of `area`, which lies inside the bounds.
template <typename Op>
void for_rows(uint8_t* bits, int32_t pitch, const rect& area, Op op) {
    // Both factors are widened to size_t before multiplying, so a large offset does not wrap in 32
    // bits; this needs a non-negative top and left. With pitch 640, top 2 and left 3 the first
    // byte is 2 * 640 + 3 = 1283.
    uint8_t* row = bits + static_cast<size_t>(area.top) * static_cast<size_t>(pitch) +
                   static_cast<size_t>(area.left);
    const size_t width = static_cast<size_t>(area.right - area.left);
    for (int32_t y = area.top; y < area.bottom; ++y, row += pitch) op(row, width);
}

}  // namespace

void surface::clear(int32_t colour) {
    if (!bits_) return;
    const uint8_t value = static_cast<uint8_t>(colour);
    // An empty clip must be skipped here, because a right edge left of the left edge would turn
    // into a huge size_t row width. The present below still happens.
    if (!detail::is_empty(clip_))
        for_rows(bits_, pitch_, clip_, [value](uint8_t* row, size_t n) { std::memset(row, value, n); });
    present(nullptr);
}

// Pixels are checked before the argument, so a null area on a surface without pixels gives
// NOT_INITED. An area wholly outside the clip is a success that presents nothing.
result surface::fill_rect(const rect* area, int32_t colour) {
    if (!bits_) return NOT_INITED;
    if (!area) return INVALID_PARAM;
    rect c = detail::intersection(*area, clip_);
    if (detail::is_empty(c)) return OK;
    // Only the low byte is kept: 256 fills with 0 and -1 with 255.
    const uint8_t value = static_cast<uint8_t>(colour);
    for_rows(bits_, pitch_, c, [value](uint8_t* row, size_t n) { std::memset(row, value, n); });
    present(area);
    return OK;
}

void surface::fill_rect_xywh(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (!bits_) return;
    // A negative width or height gives an inverted rect, which fill_rect treats as empty.
    rect r = detail::xywh(x, y, width, height);
    fill_rect(&r, colour);
}

result surface::replace_colour_xywh(int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t from, int32_t to) {
    if (!bits_) return NOT_INITED;
    if (width <= 0 || height <= 0) return OK;
    rect c = detail::intersection(detail::xywh(x, y, width, height), clip_);
    if (detail::is_empty(c)) return OK;
    const uint8_t value = static_cast<uint8_t>(to);
    for_rows(bits_, pitch_, c, [from, value](uint8_t* row, size_t n) {
        // The pixel is compared with the full int, so a `from` outside 0..255 matches nothing,
        // whereas `to` has already been cut to its low byte.
        for (size_t i = 0; i < n; ++i)
            if (row[i] == from) row[i] = value;
    });
    present(&c);
    return OK;
}

result surface::replace_colour_rect(const rect* area, int32_t from, int32_t to) {
    if (!area) return INVALID_PARAM;
    // Edges are subtracted in 64 bits, since right - left can exceed the int32_t range. An
    // inverted area yields a size of zero or less, which returns OK without touching pixels.
    return replace_colour_xywh(area->left, area->top, detail::clamp32(int64_t{area->right} - area->left),
                               detail::clamp32(int64_t{area->bottom} - area->top), from, to);
}

result surface::replace_colour(int32_t from, int32_t to) {
    return replace_colour_xywh(0, 0, width(), height(), from, to);
}

// The table is indexed by pixel value, so it needs an entry for every value present in the area,
// 256 to cover them all. Unlike the fills and replacements, this returns without calling present.
result surface::remap_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const uint8_t* table) {
    if (!table) return NULL_ARGUMENT;
    if (!bits_) return NOT_INITED;
    rect c = detail::intersection(rect{left, top, right, bottom}, clip_);
    if (detail::is_empty(c)) return OK;
    for_rows(bits_, pitch_, c, [table](uint8_t* row, size_t n) {
        // Each pixel is looked up exactly once, so a table with 3 -> 5 and 5 -> 3 swaps the two
        // colours, which two successive replace_colour calls could not do.
        for (size_t i = 0; i < n; ++i) row[i] = table[row[i]];
    });
    return OK;
}

result surface::remap(const rect* area, const uint8_t* table) {
    if (!area) return NULL_ARGUMENT;
    return remap_ltrb(area->left, area->top, area->right, area->bottom, table);
}

result surface::fill_polygon(const corner* corners, int32_t count, int32_t colour) {
    // The namespace qualifier is required: a bare fill_polygon would find this member first.
    return vorlak::fill_polygon(this, corners, count, colour);
}

}  // namespace vorlak
