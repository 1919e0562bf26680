/** @file control_draw_test.cpp Button faces (outline, focus frame, bevel rings, pressed look), text button sizes, creation and destroy. */
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/control_defaults.h"

using namespace ctl;
using vorlak::button;
using vorlak::control;

namespace {

// Reads single pixels of a small button to check how its face is built from the outside in:
// outline, focus frame, bevel rings, then the plain face. Further tests cover the step from
// surface to screen, text button heights, what destroy resets, controls in the parent's frame and
// the library's default fonts. The pixel tests call make, change colours or widths, have the
// button drawn, and then compare ring, which samples the four sides, with sides, which gives the
// colours expected there.
class button_face : public control_test {
protected:
    // The button goes before its parent, and the base class comes last because it pumps the
    // messages that both leave behind.
    void TearDown() override {
        b.destroy();
        parent.destroy();
        control_test::TearDown();
    }
    void make(uint32_t parent_style) {
        ASSERT_EQ(parent.create_at(100, 100, 300, 200, nullptr, parent_style, nullptr), vorlak::OK);
        parent.show();
        ASSERT_EQ(b.create(nullptr, 3, 10, 10, 40, 20, &parent, 0), vorlak::OK);
        pump();
    }
    /// Colour of ring i from the outside, sampled at the middle of each of its four sides.
    std::vector<int32_t> ring(int32_t i) const {
        // The order is top, left, bottom, right, for a button of 40 x 20. Ring 1 is read at (20,
        // 1), (1, 10), (20, 18) and (38, 10).
        return {b.get_pixel(20, i), b.get_pixel(i, 10), b.get_pixel(20, 19 - i), b.get_pixel(39 - i, 10)};
    }
    // Repeats each colour to match the order in ring: top and left share one, bottom and right the
    // other.
    static std::vector<int32_t> sides(int32_t top_left, int32_t bottom_right) {
        return {top_left, top_left, bottom_right, bottom_right};
    }

    panel parent{&log};
    button b;
};

TEST_F(button_face, focused_button_has_outline_focus_frame_and_the_remaining_ring) {
    make(0);
    ASSERT_TRUE(b.has_focus());
    b.redraw();
    EXPECT_EQ(ring(0), sides(0, 0)) << "outline";
    // The bevel is two rings wide by default, and the focus frame takes the place of the outer
    // one.
    EXPECT_EQ(ring(1), sides(0, 0)) << "focus frame";
    EXPECT_EQ(ring(2), sides(7, 248)) << "the one bevel ring left";
    EXPECT_EQ(b.get_pixel(20, 10), 247) << "face";
}

TEST_F(button_face, parent_without_child_focus_shows_no_focus_frame) {
    make(vorlak::WINDOW_NO_CHILD_FOCUS);
    b.redraw();
    EXPECT_EQ(ring(0), sides(0, 0));
    EXPECT_EQ(ring(1), sides(7, 248));
    EXPECT_EQ(ring(2), sides(7, 248));
    // The outline is ring 0 and the bevel rings 1 and 2, so the face begins at ring 3.
    EXPECT_EQ(ring(3), sides(247, 247));
}

TEST_F(button_face, no_outline_means_no_focus_frame_and_every_ring) {
    make(0);
    // With -1 the bevel starts at ring 0. The button gets no focus frame either, although its
    // parent allows one.
    EXPECT_EQ(b.set_outline_color(-1), 0) << "the setter returns the old value";
    // Three rings now fill 0 to 2, and the old width of 2 is returned.
    EXPECT_EQ(b.set_bevel_width(3), 2);
    b.redraw();
    EXPECT_EQ(ring(0), sides(7, 248));
    EXPECT_EQ(ring(1), sides(7, 248));
    EXPECT_EQ(ring(2), sides(7, 248));
    EXPECT_EQ(ring(3), sides(247, 247));
}

TEST_F(button_face, pressed_button_swaps_the_bevel_colours) {
    make(vorlak::WINDOW_NO_CHILD_FOCUS);
    b.set_face_color(100);
    // No redraw follows, so the key press itself must draw the swapped bevel and the new face
    // colour.
    ASSERT_EQ(b.on_key_down(vorlak::CONTROL_PRESS_KEY), 1);
    EXPECT_EQ(ring(1), sides(248, 7));
    EXPECT_EQ(ring(2), sides(248, 7));
    EXPECT_EQ(b.get_pixel(20, 10), 100);
}

TEST_F(button_face, drawing_changes_only_the_surface_until_flushed) {
    make(vorlak::WINDOW_NO_CHILD_FOCUS);
    const uint8_t* screen = plat::screen_pixels();
    const int sw = plat::screen_width();
    // The screen holds one byte per pixel, row after row.
    auto at = [&](int x, int y) { return int(screen[y * sw + x]); };
    // Control at panel (10, 10), panel at (100, 100): its face centre is screen (130, 120).
    ASSERT_EQ(at(130, 120), 247);
    b.set_face_color(120);
    // Paints the button's own surface, so the screen keeps 247 until flush copies the new face to
    // it.
    b.redraw();
    EXPECT_EQ(at(130, 120), 247);
    b.flush();
    EXPECT_EQ(at(130, 120), 120);
}

TEST_F(button_face, text_button_height_follows_the_font) {
    ASSERT_EQ(parent.create_at(100, 100, 300, 200, nullptr, 0, nullptr), vorlak::OK);
    // The heights fit seven quarters of the font size, rounded down: 10 gives 17.5 and so 17, and
    // 7 gives 12.25 and so 12.
    const struct {
        int32_t size, height;
    } cases[] = {{16, 28}, {10, 17}, {7, 12}, {24, 42}};
    for (const auto& c : cases) {
        vorlak::font f;
        ASSERT_EQ(f.create("Arial", c.size, 0), vorlak::OK);
        ASSERT_EQ(f.size(), c.size);
        ASSERT_EQ(b.create_text_button(&f, "OK", 1, 0, 0, 80, &parent, 0), vorlak::OK);
        EXPECT_EQ(b.client_height(), c.height) << c.size;
        EXPECT_EQ(b.surface_height(), c.height);
        EXPECT_EQ(b.text().fonts[0], &f);
        // The button holds a pointer to the font, so it is destroyed before `f` goes out of scope
        // at the end of the pass.
        b.destroy();
    }
    EXPECT_EQ(b.create_text_button(nullptr, "OK", 1, 0, 0, 80, &parent, 0), vorlak::INVALID_PARAM);
    EXPECT_EQ(b.hwnd(), 0u);
}

TEST_F(button_face, create_needs_a_parent_and_destroy_restores_the_constants) {
    EXPECT_EQ(b.create("x", 1, 0, 0, 10, 10, nullptr, 0), vorlak::INVALID_PARAM);
    make(0);
    EXPECT_EQ(b.id(), 3);
    // The colours and widths set here all differ from the defaults checked below, so a value that
    // destroy fails to reset shows up.
    b.set_face_color(1);
    b.set_light_color(2);
    b.set_dark_color(3);
    b.set_alt_color(4);
    b.set_bevel_width(5);
    b.set_outline_color(6);
    b.set_notify_parent(0);
    ASSERT_EQ(b.set_text("caption"), vorlak::OK);
    EXPECT_STREQ(b.caption(), "caption");
    b.destroy();
    EXPECT_EQ(b.hwnd(), 0u);
    EXPECT_FALSE(b.has_pixels());
    EXPECT_EQ(b.caption(), nullptr);
    EXPECT_EQ(b.id(), 0);
    EXPECT_EQ(b.face_color(), 247);
    EXPECT_EQ(b.light_color(), 7);
    EXPECT_EQ(b.dark_color(), 248);
    EXPECT_EQ(b.alt_color(), 0);
    EXPECT_EQ(b.bevel_width(), 2);
    EXPECT_EQ(b.outline_color(), 0);
    EXPECT_EQ(b.silent(), 0);
    EXPECT_EQ(b.min_press_ms(), 125u);
    // The caption given to create survives the creation itself.
    ASSERT_EQ(b.create("again", 9, 0, 0, 30, 20, &parent, 0), vorlak::OK);
    EXPECT_STREQ(b.caption(), "again");
}

TEST_F(button_face, controls_in_the_parent_frame_stay_out_of_the_focus_order) {
    ASSERT_EQ(parent.create_at(100, 100, 300, 200, "Framed", 0, nullptr), vorlak::OK);
    // The last argument, 1, puts the control in the frame, so its platform parent is the frame
    // window and not the client window.
    ASSERT_EQ(b.create("in frame", 4, 2, 2, 20, 16, &parent, 1), vorlak::OK);
    EXPECT_TRUE(b.style() & vorlak::WINDOW_IN_PARENT_FRAME);
    EXPECT_EQ(parent.focus_list().count(), 0);
    EXPECT_TRUE(plat::is_child_of(parent.frame_hwnd(), b.hwnd()));
    EXPECT_FALSE(plat::is_child_of(parent.hwnd(), b.hwnd()));
}

TEST_F(button_face, library_defaults_reach_new_controls_only) {
    vorlak::font made, never_made;
    ASSERT_EQ(made.create("Arial", 12, 0), vorlak::OK);
    // The clear marker is refused for the first font, while the call further down accepts it for
    // the second.
    EXPECT_EQ(vorlak::set_control_fonts(vorlak::CLEAR_FONT, nullptr, nullptr), vorlak::INVALID_PARAM);
    ASSERT_EQ(vorlak::set_control_fonts(&made, &made, &never_made), vorlak::OK);
    EXPECT_EQ(vorlak::control_defaults().fonts[0], &made);
    EXPECT_EQ(vorlak::control_defaults().fonts[1], &made);
    EXPECT_EQ(vorlak::control_defaults().fonts[2], nullptr) << "a font without a platform font is not taken";
    // Gives colour, shadow colour and the two shadow offsets of style 1, and must come before
    // make, since a control takes the defaults when it is created.
    vorlak::set_control_brace_style(249, 0, 2, 3);
    make(0);
    EXPECT_EQ(b.text().fonts[0], &made);
    EXPECT_EQ(b.text().fonts[1], &made);
    EXPECT_EQ(b.text().colours[1], 249);
    EXPECT_EQ(b.text().shadow_colours[1], 0);
    EXPECT_EQ(b.text().shadow_dx[1], 2);
    EXPECT_EQ(b.text().shadow_dy[1], 3);
    EXPECT_EQ(b.text().shadow_dx[0], 1) << "style 0 keeps the library's offsets";

    ASSERT_EQ(vorlak::set_control_fonts(nullptr, vorlak::CLEAR_FONT, nullptr), vorlak::OK);
    EXPECT_EQ(vorlak::control_defaults().fonts[0], &made) << "null keeps a slot";
    EXPECT_EQ(vorlak::control_defaults().fonts[1], nullptr);
    EXPECT_EQ(b.text().fonts[1], &made) << "an existing control keeps what it was given";
    // The defaults are shared by the whole program, so they are put back here for the tests that
    // follow.
    vorlak::set_control_brace_style(-1, -1, 1, 1);
    // Both fonts are local to this test, and the defaults must not keep pointers to them after it
    // returns.
    vorlak::forget_control_fonts();
    EXPECT_EQ(vorlak::control_defaults().fonts[0], nullptr);
}

}  // namespace
