/** @file window_parts_test.cpp Windows made after the controls are installed: title buttons that close, maximise and restore, own scroll bars that scroll the client, and the reference pictures of a framed window and a list box. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "plat/screen.h"
#include "screen_colours.h"
#include "support/golden.h"
#include "vorlak/dialog/image_button.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/window/window.h"

using namespace dlg;

namespace {

/// A drawn window that logs its close box and draws stripes moved up by its scroll offset.
class scroller : public vorlak::drawn_window {
public:
    explicit scroller(log_t* log) : log_(log) {}
    // Only logs: the window stays open after the click, and the test destroys it itself.
    void on_close_box() override { log_->push_back("close_box"); }
    // Takes over the position and draws at once, so a test can read the moved pixels right after
    // its input.
    void on_scroll(int32_t id, int32_t position) override {
        log_->push_back("scroll:" + std::to_string(id) + "," + std::to_string(position));
        offset = position;
        redraw();
        flush();
    }
    // Does the same under its own prefix, which lets a test tell the end of a scroll from its
    // steps.
    void on_scroll_end(int32_t id, int32_t position) override {
        log_->push_back("end:" + std::to_string(id) + "," + std::to_string(position));
        offset = position;
        redraw();
        flush();
    }
    /// Row r of the content shows colour 100 + (r + offset) % 50.
    void draw() override {
        // The colours run from 100 to 149 and repeat every 50 rows, so a pixel tells the offset:
        // with offset 11, row 0 has colour 111.
        for (int32_t y = 0; y < surface_height(); ++y) fill_rect_xywh(0, y, surface_width(), 1, 100 + (y + offset) % 50);
    }
    int32_t offset = 0;

private:
    // Borrowed from the fixture and written to by the handlers, so it must outlive the window.
    log_t* log_;
};

class parts_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        set_fixed_screen_colours();
        vorlak::set_default_title_font(&font);
    }
    // The default title font is shared by all windows and points at the fixture's font, so it is
    // cleared before the fixture goes away.
    void TearDown() override {
        vorlak::set_default_title_font(nullptr);
        dialog_test::TearDown();
    }
    /// Clicks the middle of a window with the pointer.
    void click_on(const vorlak::window& w) {
        const plat::point p = plat::client_to_screen(w.hwnd(), {w.client_width() / 2, w.client_height() / 2});
        click_at(p.x, p.y);
        pump();
    }
};

// One button does both jobs: the first click takes the width from 300 to that of the screen, the
// second back to 300, and its picture changes each time to the action the next click will take.
TEST_F(parts_test, title_buttons_close_maximise_and_restore_a_framed_window) {
    scroller w(&log);
    ASSERT_EQ(w.create(40, 40, 300, 200, "Orders",
                       vorlak::WINDOW_CLOSE_BOX | vorlak::WINDOW_MAXIMIZE_BOX | vorlak::WINDOW_MINIMIZE_BOX, nullptr),
              vorlak::OK);
    w.show();
    pump();
    ASSERT_NE(w.close_button(), nullptr);
    ASSERT_NE(w.maximize_button(), nullptr);
    ASSERT_NE(w.minimize_button(), nullptr);
    auto* maximise = dynamic_cast<vorlak::image_button*>(w.maximize_button());
    ASSERT_NE(maximise, nullptr);
    EXPECT_EQ(maximise->image(), &vorlak::library_glyphs().maximise);

    click_on(*w.maximize_button());
    EXPECT_TRUE(plat::is_zoomed(w.frame_hwnd()));
    EXPECT_EQ(maximise->image(), &vorlak::library_glyphs().restore) << "a maximised window offers to restore";
    EXPECT_EQ(w.width(), plat::screen_width());
    click_on(*w.maximize_button());
    EXPECT_FALSE(plat::is_zoomed(w.frame_hwnd()));
    EXPECT_EQ(w.width(), 300);
    EXPECT_EQ(maximise->image(), &vorlak::library_glyphs().maximise);

    click_on(*w.close_button());
    // Comparing the whole log also rules out a second entry.
    EXPECT_EQ(log, (log_t{"close_box"})) << "the close box, and no command of id 2 to the window";
    w.destroy();
}

// An arrow click moves by 1, from 0 to 1, and Page Down by the step of 10, from 1 to 11. The
// position is then checked in the log, in the window's own pixels and on the screen.
TEST_F(parts_test, a_window_with_an_own_vertical_bar_scrolls_its_client) {
    scroller w(&log);
    ASSERT_EQ(w.create(100, 100, 200, 150, nullptr, vorlak::WINDOW_VSCROLL, nullptr), vorlak::OK);
    w.show();
    vorlak::set_key_window(&w);
    pump();
    auto* bar = dynamic_cast<vorlak::scroll_bar*>(w.vscroll_bar());
    ASSERT_NE(bar, nullptr) << "the window has its own bar";
    EXPECT_EQ(bar->id(), vorlak::VSCROLL_ID);
    EXPECT_EQ(w.client_width() + vorlak::scroll_bar_size(), 200);
    w.set_vscroll_range(0, 100);
    w.set_vscroll_step(10);
    const uint8_t top_before = plat::screen_pixels()[size_t(w.client_rect()->top + 100) * 800 + 110];

    click_on(bar->arrow(2));
    // A single click reports the new position twice, first as a scroll and then as its end, both
    // with the bar's id -1.
    EXPECT_EQ(log, (log_t{"scroll:-1,1", "end:-1,1"}));
    EXPECT_EQ(w.vscroll_pos(), 1);
    key(plat::VK_NEXT);
    pump();
    EXPECT_EQ(log.back(), "end:-1,11") << "Page Down of the window reaches its bar";
    EXPECT_EQ(w.get_pixel(5, 0), 100 + 11) << "the client shows its content moved by the position";
    const plat::point origin = plat::client_to_screen(w.hwnd(), {5, 0});
    // The screen is one byte per pixel in rows of 800, so a pixel lies at y * 800 + x.
    EXPECT_EQ(plat::screen_pixels()[size_t(origin.y) * 800 + size_t(origin.x)], 100 + 11);
    (void)top_before;
    w.destroy();
}

TEST_F(parts_test, without_the_controls_installed_windows_get_no_such_parts) {
    vorlak::uninstall_window_parts();
    scroller w(&log);
    ASSERT_EQ(w.create(40, 40, 300, 200, "Bare", vorlak::WINDOW_CLOSE_BOX | vorlak::WINDOW_VSCROLL, nullptr),
              vorlak::OK);
    EXPECT_EQ(w.close_button(), nullptr);
    EXPECT_EQ(w.vscroll_bar(), nullptr);
    w.destroy();
    // Puts back the setting this test switched off, as it applies to windows in general and not
    // just to this one.
    vorlak::install_window_parts();
}

TEST_F(parts_test, a_framed_window_with_its_title_buttons_matches_its_reference) {
    scroller w(&log);
    ASSERT_EQ(w.create(20, 20, 300, 200, "Marrowdale",
                       vorlak::WINDOW_CLOSE_BOX | vorlak::WINDOW_MAXIMIZE_BOX | vorlak::WINDOW_MINIMIZE_BOX, nullptr),
              vorlak::OK);
    w.show();
    pump();
    // Points at screen pixel (20, 20), byte 20 * 800 + 20 = 16020, the window's top left corner.
    // The comparison covers 300 x 200 pixels and steps 800 bytes from row to row.
    const uint8_t* at = plat::screen_pixels() + size_t(20) * 800 + 20;
    EXPECT_TRUE(golden::matches("dialog_framed_title_buttons", at, 300, 200, 800));
    w.destroy();
}

// Twelve entries on ten visible lines, so the list needs its vertical bar.
TEST_F(parts_test, a_list_box_with_its_vertical_bar_matches_its_reference) {
    panel p(&log);
    ASSERT_EQ(p.create_at(20, 20, 400, 300, nullptr, 0, nullptr), vorlak::OK);
    p.show();
    vorlak::listbox_item box;
    box.set_auto_size(1);
    box.set_listbox_lines(10);
    box.set_width(240);
    const char* names[] = {"1st Brigade|1200", "2nd Brigade|950", "Artillery|24", "Cavalry|600",
                           "Reserve|800",      "Supply train",    "Headquarters", "Pickets|120",
                           "3rd Brigade|1100", "Engineers|80",    "Signals|40",   "Provost|60"};
    int32_t v = 0;
    for (const char* n : names) box.add_item(n, v++);
    ASSERT_EQ(box.create(&p, 20, 20, 0), vorlak::OK);
    box.select_index(3);
    // The focus is set before the redraw, so the picture shows the list as the focused item.
    p.set_focus_child(&box);
    box.redraw();
    pump();
    const uint8_t* at = plat::screen_pixels() + size_t(20) * 800 + 20;
    EXPECT_TRUE(golden::matches("dialog_listbox_vertical_bar", at, 400, 300, 800));
    // The list goes before the panel it was created in.
    box.reset();
    p.destroy();
}

}  // namespace
