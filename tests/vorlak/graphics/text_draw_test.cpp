/** @file text_draw_test.cpp Styled text on a surface: markup runs, colours, shadows, baselines, placement. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

using namespace vorlak;

// The background differs from the text and shadow colours used below (3, 5, 7, 9 and 12), so a
// pixel with any other value than this is ink.
constexpr int32_t BACK = 200;

// Records what a surface presents.
struct present_log : surface_owner {
    std::vector<rect> areas;
    // A null area is recorded as a rectangle far larger than the test surfaces, so it counts as
    // covering all of them.
    void present_area(const rect* area) override { areas.push_back(area ? *area : rect{0, 0, 100000, 100000}); }
};

// The extent of the pixels of one colour (or of every colour but the background).
struct extent {
    // The limits start reversed so that the first pixel found sets all four. While count is 0 they
    // mean nothing, so tests check the count before they compare edges.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive
    int32_t count = 0;
};

// Finds the box around the pixels of one colour, looking only at columns x0 up to but not
// including x1. This lets a test look at the cell of a single letter. A negative colour matches
// everything except the background.
extent ink_of(const surface& s, int32_t colour, int32_t x0 = 0, int32_t x1 = INT32_MAX) {
    extent e;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = std::max(0, x0); x < std::min(s.width(), x1); ++x) {
            const int32_t v = s.get_pixel(x, y);
            if (colour < 0 ? v == BACK : v != colour) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
            ++e.count;
        }
    return e;
}

// Every pixel that is not background.
extent all_ink(const surface& s) {
    // Gives the same result as ink_of() with a negative colour and no column limits.
    extent e;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x) {
            if (s.get_pixel(x, y) == BACK) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
            ++e.count;
        }
    return e;
}

// Takes its size from a, so both surfaces must have the same one. Only the width of each row is
// compared, because the padding bytes after it are not part of the picture.
bool same_pixels(const surface& a, const surface& b) {
    for (int32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.pixel_address(0, y), b.pixel_address(0, y), size_t(a.width())) != 0) return false;
    return true;
}

class text_draw : public ::testing::Test {
protected:
    // The three fonts differ clearly in height, so a test can tell from the ink which one was
    // used. Only body_ is put on the surface here; tests that need the others set them themselves.
    void SetUp() override {
        ASSERT_EQ(body_.create("Times New Roman", 18, 0), OK);
        ASSERT_EQ(tall_.create("Times New Roman Bold", 34, 0), OK);
        ASSERT_EQ(small_.create("Arial", 11, 0), OK);
        prepare(s_);
    }
    // Brings a surface to the state the tests assume: blank, body_ in slot 0 and no shadows, since
    // a shadow colour of -1 means none. Plain text is 7, text in braces 5 and text in brackets 9,
    // so the colour of a pixel tells which style drew it.
    void prepare(surface& s) {
        ASSERT_EQ(s.create(320, 90), OK);
        s.clear(BACK);
        ASSERT_EQ(set_fonts(s, &body_, nullptr, nullptr), OK);
        set_plain_style(s, 7, -1, 2, 2);
        set_brace_style(s, 5, -1, 2, 2);
        set_bracket_style(s, 9, -1, 2, 2);
    }
    // The surface keeps pointers to these fonts. Members are destroyed in reverse order, so
    // declaring s_ last lets it go before the fonts it refers to.
    font body_, tall_, small_;
    surface s_;
};

TEST_F(text_draw, markup_runs_take_their_styles_colours) {
    const int32_t wa = body_.text_width("a"), wb = body_.text_width("b"), wc = body_.text_width("c");
    // The length counts the braces, but the returned end position does not: it is the start plus
    // the widths of the three letters.
    EXPECT_EQ(draw_text(s_, "a{b}c", 10, 20, 5), 10 + wa + wb + wc);
    // These columns are the cell of the b, which must hold 5 and no 7. The checks after it make
    // sure that the 5 stays inside this cell and that a and c are in the plain colour.
    const extent b7 = ink_of(s_, 7, 10 + wa, 10 + wa + wb), b5 = ink_of(s_, 5, 10 + wa, 10 + wa + wb);
    EXPECT_EQ(b7.count, 0);
    EXPECT_GT(b5.count, 0);
    EXPECT_EQ(ink_of(s_, 5, 0, 10 + wa).count, 0);
    EXPECT_EQ(ink_of(s_, 5, 10 + wa + wb).count, 0);
    EXPECT_GT(ink_of(s_, 7, 0, 10 + wa).count, 0);
    EXPECT_GT(ink_of(s_, 7, 10 + wa + wb).count, 0);
    // Measured as the three letters alone.
    EXPECT_EQ(text_width(s_, "a{b}c"), body_.text_width("abc"));
}

TEST_F(text_draw, a_doubled_markup_character_is_one_literal_character) {
    // The length 4 counts both brackets, while the comparison text with markup off needs only 3
    // for the same picture.
    const int32_t end = draw_text(s_, "x[[y", 10, 20, 4);
    surface plain;
    prepare(plain);
    set_markup(plain, false);
    EXPECT_EQ(draw_text(plain, "x[y", 10, 20, 3), end);
    EXPECT_TRUE(same_pixels(s_, plain));
    EXPECT_EQ(text_width(s_, "x[[y"), body_.text_width("x[y"));
    // With markup on, each pair measures as one character, which is half of what the font gives
    // for the two.
    for (const char* t : {"{{", "}}", "]]"}) EXPECT_EQ(text_width(s_, t), body_.text_width(t) / 2) << t;
    // The style did not change: the next text is still in style 0.
    s_.clear(BACK);
    draw_text(s_, "z", 10, 20, 1);
    // Had the doubled bracket also opened a bracket style, the z would be drawn in 9.
    EXPECT_EQ(ink_of(s_, 9).count, 0);
    EXPECT_GT(ink_of(s_, 7).count, 0);
}

TEST_F(text_draw, markup_off_draws_and_measures_every_character) {
    set_markup(s_, false);
    EXPECT_EQ(text_width(s_, "{b}"), body_.text_width("{b}"));
    EXPECT_EQ(draw_text(s_, "{b}", 10, 20, 3), 10 + body_.text_width("{b}"));
    EXPECT_EQ(ink_of(s_, 5).count, 0);
    // The opening brace is now an ordinary character, so ink must appear in its own cell.
    EXPECT_EQ(ink_of(s_, 7, 10, 10 + body_.text_width("{")).count > 0, true);
}

TEST_F(text_draw, the_style_in_force_carries_over_to_the_next_text) {
    // The text ends with its brace still open. The surface remembers that style, so the c drawn
    // next comes out in 5 and not in 7; text that should start plain depends on earlier text
    // having closed its markup.
    draw_text(s_, "a{b", 10, 20, 3);
    s_.clear(BACK);
    draw_text(s_, "c", 10, 20, 1);
    EXPECT_GT(ink_of(s_, 5).count, 0);
    EXPECT_EQ(ink_of(s_, 7).count, 0);
    // Measuring keeps a style of its own.
    set_fonts(s_, nullptr, &tall_, nullptr);
    // Drawing is in the brace style at this point, yet the a is measured in the body font. The
    // next measurement leaves a brace open, and only then does an a measure in the tall font.
    EXPECT_EQ(text_width(s_, "a"), body_.text_width("a"));
    text_width(s_, "x{y");
    EXPECT_EQ(text_width(s_, "a"), tall_.text_width("a"));
}

TEST_F(text_draw, a_style_without_colour_takes_style_0s_colour_and_shadow_in_its_own_font) {
    set_fonts(s_, nullptr, &tall_, nullptr);
    set_plain_style(s_, 7, 3, 1, 1);
    set_brace_style(s_, -1, 12, 4, 4);  // the shadow of a colourless style is style 0's
    // Colour -1 makes the H take colour 7 and shadow 3 with the offset (1, 1) from the plain
    // style. The shadow of 12 set for braces must not appear, but the brace style's own font is
    // still used.
    draw_text(s_, "{H}", 10, 5, 3);
    EXPECT_EQ(ink_of(s_, 12).count, 0);
    const extent text = ink_of(s_, 7), shadow = ink_of(s_, 3);
    ASSERT_GT(text.count, 0);
    ASSERT_GT(shadow.count, 0);
    EXPECT_EQ(shadow.bottom, text.bottom + 1);
    EXPECT_EQ(shadow.right, text.right + 1);
    // Drawn in the tall font: taller than the body font's H.
    surface body;
    prepare(body);
    draw_text(body, "H", 10, 5, 1);
    // The margin of 5 pixels makes sure that the difference comes from the font and not from a row
    // of rounding.
    EXPECT_GT(text.bottom - text.top, ink_of(body, 7).bottom - ink_of(body, 7).top + 5);
}

TEST_F(text_draw, a_shadow_is_drawn_first_two_pixels_right_and_below) {
    surface plain;
    prepare(plain);
    // The same text without a shadow serves as a mask of where the letters lie.
    draw_text(plain, "Marrowdale", 10, 20, 10);
    set_plain_style(s_, 7, 3, 2, 2);
    draw_text(s_, "Marrowdale", 10, 20, 10);
    int32_t shadows = 0;
    for (int32_t y = 0; y < s_.height(); ++y)
        for (int32_t x = 0; x < s_.width(); ++x) {
            if (plain.get_pixel(x, y) == 7) {
                ASSERT_EQ(s_.get_pixel(x, y), 7);  // the text lies on top
            }
            if (s_.get_pixel(x, y) == 3) {
                // Each shadow pixel still visible must have a letter pixel two columns left and
                // two rows up. Shadow hidden under the letters is not counted.
                ASSERT_EQ(plain.get_pixel(x - 2, y - 2), 7) << x << "," << y;
                ++shadows;
            }
        }
    // Without this the test would also pass if no shadow were drawn at all.
    EXPECT_GT(shadows, 0);
}

TEST_F(text_draw, styles_of_different_fonts_share_one_baseline) {
    set_fonts(s_, nullptr, &tall_, &small_);
    set_bracket_style(s_, 9, -1, 2, 2);
    const int32_t w0 = body_.text_width("H"), w1 = tall_.text_width("H");
    draw_text(s_, "H{H}[H]", 10, 30, 7);
    const extent h0 = ink_of(s_, 7), h1 = ink_of(s_, 5), h2 = ink_of(s_, 9);
    // The product is above 0 only if all three letters left ink, so the edges compared below are
    // real.
    ASSERT_GT(h0.count * h1.count * h2.count, 0);
    EXPECT_EQ(h1.bottom, h0.bottom);
    EXPECT_EQ(h2.bottom, h0.bottom);
    EXPECT_LT(h1.top, h0.top);
    EXPECT_GT(h2.top, h0.top);
    EXPECT_LT(h0.right, 10 + w0);
    // The column checks show that each H starts in its own cell, advanced by the width of its own
    // font and not by that of the plain one.
    EXPECT_GE(h1.left, 10 + w0);
    EXPECT_GE(h2.left, 10 + w0 + w1);
    // A line in the plain font alone has its baseline where the mixed line put the plain H.
    surface plain;
    prepare(plain);
    draw_text(plain, "H", 10, 30, 1);
    const extent alone = ink_of(plain, 7);
    // The tall font's leading lowers the mixed line by the difference of the two fonts'
    // (ascent - leading).
    EXPECT_EQ(alone.bottom, h0.bottom - (tall_.ascent() - tall_.internal_leading()) +
                                (body_.ascent() - body_.internal_leading()));
}

TEST_F(text_draw, the_presented_area_holds_shadows_and_taller_fonts) {
    present_log log;
    s_.set_owner(&log);
    set_fonts(s_, nullptr, &tall_, nullptr);
    set_plain_style(s_, 7, 3, 4, 5);
    set_brace_style(s_, 5, 3, 6, 6);
    // The accented capital reaches high, the g reaches below the baseline and the shadows extend
    // to the right and down, so the ink passes the plain line on several sides. The escape ends
    // before the g because g is no hexadecimal digit.
    draw_text(s_, "ab{\xC9g}", 20, 30, 6);
    ASSERT_FALSE(log.areas.empty());
    const rect r = log.areas.back();
    const extent e = all_ink(s_);
    ASSERT_GT(e.count, 0);
    EXPECT_LE(r.left, e.left);
    EXPECT_LE(r.top, e.top);
    // The presented right and bottom edges are exclusive while the ink's are inclusive, hence
    // greater and not greater or equal.
    EXPECT_GT(r.right, e.right);
    EXPECT_GT(r.bottom, e.bottom);
    // And at least the line the text was asked on.
    EXPECT_LE(r.top, 30);
    EXPECT_GE(r.bottom, 30 + body_.letter_height());
    // The log is local to this test and the surface outlives it, so the pointer has to be taken
    // back.
    s_.set_owner(nullptr);
}

TEST_F(text_draw, an_accented_letter_draws_its_accent) {
    draw_text(s_, "E", 10, 30, 1);
    const extent plain = ink_of(s_, 7);
    s_.clear(BACK);
    draw_text(s_, "\xC9", 10, 30, 1);
    const extent accented = ink_of(s_, 7);
    EXPECT_GT(accented.count, plain.count);
    // The accent adds ink above the letter only; the bottom stays because both letters stand on
    // the same baseline.
    EXPECT_LT(accented.top, plain.top);
    EXPECT_EQ(accented.bottom, plain.bottom);
}

TEST_F(text_draw, nothing_to_draw_returns_the_documented_values) {
    surface empty;  // no pixels
    set_fonts(empty, &body_, nullptr, nullptr);
    surface no_font;
    ASSERT_EQ(no_font.create(50, 20), OK);
    // Empties the slot that plain text uses, so that the calls below have no font to draw with.
    no_font.text().fonts[0] = nullptr;
    const rect r{10, 10, 110, 40};
    // The calls run while the table is being filled, and the loop afterwards only compares their
    // results. A null or empty text gives back the x it was asked at, even when the length says 3,
    // or 0 where a rectangle is passed. A missing font is answered with 3, or with 0 by the
    // vertically centred form.
    struct {
        const char* what;
        int32_t got;
        int32_t expected;
    } table[] = {
        {"length -1", draw_text(s_, "abc", 17, 5, -1), 17},
        {"length 0", draw_text(s_, "abc", 17, 5, 0), 17},
        {"null text", draw_text(s_, nullptr, 17, 5, 3), 17},
        {"empty text", draw_text(s_, "", 17, 5, 3), 17},
        {"no pixels", draw_text(empty, "abc", 17, 5, 3), 17},
        {"no font", draw_text(no_font, "abc", 17, 5, 3), 3},
        {"vcentered null rect", draw_text_vcentered(s_, "abc", nullptr, 3), 0},
        {"vcentered no font", draw_text_vcentered(no_font, "abc", &r, 3), 0},
        {"hcentered null", draw_text_hcentered(s_, nullptr, 17, 5, 40, 3), 17},
        {"hcentered no font", draw_text_hcentered(no_font, "abc", 17, 5, 40, 3), 3},
        {"centered null", draw_text_centered(s_, nullptr, &r, 3), 0},
        {"centered null rect", draw_text_centered(s_, "abc", nullptr, 3), 0},
        {"centered no font", draw_text_centered(no_font, "abc", &r, 3), 3},
        {"centered_on null", draw_text_centered_on(s_, nullptr, 40, 5, 3), 40},
        {"right_in null", draw_text_right_in(s_, nullptr, 17, 5, 40, 3), 17},
        {"right null", draw_text_right(s_, "abc", 90, 5, -7), 90},
        {"right no font", draw_text_right(no_font, "abc", 90, 5, 3), 3},
        {"right_vcentered null", draw_text_right_vcentered(s_, nullptr, &r, 3), 0},
    };
    for (const auto& c : table) EXPECT_EQ(c.got, c.expected) << c.what;
    // The surface must still be blank after all the calls above, not merely have returned the
    // right values.
    EXPECT_EQ(all_ink(s_).count, 0);
}

TEST_F(text_draw, placements_follow_the_measured_width) {
    const char* t = "Brigade";
    const int32_t w = body_.text_width(t), il = body_.internal_leading(), size = body_.size();
    const rect r{10, 10, 250, 70};
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // run placements with different parameters. The rectangle is 240 wide and 60 high. With a text
    // width of 60, hcentered starts at 10 + 90 = 100, right_in at 250 - 60 = 190 and centered_on
    // at 150 - 30 = 120.
    struct {
        const char* what;
        int32_t (*draw)(surface&, const char*, int32_t, const rect&);
        // The expected origin of the text. Fully centred text adds the internal leading before
        // halving: with size 18 and leading 3 it starts at 10 + 45 / 2 = 32, while vcentered gives
        // 10 + 42 / 2 = 31.
        int32_t start_x, top_y;
    } table[] = {
        {"left", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text(s, x, 30, 20, n); }, 30, 20},
        {"hcentered", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text_hcentered(s, x, 10, 20, 240, n); },
         10 + (240 - w) / 2, 20},
        {"centered_on", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text_centered_on(s, x, 150, 20, n); },
         150 - w / 2, 20},
        {"right_in", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text_right_in(s, x, 10, 20, 240, n); },
         250 - w, 20},
        {"right", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text_right(s, x, 250, 20, n); }, 250 - w, 20},
        {"vcentered", [](surface& s, const char* x, int32_t n, const rect& a) { return draw_text_vcentered(s, x, &a, n); },
         10, 10 + (60 - size) / 2},
        {"right_vcentered", [](surface& s, const char* x, int32_t n, const rect& a) { return draw_text_right_vcentered(s, x, &a, n); },
         250 - w, 10 + (60 - size) / 2},
        {"centered", [](surface& s, const char* x, int32_t n, const rect& a) { return draw_text_centered(s, x, &a, n); },
         10 + (240 - w) / 2, 10 + (60 - size + il) / 2},
        {"centered_xywh", [](surface& s, const char* x, int32_t n, const rect&) { return draw_text_centered_xywh(s, x, 10, 10, 240, 60, n); },
         10 + (240 - w) / 2, 10 + (60 - size + il) / 2},
    };
    surface ref;
    prepare(ref);
    // Drawn at (0, 0), so the edges of its ink are the offsets of the B within its cell. Added to
    // the expected origin they give the place of the ink in each case.
    draw_text(ref, "B", 0, 0, 1);
    const extent b = ink_of(ref, 7);  // where the B's ink lies in its cell
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        s_.clear(BACK);
        EXPECT_EQ(c.draw(s_, t, 7, r), c.start_x + w);
        // Only the columns of the B are searched, because the g later in the word reaches lower
        // and would change the bottom edge.
        const extent e = ink_of(s_, 7, 0, c.start_x + body_.text_width("B"));
        EXPECT_EQ(e.left, c.start_x + b.left);
        EXPECT_EQ(e.bottom, c.top_y + b.bottom);
        (void)il;
    }
}

TEST_F(text_draw, centring_a_part_uses_the_whole_texts_width) {
    const char* t = "abcdefghij";
    const rect r{0, 0, 300, 40};
    const int32_t whole = body_.text_width(t);
    const int32_t start = (300 - whole) / 2;
    // Only three letters are drawn, but they start where the whole text would. If all ten measured
    // 80, the start would be (300 - 80) / 2 = 110, and the return value is that plus the width of
    // the three.
    EXPECT_EQ(draw_text_centered(s_, t, &r, 3), start + body_.text_width("abc"));
}

TEST_F(text_draw, font_slots_follow_their_rules) {
    font unmade;
    // Slot 0 cannot be cleared, and the refusal covers the whole call: the two usable fonts passed
    // with it are not taken either.
    EXPECT_EQ(set_fonts(s_, CLEAR_FONT, &tall_, &small_), INVALID_PARAM);
    EXPECT_EQ(style_font(s_, 0), &body_);
    EXPECT_EQ(style_font(s_, 1), nullptr);
    ASSERT_EQ(set_fonts(s_, nullptr, &tall_, &small_), OK);
    EXPECT_EQ(style_font(s_, 0), &body_);
    EXPECT_EQ(style_font(s_, 1), &tall_);
    // A null argument keeps a slot as it is, while CLEAR_FONT empties it; that is why slot 1 still
    // has the tall font and slot 2 has none.
    ASSERT_EQ(set_fonts(s_, &small_, nullptr, CLEAR_FONT), OK);
    EXPECT_EQ(style_font(s_, 0), &small_);
    EXPECT_EQ(style_font(s_, 1), &tall_);
    EXPECT_EQ(style_font(s_, 2), nullptr);
    ASSERT_EQ(set_fonts(s_, &unmade, &unmade, &unmade), OK);  // fonts without a platform font are not taken
    EXPECT_EQ(style_font(s_, 0), &small_);
    EXPECT_EQ(style_font(s_, 1), &tall_);
    EXPECT_EQ(style_font(s_, 2), nullptr);
    // Styles run from 0 to 2; a number outside that range gives null.
    EXPECT_EQ(style_font(s_, -1), nullptr);
    EXPECT_EQ(style_font(s_, 3), nullptr);
}

TEST_F(text_draw, a_twin_draws_in_its_font_for_the_call_only) {
    font unmade;
    // The font passed in replaces slot 0 only during the call: the width is the tall font's, and
    // the next check finds body_ in the slot again.
    EXPECT_EQ(draw_text_with_font(s_, &tall_, "H", 10, 10, 1), 10 + tall_.text_width("H"));
    const extent big = ink_of(s_, 7);
    EXPECT_EQ(style_font(s_, 0), &body_);
    s_.clear(BACK);
    // A font that was never created, like a null one, is passed over and the text is drawn in the
    // surface's own font.
    EXPECT_EQ(draw_text_with_font(s_, &unmade, "H", 10, 10, 1), 10 + body_.text_width("H"));
    EXPECT_EQ(draw_text_with_font(s_, nullptr, "H", 10, 10, 1), 10 + body_.text_width("H"));
    EXPECT_GT(big.bottom - big.top, ink_of(s_, 7).bottom - ink_of(s_, 7).top);
    const rect r{0, 0, 300, 80};
    // Right-aligned text ends at the given x whatever its font, so a wrong font could not show in
    // this value; the centred call after it depends on the tall font's width.
    EXPECT_EQ(draw_text_right_with_font(s_, &tall_, "ab", 200, 5, 2), 200);
    EXPECT_EQ(draw_text_centered_with_font(s_, &tall_, "ab", &r, 2), (300 - tall_.text_width("ab")) / 2 + tall_.text_width("ab"));
    EXPECT_EQ(style_font(s_, 0), &body_);
}

TEST_F(text_draw, measuring_falls_back_on_the_default_font) {
    surface s;
    ASSERT_EQ(s.create(20, 20), OK);
    s.text().fonts[0] = nullptr;
    // With neither a font in the slot nor a default font, measuring gives 0.
    EXPECT_EQ(line_height(s), 0);
    EXPECT_EQ(text_width(s, "abc"), 0);
    font def;
    ASSERT_EQ(start_fonts(&def), OK);
    // The slot is emptied again before each measurement, so each one has to find the default font
    // for itself.
    s.text().fonts[0] = nullptr;
    EXPECT_EQ(line_height(s), def.letter_height());
    EXPECT_EQ(style_font(s, 0), &def);
    s.text().fonts[0] = nullptr;
    EXPECT_EQ(font_size(s), 12);
    s.text().fonts[0] = nullptr;
    EXPECT_EQ(text_width(s, "abc"), def.text_width("abc"));
    // The default is held by address, as style_font() shows above, so it has to be given up before
    // def goes out of scope.
    stop_fonts();
    EXPECT_EQ(text_width(s, nullptr), 0);
}

TEST_F(text_draw, text_outside_the_clip_is_not_drawn) {
    ASSERT_EQ(s_.set_clip_xywh(40, 0, 30, 90), OK);
    // The text starts at 10, left of the clip, which covers columns 40 to 69. Ink must appear
    // inside it and nowhere else.
    draw_text(s_, "Marrowdale Heights", 10, 20, 18);
    const extent e = all_ink(s_);
    ASSERT_GT(e.count, 0);
    EXPECT_GE(e.left, 40);
    EXPECT_LT(e.right, 70);
    // Far away, nothing happens and nothing breaks.
    s_.reset_clip();
    s_.clear(BACK);
    // These positions lie so close to the integer limits that adding or subtracting a text width,
    // or half of the area's width, would overflow 32 bits.
    draw_text(s_, "abc", INT32_MAX - 3, INT32_MIN + 2, 3);
    draw_text_right(s_, "abc", INT32_MIN + 1, 10, 3);
    draw_text_hcentered(s_, "abc", INT32_MAX, 10, INT32_MAX, 3);
    EXPECT_EQ(all_ink(s_).count, 0);
}

}  // namespace
