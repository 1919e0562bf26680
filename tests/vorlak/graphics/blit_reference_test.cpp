/** @file blit_reference_test.cpp The fast blitters, with and without byte shuffles, against a slow reference written pixel by pixel from the rules. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "grid_util.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// Draws random sprites twice, once through the library's blitters and once through a per-pixel
// reference, and requires identical surfaces. A rule holds one drawing variant with its key,
// colour and tables; the reference asks it which source pixels draw and what they become, while
// fast_draw turns the same rule into the matching sprite call. Both start from the same random
// background and clip, so a difference in the result comes from the draw. The parameterised
// fixture sets the row-fetching mode before each run, and the test also checks that changed pixels
// lie in an area the surface's owner was told about.
enum class variant { plain, silhouette, remapped, with_shadow, shadow_only, shaded, body_shaded, blended };
constexpr variant ALL_VARIANTS[] = {variant::plain,  variant::silhouette,  variant::remapped, variant::with_shadow,
                                    variant::shadow_only, variant::shaded, variant::body_shaded, variant::blended};

const char* name_of(variant v) {
    switch (v) {
    case variant::plain: return "plain";
    case variant::silhouette: return "silhouette";
    case variant::remapped: return "remapped";
    case variant::with_shadow: return "with shadow";
    case variant::shadow_only: return "shadow only";
    case variant::shaded: return "shaded";
    case variant::body_shaded: return "body shaded";
    case variant::blended: return "blended";
    }
    return "?";
}

// Holds one variant and its inputs. draws() decides from the source pixel alone whether the
// destination is touched; value() then gives the new byte and is meant only for pixels that
// draws() accepted. The tables are borrowed pointers, so they must outlive the rule.
struct rule {
    variant v;
    uint8_t key;
    uint8_t colour;
    const uint8_t* table;  // 256 bytes
    const uint8_t* mix;    // 65,536 bytes

    bool draws(uint8_t s) const {
        switch (v) {
        // The key plays no part here: a 0 pixel draws its shadow even when the key is 0 as well.
        case variant::shadow_only: return s == 0;
        // Skips shadow pixels as well as the key, whereas shaded sends a 0 pixel through the table
        // like any other, unless 0 is the key.
        case variant::body_shaded: return s != key && s != 0;
        default: return s != key;
        }
    }
    uint8_t value(uint8_t s, uint8_t d) const {
        switch (v) {
        case variant::plain: return s;
        case variant::silhouette: return colour;
        case variant::remapped: return table[s];
        // With key 0 the shadow half is never reached, because draws() has already turned every 0
        // pixel away.
        case variant::with_shadow: return s == 0 ? table[d] : s;
        case variant::shadow_only:
        case variant::shaded:
        case variant::body_shaded: return table[d];
        // The mix table has one row of 256 bytes per source colour, indexed by the destination:
        // source 2 over destination 3 reads byte 515.
        case variant::blended: return mix[s * 256 + d];
        }
        return d;
    }
};

// The step table exactly as described: whole, up, down and the error term.
std::vector<int64_t> reference_steps(int64_t a, int64_t b, size_t count) {
    // Only the larger and smaller number matter, so 2/3 and 3/2 give the same steps. The caller
    // reads them as source pixels to advance when shrinking and as target pixels to cover when
    // enlarging.
    const int64_t max = std::max(a, b), min = std::min(a, b);
    std::vector<int64_t> out(count);
    int64_t whole, up = 0, down = 0, error = 0;
    if (min < 2) {
        whole = max;
    } else {
        whole = max / min;
        up = 2 * (max % min);
        down = 2 * min;
        error = (max % min) - 2 * min;
    }
    // An odd whole part shifts the starting error and so decides which steps come out longer. For
    // 2/3, whole is 1, up 2, down 4 and error -3 + 3 = 0, giving steps 2, 1, 2, 1. For 5/2, whole
    // is 2 and error stays -3, giving 2, 3, 2, 3.
    if (whole % 2 == 1) error += max;
    for (size_t i = 0; i < count; ++i) {
        // A minimum of 1 must bypass the error term. For 1/7 the error starts at 7 while up and
        // down are 0, so it would stay positive and make every step 8 instead of 7.
        if (min == 1) {
            out[i] = whole;
            continue;
        }
        out[i] = whole;
        error += up;
        if (error > 0) {
            out[i] += 1;
            error -= down;
        }
    }
    return out;
}

// A plain copy of the target surface. Rows follow each other directly, so pixel (x, y) is at y *
// width + x; the clip's right and bottom edges are exclusive.
struct destination {
    int32_t width, height;
    rect clip;
    std::vector<uint8_t> pixels;  // width x height, no padding
};

// One pixel at a time: which source pixel lands on each destination pixel, and the rule.
void reference_draw(const sprite& sp, destination& d, int32_t x, int32_t y, int32_t n, int32_t den, const rule& r) {
    // Lookups read this copy, not the pixels being written. When enlarging, a block's corner has
    // already been overwritten by the time its other pixels are reached, and reading it back would
    // apply the table twice.
    const std::vector<uint8_t> before = d.pixels;
    auto src = [&](int64_t sx, int64_t sy) { return sp.pixels()[sy * sp.width() + sx]; };
    auto clip_has = [&](int64_t X, int64_t Y) {
        return X >= d.clip.left && X < d.clip.right && Y >= d.clip.top && Y < d.clip.bottom;
    };
    // Equal numbers such as 3/3 count as unscaled and use exact integer positions, with no
    // rounding or step table.
    if (n == den) {
        for (int64_t Y = 0; Y < d.height; ++Y) {
            for (int64_t X = 0; X < d.width; ++X) {
                const int64_t sx = X - (int64_t{x} + sp.left_trim()), sy = Y - (int64_t{y} + sp.top_trim());
                if (!clip_has(X, Y) || sx < 0 || sy < 0 || sx >= sp.width() || sy >= sp.height()) continue;
                const uint8_t s = src(sx, sy);
                if (r.draws(s)) d.pixels[Y * d.width + X] = r.value(s, before[Y * d.width + X]);
            }
        }
        return;
    }
    const float ratio = static_cast<float>(n) / static_cast<float>(den);
    // Exactly 4 still draws; anything above leaves the destination untouched.
    if (ratio > 4.0f) return;
    // The ratio keeps its float rounding when widened to double, and truncation makes that
    // visible: 7/10 as a float is slightly below 0.7, so a sprite 10 wide becomes 6 columns, not
    // 7.
    const double q = ratio;
    // The position is added before truncating, so a negative sum rounds towards zero: trim 3 at
    // one half with x = -4 gives -2.5 and lands on -2.
    const auto tx = static_cast<int64_t>(std::trunc(sp.left_trim() * q + x));
    const auto ty = static_cast<int64_t>(std::trunc(sp.top_trim() * q + y));
    const auto tw = static_cast<int64_t>(std::trunc(sp.width() * q));
    const auto th = static_cast<int64_t>(std::trunc(sp.height() * q));
    // Shrinking indexes the sums by target offset and enlarging by source index, so the table must
    // cover the larger of both sizes.
    const size_t need = static_cast<size_t>(std::max<int64_t>({tw, th, sp.width(), sp.height()})) + 2;
    const std::vector<int64_t> steps = reference_steps(n, den, need);
    std::vector<int64_t> sum(need + 1, 0);  // sum[k] = entries 0 .. k-1
    for (size_t k = 0; k < need; ++k) sum[k + 1] = sum[k] + steps[k];
    // First column and row that are both inside the clip and on the sprite; enlarged blocks cut by
    // the clip take their destination colour from here.
    const int64_t clip_left = std::max<int64_t>(tx, d.clip.left), clip_top = std::max<int64_t>(ty, d.clip.top);

    for (int64_t Y = 0; Y < d.height; ++Y) {
        for (int64_t X = 0; X < d.width; ++X) {
            if (!clip_has(X, Y) || X < tx || Y < ty || X >= tx + tw || Y >= ty + th) continue;
            const int64_t j = X - tx, i = Y - ty;
            if (n < den) {
                // The sum of the first j steps is the source column picked for target column j: at
                // 2/3, columns 0, 1, 2, 3 read source 0, 2, 3, 5.
                const int64_t sx = sum[static_cast<size_t>(j)], sy = sum[static_cast<size_t>(i)];
                if (sx >= sp.width() || sy >= sp.height()) continue;
                const uint8_t s = src(sx, sy);
                if (r.draws(s)) d.pixels[Y * d.width + X] = r.value(s, before[Y * d.width + X]);
            } else {
                // Source k covers target columns sum[k] .. sum[k + 1] - 1.
                int64_t k = 0, l = 0;
                while (k < sp.width() && sum[static_cast<size_t>(k) + 1] <= j) ++k;
                while (l < sp.height() && sum[static_cast<size_t>(l) + 1] <= i) ++l;
                if (k >= sp.width() || l >= sp.height()) continue;
                const uint8_t s = src(k, l);
                if (!r.draws(s)) continue;
                // Every pixel of an enlarged block uses the destination colour under the block's
                // first visible corner, so a table or mix gives one flat colour per block. At 4/1
                // with tx = -3 and the clip starting at 0, the first block covers columns -3 to 0
                // and reads column 0.
                const int64_t cx = std::max(tx + sum[static_cast<size_t>(k)], clip_left);
                const int64_t cy = std::max(ty + sum[static_cast<size_t>(l)], clip_top);
                d.pixels[Y * d.width + X] = r.value(s, before[cy * d.width + cx]);
            }
        }
    }
}

result fast_draw(sprite& sp, surface* s, int32_t x, int32_t y, int32_t n, int32_t den, const rule& r) {
    switch (r.v) {
    case variant::plain: return sp.blit_scaled(s, r.key, x, y, n, den);
    case variant::silhouette: return sp.blit_silhouette_scaled(s, r.key, x, y, r.colour, n, den);
    case variant::remapped: return sp.blit_remapped_scaled(s, r.key, x, y, n, den, r.table);
    case variant::with_shadow: return sp.blit_with_shadow_scaled(s, r.key, x, y, n, den, r.table);
    case variant::shadow_only: return sp.blit_shadow_only_scaled(s, x, y, n, den, r.table);
    case variant::shaded: return sp.blit_shaded_scaled(s, r.key, x, y, n, den, r.table);
    case variant::body_shaded: return sp.blit_body_shaded_scaled(s, r.key, x, y, n, den, r.table);
    case variant::blended: return sp.blit_blended_scaled(s, r.key, x, y, n, den, r.mix);
    }
    return -1;
}

// A sprite cut from a random picture: a random inner rectangle of colours (0, 1 .. 5, the key
// and anything) inside a key border, so trims, inner key pixels and shadows all occur.
bool random_sprite(std::mt19937& rng, uint8_t key, sprite& out) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int w = pick(1, 40), h = pick(1, 40);
    surface s;
    if (s.create(w, h) != OK) return false;
    s.clear(key);
    // Right and bottom are drawn from beyond left and top, so the inner rectangle holds at least
    // one pixel.
    const int l = pick(0, w - 1), t = pick(0, h - 1);
    const int r = pick(l + 1, w), b = pick(t + 1, h);
    for (int yy = t; yy < b; ++yy) {
        for (int xx = l; xx < r; ++xx) {
            const int kind = pick(0, 9);
            // Of ten kinds, three give colours 1 to 5, two give shadow, two give the key and three
            // give any byte, which may again be 0 or the key.
            const int c = kind < 3 ? pick(1, 5) : kind < 5 ? 0 : kind < 7 ? key : pick(0, 255);
            s.set_pixel(xx, yy, c);
        }
    }
    return out.cut(&s, key, 0, 0, w, h, nullptr) == OK;
}

struct ratio {
    int32_t n, d;
};

// Run once with the scaled rows fetched byte by byte and once with byte shuffles (where the
// processor has them): both must draw the reference's pixels.
class BlitReference : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (use_blit_shuffles(GetParam()) != GetParam()) GTEST_SKIP() << "no byte shuffles on this processor";
    }
    // Turns shuffles back on, so a byte-by-byte run does not carry its setting into later tests.
    void TearDown() override { use_blit_shuffles(true); }
};

TEST_P(BlitReference, FastBlittersMatchTheReferenceOnRandomSprites) {
    // The fixed seed makes a failing trial repeatable, though another standard library may turn
    // the same generator output into different picks.
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> table(256), mix(65536);
    for (auto& v : table) v = static_cast<uint8_t>(pick(0, 255));
    for (auto& v : mix) v = static_cast<uint8_t>(pick(0, 255));
    const ratio ratios[] = {{1, 1}, {1, 2}, {2, 3}, {7, 10}, {3, 2}, {4, 1}, {3, 3}, {5, 2}, {1, 7}};
    constexpr int32_t W = 48, H = 36;

    int compared = 0, drawn = 0;
    for (const ratio& q : ratios) {
        for (variant v : ALL_VARIANTS) {
            for (int trial = 0; trial < 90; ++trial) {
                // Every fourth trial uses key 0, where key and shadow colour coincide.
                const uint8_t key = trial % 4 == 0 ? 0 : static_cast<uint8_t>(pick(0, 255));
                sprite sp;
                if (!random_sprite(rng, key, sp)) continue;
                surface s;
                ASSERT_EQ(s.create(W, H), OK);
                gfx_test::recording_owner owner;
                s.set_owner(&owner);
                destination ref{W, H, {}, std::vector<uint8_t>(W * H)};
                for (int yy = 0; yy < H; ++yy) {
                    for (int xx = 0; xx < W; ++xx) {
                        const auto c = static_cast<uint8_t>(pick(0, 255));
                        s.set_pixel(xx, yy, c);
                        ref.pixels[yy * W + xx] = c;
                    }
                }
                if (trial % 3 != 0) {
                    const int cl = pick(0, W / 3), ct = pick(0, H / 3);
                    s.set_clip_xywh(cl, ct, pick((W - cl) / 2, W - cl), pick((H - ct) / 2, H - ct));
                }
                // The clip is read back from the surface, so the reference works with the one
                // actually in force.
                ref.clip = s.clip();
                const std::vector<uint8_t> start = ref.pixels;
                // Aim the kept pixels at the clip, often across one of its edges.
                const double rq = static_cast<double>(q.n) / q.d;
                const rect c = s.clip();
                // Picks where the kept pixels should land, from just left of the clip to its last
                // column, then subtracts the scaled trim because the draw adds it again. With 10
                // columns at 3/2, a clip from 0 to 48 and trim 4, the pick runs from -15 to 47 and
                // x is 6 less.
                const int32_t x = pick(c.left - static_cast<int>(sp.width() * rq), c.right - 1) -
                                  static_cast<int>(sp.left_trim() * rq);
                const int32_t y = pick(c.top - static_cast<int>(sp.height() * rq), c.bottom - 1) -
                                  static_cast<int>(sp.top_trim() * rq);
                const rule r{v, key, static_cast<uint8_t>(pick(0, 255)), table.data(), mix.data()};

                const result got = fast_draw(sp, &s, x, y, q.n, q.d, r);
                // Enlarging with a remap is refused. The reference is left undrawn, so the
                // comparison below also proves that the refused call changed no pixel.
                if (v == variant::remapped && q.n > q.d) {
                    ASSERT_EQ(got, NOT_FEATURE);
                } else {
                    ASSERT_EQ(got, OK);
                    reference_draw(sp, ref, x, y, q.n, q.d, r);
                }
                // Same pixels as the reference; every changed pixel lies in a presented area.
                bool changed = false;
                for (int yy = 0; yy < H; ++yy) {
                    for (int xx = 0; xx < W; ++xx) {
                        const int fast = s.get_pixel(xx, yy);
                        ASSERT_EQ(fast, ref.pixels[yy * W + xx])
                            << name_of(v) << " at " << q.n << "/" << q.d << " trial " << trial << " pixel (" << xx
                            << ", " << yy << ") sprite " << sp.width() << "x" << sp.height() << " trims "
                            << sp.left_trim() << "," << sp.top_trim() << " at (" << x << ", " << y << ")";
                        // Only visible changes need a presented area; a pixel rewritten with its
                        // old value cannot be told from an untouched one.
                        if (fast == start[yy * W + xx]) continue;
                        changed = true;
                        bool presented = false;
                        for (const rect& area : owner.areas) {
                            presented |= xx >= area.left && xx < area.right && yy >= area.top && yy < area.bottom;
                        }
                        ASSERT_TRUE(presented) << name_of(v) << " pixel (" << xx << ", " << yy << ") not presented";
                    }
                }
                ++compared;
                drawn += changed ? 1 : 0;
            }
        }
    }
    // The positions are spread so that a fair share of draws is visible, some only in part.
    EXPECT_GT(compared, 4000);
    // Guards against a test that passes because most draws miss the clip or hit only key pixels.
    EXPECT_GT(drawn, compared / 2);
}

INSTANTIATE_TEST_SUITE_P(RowFetch, BlitReference, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "shuffled" : "byte_by_byte"; });

}  // namespace
