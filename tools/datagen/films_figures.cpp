/** @file films_figures.cpp Soldiers, flags, marching columns and gold titles of the films. */
#include <cmath>
#include <cstring>

#include "films_art.h"
#include "plat/fonts.h"

namespace datagen {

// Paints from the feet up to the cap top at y - 12, later parts covering earlier ones; the musket
// comes last and leans back over the cap. `side` indexes the uniform table and must be 0 or 1.
void draw_soldier(canvas& c, int x, int y, int side, int step) {
    const uint8_t dark = SIDE_COLOUR[side][0], mid = SIDE_COLOUR[side][1], light = SIDE_COLOUR[side][2];
    // Legs in stride.
    const int spread = step % 2 ? 1 : 0;
    c.set(x - spread, y, LEATHER);
    c.set(x + 1 + spread, y, LEATHER);
    c.fill(x, y - 3, x, y - 1, dark);
    c.fill(x + 1, y - 3, x + 1, y - 1, dark);
    // Coat, belt, head and cap.
    c.fill(x - 1, y - 8, x + 2, y - 4, mid);
    // The lit edge must come before the belt, which then covers its lowest pixel.
    c.fill(x + 2, y - 8, x + 2, y - 5, light);
    c.fill(x - 1, y - 5, x + 2, y - 5, LEATHER);
    c.fill(x, y - 10, x + 1, y - 9, FLESH);
    c.fill(x - 1, y - 12, x + 2, y - 11, dark);
    // The musket on the shoulder.
    for (int k = 0; k < 7; ++k) c.set(x + 3 - k / 3, y - 6 - k, LEATHER);
}

void draw_flag(canvas& c, int x, int y, int side, int wave, double raised, int pole_height) {
    c.fill(x, y - pole_height, x, y, POLE);
    c.set(x, y - pole_height - 1, GOLD_FIRST + 3);
    const int w = 22, h = 14;
    // At `raised` 1 the cloth starts at the pole's top; at 0 its last row is just above the foot.
    // For a pole of 26, 0.5 lowers it by 6 pixels. The pole should be at least as tall as the
    // cloth.
    const int top = y - pole_height + static_cast<int>((1.0 - raised) * (pole_height - h));
    for (int i = 1; i <= w; ++i) {
        // The factor i / w holds the cloth still at the pole and lets it swing up to 2 pixels at
        // the free end. The product is already a double there, so the division keeps its fraction.
        const int dy = static_cast<int>(std::lround(2.0 * std::sin((i + wave) * 0.45) * i / w));
        for (int j = 0; j < h; ++j) {
            uint8_t colour;
            if (side == 0) {
                // Stripes, and a blue canton with stars.
                colour = (j * 7 / h) % 2 ? FLAG_WHITE : FLAG_RED;
                // Covers the first ten columns of the top seven rows; the white pixels fall on
                // diagonals three apart.
                if (i <= 10 && j < 7) colour = ((i + j) % 3 == 0) ? FLAG_WHITE : FLAG_BLUE;
            } else {
                // A red field crossed by a blue saltire with white stars.
                const int a = i * h - j * w, b = i * h - (h - j) * w;
                // Each value is zero on one diagonal, and the limit is two rows either way. At i =
                // 11, rows 6 to 8 are cross and row 5 (a = 44) is field.
                const bool cross = std::abs(a) < 2 * w || std::abs(b) < 2 * w;
                colour = cross ? ((i % 5 == 2) ? FLAG_WHITE : FLAG_BLUE) : FLAG_RED;
            }
            c.set(x + i, top + j + dy, colour);
        }
    }
}

// Ranks stand 7 pixels apart going back west; each file is 4 pixels lower and 2 further east.
// Adding r + f to the step puts neighbours on opposite feet.
void draw_column(canvas& c, int x, int y, int side, int rows, int files, int step) {
    for (int r = 0; r < rows; ++r)
        for (int f = 0; f < files; ++f) draw_soldier(c, x - r * 7 + f * 2, y + f * 4, side, step + r + f);
    draw_flag(c, x + 8, y - 2, side, step, 1.0, 26);
}

void draw_title(canvas& c, const std::string& text, int x, int y, int size, double reveal) {
    static plat::font_id fonts[128] = {};
    // The size is also the index into the font table, so this test must come before the lookup.
    if (size <= 0 || size >= 128) return;
    // Each size is created once and kept for later calls. A failed creation leaves 0, so the next
    // call tries again.
    if (fonts[size] == 0) fonts[size] = plat::create_font("Times New Roman", size, plat::FONT_BOLD);
    const plat::font_id font = fonts[size];
    if (font == 0) return;
    const int32_t n = static_cast<int32_t>(text.size());
    const int32_t width = plat::font_text_width(font, text.c_str(), n);
    plat::font_metrics m;
    plat::get_font_metrics(font, &m);
    // The ink as a mask first, then shadow and a gold face shaded from top to bottom.
    canvas mask(width + 2, m.height + 2);
    plat::text_target t{mask.data(), mask.width(), mask.width(), mask.height(), {0, 0, mask.width(), mask.height()}};
    plat::draw_font_text(font, text.c_str(), n, t, 0, 0, 1);
    // Centring uses the full width, so the title does not shift while it is revealed.
    const int left = x - width / 2, shown = static_cast<int>(width * reveal);
    for (int j = 0; j < mask.height(); ++j)
        for (int i = 0; i < shown && i < mask.width(); ++i)
            if (mask.get(i, j)) c.set(left + i + 2, y + j + 2, INK);
    // A separate pass after the whole shadow, so no shadow pixel can cover a gold one.
    for (int j = 0; j < mask.height(); ++j) {
        // Four bands, lightest on top: at a height of 20, rows 0-4 take the lightest gold and rows
        // 15 on the darkest. The limit of 3 covers the mask's two extra rows.
        const uint8_t gold = static_cast<uint8_t>(GOLD_FIRST + 3 - std::min(3, j * 4 / std::max(1, m.height)));
        for (int i = 0; i < shown && i < mask.width(); ++i)
            if (mask.get(i, j)) c.set(left + i, y + j, gold);
    }
}

}  // namespace datagen
