/** @file films_art.h The drawing kit of our films: their palette, a frame canvas, the battlefield map, marching figures, flags and titles. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battlefield.h"

namespace datagen {

constexpr int FILM_WIDTH = 320;
constexpr int FILM_HEIGHT = 240;

// Film colour indices. The films keep to the free range 10-245 (plus black 0 and white 255),
// so a player that shows them in their own colours leaves the fixed colours alone.
constexpr int TERRAIN_SHADES = 12;
enum terrain_ramp { RAMP_GRASS, RAMP_FIELD, RAMP_WOODS, RAMP_WATER, RAMP_ROAD, RAMP_HOUSE, RAMP_ROCK, RAMP_COUNT };
constexpr uint8_t terrain_colour(int ramp, int shade) { return static_cast<uint8_t>(10 + ramp * TERRAIN_SHADES + shade); }
constexpr uint8_t SIDE_COLOUR[2][3] = {{94, 95, 96}, {98, 99, 100}};  ///< dark, middle, light uniform
constexpr uint8_t FLESH = 102, LEATHER = 103, FLAG_RED = 104, FLAG_WHITE = 105, FLAG_BLUE = 106, POLE = 107;
constexpr uint8_t GOLD_FIRST = 110;  ///< four golds, dark to light
constexpr uint8_t CREAM = 114, INK = 115, BANNER = 116, BANNER_EDGE = 117;
constexpr uint8_t SKY_FIRST = 120;  ///< sixteen sky shades, dark to light
constexpr int SKY_SHADES = 16;
constexpr uint8_t SMOKE_FIRST = 136;  ///< eight greys
constexpr uint8_t FIRE_FIRST = 144;   ///< four fire colours, red to yellow
constexpr uint8_t BLACK = 0, WHITE = 255;

/// A film palette: 256 (red, green, blue) entries.
struct film_palette {
    uint8_t rgb[256][3];
};
/// The colours of day; `dusk` darkens and cools them for the evening films, `grey` drains them
/// for the films of defeat.
film_palette make_film_palette(double dusk, double grey);

/// One 8-bit picture.
class canvas {
public:
    canvas(int width, int height, uint8_t fill = 0);
    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<size_t>(y) * width_ + x] = c;
    }
    uint8_t get(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void fill(int x0, int y0, int x1, int y1, uint8_t c);  ///< inclusive corners, clipped
    /// Copies the area of `source` whose top-left corner is (sx, sy) over this whole canvas.
    void view_of(const canvas& source, int sx, int sy);
    /// Draws `source` at (x, y); pixels of colour `key` are left out.
    void draw(const canvas& source, int x, int y, int key);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

/// Pixels per map cell of the map picture.
constexpr int MAP_SCALE = 8;
/// The battlefield as a shaded map picture, MAP_SCALE pixels a cell.
canvas draw_map(const battlefield& field);

/// A soldier of the side, marching; `step` picks the stride. His feet are at (x, y).
void draw_soldier(canvas& c, int x, int y, int side, int step);
/// The side's colours on a pole whose foot is at (x, y); `wave` moves the cloth, `raised`
/// (0-1) how far up the pole it flies.
void draw_flag(canvas& c, int x, int y, int side, int wave, double raised, int pole_height);
/// A column of rows x files soldiers marching east from (x, y), flag at its head.
void draw_column(canvas& c, int x, int y, int side, int rows, int files, int step);

/// A title in the game's text face, centred on x, with its top at y: a gold face with a dark
/// shadow. `size` in pixels; `reveal` (0-1) shows it from the left. Nothing when no font.
void draw_title(canvas& c, const std::string& text, int x, int y, int size, double reveal = 1.0);

}  // namespace datagen
