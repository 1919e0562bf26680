/** @file art_canvas.h An 8-bit picture in battle palette colours, written as PCX (and PNG to look at). */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/art_layout.h"

namespace datagen {

/// A sheet being drawn: screen colour indices, KEY_COLOUR where nothing is.
class canvas {
public:
    canvas(int width, int height, uint8_t fill = art::KEY_COLOUR)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void set(int x, int y, int c) {
        if (inside(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(c);
    }
    int get(int x, int y) const { return inside(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : art::KEY_COLOUR; }
    void fill(int x, int y, int w, int h, int c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    void frame(int x, int y, int w, int h, int c) {
        fill(x, y, w, 1, c);
        fill(x, y + h - 1, w, 1, c);
        fill(x, y, 1, h, c);
        fill(x + w - 1, y, 1, h, c);
    }
    void line(int x0, int y0, int x1, int y1, int c);
    /// Copies `src` with its key colour left out, top-left at (x, y).
    void blit(const canvas& src, int x, int y);
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

/// The PCX bytes: colour c stored as c - 10, with the battle palette as the file's colours.
std::string encode_pcx(const canvas& c);
/// The picture as an RGB PNG (uncompressed), each pixel `zoom` x `zoom`, for looking at the art.
std::string encode_png(const canvas& c, int zoom = 1);
bool write_bytes(const std::string& path, const std::string& bytes);

}  // namespace datagen
