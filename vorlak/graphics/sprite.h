/** @file sprite.h Trimmed images with a transparent colour, cut from surfaces, saved, loaded and drawn. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"

namespace vorlak {

class surface;
class segment_arena;

/// The transparent colour of a sprite unless the caller picks another.
constexpr uint8_t DEFAULT_COLOUR_KEY = 9;
/// Colour 0 of a sprite is its shadow: the shadow variants darken the destination under it.
constexpr uint8_t SHADOW_COLOUR = 0;
/// Bytes of the sprite file's header; the pixels follow it.
constexpr uint32_t SPRITE_FILE_HEADER_SIZE = 25;
/// Zero bytes written after the pixels of a sprite file.
constexpr uint32_t SPRITE_FILE_TAIL_SIZE = 11;
/// Largest width or height a sprite file may announce.
constexpr int32_t SPRITE_MAX_SIDE = 16384;

/**
 * An 8-bit image with a colour key. Cutting drops every whole border row and column of key
 * colour and remembers how much it dropped, so that the kept pixels (width x height, rows
 * packed) still draw where the untrimmed source area would. Pixels lie either in a heap block
 * the sprite owns or in a segment arena that must outlive the sprite.
 *
 * Sprite file (little-endian, no magic): width, height, source width, source height, left trim,
 * top trim (u32 each, offsets 0-20), colour key (u8, offset 24), the pixels row by row from
 * offset 25, then 11 zero bytes.
 *
 * Drawing positions are those of the source area's top-left corner.
 */
class sprite {
public:
    sprite() = default;
    ~sprite();
    sprite(const sprite&) = delete;
    sprite& operator=(const sprite&) = delete;
    sprite(sprite&& other) noexcept;
    sprite& operator=(sprite&& other) noexcept;

    /// Frees owned pixels; every field but the colour key back to zero.
    void release();
    /// Cuts the area (x, y, width, height) of the surface, trimming key-coloured borders. The
    /// sprite keeps the key's low byte as its colour key; a key outside 0..255 matches no pixel
    /// and so trims nothing (265 cuts whole with colour 9 transparent). Pixels come from the
    /// arena when given and it has room, else from the heap. 0; 3 for no surface,
    /// a negative size or an area past the surface's right or bottom edge; 7 when (x, y) is not a
    /// pixel of the surface; 9 when the area holds only the key; 4 without memory.
    result cut(surface* source, int32_t key, int32_t x, int32_t y, int32_t width, int32_t height,
               segment_arena* arena);
    /// cut() of (left, top, right - left, bottom - top); 3 for a null rectangle.
    result cut_rect(surface* source, int32_t key, const rect* area, segment_arena* arena);
    /// Every pixel of colour `from` becomes `to`. 7 without pixels.
    result recolour(uint8_t from, uint8_t to);
    /// The target gets its own heap copy of the pixels and this sprite's sizes, trims and key.
    /// 7 without pixels; 4 without memory (target then released). Copying onto itself turns
    /// arena pixels into owned ones and changes nothing else.
    result copy_to(sprite* target) const;
    /// Stands in for an image that could not be loaded: one pixel of colour 0 in a source area
    /// of the given size. Earlier pixels are released. 0, or 4 without memory.
    result make_placeholder(int32_t source_width, int32_t source_height, uint8_t key);
    /// Writes the sprite file. 7 without pixels; 4 when the file cannot be created.
    result save(const char* name) const;
    /// Reads a sprite file. 6 when it cannot be opened; 3 when it is shorter than its header
    /// says, its width or height lies outside 1 .. SPRITE_MAX_SIDE or its source size or trims
    /// outside 0 .. SPRITE_MAX_SIDE; 4 without memory. On any failure the sprite is left released.
    result load(const char* name);
    /// Reads a sprite file's bytes; the checks and results of load() past the opening.
    result load_from_memory(const uint8_t* data, uint64_t size);

    // Drawing with the sprite's own key (the blitters below).
    result draw(surface* destination, int32_t x, int32_t y);
    result draw_scaled(surface* destination, int32_t x, int32_t y, int32_t numerator, int32_t denominator);
    /// The sprite's shape in one colour.
    result fill_shape(surface* destination, int32_t x, int32_t y, uint8_t colour);

    // The blitters (sprite_blit.cpp). Unscaled forms draw at the library-wide ratio
    // (set_blit_scale); scaled forms draw at the given ratio for this call only. Results:
    // 3 no destination or one without pixels or a term <= 0; 7 no pixels here; 8 the remapped
    // variant asked to enlarge; 0 otherwise, also when nothing is visible or the ratio
    // exceeds 4. Tables must hold 256 bytes (65,536 for the blended variant).
    result blit(surface* destination, uint8_t key, int32_t x, int32_t y);
    result blit_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                       int32_t denominator);
    result blit_silhouette(surface* destination, uint8_t key, int32_t x, int32_t y, uint8_t colour);
    result blit_silhouette_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, uint8_t colour,
                                  int32_t numerator, int32_t denominator);
    result blit_remapped(surface* destination, uint8_t key, int32_t x, int32_t y, const uint8_t* table);
    result blit_remapped_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                                int32_t denominator, const uint8_t* table);
    result blit_with_shadow(surface* destination, uint8_t key, int32_t x, int32_t y, const uint8_t* table);
    result blit_with_shadow_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                                   int32_t denominator, const uint8_t* table);
    result blit_shadow_only(surface* destination, int32_t x, int32_t y, const uint8_t* table);
    result blit_shadow_only_scaled(surface* destination, int32_t x, int32_t y, int32_t numerator,
                                   int32_t denominator, const uint8_t* table);
    result blit_shaded(surface* destination, uint8_t key, int32_t x, int32_t y, const uint8_t* table);
    result blit_shaded_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                              int32_t denominator, const uint8_t* table);
    result blit_body_shaded(surface* destination, uint8_t key, int32_t x, int32_t y, const uint8_t* table);
    result blit_body_shaded_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                                   int32_t denominator, const uint8_t* table);
    result blit_blended(surface* destination, uint8_t key, int32_t x, int32_t y, const uint8_t* table);
    result blit_blended_scaled(surface* destination, uint8_t key, int32_t x, int32_t y, int32_t numerator,
                               int32_t denominator, const uint8_t* table);

    // Accessors.
    bool has_pixels() const { return pixels_ != nullptr; }
    uint8_t* pixels() { return pixels_; }
    const uint8_t* pixels() const { return pixels_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t source_width() const { return source_width_; }
    int32_t source_height() const { return source_height_; }
    int32_t left_trim() const { return left_trim_; }
    int32_t top_trim() const { return top_trim_; }
    uint8_t colour_key() const { return colour_key_; }
    void set_colour_key(uint8_t key) { colour_key_ = key; }
    bool arena_owned() const { return arena_owned_ != 0; }

private:
    uint8_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t source_width_ = 0;
    int32_t source_height_ = 0;
    int32_t left_trim_ = 0;
    int32_t top_trim_ = 0;
    uint8_t colour_key_ = DEFAULT_COLOUR_KEY;
    int32_t arena_owned_ = 0;
};

}  // namespace vorlak
