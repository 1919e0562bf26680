/** @file text_wrap_test.cpp Styled line breaks, paragraphs and text flows on a surface. */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "vorlak/graphics/flow.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/text_wrap.h"

namespace {

using namespace vorlak;

constexpr int32_t WRAP_BACK = 200;

// The rows and columns holding a colour within a band of rows (-1 when none).
struct band_ink {
    int32_t left = -1, right = -1, count = 0;
};
band_ink ink_in_rows(const surface& s, int32_t colour, int32_t y0, int32_t y1) {
    band_ink b;
    for (int32_t y = std::max(0, y0); y < std::min(s.height(), y1); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            if (s.get_pixel(x, y) == colour) {
                b.left = b.count ? std::min(b.left, x) : x;
                b.right = b.count ? std::max(b.right, x) : x;
                ++b.count;
            }
    return b;
}

bool wrap_same_pixels(const surface& a, const surface& b) {
    for (int32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.pixel_address(0, y), b.pixel_address(0, y), size_t(a.width())) != 0) return false;
    return true;
}

class text_wrap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mono_.create("Courier New", 12, 0), OK);
        ASSERT_EQ(big_mono_.create("Courier New Bold", 20, 0), OK);
        ASSERT_EQ(tall_.create("Times New Roman Bold", 26, 0), OK);
        a_ = mono_.text_width(" ");
        ASSERT_EQ(mono_.text_width("W"), a_);  // fixed advances: rooms count in characters
        prepare(s_);
        lh_ = line_height(s_);
        ASSERT_GT(lh_, 0);
    }
    void TearDown() override {
        flow_end(s_);  // one flow for the whole program: leave none running
    }
    void prepare(surface& s) {
        ASSERT_EQ(s.create(400, 300), OK);
        s.clear(WRAP_BACK);
        set_fonts(s, &mono_, nullptr, nullptr);
        set_plain_style(s, 7, -1, 2, 2);
        set_brace_style(s, 5, -1, 2, 2);
    }
    int32_t lines(const char* text, int32_t chars) { return paragraph_height(s_, text, chars * a_) / lh_; }

    font mono_, big_mono_, tall_;
    surface s_;
    int32_t a_ = 0, lh_ = 0;
};

TEST_F(text_wrap, paragraphs_break_at_the_spaces_that_fit) {
    struct {
        const char* text;
        int32_t chars;
        int32_t lines;
    } table[] = {
        {"short text", 40, 1},
        {"aaa bbb ccc ddd", 7, 2},
        {"aaa bbb ccc ddd", 6, 4},
        {"aaa bbb ccc ddd", 15, 1},
        {"averyveryverylongword short", 5, 2},  // the long word stays whole on a line of its own
        {"aaa bbb ccc", 0, 3},                  // no room: one word a line, still ending
        {"aaa bbb ccc", -20, 3},
        {"", 10, 1},
        {"{Name}: more words here", 40, 1},     // a one-word styled run does not use up the line
        {"{aaa bbb} [ccc] ddd", 8, 2},
    };
    for (const auto& c : table) EXPECT_EQ(lines(c.text, c.chars), c.lines) << c.text << " in " << c.chars;
    EXPECT_EQ(paragraph_height(s_, nullptr, 100), 0);
}

TEST_F(text_wrap, a_one_line_paragraph_ends_one_line_below_the_top) {
    const rect r{10, 20, 390, 200};
    EXPECT_EQ(draw_paragraph(s_, "Fits easily", &r), 20 + lh_);
    const band_ink in = ink_in_rows(s_, 7, 20, 20 + lh_);
    EXPECT_GT(in.count, 0);
    EXPECT_EQ(ink_in_rows(s_, 7, 20 + lh_, 300).count, 0);
    EXPECT_EQ(draw_paragraph(s_, nullptr, &r), 20);
    EXPECT_EQ(draw_paragraph(s_, "x", nullptr), 0);
    EXPECT_EQ(draw_paragraph_centered_xyw(s_, nullptr, 5, 33, 100), 33);
    EXPECT_EQ(draw_paragraph_right_xyw(s_, nullptr, 5, 34, 100), 34);
}

TEST_F(text_wrap, paragraph_alignments_place_every_line) {
    const char* text = "aaa bb cccc d eeeee";
    const rect r{40, 10, 40 + 8 * a_, 290};  // eight characters a line
    const int32_t n = lines(text, 8);
    ASSERT_GE(n, 3);
    struct {
        const char* what;
        int32_t (*draw)(surface&, const char*, const rect&);
    } table[] = {
        {"left", [](surface& s, const char* t, const rect& a) { return draw_paragraph(s, t, &a); }},
        {"centred", [](surface& s, const char* t, const rect& a) { return draw_paragraph_centered(s, t, &a); }},
        {"right", [](surface& s, const char* t, const rect& a) { return draw_paragraph_right(s, t, &a); }},
        {"right_xyw", [](surface& s, const char* t, const rect& a) {
             return draw_paragraph_right_xyw(s, t, a.right, a.top, a.right - a.left);
         }},
        {"centred_xyw", [](surface& s, const char* t, const rect& a) {
             return draw_paragraph_centered_xyw(s, t, a.left, a.top, a.right - a.left);
         }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        s_.clear(WRAP_BACK);
        EXPECT_EQ(c.draw(s_, text, r), r.top + n * lh_);
        const bool right = c.what[0] == 'r', left = c.what[0] == 'l';
        const int32_t up = mono_.internal_leading();
        for (int32_t i = 0; i < n; ++i) {
            const band_ink in = ink_in_rows(s_, 7, r.top + i * lh_ - up, r.top + (i + 1) * lh_ - up);
            ASSERT_GT(in.count, 0) << "line " << i;
            EXPECT_GE(in.left, r.left);
            EXPECT_LT(in.right, r.right);
            if (right) {
                // The line ends at the edge; all but the last end in the space they broke at.
                EXPECT_GE(in.right, r.right - (i + 1 < n ? 2 : 1) * a_) << "line " << i;
                EXPECT_LT(in.right, r.right - (i + 1 < n ? a_ : 0)) << "line " << i;
            }
            if (left) {
                EXPECT_LT(in.left, r.left + a_) << "line " << i;
            }
        }
    }
    s_.clear(WRAP_BACK);
    EXPECT_EQ(draw_paragraph_centered_spaced(s_, text, r.left, 5, 8 * a_, 40), 5 + n * 40);
}

TEST_F(text_wrap, styles_carry_over_from_line_to_line) {
    const rect r{0, 0, 6 * a_, 300};
    const int32_t end = draw_paragraph(s_, "{aaa bbb ccc} ddd", &r);
    ASSERT_EQ(end, 4 * lh_);
    // A line's cell starts its internal leading above the line's y.
    const int32_t up = mono_.internal_leading();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GT(ink_in_rows(s_, 5, i * lh_ - up, (i + 1) * lh_ - up).count, 0) << i;
        EXPECT_EQ(ink_in_rows(s_, 7, i * lh_ - up, (i + 1) * lh_ - up).count, 0) << i;
    }
    EXPECT_GT(ink_in_rows(s_, 7, 3 * lh_ - up, 4 * lh_ - up).count, 0);
}

// The word after a styled run that moves to the next line starts it at the left edge, exactly
// where the same word starts a line in plain text.
TEST_F(text_wrap, a_line_after_a_styled_run_starts_with_its_word) {
    const rect r{0, 0, 6 * a_, 300};
    const char* texts[] = {"aaa bbb", "{aaa} bbb", "[aaa] bbb cc", "{aa a} bbb"};
    const int32_t up = mono_.internal_leading();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        s_.clear(WRAP_BACK);
        ASSERT_EQ(draw_paragraph(s_, text, &r), 2 * lh_);
        const band_ink second = ink_in_rows(s_, 7, lh_ - up, 2 * lh_ - up);
        ASSERT_GT(second.count, 0);
        EXPECT_LT(second.left, a_) << "the second line starts with a space";
    }
}

TEST_F(text_wrap, rectangles_spanning_the_whole_int_range_are_drawn) {
    const rect whole{INT32_MIN, 0, INT32_MAX, 300};
    EXPECT_EQ(draw_paragraph(s_, "aaa bbb", &whole), lh_);
    EXPECT_EQ(draw_paragraph_centered(s_, "aaa bbb", &whole), lh_);
    EXPECT_EQ(draw_paragraph_right(s_, "aaa bbb", &whole), lh_);
    EXPECT_EQ(draw_paragraph_right_xyw(s_, "aaa bbb", INT32_MIN, 0, INT32_MAX), lh_);
    const rect inverted{INT32_MAX, 0, INT32_MIN, 300};  // no room at all: one word a line
    EXPECT_EQ(draw_paragraph(s_, "aaa bbb", &inverted), 2 * lh_);
}

TEST_F(text_wrap, styled_pieces_take_their_room_in_their_own_fonts) {
    set_fonts(s_, nullptr, &big_mono_, nullptr);
    const int32_t b = big_mono_.text_width("x");
    ASSERT_GT(b, a_);
    // "{ab}" takes two big advances; " cd" three small ones.
    const char* pieces = "{ab} cd ef";
    int32_t room = 2 * b + 3 * a_;
    EXPECT_EQ(next_line_break(s_, pieces, &room, 10), pieces + 8);
    EXPECT_EQ(room, 0);
    s_.text().break_style = 0;
    room = 2 * b + 3 * a_ + 3 * a_;
    EXPECT_EQ(next_line_break(s_, pieces, &room, 10), nullptr);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(s_.text().break_style, 0);
    // A break inside a styled run leaves the breaking style at that run's style.
    s_.text().break_style = 0;
    room = 3 * b;
    const char* text = "{ab cd ef}";
    EXPECT_EQ(next_line_break(s_, text, &room, 10), text + 4);
    EXPECT_EQ(s_.text().break_style, 1);
    s_.text().break_style = 0;
    EXPECT_EQ(next_line_break(s_, "abc", nullptr, 3), nullptr);
    EXPECT_EQ(next_line_break(s_, nullptr, &room, 3), nullptr);
}

TEST_F(text_wrap, paragraph_twins_use_their_font_for_the_call) {
    const rect r{0, 0, 400, 300};
    EXPECT_EQ(draw_paragraph_with_font(s_, &tall_, "one line", &r), tall_.letter_height());
    EXPECT_EQ(style_font(s_, 0), &mono_);
    EXPECT_EQ(draw_paragraph_centered_spaced_with_font(s_, &tall_, "one line", 0, 0, 400, 9), 9);
    EXPECT_EQ(draw_paragraph_right_xyw_with_font(s_, &tall_, "one", 400, 10, 400), 10 + tall_.letter_height());
}

TEST_F(text_wrap, a_flow_keeps_short_pieces_on_one_line) {
    EXPECT_EQ(flow_begin(s_, "one", 10, 20, 200), 20);
    EXPECT_TRUE(flow_running());
    EXPECT_EQ(flow_add(s_, "two"), 20);
    EXPECT_EQ(flow_end(s_), 20 + lh_);
    EXPECT_FALSE(flow_running());
    surface direct;
    prepare(direct);
    draw_text(direct, "one two", 10, 20, 7);
    EXPECT_TRUE(wrap_same_pixels(s_, direct));
}

TEST_F(text_wrap, a_flow_draws_lines_as_they_fill) {
    const int32_t w = 10 * a_;
    EXPECT_EQ(flow_begin(s_, "aaa", 0, 0, w), 0);
    EXPECT_EQ(flow_add(s_, "bbb"), 0);
    EXPECT_EQ(flow_add(s_, "ccc"), lh_);  // "aaa bbb ccc" is eleven characters
    EXPECT_EQ(flow_add(s_, "dd eeeeee"), 2 * lh_);
    EXPECT_EQ(flow_add(s_, ""), 2 * lh_);
    EXPECT_EQ(flow_add(s_, nullptr), 2 * lh_);
    EXPECT_EQ(flow_end(s_), 3 * lh_);
    for (int32_t i = 0; i < 3; ++i) {
        const band_ink in = ink_in_rows(s_, 7, i * lh_, (i + 1) * lh_);
        EXPECT_GT(in.count, 0) << i;
        EXPECT_LT(in.right, w) << i;
    }
    // The measuring twin agrees.
    measure_flow_begin(s_, "aaa", w);
    measure_flow_add(s_, "bbb");
    measure_flow_add(s_, "ccc");
    measure_flow_add(s_, "dd eeeeee");
    EXPECT_EQ(measure_flow_end(s_), 3 * lh_);
}

TEST_F(text_wrap, flow_ends_and_adds_outside_a_flow) {
    EXPECT_EQ(flow_add(s_, "nothing runs"), 0);
    EXPECT_EQ(measure_flow_add(s_, "nothing runs"), 0);
    flow_centered_begin(s_, nullptr, 10, 50, 200);
    EXPECT_EQ(flow_centered_end(s_), 50 + lh_);  // also with nothing left to draw
    EXPECT_EQ(flow_add(s_, "after the end"), 0);
    flow_begin(s_, nullptr, 10, 50, 200);
    EXPECT_EQ(flow_end(s_), 50);
    EXPECT_EQ(ink_in_rows(s_, 7, 0, 300).count, 0);
}

TEST_F(text_wrap, a_centred_flow_centres_every_line) {
    flow_centered_begin(s_, "aa", 100, 0, 20 * a_);
    flow_centered_add(s_, "bb");
    EXPECT_EQ(flow_centered_end(s_), lh_);
    const band_ink in = ink_in_rows(s_, 7, 0, lh_);
    const int32_t start = 100 + (20 * a_ - 5 * a_) / 2;
    EXPECT_GE(in.left, start);
    EXPECT_LT(in.right, start + 5 * a_);
}

TEST_F(text_wrap, measuring_one_line_gives_one_line_height) {
    EXPECT_EQ(measure_flow_begin(s_, "a few", 300), 0);
    EXPECT_EQ(measure_flow_add(s_, "short"), 0);
    EXPECT_EQ(measure_flow_add(s_, nullptr), 0);
    EXPECT_EQ(measure_flow_end(s_), lh_);
    EXPECT_EQ(measure_flow_add(s_, "ended"), 0);
}

TEST_F(text_wrap, ending_a_flow_resets_the_styles) {
    flow_begin(s_, "{open", 0, 0, 300);
    text_width(s_, "x{y");
    flow_end(s_);
    EXPECT_EQ(s_.text().draw_style, 0);
    EXPECT_EQ(s_.text().break_style, 0);
    EXPECT_EQ(s_.text().measure_style, 0);
    s_.clear(WRAP_BACK);
    draw_text(s_, "plain", 0, 100, 5);
    EXPECT_EQ(ink_in_rows(s_, 5, 0, 300).count, 0);
}

// Flows always end: a word wider than the flow, a flow begun with no width, or text left
// behind by an earlier flow must not keep a loop from moving on.
TEST_F(text_wrap, flows_always_make_progress) {
    const std::string word(60, 'w');
    flow_begin(s_, "lead", 0, 0, 10 * a_);
    EXPECT_EQ(flow_add(s_, word.c_str()), lh_);  // moves behind "lead" to a line of its own
    EXPECT_EQ(flow_add(s_, "tail"), 2 * lh_);
    EXPECT_EQ(flow_end(s_), 3 * lh_);

    measure_flow_begin(s_, "lead", 10 * a_);
    measure_flow_add(s_, word.c_str());
    measure_flow_add(s_, "tail");
    EXPECT_EQ(measure_flow_end(s_), 3 * lh_);

    for (int32_t width : {0, -1, -1000}) {
        EXPECT_EQ(flow_begin(s_, "some words here", 0, 40, width), 0);
        EXPECT_EQ(flow_add(s_, "more"), 0);
        EXPECT_EQ(flow_end(s_), 40);
        EXPECT_EQ(measure_flow_begin(s_, "some words", width), 0);
        EXPECT_EQ(measure_flow_end(s_), 0);
    }
    // A drawing flow left running with text on its line, then a measuring flow.
    flow_begin(s_, "left behind", 0, 0, 300);
    measure_flow_begin(s_, word.c_str(), 5 * a_);
    EXPECT_EQ(measure_flow_add(s_, word.c_str()), lh_);
    EXPECT_EQ(measure_flow_end(s_), 2 * lh_);
    // A measuring flow left with width used, then paragraphs.
    measure_flow_begin(s_, "used", 300);
    EXPECT_EQ(paragraph_height(s_, word.c_str(), 5 * a_), lh_);
    const rect r{0, 0, 5 * a_, 300};
    EXPECT_EQ(draw_paragraph(s_, word.c_str(), &r), lh_);
    measure_flow_end(s_);
    // One pixel of width: one word a line.
    flow_begin(s_, "a b c", 0, 0, 1);
    EXPECT_EQ(flow_end(s_), 3 * lh_);
}

TEST_F(text_wrap, the_line_buffer_never_overflows) {
    // Text that fits the width but not the line buffer is drawn as it fills, none of it lost.
    std::string many;
    while (many.size() < 1500) many += "ab ";
    const int32_t wide = 1000000;
    EXPECT_EQ(flow_begin(s_, many.c_str(), 0, 0, wide), lh_);
    EXPECT_EQ(flow_end(s_), 2 * lh_);
    // A single unbroken word longer than the buffer.
    const std::string huge(5000, 'x');
    flow_begin(s_, "start", 0, 0, wide);
    flow_add(s_, huge.c_str());
    EXPECT_EQ(flow_end(s_), 5 * lh_);  // 5006 characters: four full lines and the rest
    // The same through a centred flow.
    flow_centered_begin(s_, huge.c_str(), 0, 0, wide);
    EXPECT_EQ(flow_centered_end(s_), 5 * lh_);
}

}  // namespace
