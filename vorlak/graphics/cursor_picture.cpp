/** @file cursor_picture.cpp Turning a sprite into the RGBA picture and hot spot of a cursor. */
#include <algorithm>

#include "vorlak/graphics/cursor.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

int32_t cursor_offset(int32_t size, int32_t source) {
    return static_cast<int32_t>((int64_t{size} - source) / 2);
}

result build_cursor_picture(const sprite* image, int32_t width, int32_t height, int32_t hot_x,
                            int32_t hot_y, const rgb_quad* colours, cursor_picture& out) {
    if (!image || !colours || width < 1 || height < 1 || width > 256 || height > 256) return INVALID_PARAM;
    if (!image->has_pixels()) return NOT_INITED;
    const int32_t ox = cursor_offset(width, image->source_width());
    const int32_t oy = cursor_offset(height, image->source_height());

    // The shape: colour 0 wherever the sprite shows, 255 elsewhere. The colours: the sprite
    // over colour 0. Both drawn at the sprite's own size, whatever ratio the battle view left.
    surface shape;
    surface picture;
    if (shape.create(width, height) != OK || picture.create(width, height) != OK) return LIBERR_GENERAL;
    shape.clear(255);
    picture.clear(0);
    auto* source = const_cast<sprite*>(image);  // drawing reads the sprite only
    source->blit_silhouette_scaled(&shape, image->colour_key(), ox, oy, 0, 1, 1);
    source->blit_scaled(&picture, image->colour_key(), ox, oy, 1, 1);

    rgb_quad table[256];
    std::copy(colours, colours + 256, table);
    table[0] = {0, 0, 0, 0};
    table[1] = {255, 255, 255, 0};

    out.width = width;
    out.height = height;
    out.hot_x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{hot_x} + ox, 0, width - 1));
    out.hot_y = static_cast<int32_t>(std::clamp<int64_t>(int64_t{hot_y} + oy, 0, height - 1));
    out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* mask = shape.pixel_address(0, y);
        const uint8_t* colour = picture.pixel_address(0, y);
        uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, dst += 4) {
            if (mask[x] != 0) continue;  // outside the shape the screen shows through
            const rgb_quad& c = table[colour[x]];
            dst[0] = c.red;
            dst[1] = c.green;
            dst[2] = c.blue;
            dst[3] = 255;
        }
    }
    return OK;
}

}  // namespace vorlak
