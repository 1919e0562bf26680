/** @file surface.h The library's 8-bit off-screen drawing surface with its colour table and clip. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/polygon.h"

namespace vorlak {

class font;
class mapped_file;
class sprite;
class window;

/// What presents a surface on the screen: a drawn window implements it for its own surface
/// and decides there whether the library's screen output is on.
class surface_owner {
public:
    /// Shows `area` of the surface (null: all of it) on the screen when screen output is on.
    virtual void present_area(const rect* area) = 0;

protected:
    ~surface_owner() = default;
};

/// Font that style slot 0 of every new surface takes; set by the font module at start-up.
extern font* default_surface_font;

/// The text settings of a surface, kept with it and reset when it is released; the text
/// drawing operations read and change them.
struct text_styles {
    int32_t last_text_colour = -1;
    int32_t draw_style = 0;
    int32_t break_style = 0;
    int32_t measure_style = 0;
    int32_t markup = 1;
    font* fonts[3] = {nullptr, nullptr, nullptr};
    int32_t colours[3] = {0, -1, -1};          ///< -1: use style 0's colour, shadow and offsets
    int32_t shadow_colours[3] = {-1, -1, -1};  ///< -1: no shadow
    int32_t shadow_dx[3] = {2, 2, 2};
    int32_t shadow_dy[3] = {2, 2, 2};
};

/// A surface's pixels as the platform's blits read them: rows of `pitch` bytes, top row first.
struct surface_dc {
    const uint8_t* bits = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

/// Largest width or height a surface may have (the picture files can hold it).
constexpr int32_t MAX_SURFACE_SIDE = 16384;

/// An 8-bit bitmap of top-down rows, `pitch` bytes a row (width rounded up to four), with a
/// 256-entry colour table, a clip rectangle for the library's drawing and an optional owner
/// that presents changed areas. Colours are indices into the colour table.
class surface {
public:
    surface();
    virtual ~surface();
    surface(const surface&) = delete;
    surface& operator=(const surface&) = delete;

    // Lifetime.
    /// Gives the surface pixels of the size (kept, with their contents, when the size is
    /// unchanged). 3 for a negative or too large size, 1 when memory cannot be had. A size of
    /// zero area leaves the surface without pixels and returns 0.
    result create(int32_t width, int32_t height);
    result init(int32_t width, int32_t height) { return create(width, height); }
    /// Frees the pixels and returns every field to its constructed value (the owner stays).
    void release();

    // Clipping and colours.
    /// clip = the rectangle within the bounds; 1 (clip left empty) when they do not meet,
    /// 3 for a null rectangle.
    result set_clip(const rect* area);
    result set_clip_xywh(int32_t x, int32_t y, int32_t width, int32_t height);
    /// clip = the whole surface.
    void reset_clip();
    /// Takes the palette's colours into the colour table unless its serial is already there.
    result set_colors(const palette* source);

    // Presenting through the owner.
    void present(const rect* area);
    void present_xywh(int32_t x, int32_t y, int32_t width, int32_t height);

    // Pixel access (against the bounds, never the clip).
    uint8_t* pixel_address(int32_t x, int32_t y);
    const uint8_t* pixel_address(int32_t x, int32_t y) const;
    int32_t get_pixel(int32_t x, int32_t y) const;
    result set_pixel(int32_t x, int32_t y, int32_t colour);

    // Fills and colour changes (inside the clip).
    void clear(int32_t colour);
    result fill_rect(const rect* area, int32_t colour);
    void fill_rect_xywh(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
    result replace_colour_xywh(int32_t x, int32_t y, int32_t width, int32_t height, int32_t from,
                               int32_t to);
    result replace_colour_rect(const rect* area, int32_t from, int32_t to);
    result replace_colour(int32_t from, int32_t to);
    /// Every pixel p of the clipped area becomes table[p] (a 256-byte remap table).
    result remap_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const uint8_t* table);
    result remap(const rect* area, const uint8_t* table);
    /// The convex polygon fill on this surface.
    result fill_polygon(const corner* corners, int32_t count, int32_t colour);

    // Copies and tiling.
    /// Copies an area of this surface into `destination`: the source is cut to this surface's
    /// bounds, the destination to the destination's clip; overlapping areas of one surface are
    /// copied faithfully. 7 without pixels here, 3 for a missing destination or one without
    /// pixels, else 0.
    result copy_to(surface* destination, int32_t source_x, int32_t source_y,
                   int32_t destination_x, int32_t destination_y, int32_t width,
                   int32_t height) const;
    result copy_area_to(surface* destination, int32_t x, int32_t y, int32_t width,
                        int32_t height) const;
    result copy_rect_to(surface* destination, const rect* area) const;
    /// Covers (left, top, right, bottom) with copies of the whole source so that source pixel
    /// (origin x mod width, origin y mod height) lies on the area's top-left corner.
    result tile_surface(const surface* source, int32_t origin_x, int32_t origin_y, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
    /// tile_surface with a sprite drawn by sprite::blit with its own key, the tile size being
    /// the sprite's source width and height. 7 without pixels here; a sprite without pixels
    /// draws nothing (0).
    result tile_sprite(sprite* source, int32_t origin_x, int32_t origin_y, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
    /// What the platform's window blits read (plat::dc_blit takes these as its source): this
    /// surface's pixels and their layout, standing for the memory drawing context a surface
    /// has on other systems. Empty (null pixels, sizes 0) without pixels.
    surface_dc dc() const;
    /// Nearest-pixel stretched copy into the destination's clip. 16 for a null destination,
    /// 7 when either surface has no pixels.
    result stretch_to(surface* destination, int32_t source_x, int32_t source_y,
                      int32_t source_width, int32_t source_height, int32_t destination_x,
                      int32_t destination_y, int32_t destination_width,
                      int32_t destination_height);
    /// The stretch between two rectangles; answers 8 after the stretch, as callers expect.
    result stretch_rect_to(surface* destination, const rect* source_area,
                           const rect* destination_area);
    /// Stretches the source rectangle of this surface onto the destination rectangle of the
    /// window, as much of it as lies in the window's clip rectangle, and validates that area so
    /// that no paint message draws over it. 7 without pixels or when the window has no drawing
    /// context, 16 for a null argument, 3 for a rectangle too large to map, else 0. Built with
    /// the windows (vorlak/window/surface_to_window.cpp): a caller links them.
    result stretch_to_window(window* target, const rect* destination_area, const rect* source_area);

    // Lines and frames (lines.cpp); end points inclusive, clipped, never presented.
    void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    void draw_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour);
    void draw_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour);
    void draw_dotted_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour);
    void draw_dotted_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour);
    /// Two-colour dashes: length_a pixels of colour_a, then length_b of colour_b, repeating
    /// from `phase`; a colour of -1 leaves its pixels alone. Lengths must be positive.
    void draw_dashed_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour_a,
                          int32_t colour_b, int32_t length_a, int32_t length_b, int32_t phase);
    void draw_dashed_hline(int32_t x1, int32_t x2, int32_t y, int32_t colour_a, int32_t colour_b,
                           int32_t length_a, int32_t length_b, int32_t phase);
    void draw_dashed_vline(int32_t x, int32_t y1, int32_t y2, int32_t colour_a, int32_t colour_b,
                           int32_t length_a, int32_t length_b, int32_t phase);
    void draw_bevel_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t light,
                         int32_t dark);
    result draw_bevel(const rect* area, int32_t light, int32_t dark);
    void draw_dotted_frame_ltrb(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t colour);
    result draw_dotted_frame(const rect* area, int32_t colour);
    result draw_flat_frame(const rect* area, int32_t colour);

    // Picture files (picture_*.cpp, pcx_*.cpp, bmp_*.cpp).
    /// Loads a PCX picture; a name without an extension takes the language's.
    result load_picture(const char* name, palette* target, int32_t first_colour,
                        int32_t count);
    /// Decodes PCX data (optionally behind the tag) into this surface.
    result decode_pcx(const uint8_t* data, size_t size, palette* target, int32_t first_colour,
                      int32_t count);
    /// Decodes the view of an open mapped file; 3 for none, 7 when it holds no view.
    result load_pcx_mapped(const mapped_file* file, palette* target, int32_t first_colour,
                           int32_t count);
    /// The loaders of the second picture format, which has no decoder: 8 after the checks.
    result load_file_stub(const char* name, palette* target, int32_t first_colour,
                          int32_t count);
    result load_mapped_stub(const mapped_file* file, palette* target, int32_t first_colour,
                            int32_t count);
    /// Writes name + ".pcx" / name + ".bmp".
    result save_pcx(const char* name) const;
    result save_bmp(const char* name) const;

    // Accessors.
    bool has_pixels() const { return bits_ != nullptr; }
    uint8_t* bits() { return bits_; }
    const uint8_t* bits() const { return bits_; }
    int32_t width() const { return info_.header.width; }
    int32_t height() const { return -info_.header.height; }
    int32_t pitch() const { return pitch_; }
    const rect& bounds() const { return bounds_; }
    const rect& clip() const { return clip_; }
    vorlak::bitmap_info* bitmap_info() { return &info_; }
    const vorlak::bitmap_info* bitmap_info() const { return &info_; }
    rgb_quad* colour_table() { return info_.colours; }
    const rgb_quad* colour_table() const { return info_.colours; }
    uint32_t palette_serial() const { return palette_serial_; }
    bool colours_set() const { return colours_set_ != 0; }
    uint8_t first_colour() const { return first_colour_; }
    surface_owner* owner() const { return owner_; }
    void set_owner(surface_owner* owner) { owner_ = owner; }
    text_styles& text() { return text_; }
    const text_styles& text() const { return text_; }

private:
    /// Copy without presenting; shared by copy_to and the tiling.
    rect copy_clipped(surface* destination, int32_t source_x, int32_t source_y,
                      int32_t destination_x, int32_t destination_y, int32_t width,
                      int32_t height) const;

    surface_owner* owner_ = nullptr;
    rect clip_{0, 0, 0, 0};
    rect bounds_{0, 0, 0, 0};
    uint8_t* bits_ = nullptr;
    vorlak::bitmap_info info_{};
    uint32_t palette_serial_ = 0;
    int32_t pitch_ = 0;
    text_styles text_{};
    int32_t colours_set_ = 0;
    uint8_t first_colour_ = 0;
};

}  // namespace vorlak
