/** @file cursor.h Mouse cursors made from sprites, and the system cursors by number. */
#pragma once
#include <cstdint>
#include <vector>

#include "plat/cursor.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/palette.h"

namespace vorlak {

class sprite;

/// The cursor size of our platform: every picture cursor is this square.
constexpr int32_t SYSTEM_CURSOR_SIZE = 32;

/// The cursor size read by start_cursors (0 before).
extern int32_t cursor_width;
extern int32_t cursor_height;

/// Reads the platform's cursor size once; later changes are not followed. 0.
result start_cursors();
void stop_cursors();

/// The palette the library was started with; cursor pictures take their colours from it.
palette* library_palette();
void set_library_palette(palette* colours);

/// A cursor picture ready for the platform: RGBA pixels (alpha 0 see-through) and the hot spot.
struct cursor_picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hot_x = 0;
    int32_t hot_y = 0;
    std::vector<uint8_t> rgba;
};

/// Where a source side of `source` pixels starts in a cursor side of `size` pixels: centred,
/// rounding toward zero, negative when the sprite is the larger (it is then cut).
int32_t cursor_offset(int32_t size, int32_t source);

/**
 * Builds the picture of a sprite cursor without touching the platform: the sprite's source
 * area centred in a width x height picture, drawn at its own size whatever the library's blit
 * ratio; pixels of its shape show its colours through `colours` (256 entries), with colours 0
 * and 1 shown black and white; everything else is see-through. The hot spot is given relative
 * to the source area and comes back moved by the centring and clamped into the picture.
 * 3 for a null sprite, a null table or a size outside 1 .. 256; 7 for a sprite without pixels;
 * 1 when the work pictures cannot be made.
 */
result build_cursor_picture(const sprite* image, int32_t width, int32_t height, int32_t hot_x,
                            int32_t hot_y, const rgb_quad* colours, cursor_picture& out);

/// A platform cursor with the sprite it was made from and its hot spot as given.
class cursor {
public:
    cursor() = default;
    ~cursor();
    cursor(const cursor&) = delete;
    cursor& operator=(const cursor&) = delete;

    /// Replaces the cursor with one made from the sprite (see build_cursor_picture). 0; 1 the
    /// work pictures cannot be made; 2 the platform made no cursor; 3 null sprite; 7 a sprite
    /// without pixels (the old cursor then stays). After a failure past the checks the record
    /// is empty.
    result create(const sprite* image, int32_t hot_x, int32_t hot_y);
    /// Replaces the cursor with the platform's standard cursor of that number (plat::CURSOR_*).
    /// 0, or 3 (record left empty) for a number that names none.
    result load_system(int32_t id);
    /// Destroys the platform cursor and the sprite copy; every field back to zero.
    void release();

    plat::cursor_handle handle() const { return handle_; }
    const sprite* image() const { return image_; }
    int32_t hot_x() const { return hot_x_; }
    int32_t hot_y() const { return hot_y_; }

private:
    plat::cursor_handle handle_ = 0;
    sprite* image_ = nullptr;
    int32_t hot_x_ = 0;
    int32_t hot_y_ = 0;
};

}  // namespace vorlak
