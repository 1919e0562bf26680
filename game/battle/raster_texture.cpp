/** @file raster_texture.cpp Cutting texture tiles from pictures. */
#include <cstdlib>
#include <cstring>

#include "game/battle/raster_texture.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/surface.h"

// Copies a rectangle of a surface's pixels into a texture, so that later drawing no longer needs
// the source. from_rect hands its area to from_bitmap, which drops the old contents, picks arena
// or heap storage, copies row by row and sets both coordinate lists. from_arena records the
// choice, and stride and release go by it.
uint8_t raster_key_colour = 10;

void texture::release() {
    if (pixels != nullptr && !from_arena) std::free(pixels);
    pixels = nullptr;
}

void texture::reset() {
    // Must run before from_arena is cleared, or an arena block would be passed to free.
    release();
    width = 0;
    height = 0;
    from_arena = 0;
}

vorlak::result texture::from_bitmap(vorlak::surface* source, int32_t x, int32_t y, int32_t w, int32_t h,
                                    vorlak::segment_arena* arena) {
    if (source == nullptr) return 16;
    // A null source leaves the old texture as it was; any later failure leaves it without pixels.
    reset();
    // Negative corners or sizes must not slip past the test of the far edges.
    const int64_t right = int64_t{x} + w;
    const int64_t bottom = int64_t{y} + h;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || right > source->width() || bottom > source->height()) return 3;
    const uint8_t* from = source->pixel_address(x, y);
    if (from == nullptr) return 7;
    width = w;
    height = h;
    // Rows lie 256 bytes apart here, so a wider one would run into the next. A null from the arena
    // falls through to the heap.
    if (arena != nullptr && w <= 256) {
        pixels = static_cast<uint8_t*>(arena->alloc_aligned(h * 256));
        if (pixels != nullptr) from_arena = 1;
    }
    if (pixels == nullptr) {
        pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 1));
        if (pixels == nullptr) {
            width = height = 0;
            return 4;
        }
        from_arena = 0;
    }
    const int32_t to_stride = stride();
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * to_stride, from + static_cast<size_t>(row) * source->pitch(),
                    static_cast<size_t>(w));
    corner_points[0] = {0, 0};
    corner_points[1] = {w - 1, 0};
    corner_points[2] = {w - 1, h - 1};
    corner_points[3] = {0, h - 1};
    outline_points[0] = {0, 0};
    // For w = 64 the midpoint is texel 31 and the far corner texel 63.
    outline_points[1] = {w / 2 - 1, 0};
    outline_points[2] = {w - 1, 0};
    outline_points[3] = {w - 1, h / 2 - 1};
    outline_points[4] = {w - 1, h - 1};
    outline_points[5] = {w / 2 - 1, h - 1};
    outline_points[6] = {0, h - 1};
    outline_points[7] = {0, h / 2 - 1};
    return 0;
}

vorlak::result texture::from_rect(vorlak::surface* source, const vorlak::rect* area) {
    if (area == nullptr) return 16;
    return from_bitmap(source, area->left, area->top, area->right - area->left, area->bottom - area->top, nullptr);
}
