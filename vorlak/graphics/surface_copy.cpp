/** @file surface_copy.cpp Copies between surfaces, tiling, and the stretched copy. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/surface_internal.h"

namespace vorlak {

// Cuts the area first to the source's bounds and then to the destination's clip, moving the
// opposite corner along each time so that pixels keep their pairing. Returns the destination area
// written, empty when nothing was. Both surfaces must have pixels; the callers check this.
rect surface::copy_clipped(surface* destination, int32_t source_x, int32_t source_y,
                           int32_t destination_x, int32_t destination_y, int32_t width,
                           int32_t height) const {
    // 64-bit throughout: callers may pass positions near the ends of the 32-bit range.
    int64_t sx = source_x, sy = source_y, dx = destination_x, dy = destination_y;
    int64_t w = width, h = height;
    // Columns left of the source are dropped and the destination moves right by as many: source x
    // -3, destination x 10 and width 8 become 0, 13 and 5.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (sx > this->width() || sy > this->height()) return rect{};
    w = std::min<int64_t>(w, this->width() - sx);
    h = std::min<int64_t>(h, this->height() - sy);
    if (w <= 0 || h <= 0) return rect{};
    // The clip lies within the destination's bounds, so no separate check against its size is
    // needed before writing.
    const rect& clip = destination->clip_;
    int64_t left = std::max<int64_t>(dx, clip.left), top = std::max<int64_t>(dy, clip.top);
    int64_t right = std::min<int64_t>(dx + w, clip.right);
    int64_t bottom = std::min<int64_t>(dy + h, clip.bottom);
    if (right <= left || bottom <= top) return rect{};
    // What the clip cut off on the left and top is skipped in the source too: with dx 5 and a clip
    // starting at 8, reading starts 3 columns further right.
    sx += left - dx;
    sy += top - dy;
    const size_t row_bytes = static_cast<size_t>(right - left);
    const int64_t rows = bottom - top;
    auto src_row = [&](int64_t r) {
        return bits_ + static_cast<size_t>(sy + r) * static_cast<size_t>(pitch_) + static_cast<size_t>(sx);
    };
    auto dst_row = [&](int64_t r) {
        return destination->bits_ + static_cast<size_t>(top + r) * static_cast<size_t>(destination->pitch_) +
               static_cast<size_t>(left);
    };
    // Whole rows of two surfaces of one pitch lie in one block: one move takes them all (and,
    // within one surface, copies an overlap as faithfully as the rows in turn would).
    if (row_bytes == static_cast<size_t>(pitch_) && row_bytes == static_cast<size_t>(destination->pitch_)) {
        // A row as long as the pitch starts at column 0 on both sides and has no padding. A
        // surface 6 wide with a pitch of 8 never gets here, so its padding is not copied.
        std::memmove(dst_row(0), src_row(0), row_bytes * static_cast<size_t>(rows));
    } else if (destination == this && top > sy) {
        // Within one surface, rows are taken in the order that never reads a row already
        // overwritten, and each row moves as a whole, so overlapping areas copy faithfully.
        for (int64_t r = rows - 1; r >= 0; --r) std::memmove(dst_row(r), src_row(r), row_bytes);
    } else {
        // Top to bottom also suits an overlap within one surface when the destination is not below
        // the source; on equal rows, memmove handles the sideways overlap.
        for (int64_t r = 0; r < rows; ++r) std::memmove(dst_row(r), src_row(r), row_bytes);
    }
    return rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom)};
}

result surface::copy_to(surface* destination, int32_t source_x, int32_t source_y,
                        int32_t destination_x, int32_t destination_y, int32_t width,
                        int32_t height) const {
    if (!bits_) return NOT_INITED;
    if (!destination || !destination->bits_) return INVALID_PARAM;
    rect done = copy_clipped(destination, source_x, source_y, destination_x, destination_y, width,
                             height);
    // Only the area really written is presented, and nothing when clipping left none of it.
    if (!detail::is_empty(done)) destination->present(&done);
    return OK;
}

result surface::copy_area_to(surface* destination, int32_t x, int32_t y, int32_t width,
                             int32_t height) const {
    return copy_to(destination, x, y, x, y, width, height);
}

result surface::copy_rect_to(surface* destination, const rect* area) const {
    if (!area) return NULL_ARGUMENT;
    // The sides are subtracted in 64 bits and then clamped, since right - left can exceed the
    // 32-bit range when left is far below zero.
    return copy_to(destination, area->left, area->top, area->left, area->top,
                   detail::clamp32(int64_t{area->right} - area->left),
                   detail::clamp32(int64_t{area->bottom} - area->top));
}

namespace {

// The tiles of tile_w x tile_h laid so that tile pixel (origin mod tile size) falls on the
// area's top-left corner; every tile meeting the area is drawn whole by `draw(x, y)`.
template <class Draw>
void each_tile(const rect& area, int32_t origin_x, int32_t origin_y, int64_t tile_w, int64_t tile_h, Draw&& draw) {
    // The remainder of a negative origin is negative in C++, so the tile size is added and the
    // remainder taken again: origin -3 with tiles of 8 gives -3, then 5. Tile sizes must be above
    // zero, which both callers make sure of.
    const int64_t mod_x = ((origin_x % tile_w) + tile_w) % tile_w;
    const int64_t mod_y = ((origin_y % tile_h) + tile_h) % tile_h;
    // Starts at or before the area's edge, so the first tile may stick out: an area from 10 to 30
    // with remainder 5 and tiles of 8 gets tiles at 5, 13, 21 and 29. The 64-bit counters cannot
    // overflow when stepping past the end.
    for (int64_t y = area.top - mod_y; y < area.bottom; y += tile_h)
        for (int64_t x = area.left - mod_x; x < area.right; x += tile_w)
            draw(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

}  // namespace

// Lays whole copies of the source and leaves it to the narrowed clip to cut those at the edges. A
// missing source, or one without pixels, draws nothing and still returns OK.
result surface::tile_surface(const surface* source, int32_t origin_x, int32_t origin_y,
                             int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!bits_) return NOT_INITED;
    if (!source || !source->bits_) return OK;
    rect area = detail::intersection(rect{left, top, right, bottom}, clip_);
    if (detail::is_empty(area)) return OK;
    const int32_t tile_w = source->width(), tile_h = source->height();
    const rect saved = clip_;
    // copy_clipped cuts against the destination's clip_, so it is narrowed to the area for the
    // duration of the loop. Nothing may return before it is restored, or later drawing would stay
    // confined to this area.
    clip_ = area;
    each_tile(area, origin_x, origin_y, tile_w, tile_h, [&](int32_t x, int32_t y) {
        source->copy_clipped(this, 0, 0, x, y, tile_w, tile_h);
    });
    clip_ = saved;
    // copy_clipped does not present, so the finished area is shown once instead of tile by tile.
    present(&area);
    return OK;
}

result surface::tile_sprite(sprite* source, int32_t origin_x, int32_t origin_y, int32_t left, int32_t top,
                            int32_t right, int32_t bottom) {
    if (!bits_) return NOT_INITED;
    // each_tile divides by the tile size, and a loaded sprite file may carry a source size of 0,
    // so pixels alone are not enough to go on.
    if (!source || !source->has_pixels() || source->source_width() <= 0 || source->source_height() <= 0) return OK;
    rect area = detail::intersection(rect{left, top, right, bottom}, clip_);
    if (detail::is_empty(area)) return OK;
    const rect saved = clip_;
    clip_ = area;
    // The step is the untrimmed source size, because blit positions are those of the source area's
    // corner; stepping by width() and height() would close up the trimmed borders.
    each_tile(area, origin_x, origin_y, source->source_width(), source->source_height(),
              [&](int32_t x, int32_t y) { source->blit(this, source->colour_key(), x, y); });
    clip_ = saved;
    present(&area);
    return OK;
}

// The result borrows the pixels: it is valid only until this surface is released or created with
// another size.
surface_dc surface::dc() const {
    if (!bits_) return {};
    return {bits_, pitch_, width(), height()};
}

// Walks the destination pixels and looks up a source pixel for each, so enlarging leaves no gaps
// and shrinking skips pixels. Unlike copy_to it does not present; that is left to the caller.
result surface::stretch_to(surface* destination, int32_t source_x, int32_t source_y,
                           int32_t source_width, int32_t source_height, int32_t destination_x,
                           int32_t destination_y, int32_t destination_width,
                           int32_t destination_height) {
    if (!destination) return NULL_ARGUMENT;
    if (!bits_ || !destination->bits_) return NOT_INITED;
    // Updates this surface's colour table, not the destination's, and does so even when the checks
    // below leave nothing to draw.
    if (palette* current = current_palette()) set_colors(current);
    if (source_width <= 0 || source_height <= 0 || destination_width <= 0 ||
        destination_height <= 0)
        return OK;
    rect area = detail::intersection(
        detail::xywh(destination_x, destination_y, destination_width, destination_height),
        destination->clip_);
    if (detail::is_empty(area)) return OK;
    // A stretch within one surface reads from a snapshot so that it sees the old pixels.
    std::vector<uint8_t> snapshot;
    const uint8_t* from = bits_;
    if (destination == this) {
        // The snapshot keeps the padding bytes, so the same pitch_ addresses its rows.
        snapshot.assign(bits_, bits_ + static_cast<size_t>(pitch_) * static_cast<size_t>(height()));
        from = snapshot.data();
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // Multiplying before dividing keeps the fraction until the end: 4 source rows stretched
        // over 8 put destination row 5 on source row 5 * 4 / 8 = 2. The product is formed in 64
        // bits.
        int64_t sy = source_y + (int64_t{y} - destination_y) * source_height / destination_height;
        // Rows that map outside the source leave the destination as it was; the column check below
        // does the same.
        if (sy < 0 || sy >= height()) continue;
        const uint8_t* src = from + static_cast<size_t>(sy) * static_cast<size_t>(pitch_);
        uint8_t* dst = destination->bits_ + static_cast<size_t>(y) * static_cast<size_t>(destination->pitch_);
        for (int32_t x = area.left; x < area.right; ++x) {
            int64_t sx = source_x + (int64_t{x} - destination_x) * source_width / destination_width;
            if (sx < 0 || sx >= width()) continue;
            dst[x] = src[sx];
        }
    }
    return OK;
}

result surface::stretch_rect_to(surface* destination, const rect* source_area,
                                const rect* destination_area) {
    if (!source_area || !destination_area) return INVALID_PARAM;
    // The result of the stretch is dropped, so the answer is also 8 when stretch_to refused, for
    // example for a null destination.
    stretch_to(destination, source_area->left, source_area->top,
               detail::clamp32(int64_t{source_area->right} - source_area->left),
               detail::clamp32(int64_t{source_area->bottom} - source_area->top),
               destination_area->left, destination_area->top,
               detail::clamp32(int64_t{destination_area->right} - destination_area->left),
               detail::clamp32(int64_t{destination_area->bottom} - destination_area->top));
    return NOT_FEATURE;
}

}  // namespace vorlak
