/** @file paint_windows_test.cpp Visible regions, clipping and the repaint of what changed. */
#include <algorithm>

#include "plat/font_hook.h"
#include "support/golden.h"
#include "window_fixture.h"

namespace {

using namespace plat;
using wtest::window_test;

// Paints every window as a solid block of its colour, then checks a few blocks.
TEST_F(window_test, a_parents_drawing_never_covers_its_children) {
    const hwnd top = make(10, 10, 100, 80, 0, 20, false);
    const hwnd child = make(10, 10, 30, 30, top, 21);
    pump();
    ASSERT_EQ(pixel(25, 25), 21);
    // The parent fills its whole client area afterwards, outside any paint cycle.
    const dc_handle dc = get_dc(top);
    dc_fill_rect(dc, get_client_rect(top), 30);
    dc_line(dc, 0, 15, 100, 15, 31);
    release_dc(top, dc);
    EXPECT_EQ(pixel(25, 25), 21);  // inside the child
    EXPECT_EQ(pixel(22, 25), 21);  // the line passes under the child
    EXPECT_EQ(pixel(15, 25), 31);  // but shows left of it
    EXPECT_EQ(pixel(15, 15), 30);
    EXPECT_EQ(pixel(5, 5), 0);     // outside the parent
    (void)child;
}

TEST_F(window_test, a_child_is_clipped_by_its_parent_and_higher_siblings) {
    const hwnd top = make(0, 0, 100, 100, 0, 20, false);
    const hwnd low = make(50, 50, 80, 80, top, 22);  // reaches past the parent's edge
    const hwnd high = make(60, 60, 10, 10, top, 23);
    pump();
    const dc_handle dc = get_dc(low);
    dc_fill_rect(dc, {-100, -100, 500, 500}, 40);
    EXPECT_EQ(pixel(99, 99), 40);
    EXPECT_EQ(pixel(100, 100), 0);  // outside the parent: never drawn
    EXPECT_EQ(pixel(65, 65), 23);   // under the higher sibling
    EXPECT_EQ(pixel(49, 49), 20);
    (void)high;
}

TEST_F(window_test, raising_a_window_repaints_exactly_the_part_that_was_covered) {
    const hwnd a = make(20, 20, 100, 100, 0, 50, false);
    const hwnd b = make(70, 60, 100, 100, 0, 60, false);
    pump();
    ASSERT_EQ(pixel(100, 100), 60);
    wtest::log().clear();
    bring_to_top(a);
    pump();
    const auto paints_a = got(a, WM_PAINT);
    ASSERT_EQ(paints_a.size(), 1u);
    EXPECT_EQ(paints_a[0].paint_area, (rect{50, 40, 100, 100}));  // the overlap, in a's coordinates
    EXPECT_TRUE(got(b, WM_PAINT).empty());
    EXPECT_EQ(pixel(100, 100), 50);
    EXPECT_EQ(pixel(150, 150), 60);
    EXPECT_TRUE(golden::screen_matches("platform_raise_overlap"));
}

TEST_F(window_test, hiding_a_window_repaints_only_what_lay_beneath) {
    const hwnd back = make(0, 0, 200, 150, 0, 50, false);
    const hwnd side = make(250, 0, 50, 50, 0, 51, false);
    const hwnd front = make(150, 100, 120, 100, 0, 60, false);  // partly over back, partly bare
    pump();
    wtest::log().clear();
    show_window(front, SW_HIDE);
    pump();
    const auto paints = got(back, WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paint_area, (rect{150, 100, 200, 150}));
    EXPECT_TRUE(got(side, WM_PAINT).empty());
    EXPECT_EQ(pixel(160, 110), 50);
    EXPECT_EQ(pixel(250, 190), 0);  // no window beneath: the bare screen
    EXPECT_TRUE(golden::screen_matches("platform_hide_front"));
}

TEST_F(window_test, moving_a_child_repaints_the_child_and_the_uncovered_parent) {
    const hwnd top = make(0, 0, 200, 200, 0, 50, false);
    const hwnd child = make(10, 10, 20, 20, top, 61);
    pump();
    wtest::log().clear();
    move_window(child, 100, 100, 20, 20);
    pump();
    ASSERT_EQ(got(top, WM_PAINT).size(), 1u);
    EXPECT_EQ(got(top, WM_PAINT)[0].paint_area, (rect{10, 10, 30, 30}));
    EXPECT_EQ(got(child, WM_PAINT).size(), 1u);
    EXPECT_EQ(pixel(15, 15), 50);
    EXPECT_EQ(pixel(105, 105), 61);
}

TEST_F(window_test, paint_messages_come_while_invalid_and_go_once_validated) {
    const hwnd w = make(0, 0, 50, 50, 0, 5, false);
    pump();
    message m;
    EXPECT_FALSE(peek_message(m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    const rect part{5, 5, 10, 10};
    invalidate_rect(w, &part);
    ASSERT_TRUE(peek_message(m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
    // Taking the message does not validate; only painting (or validating) does.
    EXPECT_TRUE(peek_message(m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
    validate_rect(w, nullptr);
    EXPECT_FALSE(peek_message(m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(window_test, a_paint_only_draws_inside_the_invalid_region) {
    const hwnd w = make(0, 0, 50, 50, 0, 5, false);
    pump();
    of(w).colour = 9;
    const rect part{10, 10, 20, 20};
    invalidate_rect(w, &part);
    pump();
    EXPECT_EQ(pixel(15, 15), 9);
    EXPECT_EQ(pixel(25, 25), 5);  // the procedure filled its whole client area; clipped
}

TEST_F(window_test, the_context_clip_rectangle_limits_drawing_until_reset) {
    const hwnd w = make(0, 0, 100, 100, 0, 5, false);
    pump();
    const dc_handle dc = get_dc(w);
    const rect clip{10, 10, 20, 20};
    ASSERT_EQ(set_dc_clip(dc, &clip), 0);
    const rect outside{200, 200, 300, 300};
    EXPECT_EQ(set_dc_clip(dc, &outside), 1);  // the earlier clip stays
    EXPECT_EQ(get_dc_clip(get_dc(w)), clip);  // kept between uses of the context
    dc_fill_rect(dc, {0, 0, 100, 100}, 7);
    EXPECT_EQ(pixel(15, 15), 7);
    EXPECT_EQ(pixel(25, 15), 5);
    set_dc_clip(dc, nullptr);
    dc_fill_rect(dc, {0, 0, 100, 100}, 8);
    EXPECT_EQ(pixel(25, 15), 8);
    EXPECT_EQ(set_dc_clip(0, &clip), 3);
}

TEST_F(window_test, lines_leave_out_their_end_point_and_follow_the_pen_style) {
    const hwnd w = make(0, 0, 100, 100, 0, 0, false);
    pump();
    const dc_handle dc = get_dc(w);
    dc_line(dc, 10, 10, 20, 10, 3);
    EXPECT_EQ(pixel(10, 10), 3);
    EXPECT_EQ(pixel(19, 10), 3);
    EXPECT_EQ(pixel(20, 10), 0);
    dc_line(dc, 0, 20, 30, 20, 4, 1, PEN_DOT);  // three on, three off
    EXPECT_EQ(pixel(2, 20), 4);
    EXPECT_EQ(pixel(3, 20), 0);
    EXPECT_EQ(pixel(6, 20), 4);
    dc_line(dc, 50, 50, 50, 60, 6, 3);  // a wide pen covers the neighbours
    EXPECT_EQ(pixel(49, 55), 6);
    EXPECT_EQ(pixel(51, 55), 6);
    EXPECT_EQ(pixel(52, 55), 0);
    dc_line(dc, 0, 70, 30, 70, 6, 1, PEN_NULL);
    EXPECT_EQ(pixel(5, 70), 0);
}

TEST_F(window_test, blits_never_read_outside_the_source) {
    const hwnd w = make(0, 0, 100, 100, 0, 0, false);
    pump();
    std::vector<uint8_t> src(4 * 3);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(100 + i);
    const dc_handle dc = get_dc(w);
    dc_blit(dc, 10, 10, 50, 50, src.data(), 4, 4, 3, 2, 1);  // cut to 2 x 2
    EXPECT_EQ(pixel(10, 10), 106);
    EXPECT_EQ(pixel(11, 11), 111);
    EXPECT_EQ(pixel(12, 10), 0);
    EXPECT_EQ(pixel(10, 12), 0);
    dc_blit(dc, 30, 30, 4, 3, src.data(), 4, 4, 3, -2, -1);  // negative source start
    EXPECT_EQ(pixel(32, 31), 100);
    EXPECT_EQ(pixel(31, 30), 0);
    dc_stretch(dc, {60, 60, 68, 66}, src.data(), 4, 4, 3, {0, 0, 4, 3});
    EXPECT_EQ(pixel(60, 60), 100);
    EXPECT_EQ(pixel(67, 65), 111);
}

// A stand-in font: every character is a 3 x 5 block with a gap of 1.
int fake_render(uintptr_t, const char*, int length, ink_sink sink, void* context) {
    for (int i = 0; i < length; ++i)
        for (int y = 0; y < 5; ++y) sink(context, i * 4, y, 3);
    return 0;
}
int fake_measure(uintptr_t, const char*, int length, int32_t* w, int32_t* h) {
    *w = length * 4;
    *h = 5;
    return 0;
}

TEST_F(window_test, text_goes_through_the_font_service_and_is_clipped) {
    const hwnd w = make(0, 0, 100, 100, 0, 0, false);
    pump();
    const dc_handle dc = get_dc(w);
    // The font service installs its hooks once a process: they are put back for the tests after this one.
    struct hooks_kept {
        const font_hooks* before = get_font_hooks();
        ~hooks_kept() { set_font_hooks(before); }
    } kept;
    set_font_hooks(nullptr);
    dc_text_out(dc, 10, 10, "ab", 2, 1, 9);
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(text_extent(1, "ab", 2).width, 0);
    static const font_hooks fake{fake_render, fake_measure};
    set_font_hooks(&fake);
    const rect clip{0, 0, 15, 100};
    set_dc_clip(dc, &clip);
    dc_text_out(dc, 10, 10, "ab", 2, 1, 9);
    EXPECT_EQ(pixel(12, 14), 9);
    EXPECT_EQ(pixel(13, 12), 0);  // the gap
    EXPECT_EQ(pixel(14, 12), 9);
    EXPECT_EQ(pixel(15, 12), 0);  // clipped
    EXPECT_EQ(text_extent(1, "ab", 2).width, 8);
}

}  // namespace
