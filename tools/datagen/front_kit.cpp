/** @file front_kit.cpp The front-end drawing kit: canvas, shared palette, text, and matching the colours into PCX files. */
#include "front_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "art_canvas.h"
#include "art_draw2d.h"
#include "pcx_writer.h"
#include "plat/fonts.h"
#include "rng.h"
#include "tools/png/png_writer.h"

namespace datagen {

// Weights outside 0 to 1 are clamped, so callers may pass a ratio that runs past the end: the sky
// in scene() divides by 55% of the frame height, and the rows below that simply keep the lower
// colour. A weight of 0.25 between 100 and 200 gives 125.
colour mix(colour a, colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A new canvas is opaque and filled with one colour; a picture with transparent parts has to call
// clear_to_key() before drawing.
paint_canvas::paint_canvas(int width, int height, colour fill)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, fill),
      key_(static_cast<size_t>(width) * height, 0) {}

// Points off the canvas are dropped, so shapes may overhang its edges. A transparent pixel has no
// colour worth mixing with and takes c whole, but it turns opaque only from an alpha of 0.5 up; a
// fainter touch leaves it transparent.
void paint_canvas::blend(int x, int y, colour c, float alpha) {
    if (!inside(x, y)) return;
    const size_t i = static_cast<size_t>(y) * width_ + x;
    px_[i] = key_[i] ? c : mix(px_[i], c, alpha);
    if (alpha >= 0.5f) key_[i] = 0;
}

// Only the flags change; the old colours stay in px_ and no longer count, because blend() replaces
// them instead of mixing.
void paint_canvas::clear_to_key() { std::fill(key_.begin(), key_.end(), 1); }

void paint_canvas::fill(int x, int y, int w, int h, colour c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void paint_canvas::disc(float cx, float cy, float r, colour c, float alpha) { ellipse(cx, cy, r, r, c, alpha); }

// Each pixel is tested at its centre, hence the added 0.5, with the distance scaled so that 1 is
// the outline. The box is one pixel wider on each side to make up for the cast to int.
void paint_canvas::ellipse(float cx, float cy, float rx, float ry, colour c, float alpha) {
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y)
        for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = dx * dx + dy * dy;
            if (d > 1.0f) continue;
            // A soft rim of about one pixel.
            const float edge = std::min(1.0f, (1.0f - d) * std::min(rx, ry) * 0.5f);
            // A fully opaque shape keeps at least 0.5 on its rim, the least that lets blend()
            // clear the transparent flag; without it, rims on a transparent sheet would vanish.
            // Translucent shapes fade out to nothing instead.
            blend(x, y, c, alpha * std::max(edge, alpha >= 1.0f ? 0.5f : 0.0f));
        }
}

void paint_canvas::stroke(float ax, float ay, float bx, float by, float half, colour c) {
    scan_stroke(ax, ay, bx, by, half, [&](int x, int y) { set(x, y, c); });
}

void paint_canvas::polygon(const std::vector<std::pair<float, float>>& pts, colour c) {
    scan_polygon(pts, [&](int x, int y) { set(x, y, c); });
}

// The border lies inside the rectangle: 300 x 44 with a width of 3 leaves 294 x 38 free. The bars
// overlap in the corners.
void paint_canvas::frame(int x, int y, int w, int h, int width, colour c) {
    fill(x, y, w, width, c);
    fill(x, y + h - width, w, width, c);
    fill(x, y, width, h, c);
    fill(x + w - width, y, width, h, c);
}

// Transparent pixels of the other canvas are skipped, so what is already here shows through them.
void paint_canvas::draw(const paint_canvas& other, int x, int y) {
    for (int j = 0; j < other.height(); ++j)
        for (int i = 0; i < other.width(); ++i)
            if (!other.is_key(i, j)) set(x + i, y + j, other.at(i, j));
}

namespace {

// Each size and face is created at its first use and then kept. A result of 0 means creation
// failed; it is tried again at the next call, and callers must check for it.
plat::font_id font_of(int size, bool sans) {
    static std::map<std::pair<int, bool>, plat::font_id> fonts;
    auto& f = fonts[{size, sans}];
    if (f == 0) f = plat::create_font(sans ? "Arial" : "Times New Roman", size, plat::FONT_BOLD);
    return f;
}

/// Screen colours 0-255 of the shared palette; entry 10 is the transparent colour.
const std::array<colour, 256>& front_colours() {
    // Built once, at the first call. Entries 0-9 and 246-254 are given no colour here, and
    // nearest() never returns them.
    static const std::array<colour, 256> table = [] {
        std::array<colour, 256> t{};
        t[FRONT_KEY] = {255, 0, 255};
        int i = 11;
        // The 6 x 6 x 6 cube fills entries 11-226 at 11 + 36r + 6g + b, in steps of 51. Red 5,
        // green 0, blue 2 is entry 193, the colour (255, 0, 102).
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) t[static_cast<size_t>(i++)] = {r * 51.0f, g * 51.0f, b * 51.0f};
        // 227-234: the menu's colour cycle turns these; water blues that may shimmer.
        for (int k = 0; k < 8; ++k) t[static_cast<size_t>(227 + k)] = {40.0f + 6 * k, 70.0f + 8 * k, 120.0f + 10 * k};
        // 235-245: warm greys and parchment tones between the cube's steps.
        const colour extra[11] = {{25, 20, 15},   {70, 60, 45},   {110, 95, 70},  {150, 130, 100}, {190, 170, 130}, {225, 205, 160},
                                  {240, 225, 185}, {120, 90, 60}, {165, 125, 85}, {215, 175, 130}, {235, 200, 160}};
        for (int k = 0; k < 11; ++k) t[static_cast<size_t>(235 + k)] = extra[k];
        t[255] = {255, 255, 255};
        return t;
    }();
    return table;
}

/// The shared colours as a screen palette for the PCX writer.
const palette_table& front_palette() {
    static const palette_table table = [] {
        palette_table t{};
        const auto& pal = front_colours();
        // The casts lose nothing, as the table's colours are whole numbers from 0 to 255.
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = {static_cast<uint8_t>(pal[i].r), static_cast<uint8_t>(pal[i].g), static_cast<uint8_t>(pal[i].b)};
        return t;
    }();
    return table;
}

/// Nearest usable entry (11-226 and 235-245) through a cache of 32 x 32 x 32 cells.
int nearest(const colour& c) {
    static std::vector<int16_t> cache(32 * 32 * 32, -1);
    // Clamping comes first because diffused error can push a channel below 0 or above 255.
    // Dropping three bits then leaves 32 steps per channel.
    const int r = std::clamp(static_cast<int>(c.r), 0, 255) >> 3, g = std::clamp(static_cast<int>(c.g), 0, 255) >> 3,
              b = std::clamp(static_cast<int>(c.b), 0, 255) >> 3;
    // A reference into the cache, so the search below stores its answer for the next colour in the
    // same cell.
    int16_t& hit = cache[static_cast<size_t>((r << 10) | (g << 5) | b)];
    if (hit >= 0) return hit;
    const auto& pal = front_colours();
    float best = 1e30f;
    for (int i = 11; i <= 245; ++i) {
        if (i >= 227 && i <= 234) continue;
        // Distance is measured from the middle of the cell, not from c, so the answer doesn't
        // depend on which colour of the cell came first. (200, 100, 50) is compared as (204, 100,
        // 52) and gets entry 168, which is (204, 102, 51).
        const float dr = pal[static_cast<size_t>(i)].r - (r * 8 + 4), dg = pal[static_cast<size_t>(i)].g - (g * 8 + 4),
                    db = pal[static_cast<size_t>(i)].b - (b * 8 + 4);
        // Green weighs most and blue least, roughly as the eye judges differences. On a tie the
        // lower entry stays.
        const float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best) {
            best = d;
            hit = static_cast<int16_t>(i);
        }
    }
    return hit;
}

// Turns the canvas into one palette index per pixel, row by row; both file writers start from
// this. Opaque pixels never get FRONT_KEY, because nearest() doesn't offer it, so that index marks
// transparency alone.
std::vector<uint8_t> match(const paint_canvas& c, bool dither) {
    const int w = c.width(), h = c.height();
    std::vector<uint8_t> out(static_cast<size_t>(w) * h, FRONT_KEY);
    // Column x has its error in slot x + 1. The spare slot at each end takes what the first and
    // last columns pass sideways, so the edges need no test.
    std::vector<colour> err_now(static_cast<size_t>(w) + 2, colour{0, 0, 0}), err_next = err_now;
    const auto& pal = front_colours();
    for (int y = 0; y < h; ++y) {
        // After the swap this row still holds errors already used up, which would otherwise be
        // added again.
        std::fill(err_next.begin(), err_next.end(), colour{0, 0, 0});
        for (int x = 0; x < w; ++x) {
            // A transparent pixel keeps FRONT_KEY and drops any error passed to it, so colour
            // doesn't bleed across a gap.
            if (c.is_key(x, y)) continue;
            colour want = c.at(x, y);
            if (dither) {
                const colour& e = err_now[static_cast<size_t>(x) + 1];
                want = {want.r + e.r, want.g + e.g, want.b + e.b};
            }
            const int idx = nearest(want);
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(idx);
            // Without dithering equal colours get equal indices, which keeps small flat drawings
            // such as the map markers clean.
            if (!dither) continue;
            const colour got = pal[static_cast<size_t>(idx)];
            // Error diffusion, damped so that flat areas stay calm.
            const colour e{(want.r - got.r) * 0.8f, (want.g - got.g) * 0.8f, (want.b - got.b) * 0.8f};
            auto add = [](colour& t, const colour& v, float k) {
                t.r += v.r * k;
                t.g += v.g * k;
                t.b += v.b * k;
            };
            // The four shares add up to one, so 0.8 of the error travels on. A red error of 18
            // passes on 14.4: 6.3 to the right and 4.5 straight down, the rest to the two lower
            // diagonals.
            add(err_now[static_cast<size_t>(x) + 2], e, 7 / 16.0f);
            add(err_next[static_cast<size_t>(x)], e, 3 / 16.0f);
            add(err_next[static_cast<size_t>(x) + 1], e, 5 / 16.0f);
            add(err_next[static_cast<size_t>(x) + 2], e, 1 / 16.0f);
        }
        std::swap(err_now, err_next);
    }
    return out;
}

}  // namespace

// Gives 0 when the font can't be created, so such a text counts as fitting any room.
int text_extent(const std::string& text, int size, bool sans) {
    const plat::font_id f = font_of(size, sans);
    return f ? plat::font_text_width(f, text.c_str(), static_cast<int32_t>(text.size())) : 0;
}

// Draws the text into a mask first, then copies shadow and ink from it to the canvas. Returns the
// text's width without the shadow, or 0 with nothing drawn when the text is empty or the font is
// missing.
int paint_text(paint_canvas& c, const std::string& text, int x, int y, int size, colour ink, bool centred, bool shadowed,
               bool sans, colour shadow) {
    const plat::font_id f = font_of(size, sans);
    if (!f || text.empty()) return 0;
    const int32_t n = static_cast<int32_t>(text.size());
    const int32_t width = plat::font_text_width(f, text.c_str(), n);
    plat::font_metrics m;
    plat::get_font_metrics(f, &m);
    // The four extra pixels each way leave a margin round the text, which starts at (1, 1); the -
    // 1 in both painting loops takes that offset back.
    std::vector<uint8_t> mask(static_cast<size_t>(width + 4) * (m.height + 4), 0);
    plat::text_target t{mask.data(), width + 4, width + 4, m.height + 4, {0, 0, width + 4, m.height + 4}};
    plat::draw_font_text(f, text.c_str(), n, t, 1, 1, 1);
    const int left = centred ? x - width / 2 : x;
    // Reads outside the mask count as empty, which lets the shadow loop look up and left of a
    // pixel and run two pixels past the mask.
    auto ink_at = [&](int i, int j) { return i >= 0 && j >= 0 && i < width + 4 && j < m.height + 4 && mask[static_cast<size_t>(j) * (width + 4) + i]; };
    // The shadow falls one or two pixels right and down of the ink, and skips the ink's own
    // pixels. Its alpha of 0.75 is enough to make transparent pixels opaque.
    if (shadowed)
        for (int j = 0; j < m.height + 6; ++j)
            for (int i = 0; i < width + 6; ++i)
                if (!ink_at(i, j) && (ink_at(i - 2, j - 2) || ink_at(i - 1, j - 1) || ink_at(i - 1, j - 2)))
                    c.blend(left + i - 1, y + j - 1, shadow, 0.75f);
    for (int j = 0; j < m.height + 4; ++j)
        for (int i = 0; i < width + 4; ++i)
            if (ink_at(i, j)) c.set(left + i - 1, y + j - 1, ink);
    return width;
}

// Tries a break at every space and keeps the one whose wider line is narrowest; the space itself
// is dropped. Breaks giving widths of 30 and 75, or 60 and 45, settle on the second, as 60 is less
// than 75. The second line stays empty when there is no space or no break helps.
caption_lines split_caption(const std::string& text, int size) {
    caption_lines best{text, ""};
    int best_width = text_extent(text, size);
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        const caption_lines two{text.substr(0, at), text.substr(at + 1)};
        const int width = caption_width(two, size);
        if (width < best_width) {
            best = two;
            best_width = width;
        }
    }
    return best;
}

int caption_width(const caption_lines& lines, int size) {
    return std::max(text_extent(lines.first, size), lines.second.empty() ? 0 : text_extent(lines.second, size));
}

// Finds one size for a whole row of captions. With 24, 20 and 12 as limits it tries 24 to 20 on
// one line, then 24 to 13 on up to two, and returns 12 without testing it, so at the smallest size
// a caption may still be wider than the room.
int row_caption_size(const std::vector<std::string>& texts, int room, int largest, int one_line_least, int smallest) {
    auto all_fit = [&](int size, bool two_lines) {
        for (const std::string& t : texts)
            if ((two_lines ? caption_width(split_caption(t, size), size) : text_extent(t, size)) > room) return false;
        return true;
    };
    // One line reads best while it keeps a size near its neighbours'; else two lines keep the
    // row's size up.
    for (int size = largest; size >= one_line_least; --size)
        if (all_fit(size, false)) return size;
    for (int size = largest; size > smallest; --size)
        if (all_fit(size, true)) return size;
    return smallest;
}

// Chooses one or two lines for this text alone, so neighbours of the same size may differ. At size
// 20 round a centre of 100, a single line starts at 88 and two lines start at 77 and 99.
void paint_caption(paint_canvas& c, const std::string& text, int x, int centre_y, int size, int room, colour ink,
                   bool shadowed) {
    if (text_extent(text, size) <= room) {
        paint_text(c, text, x, centre_y - size / 2 - 2, size, ink, true, shadowed);
        return;
    }
    const caption_lines lines = split_caption(text, size);
    const int step = size + 2;
    paint_text(c, lines.first, x, centre_y - step - 1, size, ink, true, shadowed);
    paint_text(c, lines.second, x, centre_y - 1, size, ink, true, shadowed);
}

bool write_front_pcx(const paint_canvas& c, const std::string& path, bool dither, int key) {
    // The key must lie outside the entries nearest() can return, or opaque pixels of that index
    // would become transparent too.
    std::vector<uint8_t> idx = match(c, dither);
    // Sheets cut with another key colour get it in their transparent pixels and row ends.
    if (key != FRONT_KEY) std::replace(idx.begin(), idx.end(), static_cast<uint8_t>(FRONT_KEY), static_cast<uint8_t>(key));
    return write_bytes(path, encode_pcx_pixels(c.width(), c.height(), idx, front_palette(), key));
}

// The preview is dithered even where the PCX isn't, and transparent pixels show in the magenta of
// the key entry.
bool write_front_png(const paint_canvas& c, const std::string& path) {
    // Through the battle sheet writer: match into a canvas of screen colours, then show them
    // in our colours by painting an RGB copy.
    const std::vector<uint8_t> idx = match(c, true);
    const auto& pal = front_colours();
    std::string raw;
    for (int y = 0; y < c.height(); ++y) {
        // Every PNG row begins with a filter byte; 0 means the row is stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < c.width(); ++x) {
            const colour& col = pal[idx[static_cast<size_t>(y) * c.width() + x]];
            raw.push_back(static_cast<char>(static_cast<uint8_t>(col.r)));
            raw.push_back(static_cast<char>(static_cast<uint8_t>(col.g)));
            raw.push_back(static_cast<char>(static_cast<uint8_t>(col.b)));
        }
    }
    return write_bytes(path, png_tools::encode_rgb_png(c.width(), c.height(), raw));
}

// A language outside 0 to 2 falls back to the first extension.
const char* picture_extension(int language) {
    static const char* const ext[3] = {".pcx", ".pcf", ".pcg"};
    return ext[language < 0 || language > 2 ? 0 : language];
}

// Blends the values of the four lattice points round (x, y), so the result stays between them and
// the same seed repeats the same pattern. Scale is the distance between lattice points in pixels
// and must not be 0.
float soft_noise(uint64_t seed, float x, float y, float scale) {
    const float fx = x / scale, fy = y / scale;
    // Floor, not a plain cast, keeps the fraction between 0 and 1 left of zero as well: -0.5 lies
    // in cell -1 with fraction 0.5.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float ax = fx - ix, ay = fy - iy;
    // The curve is flat at both ends, so no creases show along the lattice lines; a fraction of
    // 0.25 becomes about 0.16.
    const float sx = ax * ax * (3 - 2 * ax), sy = ay * ay * (3 - 2 * ay);
    const float a = static_cast<float>(lattice_value(seed, ix, iy)), b = static_cast<float>(lattice_value(seed, ix + 1, iy));
    const float c = static_cast<float>(lattice_value(seed, ix, iy + 1)), d = static_cast<float>(lattice_value(seed, ix + 1, iy + 1));
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

}  // namespace datagen
