/** @file blit_shuffle_test.cpp Scaled and unscaled blits on every path the processor has, each forced in turn (16-byte shuffles, 64-byte permutes), draw exactly what the byte-by-byte rows draw, for every pixel rule: odd widths, clips on every side, keys, shadows, small and large ratios, draws ending at the last byte of either buffer. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

// A sprite of exactly w x h pixels (corners solid so the cut keeps them): key, shadow and
// colours scattered, with whole key rows and runs so that rows drawn only in part occur.
void make_sprite(sprite& out, int32_t w, int32_t h, uint8_t key, unsigned seed) {
    surface s;
    ASSERT_EQ(s.create(w, h), OK);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const unsigned r = rng() % 10;
            const bool blank_row = y % 7 == 3, blank_run = (x / 5) % 4 == 1 && y % 2 == 0;
            const uint8_t c = blank_row || blank_run || r < 3 ? key : r < 5 ? SHADOW_COLOUR : static_cast<uint8_t>(rng());
            s.set_pixel(x, y, c);
        }
    const uint8_t solid = static_cast<uint8_t>(key + 1);
    s.set_pixel(0, 0, solid);
    s.set_pixel(w - 1, h - 1, solid);
    ASSERT_EQ(out.cut(&s, key, 0, 0, w, h, nullptr), OK);
    ASSERT_EQ(out.width(), w);
    ASSERT_EQ(out.height(), h);
}

enum blit_rule { KEYED, SHADOWED, SHADOW_ONLY, REMAPPED, BLENDED, SILHOUETTE, SHADED, BODY_SHADED };

struct tables {
    std::vector<uint8_t> table = std::vector<uint8_t>(256);
    std::vector<uint8_t> mix = std::vector<uint8_t>(65536);
    tables() {
        std::mt19937 rng(7);
        for (auto& v : table) v = static_cast<uint8_t>(rng());
        for (auto& v : mix) v = static_cast<uint8_t>(rng());
    }
};

result draw(blit_rule r, sprite& sp, surface& s, uint8_t key, int32_t x, int32_t y, int32_t n, int32_t d, const tables& t) {
    switch (r) {
    case KEYED: return sp.blit_scaled(&s, key, x, y, n, d);
    case SHADOWED: return sp.blit_with_shadow_scaled(&s, key, x, y, n, d, t.table.data());
    case SHADOW_ONLY: return sp.blit_shadow_only_scaled(&s, x, y, n, d, t.table.data());
    case REMAPPED: return sp.blit_remapped_scaled(&s, key, x, y, n, d, t.table.data());
    case BLENDED: return sp.blit_blended_scaled(&s, key, x, y, n, d, t.mix.data());
    case SILHOUETTE: return sp.blit_silhouette_scaled(&s, key, x, y, 77, n, d);
    case SHADED: return sp.blit_shaded_scaled(&s, key, x, y, n, d, t.table.data());
    case BODY_SHADED: return sp.blit_body_shaded_scaled(&s, key, x, y, n, d, t.table.data());
    }
    return -1;
}

// The destination's pixels before the draw: random bytes.
std::vector<uint8_t> background(int32_t dw, int32_t dh) {
    std::mt19937 rng(99);
    std::vector<uint8_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
    for (auto& v : out) v = static_cast<uint8_t>(rng());
    return out;
}

// The whole destination (outside the clip too) after one draw on one path.
std::vector<uint8_t> drawn(blit_path path, blit_rule r, sprite& sp, int32_t dw, int32_t dh, const rect* clip, uint8_t key,
                           int32_t x, int32_t y, int32_t n, int32_t d, const tables& t) {
    EXPECT_TRUE(force_blit_path(path));
    EXPECT_EQ(current_blit_path(), path);
    surface s;
    EXPECT_EQ(s.create(dw, dh), OK);
    // Whole rows in and out: thousands of draws are compared, and a call per pixel would cost
    // more than all of them.
    const std::vector<uint8_t> before = background(dw, dh);
    const auto width = static_cast<size_t>(dw);
    for (int32_t yy = 0; yy < dh; ++yy)
        std::memcpy(s.pixel_address(0, yy), before.data() + static_cast<size_t>(yy) * width, width);
    if (clip) s.set_clip_xywh(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    EXPECT_EQ(draw(r, sp, s, key, x, y, n, d, t), OK);
    std::vector<uint8_t> out(before.size());
    for (int32_t yy = 0; yy < dh; ++yy)
        std::memcpy(out.data() + static_cast<size_t>(yy) * width, s.pixel_address(0, yy), width);
    return out;
}

class BlitShuffle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!use_blit_shuffles(true)) GTEST_SKIP() << "no byte shuffles on this processor";
    }
    void TearDown() override { use_blit_shuffles(true); }
};

TEST_F(BlitShuffle, EveryPathDrawsThePixelsOfThePlainRows) {
    std::vector<blit_path> paths;
    for (blit_path p : {blit_path::SHUFFLE16, blit_path::PERMUTE64})
        if (blit_path_available(p)) paths.push_back(p);
    ASSERT_FALSE(paths.empty());
    const tables t;
    struct ratio {
        int32_t n, d;
    };
    // Unscaled (table lookups only), shrinking (down to far below a quarter, where a group
    // spans many pieces) and enlarging
    // (up to four times, where block corners lie up to three columns left of a group).
    const ratio ratios[] = {{1, 1}, {1, 2}, {2, 3}, {7, 10}, {15, 16}, {1, 4}, {1, 7}, {3, 2}, {5, 2}, {4, 1}, {15, 4}, {17, 16}};
    // 130 puts a second group of 64 columns into most draws; 300 makes a group shrunk below
    // half size span more source pixels than one permute reaches, so the draw falls back to
    // 16-pixel groups.
    const int32_t widths[] = {1, 3, 15, 16, 17, 31, 33, 47, 64, 65, 130, 300};
    const blit_rule blit_rules[] = {KEYED, SHADOWED, SHADOW_ONLY, REMAPPED, BLENDED, SILHOUETTE, SHADED, BODY_SHADED};
    // Where the draw lands in a 150 x 90 destination: inside, cut on each side, and with the
    // sprite's last pixel on the destination's last byte (x and y chosen per size below).
    enum place { INSIDE, LEFT_CUT, RIGHT_CUT, TOP_CUT, CORNER_END, CLIPPED };
    const place places[] = {INSIDE, LEFT_CUT, RIGHT_CUT, TOP_CUT, CORNER_END, CLIPPED};
    constexpr int32_t DW = 150, DH = 90;
    for (const ratio q : ratios)
        for (const int32_t w : widths)
            for (const blit_rule r : blit_rules) {
                if (r == REMAPPED && q.n > q.d) continue;  // the remapped rule never enlarges
                for (const place p : places) {
                    const uint8_t key = static_cast<uint8_t>(w % 2 ? 9 : 200);
                    const int32_t h = 5 + w % 13;
                    sprite sp;
                    make_sprite(sp, w, h, key, static_cast<unsigned>(w * 31 + q.n));
                    const int32_t sw = w * q.n / q.d, sh = h * q.n / q.d;
                    int32_t x = 20, y = 10;
                    rect clip{25, 12, 101, 70};
                    switch (p) {
                    case INSIDE: break;
                    case LEFT_CUT: x = -sw / 2 - 1; break;
                    case RIGHT_CUT: x = DW - sw / 2; break;
                    case TOP_CUT: y = -sh / 2 - 1; break;
                    case CORNER_END: x = DW - sw; y = DH - sh; break;
                    case CLIPPED: x = 25 - sw / 3; y = 70 - sh / 2; break;
                    }
                    const rect* c = p == CLIPPED ? &clip : nullptr;
                    SCOPED_TRACE(std::to_string(q.n) + "/" + std::to_string(q.d) + " width " + std::to_string(w) +
                                 " rule " + std::to_string(r) + " place " + std::to_string(p));
                    const auto plain = drawn(blit_path::ROWS, r, sp, DW, DH, c, key, x, y, q.n, q.d, t);
                    std::vector<uint8_t> shuffled;
                    for (const blit_path path : paths) {
                        SCOPED_TRACE("path " + std::to_string(static_cast<int>(path)));
                        shuffled = drawn(path, r, sp, DW, DH, c, key, x, y, q.n, q.d, t);
                        ASSERT_EQ(plain.size(), shuffled.size());
                        for (size_t i = 0; i < plain.size(); ++i)
                            ASSERT_EQ(plain[i], shuffled[i]) << "pixel (" << i % DW << ", " << i / DW << ")";
                    }
                    // A whole draw of a sprite seen at three pixels square or more leaves its mark (a shadow alone may
                    // fall between the picked pixels).
                    if (p == INSIDE && r != SHADOW_ONLY && sw >= 3 && sh >= 3) {
                        EXPECT_NE(shuffled, background(DW, DH));
                    }
                }
            }
}

}  // namespace
