/** @file raster_texture.h Texture tiles cut from pictures and the textured polygon fillers of the battlefield's ground. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/polygon.h"

namespace vorlak {
class surface;
class segment_arena;
}  // namespace vorlak

/// A texture coordinate in texels.
struct texel_point {
    int32_t u;
    int32_t v;
};

/**
 * A rectangle of texels cut from a picture. Arena textures keep their rows 256 bytes apart in a
 * block aligned to 64 KB (their texel coordinates wrap modulo 256); owned ones keep them
 * `width` apart in a heap block of their own.
 */
struct texture {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    /// Texture coordinates of the points of a 4-point polygon: the corners, clockwise from
    /// the top left.
    texel_point corner_points[4] = {};
    /// Texture coordinates of an 8-point polygon: corners and edge midpoints, clockwise from
    /// the top left.
    texel_point outline_points[8] = {};
    int32_t from_arena = 0;

    texture() = default;
    ~texture() { release(); }
    texture(const texture&) = delete;
    texture& operator=(const texture&) = delete;

    /// Frees owned pixels (arena pixels belong to the arena); pixels = null.
    void release();
    /// release(), then width, height and the arena flag 0.
    void reset();
    /// Copies (x, y, w, h) of the surface. 0 ok; 16 null surface; 3 the rectangle is not
    /// inside the surface (also for a negative or empty size); 7 the surface has no pixels;
    /// 4 no memory. With an arena and w <= 256 the rows go 256 apart into an aligned block.
    vorlak::result from_bitmap(vorlak::surface* source, int32_t x, int32_t y, int32_t w, int32_t h,
                               vorlak::segment_arena* arena);
    /// from_bitmap of (left, top, right - left, bottom - top) without an arena; 16 for null.
    vorlak::result from_rect(vorlak::surface* source, const vorlak::rect* area);
    /// Bytes between rows.
    int32_t stride() const { return from_arena ? 256 : width; }
};

/// The palette index the keyed fillers leave transparent (the art's transparent colour).
extern uint8_t raster_key_colour;

// The fillers map texture coordinate i of the texture's corner list (4 points) or outline
// list (8 points, when `eight` is non-zero) onto screen point i, points clockwise on the
// screen. Each row is filled from the left edge (included) to the right edge (excluded)
// inside the surface's clip. Shades are palette steps added to each texel with 8-bit
// wrap-around, interpolated from one value per point. Degenerate or non-monotone outlines,
// a missing texture, surface or point list draw nothing.

/// Every texel copied.
void draw_textured_polygon_opaque(const texture* tex, vorlak::surface* target,
                                  const vorlak::corner* points, int32_t eight);
/// Texels other than the key copied.
void draw_textured_polygon(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                           int32_t eight);
/// Texels other than the key copied with the shade added.
void draw_textured_polygon_shaded(const texture* tex, vorlak::surface* target,
                                  const vorlak::corner* points, const int32_t* shades, int32_t eight);
/// Every texel copied with the shade added (the ground).
void draw_ground_polygon_shaded(const texture* tex, vorlak::surface* target,
                                const vorlak::corner* points, const int32_t* shades, int32_t eight);
/// draw_ground_polygon_shaded of a 4-point cell, except that a cell the relief folds (its
/// outline not convex) is drawn as its two triangles on the diagonal from point 0 to point
/// 2, so that it leaves no hole; the half facing away draws nothing.
void draw_ground_quad_shaded(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                             const int32_t* shades);
