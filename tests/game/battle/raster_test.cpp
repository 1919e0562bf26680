/** @file raster_test.cpp The textured polygon fillers against a plain reference on random polygons, and their edge cases. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <vector>

#include "game/battle/raster_texture.h"
#include "vorlak/core/random.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/surface.h"

namespace {

// Checks the four polygon fillers byte for byte against a slow reference, then against small
// pictures written out by hand. The enum picks the filler: run_member calls the real one, while
// reference_fill works out the same pixels through side_edges, edge_for and at_row, computing each
// row afresh with nothing carried over from the row above. The random test gives both the same
// background and clip before comparing; the later tests pin down shading, texture cuts, absent
// inputs and folded cells. Rounding is part of what is compared, so the order of divisions and
// shifts in the reference matters.
enum class rule { opaque, keyed, keyed_shaded, shaded };

// ---- The reference: every row and pixel computed on its own from the rules --------------

int64_t ceil_div(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Both numbers are indices into the corner array. The point at from lies strictly above the one at
// to, since side_edges stores downward edges alone; at_row divides by that height and relies on
// it.
struct ref_edge {
    int32_t from, to;
};

/// The edges one side passes from the top point, and the row at which that side stops
/// (the bottom point, or the point after which the outline turns upward).
std::vector<ref_edge> side_edges(const vorlak::corner* p, int n, int top, int bottom, int dir, int64_t& stop_y) {
    std::vector<ref_edge> edges;
    int i = top;
    // Two trips round the outline are more than any walk needs; the bound only keeps a bad outline
    // from looping for ever.
    for (int guard = 0; guard <= 2 * n; ++guard) {
        if (i == bottom) break;
        // Adding n before the modulus keeps the index from going negative when dir is -1 and i is
        // 0.
        const int j = (i + dir + n) % n;
        // A level edge covers no row, so it is passed without being stored. The y stays the same,
        // which keeps the stored edges joined without a gap between rows.
        if (p[j].y == p[i].y) {
            i = j;
            continue;
        }
        if (p[j].y < p[i].y) break;
        edges.push_back({i, j});
        i = j;
    }
    // When the walk broke off at an upward turn, this is the row of the last point reached, not of
    // the bottom point. The caller ends both sides at the smaller of the two stops.
    stop_y = p[i].y;
    return edges;
}

// One side of the outline on one row: x is a whole pixel column, while u, v and s are fixed point
// with 16 fraction bits.
struct ref_at {
    int64_t x, u, v, s;
};

ref_at at_row(const vorlak::corner* p, const texel_point* tc, const int32_t* shades, const ref_edge& e, int64_t y) {
    const int64_t dy = int64_t{p[e.to].y} - p[e.from].y;
    const int64_t k = y - p[e.from].y;
    const int64_t dx = int64_t{p[e.to].x} - p[e.from].x;
    ref_at r{};
    // Rounding up makes x the first column at or right of the edge. Used for both ends, it gives
    // spans that include the left column and exclude the right one, so polygons sharing an edge
    // neither overlap nor leave a gap there.
    r.x = p[e.from].x + ceil_div(k * dx, dy);
    // The step for one row is truncated first and then multiplied, which equals adding it once per
    // row. Two texels over three rows give a step of 43690 and 87380 after two rows; multiplying
    // before dividing would give 87381 and could pick another texel.
    r.u = int64_t{tc[e.from].u} * 65536 + k * ((int64_t{tc[e.to].u} - tc[e.from].u) * 65536 / dy);
    r.v = int64_t{tc[e.from].v} * 65536 + k * ((int64_t{tc[e.to].v} - tc[e.from].v) * 65536 / dy);
    if (shades) r.s = int64_t{shades[e.from]} * 65536 + k * ((int64_t{shades[e.to]} - shades[e.from]) * 65536 / dy);
    return r;
}

// The upper row belongs to an edge and the lower one does not, so a row through a shared point
// finds the edge below it. Rows from the top point up to the side's stop are covered, which is why
// the caller dereferences the result without a check.
const ref_edge* edge_for(const std::vector<ref_edge>& edges, const vorlak::corner* p, int64_t y) {
    for (const ref_edge& e : edges)
        if (p[e.from].y <= y && y < p[e.to].y) return &e;
    return nullptr;
}

void reference_fill(rule r, const texture& t, vorlak::surface& s, const vorlak::corner* p, const int32_t* shades,
                    bool eight) {
    const int n = eight ? 8 : 4;
    const texel_point* tc = eight ? t.outline_points : t.corner_points;
    const bool shaded = r == rule::keyed_shaded || r == rule::shaded;
    int top = 0, bottom = 0;
    for (int i = 0; i < n; ++i) {
        // The strict comparison keeps the first of several points on the top row. Which one is
        // chosen decides where both walks start, and so what is drawn when the outline turns
        // upward.
        if (p[i].y < p[top].y) top = i;
        if (p[i].y > p[bottom].y) bottom = i;
    }
    if (p[top].y >= p[bottom].y) return;
    int64_t stop_left = 0, stop_right = 0;
    const auto left = side_edges(p, n, top, bottom, -1, stop_left);
    const auto right = side_edges(p, n, top, bottom, 1, stop_right);
    // A side is empty when the outline rises straight after the top point, so there is no edge to
    // bound the spans.
    if (left.empty() || right.empty()) return;
    const vorlak::rect clip = s.clip();
    for (int64_t y = p[top].y; y < std::min(stop_left, stop_right); ++y) {
        if (y < clip.top || y >= clip.bottom) continue;
        const ref_at a = at_row(p, tc, shaded ? shades : nullptr, *edge_for(left, p, y), y);
        const ref_at b = at_row(p, tc, shaded ? shades : nullptr, *edge_for(right, p, y), y);
        // A right end at or before the left one draws nothing. This is also how a polygon wound
        // the other way disappears, as its sides are swapped.
        if (b.x <= a.x || b.x <= clip.left || a.x >= clip.right) continue;
        const int64_t w = b.x - a.x;
        int64_t du, dv, u0, v0;
        if (t.from_arena) {
            // Arena textures take their steps in single precision and start exactly at the left
            // edge. The float rounding is deliberate: integer division would differ in the low
            // bits and now and then choose the neighbouring texel.
            const float span = static_cast<float>(w * 65536);
            du = static_cast<int64_t>(static_cast<float>(b.u - a.u) / span * 65536.0f);
            dv = static_cast<int64_t>(static_cast<float>(b.v - a.v) / span * 65536.0f);
            u0 = a.u;
            v0 = a.v;
        } else {
            du = (b.u - a.u) / w;
            dv = (b.v - a.v) / w;
            // Owned textures are sampled half a step in, at the middle of the pixel. With u
            // running from 0 to 3 over three pixels the step is 1.0 and the samples 0.5, 1.5 and
            // 2.5 pick texels 0, 1 and 2.
            u0 = a.u + du / 2;
            v0 = a.v + dv / 2;
        }
        // Dividing by 256 as well leaves the step with 8 fraction bits, to match the left shade
        // shifted down by 8 below. From 0 to -1 over three pixels the step is -85, and the pixels
        // get shades 0, -1 and -1.
        const int64_t ds = shaded ? (b.s - a.s) / (w * 256) : 0;
        for (int64_t x = std::max<int64_t>(a.x, clip.left); x < std::min<int64_t>(b.x, clip.right); ++x) {
            // The distance counts from the unclipped left end, so a clip cuts the picture without
            // shifting the texture or the shade.
            const int64_t k = x - a.x;
            uint8_t texel;
            if (t.from_arena) {
                const auto u = static_cast<uint32_t>(u0 + k * du);
                const auto v = static_cast<uint32_t>(v0 + k * dv);
                // Arena rows are 256 bytes apart and the coordinates wrap at 256, with no clamp to
                // the texture's width or height as in the other branch.
                texel = t.pixels[((v >> 16) & 255) * 256 + ((u >> 16) & 255)];
            } else {
                const int64_t u = std::clamp<int64_t>((u0 + k * du) >> 16, 0, t.width - 1);
                const int64_t v = std::clamp<int64_t>((v0 + k * dv) >> 16, 0, t.height - 1);
                texel = t.pixels[v * t.width + u];
            }
            // The shade's integer part is its floor, also below zero.
            const int64_t shade = shaded ? (((a.s >> 8) + k * ds) >> 8) : 0;
            uint8_t* d = s.pixel_address(static_cast<int32_t>(x), static_cast<int32_t>(y));
            // The key is tested on the raw texel before the shade is added. A shaded sum that
            // happens to equal the key colour is therefore still written.
            const bool keyed = r == rule::keyed || r == rule::keyed_shaded;
            if (keyed && texel == raster_key_colour) continue;
            *d = static_cast<uint8_t>(texel + shade);
        }
    }
}

// The unshaded members ignore shades, so callers may pass any array for them.
void run_member(rule r, const texture& t, vorlak::surface& s, const vorlak::corner* p, const int32_t* shades, bool eight) {
    switch (r) {
        case rule::opaque: draw_textured_polygon_opaque(&t, &s, p, eight); break;
        case rule::keyed: draw_textured_polygon(&t, &s, p, eight); break;
        case rule::keyed_shaded: draw_textured_polygon_shaded(&t, &s, p, shades, eight); break;
        case rule::shaded: draw_ground_polygon_shaded(&t, &s, p, shades, eight); break;
    }
}

/// A picture of random texels, a tenth of them the key colour.
void random_picture(vorlak::surface& s, int w, int h, vorlak::random_generator& g) {
    // A failed ASSERT returns from this helper alone; the calling test goes on and would meet the
    // fault in its later checks.
    ASSERT_EQ(s.create(w, h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_pixel(x, y, g.range(0, 10) == 0 ? raster_key_colour : g.range(0, 256));
}

/// A polygon of n points, clockwise on the screen, around a random centre; sometimes the
/// outline is shuffled so that it turns upward on a side.
void random_polygon(vorlak::corner* p, int n, vorlak::random_generator& g, int w, int h) {
    // The centre may lie up to half a surface outside, so many polygons are cut by the borders or
    // miss the surface altogether.
    const int cx = g.range(-w / 2, w + w / 2), cy = g.range(-h / 2, h + h / 2);
    const int radius = g.range(1, 3 * w / 2);
    std::vector<int> angles(n);
    for (int& a : angles) a = g.range(0, 3600);
    // Angles are in tenths of a degree. Because y grows downward, rising angles run clockwise on
    // the screen, the direction in which side_edges finds the right side with dir 1.
    std::sort(angles.begin(), angles.end());
    for (int i = 0; i < n; ++i) {
        const double t = angles[i] * 3.14159265358979 / 1800.0;
        const int r = g.range(radius / 2, radius + 1);
        p[i] = {cx + static_cast<int>(r * std::cos(t)), cy + static_cast<int>(r * std::sin(t))};
    }
    // About one polygon in eight has two points exchanged; when both draws name the same point
    // nothing changes.
    if (g.range(0, 8) == 0) std::swap(p[g.range(0, n)], p[g.range(0, n)]);
}

TEST(Rasteriser, EqualsTheReferenceOnRandomPolygons) {
    vorlak::random_generator g;
    // A fixed seed repeats the same polygons on every run, so the round number in a failure
    // message is enough to find the case again.
    g.seed(2024);
    vorlak::segment_arena arena(4);
    ASSERT_NE(arena.block(), nullptr);
    vorlak::surface picture;
    random_picture(picture, 40, 36, g);
    texture owned, pooled, big;
    ASSERT_EQ(owned.from_bitmap(&picture, 3, 2, 13, 11, nullptr), 0);
    ASSERT_EQ(pooled.from_bitmap(&picture, 0, 0, 32, 32, &arena), 0);
    ASSERT_EQ(pooled.from_arena, 1);
    ASSERT_EQ(big.from_bitmap(&picture, 0, 0, 40, 36, nullptr), 0);
    // The three cover a small cut away from the picture's origin, an arena texture with its own
    // stepping, and a whole picture wider than it is high.
    const texture* textures[] = {&owned, &pooled, &big};
    vorlak::surface mine, theirs;
    ASSERT_EQ(mine.create(64, 48), 0);
    ASSERT_EQ(theirs.create(64, 48), 0);
    int drawn = 0;
    for (int round = 0; round < 3000; ++round) {
        const bool eight = round % 2 == 1;
        const int n = eight ? 8 : 4;
        vorlak::corner p[8];
        random_polygon(p, n, g, 64, 48);
        int32_t shades[8];
        for (int i = 0; i < n; ++i) shades[i] = g.range(-60, 61);
        // Every fourth round is forced to the opaque filler with four points; the others draw one
        // of the four rules.
        const rule r = static_cast<rule>(round % 4 == 0 ? 0 : g.range(0, 4));
        const texture& t = *textures[g.range(0, 3)];
        const uint8_t fill = static_cast<uint8_t>(g.range(0, 256));
        mine.clear(fill);
        theirs.clear(fill);
        if (g.range(0, 3) == 0) {
            const int cx = g.range(0, 20), cy = g.range(0, 20);
            mine.set_clip_xywh(cx, cy, g.range(1, 50), g.range(1, 30));
        } else {
            mine.reset_clip();
        }
        // The reference copies the clip that mine ended up with, so both are cut alike whether it
        // was set or reset.
        theirs.set_clip(&mine.clip());
        run_member(r, t, mine, p, shades, eight);
        reference_fill(r, t, theirs, p, shades, eight);
        bool same = true;
        // Whole rows are compared, including what lies outside the clip, so a stray write beyond
        // it fails as well.
        for (int y = 0; y < 48 && same; ++y)
            same = std::memcmp(mine.pixel_address(0, y), theirs.pixel_address(0, y), 64) == 0;
        ASSERT_TRUE(same) << "round " << round << " rule " << static_cast<int>(r) << " arena " << t.from_arena;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) drawn += mine.get_pixel(x, y) != fill;
    }
    // Pixels that receive the fill colour are not counted. The bound, some 33 pixels a round,
    // keeps the comparison from passing on surfaces nothing was drawn on.
    EXPECT_GT(drawn, 100000) << "the polygons must mostly land on the surface";
}

// ---- Edge cases ---------------------------------------------------------------------------

/// A texture of 4 x 4 texels whose value is 20 + 4v + u, with texel (1, 1) the key.
struct small_texture {
    vorlak::surface picture;
    texture t;
    small_texture() {
        picture.create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture.set_pixel(x, y, 20 + 4 * y + x);
        // Set after the loop, this replaces the 25 that render would show as 'f'; the key comes
        // out as '#'.
        picture.set_pixel(1, 1, raster_key_colour);
        t.from_bitmap(&picture, 0, 0, 4, 4, nullptr);
    }
};

struct edge_case {
    const char* name;
    rule member;
    vorlak::corner points[4];
    int32_t shades[4];
    /// Rows of the 8 x 6 result, '.' untouched (colour 0), else the colour written - 20 + 'a'
    /// or '#' for any colour outside that range.
    const char* rows[6];
};

std::string render(const edge_case& c, const texture& t) {
    vorlak::surface s;
    s.create(8, 6);
    // Colour 0 stands for untouched in the rendered rows, so the background must be 0.
    s.clear(0);
    run_member(c.member, t, s, c.points, c.shades, false);
    std::string out;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = s.get_pixel(x, y);
            out += v == 0 ? '.' : (v >= 20 && v < 46) ? static_cast<char>('a' + v - 20) : '#';
        }
        out += '\n';
    }
    return out;
}

TEST(Rasteriser, EdgeCases) {
    small_texture tex;
    ASSERT_NE(tex.t.pixels, nullptr);
    const vorlak::corner square[4] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    auto on_square = [&](const char* name, rule member, std::initializer_list<int32_t> shades,
                         std::initializer_list<const char*> rows) {
        // Points, shades and rows start zeroed, so a case given no shades has four zeros.
        edge_case c{name, member, {}, {}, {}};
        std::copy(square, square + 4, c.points);
        std::copy(shades.begin(), shades.end(), c.shades);
        std::copy(rows.begin(), rows.end(), c.rows);
        return c;
    };
    const char* blank = "........";
    // In the last case the left side runs from (0,0) to (3,6) and the right from (0,0) to (3,3).
    // Rows 0 and 1 have equal ends; on row 2 they are 1 and 2, so one pixel is drawn. Half a step
    // in, it samples u 1 and v 0, which is 21 or 'b'.
    const edge_case cases[] = {
        {"flat polygon draws nothing", rule::opaque, {{0, 2}, {4, 2}, {6, 2}, {1, 2}}, {}, {blank, blank, blank, blank, blank, blank}},
        on_square("right end and bottom row excluded, the key copied", rule::opaque, {},
                  {"abc.....", "e#g.....", "ijk.....", blank, blank, blank}),
        {"zero-width spans draw nothing", rule::opaque, {{2, 0}, {2, 0}, {2, 4}, {2, 4}}, {}, {blank, blank, blank, blank, blank, blank}},
        on_square("key leaves the destination", rule::keyed, {}, {"abc.....", "e.g.....", "ijk.....", blank, blank, blank}),
        on_square("keyed texels are not shaded", rule::keyed_shaded, {2, 2, 2, 2},
                  {"cde.....", "g.i.....", "klm.....", blank, blank, blank}),
        on_square("ground shades the key colour too", rule::shaded, {1, 1, 1, 1},
                  {"bcd.....", "f#h.....", "jkl.....", blank, blank, blank}),
        // A third of a step below zero is -1, not 0: the first pixel takes the left shade exactly.
        on_square("negative shade fraction floors", rule::shaded, {0, -1, -1, 0},
                  {"aab.....", "e#f.....", "iij.....", blank, blank, blank}),
        // Of two points on the top row the first in the list is the top: the outline turns
        // upward on the right side at row 3, so only a sliver of the left triangle shows
        // (the last point first would show one on the right at x 5 and 4).
        {"first of two top points", rule::opaque, {{0, 0}, {3, 3}, {6, 0}, {3, 6}}, {}, {blank, blank, ".b......", blank, blank, blank}},
    };
    for (const edge_case& c : cases) {
        std::string expected;
        for (const char* row : c.rows) expected += std::string(row) + "\n";
        EXPECT_EQ(render(c, tex.t), expected) << c.name;
    }
}

TEST(Rasteriser, ShadeSumsWrapAroundThePalette) {
    vorlak::surface picture, s;
    picture.create(2, 2);
    picture.clear(250);
    texture t, low;
    ASSERT_EQ(t.from_bitmap(&picture, 0, 0, 2, 2, nullptr), 0);
    // Recolouring the picture after the first cut is harmless because the texture holds its own
    // copy of the texels; the check below still expects 250.
    picture.clear(3);
    ASSERT_EQ(low.from_bitmap(&picture, 0, 0, 2, 2, nullptr), 0);
    s.create(4, 4);
    s.clear(0);
    const vorlak::corner p[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const int32_t up[4] = {10, 10, 10, 10};
    draw_ground_polygon_shaded(&t, &s, p, up, 0);
    // The sum 260 is stored as 4, and further down 3 - 5 = -2 is stored as 254: a byte wraps and
    // is not held at either end.
    EXPECT_EQ(s.get_pixel(0, 0), (250 + 10) & 255);
    const int32_t down[4] = {-5, -5, -5, -5};
    draw_ground_polygon_shaded(&low, &s, p, down, 0);
    EXPECT_EQ(s.get_pixel(0, 3), 256 + 3 - 5);
}

TEST(Texture, CutResults) {
    vorlak::surface picture;
    ASSERT_EQ(picture.create(10, 8), 0);
    struct cut {
        int x, y, w, h;
        vorlak::result expected;
    };
    const cut cuts[] = {
        {0, 0, 10, 8, 0},  {2, 3, 8, 5, 0},  {0, 0, 11, 8, 3}, {0, 0, 10, 9, 3}, {1, 0, 10, 8, 3},
        {-1, 0, 4, 4, 3},  {0, -1, 4, 4, 3}, {2, 2, -1, 4, 3}, {2, 2, 4, -1, 3}, {2, 2, 0, 4, 3},
    };
    // Each cut gets a fresh texture, so pixels can be non-null only through this call. Result 3
    // stands for an area that leaves the picture or has no size, 16 for a null argument.
    for (const cut& c : cuts) {
        texture t;
        EXPECT_EQ(t.from_bitmap(&picture, c.x, c.y, c.w, c.h, nullptr), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(t.pixels != nullptr, c.expected == 0);
    }
    texture t;
    EXPECT_EQ(t.from_bitmap(nullptr, 0, 0, 1, 1, nullptr), 16);
    EXPECT_EQ(t.from_rect(&picture, nullptr), 16);
    // Right and bottom are exclusive, giving 4 by 6. Corner points name the last texel, (3, 5),
    // not the size; the outline values 2 and 1 are halves of 5 and 3 rounded down.
    const vorlak::rect area{1, 2, 5, 8};
    ASSERT_EQ(t.from_rect(&picture, &area), 0);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 6);
    EXPECT_EQ(t.corner_points[2].u, 3);
    EXPECT_EQ(t.corner_points[2].v, 5);
    EXPECT_EQ(t.outline_points[3].v, 2);
    EXPECT_EQ(t.outline_points[5].u, 1);
}

TEST(Texture, ArenaRowsAre256Apart) {
    vorlak::surface picture;
    ASSERT_EQ(picture.create(40, 8), 0);
    for (int x = 0; x < 40; ++x) picture.set_pixel(x, 5, x + 1);
    vorlak::segment_arena arena(2);
    texture t;
    ASSERT_EQ(t.from_bitmap(&picture, 0, 4, 40, 3, &arena), 0);
    ASSERT_EQ(t.from_arena, 1);
    // With a 64 KiB aligned start and 256-byte rows, the low 16 bits of a texel's address are v *
    // 256 + u.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t.pixels) % 65536, 0u);
    // The cut starts at picture row 4, so picture row 5 is texture row 1, and its column 39 was
    // set to 40.
    EXPECT_EQ(t.pixels[256 + 39], 40);
    t.release();
    EXPECT_EQ(t.pixels, nullptr);
    texture wide;
    vorlak::surface broad;
    ASSERT_EQ(broad.create(300, 2), 0);
    ASSERT_EQ(wide.from_bitmap(&broad, 0, 0, 300, 2, &arena), 0);
    EXPECT_EQ(wide.from_arena, 0) << "wider than a 256-byte row: owned";
}

TEST(Rasteriser, NothingWithoutItsInputs) {
    small_texture tex;
    vorlak::surface s;
    s.create(8, 8);
    s.clear(0);
    // With its inputs present this square would cover a quarter of the surface, so each call below
    // is stopped by the one input it lacks.
    const vorlak::corner p[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    texture empty;
    draw_textured_polygon(&empty, &s, p, 0);
    draw_textured_polygon(nullptr, &s, p, 0);
    draw_textured_polygon(&tex.t, nullptr, p, 0);
    draw_textured_polygon(&tex.t, &s, nullptr, 0);
    draw_ground_polygon_shaded(&tex.t, &s, p, nullptr, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(s.get_pixel(x, y), 0);
}

}  // namespace

namespace {

TEST(Rasteriser, FoldedGroundCellsAreDrawnAsTwoTriangles) {
    small_texture tex;
    vorlak::surface a, b;
    ASSERT_EQ(a.create(16, 16), 0);
    ASSERT_EQ(b.create(16, 16), 0);
    const int32_t shades[4] = {0, 1, 2, 3};
    // Convex: exactly the plain filler.
    const vorlak::corner square[4] = {{1, 1}, {12, 2}, {11, 13}, {2, 12}};
    a.clear(0);
    b.clear(0);
    draw_ground_quad_shaded(&tex.t, &a, square, shades);
    draw_ground_polygon_shaded(&tex.t, &b, square, shades, 0);
    for (int y = 0; y < 16; ++y) ASSERT_EQ(std::memcmp(a.pixel_address(0, y), b.pixel_address(0, y), 16), 0) << y;
    // A cell the relief folds: its third corner shows above its second, so the outline
    // turns back up on the right. The plain filler stops there and leaves the rest of the
    // cell empty; split, the half that faces the viewer is whole and the half that faces
    // away draws nothing.
    const vorlak::corner folded[4] = {{0, 0}, {14, 6}, {6, 2}, {0, 14}};
    a.clear(0);
    b.clear(0);
    draw_ground_quad_shaded(&tex.t, &a, folded, shades);
    draw_ground_polygon_shaded(&tex.t, &b, folded, shades, 0);
    EXPECT_NE(a.get_pixel(1, 9), 0) << "the facing half is drawn";
    EXPECT_EQ(b.get_pixel(1, 9), 0) << "the plain filler leaves the hole this mends";
    EXPECT_EQ(a.get_pixel(7, 3), 0) << "the half facing away draws nothing";
    EXPECT_EQ(a.get_pixel(10, 10), 0) << "nothing outside the cell";
}

}  // namespace
