/** @file image_button_test.cpp The image button's rings by outline, focus and press, its image placement and its creation rules. */
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "vorlak/dialog/image_button.h"
#include "vorlak/graphics/sprite.h"

using namespace dlg;
using vorlak::image_button;

namespace {

// Checks the image button by reading single pixels of what it drew. The colours differ from one
// another, so a pixel tells whether outline, bevel, face or image was painted last at that spot. A
// button is drawn as rings from the edge inwards, then face, then the centred image; focus changes
// the rings, and a press changes both rings and image position. The fixture makes two equal
// buttons so that the focused and the unfocused look can be read without moving the focus.
constexpr int32_t FACE = 247, LIGHT = 7, DARK = 248, OUTLINE = 0, IMAGE = 50;

/// Two 20 x 20 buttons in a panel; the first one joined the focus order first.
class button_test : public dialog_test {
public:
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(parent.create_at(100, 100, 200, 100, nullptr, 0, nullptr), vorlak::OK);
        parent.show();
        // This surface ends with SetUp, while the sprite cut from it is used until the test is
        // over.
        vorlak::surface art;
        ASSERT_EQ(art.create(6, 6), vorlak::OK);
        art.clear(IMAGE);
        ASSERT_EQ(picture.cut(&art, 9, 0, 0, 6, 6, nullptr), vorlak::OK);
        // Creation order matters: the first button made holds the focus, which the ring test
        // asserts before it reads pixels.
        ASSERT_EQ(first.create(&picture, nullptr, 1, 10, 10, 20, 20, &parent, 0), vorlak::OK);
        ASSERT_EQ(second.create(&picture, nullptr, 2, 40, 10, 20, 20, &parent, 0), vorlak::OK);
        for (image_button* b : {&first, &second}) {
            b->set_face_color(FACE);
            b->set_light_color(LIGHT);
            b->set_dark_color(DARK);
            b->set_bevel_width(2);
        }
        // Lets the messages queued by the creation run now, so that they don't arrive in the
        // middle of a test.
        pump();
    }
    void TearDown() override {
        // Children go before their parent window.
        first.destroy();
        second.destroy();
        parent.destroy();
        dialog_test::TearDown();
    }

    panel parent{&log};
    // Declared before the buttons and so destroyed after them; a button keeps the sprite's
    // address, not a sprite of its own.
    vorlak::sprite picture;
    image_button first, second;
};

TEST_F(button_test, rings_by_outline_focus_and_press) {
    struct ring_case {
        const char* name;
        int32_t outline;
        bool focused, pressed;
        int32_t left[4];   ///< colours of rings 0-3 on the left edge
        int32_t right[4];  ///< and on the right edge
    };
    // With an outline there are three rings either way: focus turns the outer bevel ring into a
    // second outline ring. With outline colour -1 the two bevel rings start at the edge and focus
    // shows no ring.
    const ring_case cases[] = {
        {"outline without focus: one outline ring, two bevel rings", OUTLINE, false, false,
         {OUTLINE, LIGHT, LIGHT, FACE}, {OUTLINE, DARK, DARK, FACE}},
        {"outline with focus: two outline rings, one bevel ring", OUTLINE, true, false,
         {OUTLINE, OUTLINE, LIGHT, FACE}, {OUTLINE, OUTLINE, DARK, FACE}},
        {"no outline: the bevel alone, focus or not", -1, true, false, {LIGHT, LIGHT, FACE, FACE},
         {DARK, DARK, FACE, FACE}},
        {"pressed: the bevel colours swap", OUTLINE, false, true, {OUTLINE, DARK, DARK, FACE},
         {OUTLINE, LIGHT, LIGHT, FACE}},
    };
    for (const ring_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chooses the button whose focus state fits the case.
        image_button& b = c.focused ? first : second;
        ASSERT_EQ(b.has_focus(), c.focused);
        // The buttons are reused from case to case, so each case has to set its own outline; the
        // third one leaves -1 behind on the first button.
        b.set_outline_color(c.outline);
        // 32 is the space bar. The matching key-up at the end of the loop releases the button for
        // the next case.
        if (c.pressed) b.on_key_down(32);
        b.redraw();
        for (int32_t k = 0; k < 4; ++k) {
            // Row 3 lies below the top edge's rings 0 to 2, so pixel k of this row belongs to the
            // side's ring k and not to the top edge.
            EXPECT_EQ(b.get_pixel(k, 3), c.left[k]) << "left ring " << k;
            EXPECT_EQ(b.get_pixel(19 - k, 3), c.right[k]) << "right ring " << k;
        }
        if (c.pressed) b.on_key_up(32);
    }
}

TEST_F(button_test, the_image_is_centred_and_pushed_by_the_bevel_width_when_pressed) {
    second.redraw();
    // (20 - 6) / 2 = 7, so the image covers pixels 7 to 12 and pixel 13 is face again.
    EXPECT_EQ(second.get_pixel(7, 7), IMAGE);
    EXPECT_EQ(second.get_pixel(12, 12), IMAGE);
    EXPECT_EQ(second.get_pixel(13, 13), FACE);
    second.on_key_down(32);
    EXPECT_TRUE(second.is_pressed());
    // No redraw is called after the key, so the press itself must repaint. The bevel width of 2
    // moves the image to 9 to 14, and 7 becomes face.
    EXPECT_EQ(second.get_pixel(7, 7), FACE);
    EXPECT_EQ(second.get_pixel(9, 9), IMAGE);
    EXPECT_EQ(second.get_pixel(14, 14), IMAGE);
    second.on_key_up(32);
}

TEST_F(button_test, without_an_image_only_face_and_frames_are_drawn) {
    second.set_image(nullptr);
    // Pixels 4 to 15 lie inside the rings, which take at most three pixels a side. set_image must
    // have repainted by itself for the old image to be gone.
    for (int32_t y = 4; y < 16; ++y)
        for (int32_t x = 4; x < 16; ++x) ASSERT_EQ(second.get_pixel(x, y), FACE) << x << "," << y;
}

TEST_F(button_test, an_image_larger_than_the_button_is_centred_and_clipped) {
    vorlak::surface art;
    ASSERT_EQ(art.create(40, 40), vorlak::OK);
    art.clear(IMAGE);
    // Centring gives the offset (20 - 40) / 2 = -10, so image pixel (10, 10) falls on the corner;
    // a button that aligned the image top left would show IMAGE there.
    art.set_pixel(10, 10, 60);  // lands on the button's (0, 0) when centred
    vorlak::sprite big;
    ASSERT_EQ(big.cut(&art, 9, 0, 0, 40, 40, nullptr), vorlak::OK);
    // Outline and bevel are switched off because they would cover the corner pixels read below.
    second.set_outline_color(-1);
    second.set_bevel_width(0);
    second.set_image(&big);
    EXPECT_EQ(second.get_pixel(0, 0), 60);
    EXPECT_EQ(second.get_pixel(19, 19), IMAGE);
}

TEST_F(button_test, create_sized_takes_the_image_size_and_refuses_no_image) {
    image_button b;
    // Without an image there is no size to take, so the call must fail before a window exists.
    EXPECT_EQ(b.create_sized(nullptr, nullptr, 3, 0, 0, &parent, 0), vorlak::INVALID_PARAM);
    EXPECT_EQ(b.hwnd(), 0u) << "nothing made";
    ASSERT_EQ(b.create_sized(&picture, "x", 3, 70, 10, &parent, 0), vorlak::OK);
    EXPECT_EQ(b.surface_width(), 6);
    EXPECT_EQ(b.surface_height(), 6);
    EXPECT_EQ(b.image(), &picture);
    b.reset();
    EXPECT_EQ(b.image(), nullptr);
    EXPECT_EQ(b.hwnd(), 0u);
    // After reset the same object can be tried again; here the missing parent is what gets
    // refused.
    EXPECT_EQ(b.create(&picture, nullptr, 3, 0, 0, 10, 10, nullptr, 0), vorlak::INVALID_PARAM);
}

}  // namespace
