/** @file frame_paint_test.cpp The library-drawn frame and title, client painting, the clip, and the controls the core makes through its hooks. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/dc.h"
#include "plat/font_hook.h"
#include "plat/fonts.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "support/golden.h"
#include "vorlak/graphics/font.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace {

using namespace vorlak;
using wprobe::log_t;
using wprobe::probe;

// The origin is not zero, so frame and screen coordinates differ and mixing them up gives wrong
// pixels.
constexpr int32_t WX = 20, WY = 20;  // where the framed window stands on the screen

// Takes screen coordinates; callers add WX and WY to reach a point of the frame.
uint8_t pixel(int32_t x, int32_t y) { return plat::screen_pixels()[size_t(y) * size_t(plat::screen_width()) + size_t(x)]; }

class frame_paint : public wprobe::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        // Fonts start before the default title font is set, since that setting points at a font.
        // TearDown goes the other way: it clears the setting first and stops the fonts after it.
        ASSERT_EQ(start_fonts(&title_font), OK);
        set_default_title_font(default_font());
        // Colours to look at the reference picture by; the comparison is of indices.
        plat::rgb colours[256];
        // A grey ramp gives each index its own shade, then the indices these tests meet get clear
        // colours: 3 and 4 for the bevels, 9 for the shadow, 20 for the client background and 247
        // for the bands.
        for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
        colours[0] = {0, 0, 0};
        colours[3] = {240, 240, 240};
        colours[4] = {80, 80, 80};
        colours[9] = {200, 40, 40};
        colours[20] = {40, 60, 140};
        colours[247] = {200, 180, 140};
        plat::set_screen_palette(0, 256, colours, true);
    }
    void TearDown() override {
        // The hooks and the default title font belong to the library and not to a window, so they
        // would carry over into the next test if they were not reset here.
        set_window_part_hooks(nullptr);
        set_default_title_font(nullptr);
        stop_fonts();
        window_test::TearDown();
    }
    /// A framed window 300 x 200 at (WX, WY), shown and painted.
    void make_framed(window& w, const char* title, uint32_t style = 0) {
        // The background colour is set before the window is shown, so the first paint already uses
        // it. Callers that give no title pass WINDOW_FRAMED to get a frame all the same.
        ASSERT_EQ(w.create(WX, WY, 300, 200, title, style, nullptr), OK);
        w.set_background_color(20);
        w.show();
        pump_all_messages();
    }
    font title_font;
};

TEST_F(frame_paint, framed_window_matches_its_reference_picture) {
    window w;
    make_framed(w, "Marrowdale");
    // The pointer stands on the frame's top left pixel inside the whole screen. Rows are a screen
    // width apart, not 300, which is why the comparison also takes the screen width.
    const uint8_t* at = plat::screen_pixels() + size_t(WY) * size_t(plat::screen_width()) + WX;
    EXPECT_TRUE(golden::matches("window_framed_300x200", at, 300, 200, plat::screen_width()));
}

TEST_F(frame_paint, bevels_bands_and_client_background) {
    window w;
    make_framed(w, nullptr, WINDOW_FRAMED);  // no title: nothing drawn over the bands
    struct spot {
        int32_t x, y;
        uint8_t colour;
        const char* what;
    };
    // Bevels are two pixels thick. The outer one has 3 on its top and left and 4 on its bottom and
    // right; the inner one swaps them. The client area starts at (8, 24) and is 300 - 16 = 284 by
    // 200 - 32 = 168, so its last pixel is (291, 191). At the bottom left corner the bottom line's
    // colour wins over the left line's.
    const spot spots[] = {
        {0, 0, 3, "outer bevel corner"},        {150, 0, 3, "outer top"},         {150, 1, 3, "outer top, 2nd"},
        {299, 0, 3, "top line reaches right"},  {0, 150, 3, "outer left"},        {1, 150, 3, "outer left, 2nd"},
        {150, 199, 4, "outer bottom"},          {150, 198, 4, "outer bottom 2nd"}, {299, 150, 4, "outer right"},
        {298, 150, 4, "outer right 2nd"},       {0, 199, 4, "bottom-left corner"}, {150, 22, 4, "inner top"},
        {150, 23, 4, "inner top 2nd"},          {6, 100, 4, "inner left"},         {7, 100, 4, "inner left 2nd"},
        {292, 100, 3, "inner right"},           {293, 100, 3, "inner right 2nd"},  {150, 192, 3, "inner bottom"},
        {150, 193, 3, "inner bottom 2nd"},      {2, 2, 247, "top band start"},     {297, 21, 247, "top band end"},
        {4, 100, 247, "left band"},             {295, 100, 247, "right band"},     {150, 196, 247, "bottom band"},
        {8, 24, 20, "client corner"},           {291, 191, 20, "client far corner"},
    };
    for (const spot& s : spots) EXPECT_EQ(pixel(WX + s.x, WY + s.y), s.colour) << s.what;
}

// Title text drawn as one row of ink exactly as wide as the font says, from the cell's corner:
// the leftmost ink tells where the title starts.
int render_bar(uintptr_t font, const char* text, int length, plat::ink_sink sink, void* context) {
    // The ink is a single run in column 0 and row 0 of the cell, so the title's position can be
    // read from the screen without depending on the shape of any letter.
    sink(context, 0, 0, plat::font_text_width(font, text, length));
    return 0;
}
// The width comes from the same call as in `render_bar`; if the two disagreed, the measured place
// and the drawn ink would no longer match.
int measure_bar(uintptr_t font, const char* text, int length, int32_t* width, int32_t* height) {
    *width = plat::font_text_width(font, text, length);
    *height = 1;
    return 0;
}

// Replaces text drawing for the length of one test. The former hooks are remembered in `before`
// and put back before the base class stops the fonts.
class title_placement : public frame_paint {
protected:
    void SetUp() override {
        frame_paint::SetUp();
        before = plat::get_font_hooks();
        // Static, because the table is handed over by pointer and has to stay alive after SetUp
        // returns.
        static const plat::font_hooks bar{render_bar, measure_bar};
        plat::set_font_hooks(&bar);
    }
    void TearDown() override {
        plat::set_font_hooks(before);
        frame_paint::TearDown();
    }
    // First column of the title band's row `y` (frame coordinates) in `colour`, -1 for none.
    static int32_t first_ink(int32_t y, uint8_t colour) {
        // Columns 0, 1, 298 and 299 belong to the outer bevel, so the search covers only the band
        // between them.
        for (int32_t x = 2; x < 298; ++x)
            if (pixel(WX + x, WY + y) == colour) return x;
        return -1;
    }
    const plat::font_hooks* before = nullptr;
};

TEST_F(title_placement, centred_left_and_right_titles) {
    const char* title = "Marrowdale Heights";
    const int32_t tw = default_font()->text_width(title);
    // The replaced renderer puts its ink in the top row of the cell, so this row is where the
    // title's ink lies. A font of size 14 would give (20 - 14) / 2 = 3, counted from the frame's
    // top edge.
    const int32_t y = (20 - default_font()->size()) / 2;
    struct place_case {
        uint32_t style;
        int32_t x;
    };
    // 296 is the frame's width without its two-pixel bevels. For a text 100 wide the centred title
    // starts at 98, the left one at 6 and the right one at 296 - 100 - 8 + 1 = 189. With both
    // flags set, left wins.
    const place_case cases[] = {
        {0, (296 - tw) / 2},
        {WINDOW_TITLE_LEFT, 6},
        {WINDOW_TITLE_RIGHT, 296 - tw - 8 + 1},
        {WINDOW_TITLE_LEFT | WINDOW_TITLE_RIGHT, 6},
    };
    for (const place_case& c : cases) {
        window w;
        make_framed(w, title, c.style);
        EXPECT_EQ(first_ink(y, 0), c.x) << "style " << c.style;
        EXPECT_EQ(first_ink(y + 1, 9), -1);  // no shadow by default
    }
}

TEST_F(title_placement, a_shadow_is_drawn_first_and_offset) {
    window w;
    ASSERT_EQ(w.create(WX, WY, 300, 200, "Shadowed", 0, nullptr), OK);
    // Shadow and title colours are set before the window is shown, so the first paint has them.
    // Colour 9 occurs nowhere else in the band, which makes the shadow easy to find.
    w.set_title_shadow(9, 1, 1);
    w.set_title_color(0);
    w.show();
    pump_all_messages();
    const int32_t y = (20 - default_font()->size()) / 2;
    const int32_t x = first_ink(y, 0);
    ASSERT_GT(x, 0);
    // The shadow is offset by (1, 1), so its one row of ink starts one column to the right and one
    // row below the title's.
    EXPECT_EQ(first_ink(y + 1, 9), x + 1);
    // The title's own row is not covered by the shadow: the shadow went first.
    EXPECT_EQ(first_ink(y, 9), -1);
}

TEST_F(frame_paint, set_title_redraws_a_visible_frame) {
    window w;
    make_framed(w, nullptr, WINDOW_FRAMED);
    int before = 0;
    for (int32_t x = 2; x < 298; ++x) before += pixel(WX + x, WY + 10) != 247;
    EXPECT_EQ(before, 0);
    // No messages are pumped after this call, so the new title must reach the screen within the
    // call itself.
    w.set_title("Now titled");
    int after = 0;
    // Real letters are drawn here, not the single bar, so the test counts title-coloured pixels
    // over all twenty rows of the band and asks only that there are some.
    for (int32_t yy = 2; yy < 22; ++yy)
        for (int32_t x = 2; x < 298; ++x) after += pixel(WX + x, WY + yy) == 0;
    EXPECT_GT(after, 0);
    EXPECT_STREQ(w.title(), "Now titled");
}

TEST_F(frame_paint, clip_outside_the_client_area_is_refused_and_the_old_clip_stays) {
    window w;
    make_framed(w, nullptr, WINDOW_FRAMED);
    // Ten plus fifty gives exclusive edges at 60, so columns and rows 10 to 59 can be drawn on.
    ASSERT_EQ(w.set_clip_xywh(10, 10, 50, 50), OK);
    // The client area is 284 x 168, so this rectangle does not touch it at all. The refusal must
    // leave the earlier clip in force, which is checked both by reading it back and by drawing.
    const vorlak::rect outside{500, 500, 600, 600};
    EXPECT_EQ(w.set_clip_rect(&outside), LIBERR_GENERAL);
    vorlak::rect kept{};
    w.get_clip_rect(&kept);
    EXPECT_EQ(kept.left, 10);
    EXPECT_EQ(kept.right, 60);
    // The line crosses both side edges of the clip, and row 30 lies between its top and bottom.
    // Only columns 10 to 59 may change, so the pixels on either side of each edge are read.
    w.draw_line(0, 30, 200, 30, 99, 1, plat::PEN_SOLID);
    const int32_t cx = WX + 8, cy = WY + 24 + 30;  // client row 30 on the screen
    EXPECT_EQ(pixel(cx + 9, cy), 20);
    EXPECT_EQ(pixel(cx + 10, cy), 99);
    EXPECT_EQ(pixel(cx + 59, cy), 99);
    EXPECT_EQ(pixel(cx + 60, cy), 20);
    // Three refusals have three codes: a rectangle outside the client area, a null rectangle and,
    // further down, a window that was never created.
    EXPECT_EQ(w.set_clip_rect(nullptr), INVALID_PARAM);
    ASSERT_EQ(w.reset_clip(), OK);
    w.get_clip_rect(&kept);
    EXPECT_EQ(kept.right, w.client_width());
    window never_created;
    EXPECT_EQ(never_created.set_clip_rect(&outside), SYSTEM);
}

// ---- Controls made through the hooks ----

log_t g_hook_log;
// -1 means that the hook has not been called yet, which 0 could not say since 0 stands for the
// maximise image.
int g_restore_shown = -1;

window* make_title_button(window* owner, int32_t id, const vorlak::rect& area) {
    auto* b = new probe("button" + std::to_string(id), &g_hook_log);
    // On failure the button is deleted here, because the null result leaves the owner nothing to
    // free. On success the owner takes the object over and deletes it when it is destroyed.
    if (b->create_in_rect(&area, nullptr, WINDOW_CHILD | WINDOW_IN_PARENT_FRAME | WINDOW_NO_CHILD_FOCUS, owner) != OK) {
        delete b;
        return nullptr;
    }
    b->show();
    return b;
}
void show_restore(window*, bool restore) { g_restore_shown = restore ? 1 : 0; }

window* make_bar(window* owner, bool vertical, int32_t x, int32_t y, int32_t length, int32_t id, result* code) {
    // The bar is a probe, so a test can read its events and choose its answers. It is 16 thick
    // with `length` along its own direction, and the reason for a failure goes back through
    // `code`, since null alone does not tell it.
    auto* b = new probe(vertical ? "V" : "H", &g_hook_log);
    const int32_t w = vertical ? 16 : length, h = vertical ? length : 16;
    *code = b->create(x, y, w, h, nullptr, WINDOW_CHILD | WINDOW_IN_PARENT_FRAME | WINDOW_NO_CHILD_FOCUS, owner);
    if (*code != OK) {
        delete b;
        return nullptr;
    }
    (void)id;
    return b;
}
// The position is kept outside the bar, so a value that comes back through the window has passed
// through both the set hook and the read hook.
int32_t g_bar_position = 0;
void bar_set_position(window*, int32_t p) { g_bar_position = p; }
int32_t bar_position(const window*) { return g_bar_position; }

int g_menu_follows = 0;
// A test changes this answer to make the creation of the menu bar fail.
result g_menu_answer = OK;
result make_menu(menu_bar*, window*) { return g_menu_answer; }
void follow_menu(menu_bar*) { ++g_menu_follows; }
int32_t menu_font() { return 10; }

window_part_hooks test_hooks() {
    window_part_hooks h;
    h.create_title_button = make_title_button;
    h.show_restore_image = show_restore;
    h.create_scroll_bar = make_bar;
    h.scroll_set_position = bar_set_position;
    h.scroll_position = bar_position;
    h.menu_bar_create = make_menu;
    h.menu_bar_follow_parent = follow_menu;
    h.menu_font_size = menu_font;
    return h;
}

vorlak::rect in_frame(const window& owner, const window* child) {
    // Both rectangles are in screen coordinates, so subtracting the frame's corner gives places
    // that hold wherever the frame stands.
    const plat::rect f = plat::get_window_rect(owner.frame_hwnd());
    const plat::rect c = plat::get_window_rect(child->hwnd());
    return {c.left - f.left, c.top - f.top, c.right - f.left, c.bottom - f.top};
}

TEST_F(frame_paint, title_buttons_are_placed_by_creation_then_by_every_size_event) {
    // The table is declared before the window. Locals are destroyed in reverse order, so the hooks
    // are still there while the window takes itself down.
    const window_part_hooks hooks = test_hooks();
    set_window_part_hooks(&hooks);
    probe w("W", &log);
    ASSERT_EQ(w.create(WX, WY, 300, 200, "Buttons", WINDOW_CLOSE_BOX | WINDOW_MAXIMIZE_BOX | WINDOW_MINIMIZE_BOX,
                       nullptr),
              OK);
    ASSERT_NE(w.close_button(), nullptr);
    ASSERT_NE(w.maximize_button(), nullptr);
    ASSERT_NE(w.minimize_button(), nullptr);
    // These are the places given at creation. Showing brings a size event that lays the buttons
    // out again, each six pixels further left: 268, 247 and 228 become 262, 241 and 222.
    EXPECT_EQ(in_frame(w, w.close_button()).left, 268);
    EXPECT_EQ(in_frame(w, w.maximize_button()).left, 247);
    EXPECT_EQ(in_frame(w, w.minimize_button()).left, 228);
    w.show();
    const vorlak::rect close = in_frame(w, w.close_button());
    EXPECT_EQ(close.left, 262);
    EXPECT_EQ(close.top, 2);
    EXPECT_EQ(close.right - close.left, 18);
    EXPECT_EQ(close.bottom - close.top, 18);
    EXPECT_EQ(in_frame(w, w.maximize_button()).left, 241);
    EXPECT_EQ(in_frame(w, w.minimize_button()).left, 222);
    // The kept rectangle of a window made inside the parent's frame is in frame coordinates.
    EXPECT_EQ(w.close_button()->rect()->left, 262);
    EXPECT_EQ(g_restore_shown, 0);

    // Maximise and back; the button shows the matching image.
    set_current_window(&w);
    title_button_clicked(TITLE_BUTTON_MAXIMIZE);
    EXPECT_TRUE(plat::is_zoomed(w.frame_hwnd()));
    EXPECT_EQ(g_restore_shown, 1);
    set_current_window(&w);
    title_button_clicked(TITLE_BUTTON_MAXIMIZE);
    EXPECT_FALSE(plat::is_zoomed(w.frame_hwnd()));
    EXPECT_EQ(g_restore_shown, 0);

    // The close button: the slot, then the callback; never a command.
    // Set on every run: a test run again (--gtest_repeat) is a new object with a new log.
    static log_t* record;
    record = &log;
    // The lambda captures nothing and reaches the log through the static pointer, because a static
    // can be used without a capture.
    w.callbacks.close_box = [] { record->push_back("close_box_callback"); };
    log.clear();
    set_current_window(&w);
    title_button_clicked(TITLE_BUTTON_CLOSE);
    EXPECT_EQ(log, (log_t{"W:close_box()", "close_box_callback"}));
    title_button_clicked(7);  // unknown: nothing
    EXPECT_EQ(log.size(), 2u);

    // Destroying the window deletes its buttons (the leak checker would see them otherwise).
    w.destroy();
    EXPECT_EQ(w.close_button(), nullptr);
}

TEST_F(frame_paint, own_scroll_bars_sit_beside_the_client_area_and_take_keys_first) {
    const window_part_hooks hooks = test_hooks();
    set_window_part_hooks(&hooks);
    probe w("W", &log);
    ASSERT_EQ(w.create(WX, WY, 300, 200, "Scrolled", WINDOW_VSCROLL | WINDOW_HSCROLL, nullptr), OK);
    ASSERT_NE(w.vscroll_bar(), nullptr);
    ASSERT_NE(w.hscroll_bar(), nullptr);
    // The width loses 8 on each side to the frame and 16 to the vertical bar, leaving 268. The
    // height loses 24 at the top, 8 at the bottom and 16 to the horizontal bar, leaving 152.
    EXPECT_EQ(w.client_width(), 300 - 16 - 16);
    EXPECT_EQ(w.client_height(), 200 - 32 - 16);
    w.show();
    const vorlak::rect v = in_frame(w, w.vscroll_bar());
    const vorlak::rect h = in_frame(w, w.hscroll_bar());
    // Each bar starts at the client area's exclusive edge, so there is neither a gap nor an
    // overlap.
    EXPECT_EQ(v.left, w.client_rect()->right);
    EXPECT_EQ(v.top, w.client_rect()->top);
    EXPECT_EQ(v.bottom - v.top, w.client_height());
    EXPECT_EQ(h.top, w.client_rect()->bottom);
    EXPECT_EQ(h.right - h.left, w.client_width());
    // Resizing to the current outer size changes nothing, bars or not.
    ASSERT_EQ(w.resize(300, 200, 0), OK);
    EXPECT_EQ(w.width(), 300);
    EXPECT_EQ(w.height(), 200);

    w.set_vscroll_pos(42);
    EXPECT_EQ(w.vscroll_pos(), 42);

    // Key presses are offered to the bars first; a bar that takes one ends the press.
    auto* vbar = static_cast<probe*>(w.vscroll_bar());
    // The cast to `probe` holds because `make_bar` creates nothing else. A result of 1 makes this
    // bar claim the key.
    vbar->char_result = 1;
    set_key_window(&w);
    pump_all_messages();
    // Both logs are emptied after pumping, so events from showing and from taking the keyboard do
    // not count.
    log.clear();
    g_hook_log.clear();
    key(plat::VK_NEXT);
    pump_all_messages();
    // The key produces no character, so the bar sees a character of 0 with the key's code. The
    // window must not receive a key press for it.
    EXPECT_EQ(wprobe::count_of(g_hook_log, "V:char(0," + std::to_string(plat::VK_NEXT) + ")"), 1);
    EXPECT_EQ(wprobe::count_of(log, "W:key_down(" + std::to_string(plat::VK_NEXT) + ")"), 0);
    w.destroy();
}

TEST_F(frame_paint, a_menu_bar_takes_room_and_is_only_forgotten_by_destroy) {
    const window_part_hooks hooks = test_hooks();
    set_window_part_hooks(&hooks);
    // The address of an int stands in for a menu bar. That works only because the test hooks never
    // look inside it, and because destroying the window forgets the pointer without deleting it.
    static int menu_object = 0;
    auto* menu = reinterpret_cast<menu_bar*>(&menu_object);
    window w;
    g_menu_answer = OK;
    ASSERT_EQ(w.create(0, 0, 300, 200, "Menu", 0, nullptr, menu), OK);
    EXPECT_EQ(w.menu(), menu);
    EXPECT_EQ(w.client_rect()->top, 24 + 20);
    // Creation may already have called the hook, so the count restarts here and only the new
    // layout is measured.
    g_menu_follows = 0;
    w.set_title_height(30);  // relayout: the bar follows its window
    EXPECT_GE(g_menu_follows, 1);
    w.destroy();
    EXPECT_EQ(w.menu(), nullptr);
    // A menu bar that cannot be made takes the window with it.
    g_menu_answer = OUT_OF_MEMORY;
    EXPECT_EQ(w.create(0, 0, 300, 200, "Menu", 0, nullptr, menu), OUT_OF_MEMORY);
    EXPECT_EQ(w.hwnd(), 0u);
    // Without the controls module there is no bar and no room for one.
    set_window_part_hooks(nullptr);
    // Creation still succeeds with a menu given: the window keeps no pointer to it, and the client
    // area starts at 24 again instead of 44.
    ASSERT_EQ(w.create(0, 0, 300, 200, "Menu", 0, nullptr, menu), OK);
    EXPECT_EQ(w.menu(), nullptr);
    EXPECT_EQ(w.client_rect()->top, 24);
}

}  // namespace
