/** @file text_field_test.cpp The text field driven by scripted keys and mouse: typing limits, editing keys, selection, accented letters, focus order and drawing by focus. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window.h"

using namespace dlg;
using vorlak::text_field;

namespace {

/// A key with its modifiers held.
struct press {
    // Platform key code; a letter key uses the code of its capital, so 'a' is sent as 'A'.
    uint32_t vk;
    int32_t character = -1;  ///< -1: the key's own
    bool shift = false;
    bool ctrl = false;
};

/// Two fields in a 400 x 200 panel that is the key window; field one has the focus.
class field_test : public dialog_test {
public:
    // The panel must exist before the fields can be created in it. Field one is created first and
    // holds the focus once the panel is the key window, which the last assertion makes sure of for
    // every test.
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_EQ(parent.create_at(100, 100, 400, 200, nullptr, 0, nullptr), vorlak::OK);
        parent.show();
        ASSERT_EQ(one.create(10, 10, 200, 24, &parent, 0), vorlak::OK);
        ASSERT_EQ(two.create(10, 50, 200, 24, &parent, 0), vorlak::OK);
        vorlak::set_key_window(&parent);
        pump();
        ASSERT_EQ(parent.focus_list().current(), &one);
    }
    // Takes the windows down from the inside out: fields, then their panel, then what the base
    // fixture set up.
    void TearDown() override {
        one.destroy();
        two.destroy();
        parent.destroy();
        dialog_test::TearDown();
    }
    // Modifiers go down before the key and up after it, so the key arrives while they are held.
    // The pump at the end handles the messages, and the caller can read the field's new state at
    // once.
    static void send(const press& p) {
        if (p.shift) plat::inject_key(plat::VK_SHIFT, true);
        if (p.ctrl) plat::inject_key(plat::VK_CONTROL, true);
        plat::inject_key(p.vk, true, p.character);
        plat::inject_key(p.vk, false);
        if (p.ctrl) plat::inject_key(plat::VK_CONTROL, false);
        if (p.shift) plat::inject_key(plat::VK_SHIFT, false);
        pump();
    }
    // Small letters go as their own key without a character; everything else goes as VK_PACKET
    // carrying its code. A blank, for example, is sent as character 32.
    static void type(const std::string& text) {
        for (char c : text) {
            // Where char is signed, '\xC9' would be -55 and '\xFF' would be -1, which means "the
            // key's own" in press. The cast makes them 201 and 255.
            const uint8_t u = uint8_t(c);
            if (u >= 'a' && u <= 'z')
                send({uint32_t(u - 'a' + 'A')});
            else
                send({plat::VK_PACKET, int32_t(u)});
        }
    }

    // Declared before the fields, so it is destroyed after them.
    panel parent{&log};
    text_field one, two;
};

// Each case builds field one anew, sends its keys, types its text and then compares text, caret,
// anchor and beeps. Caret and anchor are equal when nothing is selected.
TEST_F(field_test, editing_cases) {
    struct edit_case {
        const char* name;
        const char* initial;  ///< put in with set_text; null: none
        std::vector<press> keys;
        const char* typed;  ///< typed after the keys
        const char* text;
        int32_t caret, anchor;
        uint32_t beeps;
    };
    const press END{plat::VK_END}, HOME{plat::VK_HOME}, LEFT{plat::VK_LEFT}, RIGHT{plat::VK_RIGHT};
    const press BACK{plat::VK_BACK};
    // For Shift+End, Home and two Rights put the caret at 2, the selection covers 2 to 6, and "z"
    // replaces it: "abz" with the caret at 3. For the limit of ten, "abcdefgh" takes two blanks
    // from Right, and the third Right only beeps.
    const edit_case cases[] = {
        {"a new field is empty with the caret at 0", nullptr, {}, "", "", 0, 0, 0},
        {"set_text selects all: the first character replaces it", "hello", {}, "x", "x", 1, 1, 0},
        {"the eleventh character beeps", nullptr, {}, "abcdefghijk", "abcdefghij", 10, 10, 1},
        {"a longer text from set_text still takes typing", "abcdefghijkl", {END}, "m", "abcdefghijklm", 13, 13, 0},
        {"Ctrl+Left in the second word goes to the blank", "ab cd", {END, LEFT, {plat::VK_LEFT, -1, false, true}},
         "", "ab cd", 2, 2, 0},
        {"Ctrl+Right goes past the next blank", "ab cd", {HOME, {plat::VK_RIGHT, -1, false, true}}, "", "ab cd", 3, 3,
         0},
        {"Shift+End selects to the end and a character replaces it", "abcdef",
         {HOME, RIGHT, RIGHT, {plat::VK_END, -1, true}}, "z", "abz", 3, 3, 0},
        {"Shift+Left extends the selection", "abc", {END, {plat::VK_LEFT, -1, true}}, "", "abc", 2, 3, 0},
        {"Right at the end appends a blank", "ab", {END, RIGHT}, "", "ab ", 3, 3, 0},
        {"each Right past the end appends one more", "ab", {END, RIGHT, RIGHT}, "c", "ab  c", 5, 5, 0},
        {"Shift+Right past the end selects the new blank", "ab", {END, {plat::VK_RIGHT, -1, true}}, "", "ab ", 3,
         2, 0},
        {"Right past the end at the maximum length beeps", "abcdefghij", {END, RIGHT}, "", "abcdefghij", 10, 10, 1},
        {"Right up to the maximum, then a beep", "abcdefgh", {END, RIGHT, RIGHT, RIGHT}, "", "abcdefgh  ", 10, 10,
         1},
        {"Ctrl+Right at the end stays there", "ab", {END, {plat::VK_RIGHT, -1, false, true}}, "", "ab", 2, 2, 0},
        {"Backspace removes the character before the caret", "abc", {END, LEFT, BACK}, "", "ac", 1, 1, 0},
        {"Backspace removes a selection", "abcd", {BACK}, "", "", 0, 0, 0},
        {"Backspace at the start beeps", "ab", {HOME, BACK}, "", "ab", 0, 0, 1},
        {"Shift+Backspace beeps", "ab", {END, {plat::VK_BACK, -1, true}}, "", "ab", 2, 2, 1},
        {"accented letters are typed as their character", nullptr, {}, "\xC9lan", "\xC9lan", 4, 4, 0},
        {"control characters and 127-159 are not typed", nullptr, {{plat::VK_PACKET, 0x85}, {plat::VK_PACKET, 0x7F}},
         "", "", 0, 0, 0},
        {"Delete and Up do nothing", "ab", {END, {plat::VK_DELETE}, {plat::VK_UP}}, "", "ab", 2, 2, 0},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating the field again clears what the last case left. Cases without an initial text
        // expect an empty field, and the limit of ten must hold again after the case that stored
        // twelve characters.
        ASSERT_EQ(one.create(10, 10, 200, 24, &parent, 0), vorlak::OK);
        parent.set_focus_child(&one);
        if (c.initial) one.set_text(c.initial);
        // Reset after set_text, so only the keys and the typed text count towards the beeps.
        plat::reset_beep_count();
        for (const press& p : c.keys) send(p);
        type(c.typed);
        EXPECT_EQ(std::string(one.text()), c.text);
        EXPECT_EQ(one.caret(), c.caret);
        EXPECT_EQ(one.anchor(), c.anchor);
        EXPECT_EQ(plat::beep_count(), c.beeps);
    }
}

// End scrolls the field, then Left brings the caret to the first visible character without moving
// the view. Backspace there removes a character hidden to the left, so the view must follow by
// one: with 40 as first visible, both caret and view end at 39.
TEST_F(field_test, backspace_at_the_first_visible_character_scrolls_back_with_the_caret) {
    one.set_max_length(200);
    one.set_text(std::string(60, 'W').c_str());
    send({plat::VK_END});
    const int32_t scrolled = one.first_visible();
    ASSERT_GT(scrolled, 0) << "60 wide letters do not fit in 200 pixels";
    // Sends exactly as many Lefts as there are characters between the first visible one and the
    // caret; one more would scroll the view.
    for (int32_t i = one.caret(); i > scrolled; --i) send({plat::VK_LEFT});
    ASSERT_EQ(one.caret(), scrolled);
    ASSERT_EQ(one.first_visible(), scrolled);
    send({plat::VK_BACK});
    EXPECT_EQ(one.caret(), scrolled - 1);
    EXPECT_EQ(one.first_visible(), scrolled - 1);
    EXPECT_EQ(std::string(one.text()).size(), 59u);
}

// With two fields a step backwards from field one would land on field two, so a focus that stays
// on one shows that Shift+Tab did not move it.
TEST_F(field_test, tab_moves_the_focus_and_shift_tab_is_swallowed) {
    send({plat::VK_TAB, -1, true});
    EXPECT_EQ(parent.focus_list().current(), &one) << "Shift+Tab stays in the field";
    send({plat::VK_TAB});
    EXPECT_EQ(parent.focus_list().current(), &two);
    send({plat::VK_TAB});
    EXPECT_EQ(parent.focus_list().current(), &one) << "from the last field back to the first";
}

// The text starts with a blank because a blank has no ink: its pixels show the plain background,
// 255, or the selection, 0. set_text selects everything in both fields, but only the one with the
// focus may show it.
TEST_F(field_test, only_the_focused_field_shows_its_selection_and_caret) {
    one.set_text(" x");
    two.set_text(" x");
    send({plat::VK_TAB});
    send({plat::VK_TAB});  // the focus comes back to field one
    ASSERT_EQ(parent.focus_list().current(), &one);
    // The line of text is centred in the field, and this is its second pixel row. With a surface
    // 24 high and a font of 12 it would be (24 - 12) / 2 + 1 = 7.
    const int32_t y = (one.surface_height() - vorlak::font_size(one)) / 2 + 1;
    EXPECT_TRUE(one.shows_selection());
    EXPECT_EQ(one.get_pixel(5, y), 0) << "the selected blank is drawn inverted";
    EXPECT_TRUE(one.caret_shown());
    send({plat::VK_TAB});
    EXPECT_FALSE(one.shows_selection());
    EXPECT_FALSE(one.caret_shown());
    EXPECT_EQ(one.get_pixel(5, y), 255) << "no selection without the focus";
    EXPECT_EQ(two.get_pixel(5, y), 0);
}

TEST_F(field_test, a_selection_swaps_text_and_background_colours_for_every_text_colour) {
    struct colours {
        int32_t text, background;
    };
    // 255 has no colour after it, and 39 has the background after it: both still swap.
    const colours cases[] = {{0, 255}, {255, 40}, {255, 0}, {39, 40}, {7, 7}};
    for (const colours& c : cases) {
        SCOPED_TRACE(std::to_string(c.text) + " on " + std::to_string(c.background));
        one.set_background(c.background);
        vorlak::set_plain_style(one, c.text, -1, 1, 1);
        one.set_text(" x");
        ASSERT_TRUE(one.shows_selection());
        const int32_t size = vorlak::font_size(one);
        const int32_t y0 = (one.surface_height() - size) / 2;
        const int32_t width = vorlak::text_width(one, " x");
        const int32_t blank = vorlak::text_width(one, " ");
        // Makes sure the loop below really has columns of the blank to look at.
        ASSERT_GT(blank, 1);
        // Sorts each pixel of the selected text by colour. A pixel in a third colour counts as
        // other and fails the test.
        int32_t as_text = 0, as_background = 0, other = 0;
        for (int32_t y = y0; y < y0 + size; ++y)
            for (int32_t x = 4; x < 4 + width; ++x) {
                const int32_t p = one.get_pixel(x, y);
                // The blank comes first, from x = 4 on, and must be filled with the text colour
                // throughout, since a selection uses that as its background.
                if (x < 4 + blank) {
                    EXPECT_EQ(p, c.text) << "the selected blank at " << x << "," << y;
                }
                if (p == c.text) {
                    ++as_text;
                } else if (p == c.background) {
                    ++as_background;
                } else {
                    ++other;
                }
            }
        EXPECT_EQ(other, 0) << "only the two colours within the selection";
        // With equal colours, as in 7 on 7, each pixel is already counted as text and the
        // background count stays 0.
        if (c.text != c.background) {
            EXPECT_GT(as_background, 0) << "the letter in the background colour";
        }
        EXPECT_GT(as_text, 0);
    }
}

// A press and release on one spot leave anchor and caret together. A drag keeps the anchor where
// the button went down, near 0, and takes the caret to 8, behind the last letter.
TEST_F(field_test, dragging_selects_and_a_plain_click_does_not) {
    one.set_text("abcdefgh");
    const int32_t y = 12;
    const plat::point start = on_screen(one, 5, y);
    const plat::point end = on_screen(one, 190, y);
    plat::inject_mouse_move(start.x, start.y);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_button(0, false);
    pump();
    EXPECT_EQ(one.anchor(), one.caret()) << "a click puts the caret, it selects nothing";
    EXPECT_LE(one.caret(), 1);
    plat::inject_mouse_move(start.x, start.y);
    plat::inject_mouse_button(0, true);
    // The press is handled before the pointer moves on, so the anchor belongs to the start point.
    pump();
    plat::inject_mouse_move(end.x, end.y);
    pump();
    plat::inject_mouse_button(0, false);
    pump();
    EXPECT_LE(one.anchor(), 1);
    EXPECT_EQ(one.caret(), 8);
}

TEST_F(field_test, a_file_name_field_takes_only_plain_characters) {
    one.set_file_name_field(true);
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xE9 escape. The accented letter is dropped and the plain ones around it stay.
    type("a\xE9" "b");
    EXPECT_EQ(std::string(one.text()), "ab");
}

TEST_F(field_test, copy_text_keeps_to_the_given_size) {
    one.set_text("abcdef");
    // Filled without a closing zero, so the string comparison holds only if copy_text writes one.
    // Size 4 leaves room for three letters and the zero, and the result counts the letters alone.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(one.copy_text(small, 4), 3);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(one.copy_text(small, 0), 0);
    EXPECT_EQ(one.copy_text(nullptr, 10), 0);
}

// Three refusals: no parent gives INVALID_PARAM, a parent object whose window was never created
// gives NOT_INITED, and a missing font gives INVALID_PARAM even with a good parent.
TEST_F(field_test, creation_needs_a_made_parent) {
    text_field f;
    EXPECT_EQ(f.create(0, 0, 10, 10, nullptr, 0), vorlak::INVALID_PARAM);
    vorlak::drawn_window never_made;
    EXPECT_EQ(f.create(0, 0, 10, 10, &never_made, 0), vorlak::NOT_INITED);
    EXPECT_EQ(f.create_with_font(nullptr, 0, 0, 10, &parent), vorlak::INVALID_PARAM);
}

}  // namespace
