/** @file front_kit.h The drawing kit of the front-end and briefing pictures: a colour canvas, one shared palette with a transparent colour, text, and PCX/PNG output. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

/// A colour with components 0-255 (floats so that shading mixes smoothly).
struct colour {
    float r, g, b;
};
colour mix(colour a, colour b, float t);

/// Every front-end picture is stored in the same colours, so that pictures of one screen
/// (backgrounds, overlays, hands, markers, maps) can be drawn over each other. Screen colour
/// 10 is the transparent colour of the cut-outs; 227-234 are left to the menu's colour
/// cycle and never used by the art.
constexpr int FRONT_KEY = 10;

/// A picture being painted: colours, and a mask of the pixels that are transparent.
class paint_canvas {
public:
    paint_canvas(int width, int height, colour fill = {0, 0, 0});
    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    colour& at(int x, int y) { return px_[static_cast<size_t>(y) * width_ + x]; }
    const colour& at(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }
    void set(int x, int y, colour c) {
        if (inside(x, y)) {
            at(x, y) = c;
            key_[static_cast<size_t>(y) * width_ + x] = 0;
        }
    }
    /// Blends c over the pixel by `alpha`.
    void blend(int x, int y, colour c, float alpha);
    bool is_key(int x, int y) const { return !inside(x, y) || key_[static_cast<size_t>(y) * width_ + x] != 0; }
    void make_key(int x, int y) {
        if (inside(x, y)) key_[static_cast<size_t>(y) * width_ + x] = 1;
    }
    /// Every pixel transparent.
    void clear_to_key();
    void fill(int x, int y, int w, int h, colour c);
    void disc(float cx, float cy, float r, colour c, float alpha = 1.0f);
    void ellipse(float cx, float cy, float rx, float ry, colour c, float alpha = 1.0f);
    /// A thick segment with round ends.
    void stroke(float ax, float ay, float bx, float by, float half, colour c);
    void polygon(const std::vector<std::pair<float, float>>& pts, colour c);
    /// A frame `width` pixels wide.
    void frame(int x, int y, int w, int h, int width, colour c);
    /// Copies the other canvas's opaque pixels with (x, y) as its top-left corner.
    void draw(const paint_canvas& other, int x, int y);

private:
    int width_, height_;
    std::vector<colour> px_;
    std::vector<uint8_t> key_;
};

/// A text in the game's text face (bold serif, or sans when `sans`), `size` pixels high:
/// its ink in `ink`, with a soft shadow in `shadow` when `shadowed`. Centred on x when
/// `centred`; y is its top. Returns its width (0 without a font).
int paint_text(paint_canvas& c, const std::string& text, int x, int y, int size, colour ink, bool centred,
               bool shadowed = true, bool sans = false, colour shadow = {0, 0, 0});
/// The width the text would take.
int text_extent(const std::string& text, int size, bool sans = false);

/// Writes the canvas as a PCX file in the shared colours (transparent pixels as colour 10),
/// matched with error diffusion; `dither` false matches each pixel alone (flat art, text).
/// `key` is the screen colour the transparent pixels get (sheets cut with another key).
bool write_front_pcx(const paint_canvas& c, const std::string& path, bool dither = true, int key = FRONT_KEY);
/// The PNG of a canvas as it will look, for looking at the art.
bool write_front_png(const paint_canvas& c, const std::string& path);

/// A button's caption set in one size: on one line, or on two split at the blank that makes
/// the wider of them narrowest. `second` is empty for one line.
struct caption_lines {
    std::string first, second;
};
caption_lines split_caption(const std::string& text, int size);
/// The widest line of a caption.
int caption_width(const caption_lines& lines, int size);
/// The largest size, from `largest` down to `smallest`, at which every caption of a row
/// stands within `room` pixels: on one line when all of them do so at `one_line_least` or
/// larger, else on up to two lines. `smallest` when nothing fits.
int row_caption_size(const std::vector<std::string>& texts, int room, int largest, int one_line_least, int smallest);
/// A caption centred on (x, centre_y) in the row's size: on one line when that stands within
/// `room`, else on two.
void paint_caption(paint_canvas& c, const std::string& text, int x, int centre_y, int size, int room, colour ink,
                   bool shadowed);

/// Language variant extension of a picture: ".pcx", ".pcf", ".pcg".
const char* picture_extension(int language);

/// Smooth value noise in [0, 1) at (x, y), features about `scale` pixels large.
float soft_noise(uint64_t seed, float x, float y, float scale);

}  // namespace datagen
