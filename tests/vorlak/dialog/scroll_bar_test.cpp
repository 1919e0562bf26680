/** @file scroll_bar_test.cpp The scroll bar scripted through the headless window system: ranges, geometry, arrows with their timed repeat, trough pages, drags and keys, short bars. */
#include <gtest/gtest.h>

#include <functional>

#include "dialog_fixture.h"
#include "vorlak/dialog/scroll_bar.h"

using namespace dlg;
using vorlak::scroll_bar;

namespace {

/// A 400 x 300 panel at (100, 100) and a bar of id 7 in it at (10, 10).
class bar_test : public dialog_test {
public:
    // The panel has to exist before make() can create a bar in it. Its own creation messages are
    // handled here, ahead of the bar's.
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(parent.create_at(100, 100, 400, 300, nullptr, 0, nullptr), vorlak::OK);
        parent.show();
        pump();
    }
    // The bar is a child of the panel, so it goes first.
    void TearDown() override {
        bar.destroy();
        parent.destroy();
        dialog_test::TearDown();
    }
    // Clearing the log after the pump keeps creation messages out of the expected reports. A
    // failed ASSERT_EQ leaves only this helper, not the test that called it.
    void make(int32_t w, int32_t h) {
        ASSERT_EQ(bar.create(10, 10, w, h, &parent, 7), vorlak::OK);
        pump();
        log.clear();
    }
    // Takes a point in the bar's own coordinates, while the injected mouse works in screen
    // coordinates.
    void point(int32_t x, int32_t y) {
        const plat::point p = on_screen(bar, x, y);
        plat::inject_mouse_move(p.x, p.y);
    }
    // Being static, it can be called from the table's lambdas, which capture nothing.
    static void button(bool down) { plat::inject_mouse_button(0, down); }

    // The panel is the bar's parent and records the bar's reports in the log: "scroll:7,20" is a
    // move of bar 7 to 20, "end:7,20" the close of that action.
    panel parent{&log};
    scroll_bar bar;
};

// Each row gets a new bar, acts on it, and is judged by the whole log and the final position, so
// an extra report fails as surely as a missing one.
TEST_F(bar_test, edge_cases_of_range_position_geometry_drag_and_keys) {
    struct step_case {
        const char* name;
        int32_t w, h;
        // Receives the fixture as an argument because the rows are written without captures.
        std::function<void(bar_test&)> act;
        log_t expected;
        int32_t position;
    };
    const step_case cases[] = {
        {"a 200 x 16 bar is horizontal, 16 thick, range 0-168", 200, 16,
         [](bar_test& t) {
             // The default range is the length less the two arrows: 200 - 2 * 16 = 168.
             EXPECT_TRUE(t.bar.is_horizontal());
             EXPECT_EQ(t.bar.thickness(), 16);
             EXPECT_EQ(t.bar.minimum(), 0);
             EXPECT_EQ(t.bar.maximum(), 168);
         },
         {}, 0},
        {"a reversed range reads its first value with the thumb at the start", 200, 16,
         [](bar_test& t) {
             t.bar.set_range(10, 0);
             EXPECT_TRUE(t.bar.reversed());
             // The left arrow takes 16 pixels and one pixel of gap follows, so the thumb starts at
             // 17.
             EXPECT_EQ(t.bar.thumb_rect().left, 17);
         },
         {}, 10},
        {"dragging a reversed bar's thumb to the far end reports 0", 200, 16,
         [](bar_test& t) {
             t.bar.set_range(10, 0);
             // The thumb starts at 17, so 25 takes hold of it; 199 is the last pixel of the bar.
             t.point(25, 8);
             button(true);
             t.point(199, 8);
             button(false);
         },
         {"scroll:7,0", "end:7,0"}, 0},
        {"a position past the range is clamped without a report", 200, 16,
         [](bar_test& t) {
             t.bar.set_range(0, 100);
             t.bar.set_position(150);
             // The sum is 168, one thickness before the right arrow, which begins at 184.
             EXPECT_EQ(t.bar.thumb_rect().left, 200 - 16 - 16 - 1 + 1) << "the thumb stands at the far end";
         },
         {}, 100},
        {"a drag reports every change; outside the bar the thumb stays; a release outside ends nothing", 200, 16,
         [](bar_test& t) {
             // Moves are pumped one by one: the queue keeps only the last of several.
             t.point(25, 8);
             button(true);
             t.point(100, 8);
             pump();
             // Both 40 and -30 lie outside the 16 pixel height, so the value stays at the 84
             // reached at x = 100 instead of following x to 150. The release also happens out
             // there, hence no "end" in the log.
             t.point(150, 40);
             pump();
             t.point(150, -30);
             pump();
             button(false);
         },
         {"scroll:7,84"}, 84},
        {"a press in the trough after the thumb moves one page", 200, 16,
         [](bar_test& t) {
             t.bar.set_page_step(20);
             // The point 120 is in the trough, well past the thumb at 17, so the press pages from
             // 0 to 20 and the release adds the "end".
             t.point(120, 8);
             button(true);
             button(false);
         },
         {"scroll:7,20", "end:7,20"}, 20},
        {"End and Home move a horizontal bar; Page Down is not its key", 200, 16,
         [](bar_test& t) {
             // A return of 0 means the key was not taken, 1 that it was. A key reports "end"
             // alone, without a "scroll" before it.
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_NEXT)), 0);
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_END)), 1);
             EXPECT_EQ(vorlak::scroll_key_flag(), 1);
         },
         {"end:7,168"}, 168},
        {"Page Down moves a vertical bar by its step; End is not its key", 16, 200,
         [](bar_test& t) {
             t.bar.set_page_step(30);
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_END)), 0);
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_NEXT)), 1);
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_PRIOR)), 1);
             // The bar already stands at 0, yet the key is still taken and reported, which gives
             // the second "end:7,0".
             EXPECT_EQ(t.bar.on_char(0, int32_t(plat::VK_PRIOR)), 1);
         },
         {"end:7,30", "end:7,0", "end:7,0"}, 0},
        {"an outline shifts the thumb inwards by one pixel", 200, 16,
         [](bar_test& t) {
             t.bar.set_outline(0);
             const vorlak::rect r = t.bar.thumb_rect();
             EXPECT_EQ(r.top, 1);
             // One pixel of outline, an arrow reduced from 16 to 14, and one pixel of gap.
             EXPECT_EQ(r.left, 1 + 14 + 1);
             EXPECT_EQ(r.right - r.left, 14);
         },
         {}, 0},
        {"a bar too short for its thumb drags to the minimum and keeps the thumb in place", 16, 40,
         [](bar_test& t) {
             // The two arrows leave 40 - 32 = 8 pixels, less than the thumb needs, so a drag has
             // no room to turn into a position.
             t.bar.set_range(0, 50);
             t.point(8, 20);
             button(true);
             t.point(8, 30);
             button(false);
             EXPECT_EQ(t.bar.thumb_rect().top, 17);
         },
         {"end:7,0"}, 0},
        {"a bar shorter than its two arrows starts with an empty range, never an inverted one", 16, 24,
         [](bar_test& t) {
             EXPECT_EQ(t.bar.minimum(), 0);
             // The usual sum would give 24 - 32 = -8 as the maximum; it has to stop at 0.
             EXPECT_EQ(t.bar.maximum(), 0);
             // Neither a set position, a press on the thumb nor a drag may clamp into a range
             // that ends below its start.
             t.bar.set_position(5);
             t.point(8, 12);
             button(true);
             t.point(8, 20);
             button(false);
         },
         {"end:7,0"}, 0},
        {"a horizontal bar shorter than its two arrows keeps an empty range under the keys", 20, 16,
         [](bar_test& t) {
             // Here 20 - 32 would be -12. End goes to the maximum, so a negative one would show up
             // in the report.
             EXPECT_EQ(t.bar.maximum(), 0);
             EXPECT_EQ(t.bar.on_char(0, 0x23), 1) << "End";
         },
         {"end:7,0"}, 0},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.w, c.h);
        c.act(*this);
        // Injected mouse input waits in the queue until the loop runs, so the log and position are
        // complete only after this.
        pump();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(bar.position(), c.position);
        bar.destroy();
        pump();
        log.clear();
    }
}

// The manual clock separates time from loop passes: pump(50) turns the loop many times, and only
// advance_clock lets a repeat fall due.
TEST_F(bar_test, a_held_arrow_steps_once_then_after_the_delay_at_a_fixed_rate) {
    make(200, 16);
    point(191, 8);  // the right arrow
    button(true);
    pump(50);
    EXPECT_EQ(log, (log_t{"scroll:7,1"})) << "one step at once, however often the loop turns";
    // Stopping at 249 ms and then adding 1 checks the delay to the millisecond; 49 and 1 do the
    // same for the 50 ms rate.
    plat::advance_clock(249);
    pump(50);
    EXPECT_EQ(bar.position(), 1) << "nothing within the delay";
    plat::advance_clock(1);
    pump(50);
    EXPECT_EQ(bar.position(), 2) << "the first repeat at 250 ms";
    plat::advance_clock(49);
    pump(50);
    EXPECT_EQ(bar.position(), 2) << "repeats come once per 50 ms, not once per pass";
    plat::advance_clock(1);
    pump(50);
    EXPECT_EQ(bar.position(), 3);
    // At one step per 50 ms, 5000 ms would hold 100 repeats. The position moves only from 3 to 4.
    plat::advance_clock(5000);
    pump(50);
    EXPECT_EQ(bar.position(), 4) << "a late pass takes one step, not a burst";
    button(false);
    pump();
    EXPECT_EQ(log, (log_t{"scroll:7,1", "scroll:7,2", "scroll:7,3", "scroll:7,4", "end:7,4"}));
    EXPECT_EQ(vorlak::scroll_key_flag(), 0);
}

TEST_F(bar_test, a_held_press_in_the_trough_pages_after_twice_the_delay) {
    make(200, 16);
    bar.set_page_step(10);
    // 170 lies before the right arrow at 184 and stays beyond the thumb for all three pages, so
    // the pointer is in the trough throughout.
    point(190 - 20, 8);
    button(true);
    pump(50);
    EXPECT_EQ(bar.position(), 10);
    // Twice the arrow's 250 ms is 500 ms, approached here as 499 and 1. Later pages follow at the
    // same 50 ms as the arrow's steps.
    plat::advance_clock(499);
    pump(50);
    EXPECT_EQ(bar.position(), 10);
    plat::advance_clock(1);
    pump(50);
    EXPECT_EQ(bar.position(), 20);
    plat::advance_clock(50);
    pump(50);
    EXPECT_EQ(bar.position(), 30);
    button(false);
    pump();
    EXPECT_EQ(log.back(), "end:7,30");
}

TEST_F(bar_test, creation_refuses_missing_arguments) {
    EXPECT_EQ(bar.create(0, 0, 200, 16, nullptr, 1), vorlak::INVALID_PARAM);
    EXPECT_EQ(bar.create(0, 0, 0, 16, &parent, 1), vorlak::INVALID_PARAM);
    EXPECT_EQ(bar.create_vertical(0, 0, 0, &parent, 1), vorlak::INVALID_PARAM);
    // A parent that exists as an object but has no window gives a different code from a null
    // parent.
    vorlak::drawn_window never_made;
    EXPECT_EQ(bar.create(0, 0, 200, 16, &never_made, 1), vorlak::NOT_INITED);
    // A refused creation must leave the bar without a window.
    EXPECT_EQ(bar.hwnd(), 0u);
}

}  // namespace
