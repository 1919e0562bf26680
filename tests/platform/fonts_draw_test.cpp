/** @file fonts_draw_test.cpp Bi-level text in palette indices: ink, clipping, underline, the device-context hook. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plat/fonts.h"
#include "window_fixture.h"

namespace {

using namespace plat;

// Draws text into small 8-bit pictures in memory and inspects the pixels, so no stored images are
// needed. A picture starts out filled with one background index, text is added in an ink index,
// and the ink-finding methods reduce the result to numbers that are compared with the font's
// metrics. Other tests compare two routes to the same text pixel by pixel: clipped against
// unclipped, callback runs against a direct drawing, and a window's device context against a
// picture.
constexpr uint8_t BACK = 200;
constexpr uint8_t INK = 7;

// Rows are padded to a multiple of four bytes, so a width of 30 gives a pitch of (30 + 3) & ~3 =
// 32. The pitch must stay declared before pixels, whose size is computed from it.
struct picture {
    int32_t width, height, pitch;
    std::vector<uint8_t> pixels;
    picture(int32_t w, int32_t h) : width(w), height(h), pitch((w + 3) & ~3), pixels(size_t(pitch) * h, BACK) {}
    // The target points into pixels, so it must not be used after the picture is gone.
    text_target target() { return {pixels.data(), pitch, width, height, rect{0, 0, width, height}}; }
    uint8_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * pitch + x]; }
    int ink() const {
        int n = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) n += at(x, y) == INK;
        return n;
    }
    // First and last rows holding ink (-1 when none).
    int32_t top_ink() const {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y) == INK) return y;
        return -1;
    }
    int32_t bottom_ink() const {
        for (int32_t y = height - 1; y >= 0; --y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y) == INK) return y;
        return -1;
    }
};

class font_drawing : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = create_font("Times New Roman", 24, 0);
        ASSERT_NE(font_, 0u);
        ASSERT_TRUE(get_font_metrics(font_, &m_));
    }
    void TearDown() override { destroy_font(font_); }
    // An f of 0 selects the fixture's font.
    int32_t draw(picture& p, const char* text, int32_t x = 0, int32_t y = 0, font_id f = 0) {
        return draw_font_text(f ? f : font_, text, int32_t(std::strlen(text)), p.target(), x, y, INK);
    }
    font_id font_ = 0;
    font_metrics m_;
};

TEST_F(font_drawing, ink_is_one_colour_on_an_untouched_background_and_drawn_as_wide_as_measured) {
    for (const char* t : {"Marrowdale", "Hg", "The 3rd Brigade", "\xC9t\xE9"}) {
        picture p(300, 40);
        const int32_t w = draw(p, t, 4, 2);
        EXPECT_EQ(w, font_text_width(font_, t, int32_t(std::strlen(t))));
        EXPECT_GT(p.ink(), 0) << t;
        for (uint8_t v : p.pixels) ASSERT_TRUE(v == BACK || v == INK) << t;
    }
}

TEST_F(font_drawing, glyphs_sit_on_the_baseline_inside_the_cell) {
    picture e(100, 60);
    draw(e, "E", 10, 5);
    // Row 5 is the top of the cell, so the ascent covers rows 5 to 5 + ascent - 1, and the last of
    // these is the baseline row.
    EXPECT_EQ(e.bottom_ink(), 5 + m_.ascent - 1);  // E rests on the baseline
    picture hg(100, 60);
    draw(hg, "Hgjy", 10, 5);
    EXPECT_GE(hg.top_ink(), 5);
    EXPECT_LT(hg.bottom_ink(), 5 + m_.height);  // descenders stay in the cell
    // Descenders must go below the baseline; with no ink at all bottom_ink gives -1 and this check
    // fails.
    EXPECT_GT(hg.bottom_ink(), 5 + m_.ascent - 1);
}

TEST_F(font_drawing, an_accented_letter_draws_its_accent) {
    picture plain(60, 60), accented(60, 60);
    draw(plain, "E", 10, 10);
    draw(accented, "\xC9", 10, 10);  // E with acute accent
    // This has to end the test on failure: with no accented ink top_ink gives -1, which would pass
    // the next check.
    ASSERT_GT(accented.ink(), plain.ink());
    EXPECT_LT(accented.top_ink(), plain.top_ink());  // ink above the capital
    EXPECT_GE(accented.top_ink(), 10);              // and still inside the cell
    for (const char* t : {"\x80", "\xE7", "\xFC", "\x9C"}) {
        picture p(60, 60);
        draw(p, t, 10, 10);
        EXPECT_GT(p.ink(), 0) << int(uint8_t(t[0]));
    }
}

TEST_F(font_drawing, the_clip_and_the_picture_edges_bound_the_ink) {
    picture full(120, 40);
    draw(full, "Marrowdale", 0, 0);
    const rect clip{20, 6, 70, 20};
    picture cut(120, 40);
    text_target t = cut.target();
    t.clip = clip;
    // The clip limits the pixels, not the returned width, which stays that of the whole text.
    EXPECT_EQ(draw_font_text(font_, "Marrowdale", 10, t, 0, 0, INK), font_text_width(font_, "Marrowdale", 10));
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_EQ(cut.at(x, y), clip.contains(x, y) ? full.at(x, y) : BACK) << x << "," << y;

    // Far outside, partly outside, or into no picture at all: nothing breaks.
    picture edge(30, 10);
    draw(edge, "Marrowdale", -15, -8);
    draw(edge, "Marrowdale", 25, 7);
    // Five units from the limits of int32_t, adding a glyph's offset to the position can overflow
    // 32 bits.
    draw(edge, "Marrowdale", INT32_MIN + 5, INT32_MAX - 5);
    draw(edge, "Marrowdale", INT32_MAX - 5, INT32_MIN + 5);
    EXPECT_EQ(draw_font_text(font_, "abc", 3, text_target{}, 0, 0, INK), font_text_width(font_, "abc", 3));
    text_target bad = edge.target();
    bad.pitch = 3;  // shorter than a row: refused, not overrun
    EXPECT_EQ(draw_font_text(font_, "abc", 3, bad, 0, 0, INK), font_text_width(font_, "abc", 3));
    EXPECT_EQ(draw_font_text(0, "abc", 3, edge.target(), 0, 0, INK), 0);
}

TEST_F(font_drawing, underline_runs_under_the_whole_text) {
    const font_id u = create_font("Times New Roman", 24, FONT_UNDERLINE);
    ASSERT_NE(u, 0u);
    font_metrics um;
    ASSERT_TRUE(get_font_metrics(u, &um));
    picture p(200, 40);
    // The space in the text shows that the line also runs through the gap between glyphs.
    const int32_t w = draw(p, "a b", 10, 0, u);
    // The text is drawn at y = 0, so row ascent is the first one under the baseline, and the
    // offset counts down from there.
    const int32_t row = um.ascent + um.underline_offset;
    for (int32_t x = 10; x < 10 + w; ++x) EXPECT_EQ(p.at(x, row), INK) << x;
    EXPECT_EQ(p.at(9, row), BACK);
    EXPECT_EQ(p.at(10 + w, row), BACK);
    destroy_font(u);
}

// The runs handed to the device-context hook are exactly the pixels drawn into a picture.
void collect(void* context, int32_t x, int32_t y, int32_t count) {
    auto* p = static_cast<picture*>(context);
    for (int32_t i = 0; i < count; ++i) {
        // Runs are relative to the text's origin; adding 3 and 4 puts them where the test below
        // draws directly, at (3, 4).
        const int32_t px = x + i + 3, py = y + 4;
        if (px >= 0 && px < p->width && py >= 0 && py < p->height) p->pixels[size_t(py) * p->pitch + px] = INK;
    }
}

TEST_F(font_drawing, ink_runs_match_the_drawn_pixels) {
    for (uint32_t flags : {0u, FONT_BOLD | FONT_ITALIC, FONT_UNDERLINE}) {
        const font_id f = create_font("Arial", 20, flags);
        picture drawn(200, 40), runs(200, 40);
        draw(drawn, "Quill & \xC9p\xE9", 3, 4, f);
        EXPECT_EQ(render_font_text(f, "Quill & \xC9p\xE9", 11, collect, &runs), 0);
        EXPECT_EQ(drawn.pixels, runs.pixels) << flags;
        destroy_font(f);
    }
    // The callback would read through the null context, so a dead font must report failure without
    // producing a run.
    EXPECT_EQ(render_font_text(0, "x", 1, collect, nullptr), 1);
}

using font_dc_test = wtest::window_test;

TEST_F(font_dc_test, device_context_text_draws_through_the_font_service) {
    ASSERT_TRUE(start_font_service());
    const font_id f = create_font("Times New Roman Bold", 18, 0);
    ASSERT_NE(f, 0u);
    const hwnd w = make(20, 30, 200, 50, 0, 20, false);
    pump();
    const dc_handle dc = get_dc(w);
    dc_text_out(dc, 5, 6, "Marrowdale", 10, f, 9);
    release_dc(w, dc);

    picture expect(200, 50);
    // The window is expected to show 20 where no text falls, so that value replaces BACK here.
    std::fill(expect.pixels.begin(), expect.pixels.end(), uint8_t{20});
    draw_font_text(f, "Marrowdale", 10, expect.target(), 5, 6, 9);
    // The window was made at (20, 30), hence the offset when its pixels are read back.
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(pixel(20 + x, 30 + y), expect.at(x, y)) << x << "," << y;

    font_metrics m;
    ASSERT_TRUE(get_font_metrics(f, &m));
    const text_size size = text_extent(f, "Marrowdale", 10);
    EXPECT_EQ(size.width, font_text_width(f, "Marrowdale", 10));
    EXPECT_EQ(size.height, m.height);
    destroy_font(f);
    EXPECT_EQ(text_extent(f, "Marrowdale", 10).width, 0);  // a dead font measures nothing
}

}  // namespace
