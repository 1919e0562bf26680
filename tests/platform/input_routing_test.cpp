/** @file input_routing_test.cpp Mouse routing, capture, double clicks, the mouse hook and
 *  frame drags. */
#include "window_fixture.h"

namespace {

using namespace plat;
using wtest::window_test;

// Queues a full click at a screen position without pumping. The move comes first because the
// button events carry no position of their own; they happen where the pointer was left.
void click(int x, int y, int button = 0) {
    inject_mouse_move(x, y);
    inject_mouse_button(button, true);
    inject_mouse_button(button, false);
}

// Child positions add up: inner starts at 20+10+30 = 60 and 20+10+40 = 70 on the screen, so the
// click at (65, 76) is (5, 6) inside it. The second click, at (92, 37), falls on the disabled
// window. Its parent starts at (30, 30) and so sees x = 62.
TEST_F(window_test, the_deepest_child_receives_the_click_in_its_own_coordinates) {
    const hwnd top = make(20, 20, 200, 150, 0, 1, false);
    const hwnd child = make(10, 10, 100, 100, top, 2);
    const hwnd inner = make(30, 40, 20, 20, child, 3);
    const hwnd disabled = make(60, 5, 20, 20, child, 4);
    enable_window(disabled, false);
    click(20 + 10 + 30 + 5, 20 + 10 + 40 + 6);
    click(20 + 10 + 60 + 2, 20 + 10 + 5 + 2);  // lands on the disabled window: its parent gets it
    pump();
    const auto downs = got(inner, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(param_x(downs[0].lparam), 5);
    EXPECT_EQ(param_y(downs[0].lparam), 6);
    EXPECT_TRUE(downs[0].wparam & MK_LBUTTON);
    EXPECT_EQ(got(inner, WM_LBUTTONUP).size(), 1u);
    // The ancestors get no copy of a click that a child received.
    EXPECT_TRUE(got(top, WM_LBUTTONDOWN).empty());
    ASSERT_EQ(got(child, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(param_x(got(child, WM_LBUTTONDOWN)[0].lparam), 62);
    EXPECT_TRUE(got(disabled, WM_LBUTTONDOWN).empty());
}

// Window b covers the point (20, 30) and would get the far move by position. With the capture it
// goes to a, whose origin is (100, 100), so the position there is (-80, -70). Coordinates must
// therefore be read from lparam as signed values.
TEST_F(window_test, the_capture_window_gets_moves_outside_it_in_client_coordinates) {
    const hwnd top = make(0, 0, 300, 200, 0, 1, false);
    const hwnd a = make(100, 100, 50, 50, top, 2);
    const hwnd b = make(10, 10, 50, 50, top, 3);
    // The press is queued with the release and a move far away: the capture taken while
    // the press is handled decides where the later input goes.
    inject_mouse_move(110, 110);
    inject_mouse_button(0, true);
    inject_mouse_move(20, 30);
    inject_mouse_button(0, false);
    message m;
    // The filter skips the first move, which stays queued and is delivered by the later pump. That
    // is why two moves are expected below.
    ASSERT_TRUE(peek_message(m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(m.window, a);
    set_capture(a);
    pump();
    const auto moves = got(a, WM_MOUSEMOVE);  // the move before the press, then the far one
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(param_x(moves[0].lparam), 10);
    EXPECT_EQ(param_x(moves[1].lparam), -80);
    EXPECT_EQ(param_y(moves[1].lparam), -70);
    EXPECT_EQ(got(a, WM_LBUTTONUP).size(), 1u);
    EXPECT_TRUE(got(b, WM_MOUSEMOVE).empty());
    // Once the capture is given up, routing goes by position again, and a move over b reaches b.
    release_capture();
    inject_mouse_move(21, 31);
    pump();
    EXPECT_EQ(got(b, WM_MOUSEMOVE).size(), 1u);
}

// One row describes the second of two presses. When other_window is set, second_x isn't used, as
// the press then goes to a fixed point on the neighbour.
struct double_click_case {
    const char* name;
    int second_x;        // offset of the second press from the first
    uint32_t delay_ms;   // between the two presses
    bool other_window;   // the second press lands on a neighbour
    bool plain_class;    // class without double clicks
    bool expect_double;
};

class double_click_test : public window_test, public ::testing::WithParamInterface<double_click_case> {};

TEST_P(double_click_test, double_clicks_need_one_window_500_ms_and_4_pixels) {
    const auto& c = GetParam();
    const hwnd top = make(0, 0, 300, 200, 0, 1, false);
    const char* cls = c.plain_class ? PLAIN_CLASS : CLASS;
    // This window spans x from 10 to 109 and its neighbour starts at 110. The first press at 105
    // leaves room for offsets from -5 to 3 within the same window, while 112 is on the other one.
    const hwnd a = make(10, 10, 100, 100, top, 2, true, cls);
    make(110, 10, 100, 100, top, 3, true, cls);
    click(105, 50);
    pump();
    // The delay is made by moving the clock on, not by sleeping, so that 500 and 501 ms can be
    // told apart exactly.
    advance_clock(c.delay_ms);
    click(c.other_window ? 112 : 105 + c.second_x, 50);
    pump();
    std::vector<uint32_t> presses;
    // The log is searched without regard to the window, so that a second press on the neighbour is
    // counted too.
    for (const auto& r : wtest::log())
        if (r.id == WM_LBUTTONDOWN || r.id == WM_LBUTTONDBLCLK) presses.push_back(r.id);
    ASSERT_EQ(presses.size(), 2u) << c.name;
    EXPECT_EQ(presses[0], WM_LBUTTONDOWN) << c.name;
    EXPECT_EQ(presses[1], c.expect_double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) << c.name;
    (void)a;
}

// Both limits are inclusive: 500 ms and 4 pixels still make a double click, 501 ms and 5 pixels
// don't. A class without double clicks gets two plain presses however quick they are.
INSTANTIATE_TEST_SUITE_P(cases, double_click_test,
                         ::testing::Values(double_click_case{"quick and close", 3, 200, false, false, true},
                                           double_click_case{"at 500 ms", 0, 500, false, false, true},
                                           double_click_case{"too slow", 0, 501, false, false, false},
                                           double_click_case{"4 pixels away", -4, 100, false, false, true},
                                           double_click_case{"5 pixels away", -5, 100, false, false, false},
                                           double_click_case{"other window", 0, 100, true, false, false},
                                           double_click_case{"class without", 0, 100, false, true, false}));

// A double click uses up both of its presses. The three arrive as press, double click, press, and
// the third isn't paired with the second although it comes just 50 ms later.
TEST_F(window_test, a_third_quick_press_starts_over) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    for (int i = 0; i < 3; ++i) {
        click(50, 50);
        advance_clock(50);
    }
    pump();
    EXPECT_EQ(got(w, WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(got(w, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(window_test, the_mouse_hook_may_swallow_a_message) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    // Being static, the counter can be used by the lambda without a capture. It also outlives the
    // test body, hence the reset on the next line.
    static int hooked = 0;
    hooked = 0;
    set_mouse_hook([](const message& m) {
        ++hooked;
        // Returning true keeps the message from the window; the move and the release pass.
        return m.id == WM_LBUTTONDOWN;
    });
    click(5, 5);
    pump();
    // The click alone accounts for three calls: move, press and release. More are allowed.
    EXPECT_GE(hooked, 3);
    EXPECT_TRUE(got(w, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(got(w, WM_LBUTTONUP).size(), 1u);
}

// The press at (60, 55) lies in the caption, which covers y from 50 to 59. The last move before
// the release is at (100, 95), which is 40 further each way, so the window goes from (50, 50) to
// (90, 90) and keeps its size of 100 by 80. The whole drag is queued beforehand and has to work
// from ordinary messages, one after the other.
TEST_F(window_test, a_caption_drag_moves_the_window_without_a_nested_loop) {
    const hwnd w = make(50, 50, 100, 80, 0, 1, false);
    of(w).caption_height = 10;
    inject_mouse_move(60, 55);
    inject_mouse_button(0, true);
    inject_mouse_move(90, 75);
    inject_mouse_move(100, 95);
    inject_mouse_button(0, false);
    inject_mouse_move(10, 10);  // after the release the window stays where it went
    const auto taken = pump();
    EXPECT_EQ(get_window_rect(w), (rect{90, 90, 190, 170}));
    EXPECT_FALSE(got(w, WM_NCLBUTTONDOWN).empty());
    // A press on the frame arrives as the non-client message in place of the client one, not in
    // addition to it.
    EXPECT_TRUE(got(w, WM_LBUTTONDOWN).empty());
    EXPECT_FALSE(got(w, WM_WINDOWPOSCHANGING).empty());
}

// The window ends at (150, 130), so (148, 128) is 2 pixels inside both edges and within the
// 4-pixel border: the corner. Dragging by (20, 10) moves the right and bottom edges to 170 and
// 140, while the top left stays.
TEST_F(window_test, a_border_drag_sizes_the_window) {
    const hwnd w = make(50, 50, 100, 80, 0, 1, false);
    of(w).sizing_border = 4;
    inject_mouse_move(148, 128);  // bottom-right corner
    inject_mouse_button(0, true);
    inject_mouse_move(168, 138);
    inject_mouse_button(0, false);
    pump();
    EXPECT_EQ(get_window_rect(w), (rect{50, 50, 170, 140}));
    const auto sizes = got(w, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // WM_SIZE carries the client width in the low half of lparam. It is 170 - 50 = 120 here, the
    // full window width, so this border takes nothing from the client area.
    EXPECT_EQ(param_x(sizes.back().lparam), 120);
}

TEST_F(window_test, a_frame_that_answers_nowhere_gets_no_mouse_message) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    of(w).hit = HT_NOWHERE;
    click(10, 10);
    pump();
    EXPECT_TRUE(got(w, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(got(w, WM_NCLBUTTONDOWN).empty());
    // Shows that the window was asked and that its answer stopped the click, so the two empty
    // results above don't come from a click that missed it.
    EXPECT_FALSE(got(w, WM_NCHITTEST).empty());
}

}  // namespace
