/** @file vorlak_picture.cpp Draws "vorlak.pcx": bevelled radio and check boxes, a tick, folder, file and link icons, arrow and title-button glyphs. */
#include "vorlak_picture.h"

#include <cmath>
#include <fstream>

#include "pcx_writer.h"

namespace datagen {

namespace {

// The fixed colours the art uses (screen indices).
constexpr uint8_t BLACK = 0;
constexpr uint8_t DARK_YELLOW = 3;
constexpr uint8_t DARK_CYAN = 6;
constexpr uint8_t LIGHT_GREY = 7;
constexpr uint8_t KEY = 9;
constexpr uint8_t BUTTON_FACE = 247;  // the face colour of the library's buttons
constexpr uint8_t DARK_GREY = 248;
constexpr uint8_t GREEN = 250;
constexpr uint8_t YELLOW = 251;
constexpr uint8_t CYAN = 254;
constexpr uint8_t WHITE = 255;

/// The twenty fixed colours by screen index (0-9, then 246-255).
constexpr uint8_t FIXED_COLOURS[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

class canvas {
public:
    canvas() : pixels_(static_cast<size_t>(VORLAK_PICTURE_WIDTH) * VORLAK_PICTURE_HEIGHT, KEY) {}
    void set(int x, int y, uint8_t c) {
        if (x < 0 || y < 0 || x >= VORLAK_PICTURE_WIDTH || y >= VORLAK_PICTURE_HEIGHT) return;
        pixels_[static_cast<size_t>(y) * VORLAK_PICTURE_WIDTH + x] = c;
    }
    void fill(int x0, int y0, int x1, int y1, uint8_t c) {  // inclusive corners
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void hline(int x0, int x1, int y, uint8_t c) { fill(x0, y, x1, y, c); }
    void vline(int x, int y0, int y1, uint8_t c) { fill(x, y0, x, y1, c); }
    /// A rectangle outline whose top and left edges take `tl`, bottom and right `br`.
    void bevel(int x0, int y0, int x1, int y1, uint8_t tl, uint8_t br) {
        hline(x0, x1, y0, tl);
        vline(x0, y0, y1, tl);
        hline(x0, x1, y1, br);
        vline(x1, y0, y1, br);
    }
    /// A thick stroke: every pixel whose centre lies within `half` of the segment.
    void stroke(double ax, double ay, double bx, double by, double half, int ox, int oy, int size, uint8_t c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double dx = bx - ax, dy = by - ay;
                double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                const double ex = ax + t * dx - px, ey = ay + t * dy - py;
                if (ex * ex + ey * ey <= half * half) set(ox + x, oy + y, c);
            }
    }
    std::vector<uint8_t> take() { return std::move(pixels_); }

private:
    std::vector<uint8_t> pixels_;
};

/// A sunken round button in a 32 x 32 cell, with a dot when chosen.
void draw_choice(canvas& c, int ox, int oy, bool chosen) {
    const double cx = 16.0, cy = 16.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            const bool upper_left = dx + dy < 0;
            if (d <= 6.6)
                c.set(ox + x, oy + y, WHITE);
            else if (d <= 7.7)
                c.set(ox + x, oy + y, upper_left ? BLACK : LIGHT_GREY);
            else if (d <= 8.8)
                c.set(ox + x, oy + y, upper_left ? DARK_GREY : WHITE);
            if (chosen && d <= 3.3) c.set(ox + x, oy + y, BLACK);
        }
}

/// A sunken square box in a 32 x 32 cell, as the tick of draw_check_mark expects it.
void draw_check_box(canvas& c, int ox, int oy) {
    c.fill(ox + 9, oy + 9, ox + 22, oy + 22, WHITE);
    c.bevel(ox + 7, oy + 7, ox + 24, oy + 24, DARK_GREY, WHITE);
    c.bevel(ox + 8, oy + 8, ox + 23, oy + 23, BLACK, LIGHT_GREY);
}

/// The tick alone (drawn over the box), inside the box's white face.
void draw_check_mark(canvas& c, int ox, int oy) {
    c.stroke(11.0, 15.5, 14.5, 19.5, 1.3, ox, oy, 32, BLACK);
    c.stroke(14.5, 19.5, 20.5, 11.0, 1.3, ox, oy, 32, BLACK);
}

void draw_folder(canvas& c, int ox, int oy) {
    c.fill(ox + 1, oy + 2, ox + 6, oy + 4, YELLOW);  // tab
    c.fill(ox + 1, oy + 4, ox + 14, oy + 13, YELLOW);
    c.hline(ox + 2, ox + 13, oy + 12, DARK_YELLOW);
    c.hline(ox + 1, ox + 6, oy + 1, BLACK);
    c.vline(ox + 7, oy + 2, oy + 3, BLACK);
    c.hline(ox + 7, ox + 15, oy + 3, BLACK);
    c.vline(ox + 0, oy + 1, oy + 14, BLACK);
    c.vline(ox + 15, oy + 3, oy + 14, BLACK);
    c.hline(ox + 0, ox + 15, oy + 14, BLACK);
    c.hline(ox + 1, ox + 14, oy + 5, WHITE);  // the lip of the folder
}

void draw_file(canvas& c, int ox, int oy) {
    // A page with its top-right corner folded down.
    c.fill(ox + 3, oy + 1, ox + 12, oy + 14, WHITE);
    c.hline(ox + 2, ox + 9, oy + 0, BLACK);
    c.vline(ox + 2, oy + 0, oy + 15, BLACK);
    c.hline(ox + 2, ox + 13, oy + 15, BLACK);
    c.vline(ox + 13, oy + 4, oy + 15, BLACK);
    for (int y = 0; y < 4; ++y) c.hline(ox + 10 + y, ox + 13, oy + y, KEY);  // cut away
    for (int i = 0; i <= 4; ++i) c.set(ox + 9 + i, oy + i, BLACK);          // the fold's edge
    c.vline(ox + 9, oy + 0, oy + 4, BLACK);
    c.hline(ox + 9, ox + 13, oy + 4, BLACK);
    c.set(ox + 10, oy + 2, LIGHT_GREY);
    c.hline(ox + 10, ox + 11, oy + 3, LIGHT_GREY);
    for (int y = 6; y <= 12; y += 2) c.hline(ox + 4, ox + 11, oy + y, DARK_GREY);
}

void draw_parent(canvas& c, int ox, int oy) {
    draw_folder(c, ox, oy);
    // An arrow pointing up out of the folder.
    c.vline(ox + 8, oy + 7, oy + 12, BLACK);
    c.vline(ox + 7, oy + 7, oy + 12, BLACK);
    for (int i = 0; i < 3; ++i) c.hline(ox + 5 + i, ox + 10 - i, oy + 9 - i, BLACK);
}

/// Two screens joined by a line: the connection lists.
void draw_connect(canvas& c, int ox, int oy) {
    auto screen = [&](int x, int y) {
        c.fill(x, y, x + 7, y + 5, BLACK);
        c.fill(x + 1, y + 1, x + 6, y + 4, CYAN);
        c.hline(x + 1, x + 6, y + 4, DARK_CYAN);
        c.hline(x + 2, x + 5, y + 6, DARK_GREY);
    };
    screen(ox + 0, oy + 1);
    screen(ox + 8, oy + 8);
    c.vline(ox + 3, oy + 8, oy + 11, GREEN);
    c.hline(ox + 3, ox + 7, oy + 11, GREEN);
}

/// A solid black triangle in a 10 x 10 cell pointing `dir` (0 left, 1 up, 2 right, 3 down).
void draw_arrow(canvas& c, int ox, int oy, int dir) {
    for (int i = 0; i < 4; ++i) {
        // Row i of the triangle, from its tip (1 pixel) to its base (7 pixels).
        const int tip = 3 + i, from = 4 - i, to = 4 + i;
        for (int k = from; k <= to; ++k) {
            switch (dir) {
            case 0: c.set(ox + tip - 1, oy + k, BLACK); break;
            case 1: c.set(ox + k, oy + tip - 1, BLACK); break;
            case 2: c.set(ox + 9 - tip, oy + k, BLACK); break;
            default: c.set(ox + k, oy + 9 - tip, BLACK); break;
            }
        }
    }
}

/// The title-bar glyphs in a 10 x 10 cell: 0 close (a cross), 1 maximise (a window),
/// 2 restore (two windows), 3 minimise (a bar).
void draw_title_glyph(canvas& c, int ox, int oy, int kind) {
    switch (kind) {
    case 0:
        for (int i = 1; i <= 8; ++i) {
            c.fill(ox + i, oy + i, ox + i + 1 > 8 ? ox + 8 : ox + i + 1, oy + i, BLACK);
            c.fill(ox + 9 - i - 1 < 1 ? ox + 1 : ox + 9 - i - 1, oy + i, ox + 9 - i, oy + i, BLACK);
        }
        break;
    case 1:
        c.bevel(ox + 1, oy + 1, ox + 8, oy + 8, BLACK, BLACK);
        c.hline(ox + 1, ox + 8, oy + 2, BLACK);
        break;
    case 2:
        c.bevel(ox + 3, oy + 0, ox + 9, oy + 6, BLACK, BLACK);
        c.hline(ox + 3, ox + 9, oy + 1, BLACK);
        c.fill(ox + 0, oy + 3, ox + 6, oy + 9, BUTTON_FACE);
        c.bevel(ox + 0, oy + 3, ox + 6, oy + 9, BLACK, BLACK);
        c.hline(ox + 0, ox + 6, oy + 4, BLACK);
        break;
    default:
        c.fill(ox + 1, oy + 7, ox + 6, oy + 8, BLACK);
        break;
    }
}

/// The screen colours as the picture's file shows them: the fixed colours in their places
/// (0-9 and 246-255), and in between a grey ramp that nothing in the picture uses.
palette_table picture_colours() {
    palette_table t{};
    for (int screen = 0; screen < 256; ++screen) {
        rgb& c = t[static_cast<size_t>(screen)];
        if (screen < 10 || screen > 245) {
            const int slot = screen < 10 ? screen : screen - 236;
            c = {FIXED_COLOURS[slot][0], FIXED_COLOURS[slot][1], FIXED_COLOURS[slot][2]};
        } else {
            const uint8_t g = static_cast<uint8_t>((screen - 10) * 255 / 235);
            c = {g, g, g};
        }
    }
    return t;
}

}  // namespace

std::vector<uint8_t> vorlak_picture_pixels() {
    canvas c;
    draw_folder(c, 1, 1);
    draw_file(c, 18, 1);
    draw_parent(c, 35, 1);
    draw_connect(c, 1, 18);
    draw_choice(c, 1, 35, false);
    draw_choice(c, 34, 35, true);
    draw_check_box(c, 1, 68);
    draw_check_mark(c, 34, 68);
    for (int i = 0; i < 4; ++i) {
        draw_arrow(c, 1 + 11 * i, 102, i);
        draw_title_glyph(c, 1 + 11 * i, 113, i);
    }
    return c.take();
}

std::string vorlak_picture_pcx() {
    return encode_pcx_pixels(VORLAK_PICTURE_WIDTH, VORLAK_PICTURE_HEIGHT, vorlak_picture_pixels(), picture_colours());
}

bool write_vorlak_picture(const std::string& path) {
    const std::string bytes = vorlak_picture_pcx();
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace datagen
