/** @file page_contrast.cpp Ink chosen by the brightness under the text, and a darkening veil over busy art. */
#include "game/shell/page_contrast.h"

#include "game/battle/main_window.h"
#include "vorlak/graphics/palette.h"

namespace {

int32_t brightness_of(const vorlak::palette_entry& c) { return (c.red * 299 + c.green * 587 + c.blue * 114) / 255; }

/// What the screen shows for a colour: the fixed system colours at both ends, the main
/// palette's own entries between them.
const vorlak::palette_entry& shown_colour(int32_t i) {
    if (i < vorlak::FIRST_FREE_COLOUR) return vorlak::STATIC_COLOURS[i];
    if (i > vorlak::LAST_FREE_COLOUR) return vorlak::STATIC_COLOURS[i - vorlak::LAST_FREE_COLOUR - 1 + 10];
    return main_palette.entries()[i];
}

}  // namespace

int32_t page_colour_brightness(int32_t colour) {
    if (colour < 0 || colour > 255) return 0;
    return brightness_of(shown_colour(colour));
}

int32_t page_ink_for(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int64_t sum = 0, count = 0;
    for (int32_t y = top < 0 ? 0 : top; y < bottom && y < main_window.height(); y += 2)
        for (int32_t x = left < 0 ? 0 : left; x < right && x < main_window.width(); x += 2) {
            sum += page_colour_brightness(main_window.get_pixel(x, y));
            ++count;
        }
    // Above 40 % brightness black ink stands out more than white; below it, white.
    return count > 0 && sum / count > 400 ? 0 : 255;
}

int32_t page_nearest_colour(int32_t red, int32_t green, int32_t blue) {
    int32_t best = 0, best_d = 1 << 30;
    for (int32_t j = 0; j < 256; ++j) {
        const vorlak::palette_entry& c = shown_colour(j);
        const int32_t dr = c.red - red, dg = c.green - green, db = c.blue - blue;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < best_d) best = j, best_d = d;
    }
    return best;
}

void page_veil(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    uint8_t table[256];
    for (int32_t i = 0; i < 256; ++i) {
        const vorlak::palette_entry& c = shown_colour(i);
        table[i] = static_cast<uint8_t>(page_nearest_colour(c.red / 3, c.green / 3, c.blue / 3));
    }
    main_window.remap_ltrb(left, top, right, bottom, table);
}

void page_panel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    page_veil(left, top, right, bottom);
    vorlak::rect frame{left, top, right, bottom};
    main_window.draw_flat_frame(&frame, page_nearest_colour(226, 184, 80));
}
