/** @file window_geometry_test.cpp Where windows land: frame pairs, client areas, negative positions, conversions and centring. */
#include <gtest/gtest.h>

#include <cstring>

#include "plat/window.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace {

using vorlak::rect;
using namespace vorlak;

// All four edges must be equal, so a window of the right size in the wrong place still fails.
bool same(const rect& a, const rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the edges as (left,top,right,bottom) for failure messages, since same() returns only a
// bool and the assertion could not print them.
std::string show(const rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Chooses the creation call: screen uses create() with no parent, child_of_parent uses create()
// with the test's own window, and host uses create_in_host() with a bare platform handle.
enum class under { screen, child_of_parent, host };

// The creation arguments come first, then the expected results. The rows of PLACEMENTS fill the
// fields by position, so a new or moved field must be matched in every row.
struct placement_case {
    const char* name;
    int32_t x, y, w, h;
    const char* title;
    uint32_t style;
    under where;
    // Whether frame_hwnd() must be nonzero, meaning a separate frame window surrounds the client
    // window.
    bool frame_pair;
    uint32_t style_added;  // bits creation must have added
    // In screen coordinates for top-level and hosted windows, but in the parent's client
    // coordinates for children. "negative child" expects left 300 - 200 - 10 = 90 although the
    // parent stands at 50; "negative in host" expects 100 + 400 - 200 - 10 = 290.
    rect outer;            // kept outer rectangle
    rect client;           // client rectangle relative to the outer one
};

// The parent used by child cases: a frameless popup at (50, 40), 300 x 200.
// The host used by host cases: a platform window at (100, 100), 400 x 300.
const placement_case PLACEMENTS[] = {
    {"frameless", 10, 20, 200, 100, nullptr, 0, under::screen, false, 0, {10, 20, 210, 120}, {0, 0, 200, 100}},
    {"title makes a frame", 0, 0, 200, 100, "T", 0, under::screen, true, WINDOW_FRAMED, {0, 0, 200, 100},
     {8, 24, 192, 92}},
    {"size is client", 0, 0, 200, 100, "T", WINDOW_SIZE_IS_CLIENT, under::screen, true, WINDOW_FRAMED,
     {-8, -24, 208, 108}, {8, 24, 208, 124}},
    {"title without frame", 0, 0, 200, 100, "T", WINDOW_TITLE_NO_FRAME, under::screen, false, 0, {0, 0, 200, 100},
     {0, 0, 200, 100}},
    {"empty title", 0, 0, 200, 100, "", 0, under::screen, false, 0, {0, 0, 200, 100}, {0, 0, 200, 100}},
    {"close box alone", 0, 0, 200, 100, nullptr, WINDOW_CLOSE_BOX, under::screen, true, WINDOW_FRAMED,
     {0, 0, 200, 100}, {8, 24, 192, 92}},
    {"minimise box alone", 0, 0, 200, 100, nullptr, WINDOW_MINIMIZE_BOX, under::screen, true, WINDOW_FRAMED,
     {0, 0, 200, 100}, {8, 24, 192, 92}},
    {"border drag", 0, 0, 200, 100, nullptr, WINDOW_BORDER_DRAG, under::screen, true, 0, {0, 0, 200, 100},
     {8, 8, 192, 92}},
    {"transparent is a child", 5, 6, 50, 40, nullptr, WINDOW_TRANSPARENT, under::child_of_parent, false,
     WINDOW_CHILD, {5, 6, 55, 46}, {0, 0, 50, 40}},
    // Negative positions count from the right or bottom: of the screen (800 x 599 kept)...
    {"negative top-level", -10, -10, 200, 100, nullptr, 0, under::screen, false, 0, {590, 489, 790, 589},
     {0, 0, 200, 100}},
    // ...of the parent's client area (300 x 200)...
    {"negative child", -10, -1, 200, 100, nullptr, WINDOW_CHILD, under::child_of_parent, false, 0,
     {90, 99, 290, 199}, {0, 0, 200, 100}},
    // ...or of the host rectangle (400 x 300), wherever the host is; kept on the screen.
    {"negative in host", -10, -10, 200, 100, nullptr, 0, under::host, false, 0, {290, 290, 490, 390},
     {0, 0, 200, 100}},
    // A host does not consult the title-only bit.
    {"title in host", 0, 0, 200, 100, "T", WINDOW_TITLE_NO_FRAME, under::host, true, WINDOW_FRAMED,
     {100, 100, 300, 200}, {8, 24, 192, 92}},
};

class placement : public wprobe::window_test, public ::testing::WithParamInterface<placement_case> {};

// Builds both possible owners for every row, creates the window under the one the row names, then
// compares frame, style, rectangles and title with the row.
TEST_P(placement, lands_where_expected) {
    const placement_case& c = GetParam();
    window parent;
    ASSERT_EQ(parent.create(50, 40, 300, 200, nullptr, 0, nullptr), OK);
    const plat::hwnd host = plat::create_window(WINDOW_CLASS_NAME, "host", plat::WS_POPUP, 100, 100, 400, 300, 0);
    ASSERT_NE(host, 0u);

    window w;
    result r = OK;
    if (c.where == under::host)
        r = w.create_in_host(c.x, c.y, c.w, c.h, c.title, c.style, host);
    else
        r = w.create(c.x, c.y, c.w, c.h, c.title, c.style, c.where == under::child_of_parent ? &parent : nullptr);
    ASSERT_EQ(r, OK) << c.name;
    EXPECT_EQ(w.frame_hwnd() != 0, c.frame_pair) << c.name;
    // Only the listed bits are compared, so other style bits may be set, and a row with 0 here
    // checks nothing.
    EXPECT_EQ(w.style() & c.style_added, c.style_added) << c.name;
    EXPECT_TRUE(same(*w.rect(), c.outer)) << c.name << " outer " << show(*w.rect());
    EXPECT_TRUE(same(*w.client_rect(), c.client)) << c.name << " client " << show(*w.client_rect());
    EXPECT_EQ(w.client_width(), c.client.right - c.client.left) << c.name;
    // With a frame pair the title sits on the frame, otherwise on the window itself. The empty
    // title is checked too, because only null skips this block.
    if (c.title != nullptr) {
        EXPECT_STREQ(plat::get_window_text(w.frame_hwnd() ? w.frame_hwnd() : w.hwnd()), c.title);
    }
    // The host is a platform handle and not a window object, so parent() stays null while the
    // platform still reports the window as its child.
    if (c.where == under::host) {
        EXPECT_EQ(w.parent(), nullptr);
        EXPECT_TRUE(plat::is_child_of(host, w.hwnd())) << c.name;
    }
    // The window goes before the host it is a child of.
    w.destroy();
    plat::destroy_window(host);
}

INSTANTIATE_TEST_SUITE_P(window_geometry, placement, ::testing::ValuesIn(PLACEMENTS),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "title
                             // makes a frame" becomes title_makes_a_frame. Two rows whose names
                             // differ only in punctuation would collide.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

class geometry : public wprobe::window_test {};

TEST_F(geometry, conversions_round_trip_for_every_frame_kind) {
    struct kind {
        uint32_t style;
        const char* title;
        // A full frame takes 8 left, right and below and 24 above, giving 16 and 32; a drag border
        // takes 8 on each side, giving 16 and 16.
        int32_t dw, dh;  // outer minus client size
    };
    const kind kinds[] = {
        {0, nullptr, 0, 0},
        {WINDOW_FRAMED, "T", 16, 32},
        {WINDOW_BORDER_DRAG, nullptr, 16, 16},
        {WINDOW_RESIZABLE | WINDOW_FRAMED, "T", 16, 32},
        {WINDOW_FRAMED | WINDOW_TITLE_NO_FRAME, nullptr, 16, 32},
    };
    for (const kind& k : kinds) {
        window w;
        ASSERT_EQ(w.create(10, 10, 200, 150, k.title, k.style, nullptr), OK);
        int32_t cw = 200, ch = 150;
        w.client_size_from_outer(&cw, &ch);
        EXPECT_EQ(cw, 200 - k.dw) << k.style;
        EXPECT_EQ(ch, 150 - k.dh) << k.style;
        w.outer_size_from_client(&cw, &ch);
        EXPECT_EQ(cw, 200);
        EXPECT_EQ(ch, 150);
        // Deliberately unlike the window's own place and size: the conversions work on the
        // rectangle passed in, here 330 wide.
        rect r{-30, 17, 300, 400};
        const rect original = r;
        w.client_rect_from_outer(&r);
        EXPECT_EQ(r.right - r.left, 330 - k.dw);
        w.outer_rect_from_client(&r);
        EXPECT_TRUE(same(r, original)) << show(r);
        // Null arguments are ignored.
        w.client_size_from_outer(nullptr, &ch);
        // In the call above, one null pointer cancels the whole conversion: with a full frame the
        // height would otherwise have dropped from 150 to 118.
        w.outer_rect_from_client(nullptr);
        EXPECT_EQ(ch, 150);
    }
}

TEST_F(geometry, kept_screen_is_one_line_short) {
    window w;
    EXPECT_EQ(screen_width(), 800);
    EXPECT_EQ(screen_height(), 599);
    EXPECT_NE(library_instance(), 0u);
    EXPECT_EQ(register_window_class(), OK);  // a second reference changes nothing
    // Gives back the reference just taken; the class must still be registered afterwards.
    unregister_window_class();
    EXPECT_GE(window_class_references(), 1);
}

TEST_F(geometry, centring_rounds_towards_minus_infinity) {
    window a;
    ASSERT_EQ(a.create(0, 0, 200, 100, nullptr, 0, nullptr), OK);
    ASSERT_EQ(a.center_on_screen(), OK);
    EXPECT_EQ(a.rect()->left, 300);
    EXPECT_EQ(a.rect()->top, 249);  // (599 - 100) / 2 = 249.5
    window wide;
    ASSERT_EQ(wide.create(0, 0, 901, 50, nullptr, 0, nullptr), OK);
    ASSERT_EQ(wide.center_on_screen(), OK);
    // This is the case that tells the rounding apart: (800 - 901) / 2 cut towards zero would give
    // -50, whereas the positive halves come out the same either way.
    EXPECT_EQ(wide.rect()->left, -51);  // -50.5

    window parent;
    ASSERT_EQ(parent.create(100, 100, 400, 300, nullptr, 0, nullptr), OK);
    window popup;
    ASSERT_EQ(popup.create(0, 0, 101, 51, nullptr, 0, &parent), OK);
    ASSERT_EQ(popup.center_on_parent(), OK);
    // Centred on the parent's place on the screen: 100 + (400 - 101) / 2 = 249.5 and, for the top,
    // 100 + (300 - 51) / 2 = 224.5, both rounded down.
    EXPECT_EQ(popup.rect()->left, 249);
    EXPECT_EQ(popup.rect()->top, 224);

    EXPECT_EQ(a.center_on_parent(), LIBERR_GENERAL);  // no parent
}

TEST_F(geometry, placement_before_creation_and_bad_arguments) {
    window w;
    EXPECT_EQ(w.width(), 0);
    EXPECT_EQ(w.client_width(), 0);
    EXPECT_EQ(w.move(1, 2), NOT_INITED);
    EXPECT_EQ(w.resize(10, 10, 0), NOT_INITED);
    const rect r{0, 0, 10, 10};
    EXPECT_EQ(w.set_outer_rect(&r, 0), NOT_INITED);
    EXPECT_EQ(w.maximize(), NOT_INITED);
    // The null rectangle is reported ahead of the missing window, so the result differs from the
    // call with a valid rectangle above.
    EXPECT_EQ(w.set_outer_rect(nullptr, 0), INVALID_PARAM);
    EXPECT_EQ(w.create_in_rect(nullptr, nullptr, 0, nullptr), INVALID_PARAM);
    EXPECT_EQ(w.create_in_host(0, 0, 10, 10, nullptr, 0, 0), NULL_ARGUMENT);
    window never_created;
    EXPECT_EQ(w.create(0, 0, 10, 10, nullptr, WINDOW_CHILD, &never_created), NOT_INITED);
    // None of the refused creations may leave a window handle behind.
    EXPECT_EQ(w.hwnd(), 0u);
}

TEST_F(geometry, move_resize_and_outer_rect_follow_the_system) {
    window w;
    ASSERT_EQ(w.create(10, 10, 200, 100, "T", 0, nullptr), OK);
    ASSERT_EQ(w.move(30, 40), OK);
    EXPECT_TRUE(same(*w.rect(), rect{30, 40, 230, 140}));
    ASSERT_EQ(w.resize(100, 50, 1), OK);  // client size: the frame is added
    EXPECT_EQ(w.width(), 116);
    EXPECT_EQ(w.height(), 82);
    EXPECT_EQ(w.client_width(), 100);
    EXPECT_EQ(w.client_height(), 50);
    ASSERT_EQ(w.resize(116, 82, 0), OK);  // unchanged outer size
    const rect client{0, 0, 60, 30};
    // The flag 1 marks the rectangle as a client area, so the frame grows outwards from it: 8
    // left, right and below, 24 above.
    ASSERT_EQ(w.set_outer_rect(&client, 1), OK);
    EXPECT_TRUE(same(*w.rect(), rect{-8, -24, 68, 38})) << show(*w.rect());
    // Puts the outer corner at (0, 0), which the child's screen position below relies on.
    ASSERT_EQ(w.cover_screen(), OK);
    EXPECT_TRUE(same(*w.rect(), rect{0, 0, 800, 599}));
    EXPECT_EQ(w.client_height(), 599 - 32);

    // A child in the parent's client coordinates follows moves there.
    window child;
    ASSERT_EQ(child.create(5, 7, 20, 20, nullptr, WINDOW_CHILD, &w), OK);
    EXPECT_TRUE(same(*child.rect(), rect{5, 7, 25, 27}));
    ASSERT_EQ(child.move(9, 11), OK);
    EXPECT_TRUE(same(*child.rect(), rect{9, 11, 29, 31}));
    int32_t x = 0, y = 0;
    child.client_to_screen(&x, &y);
    // Parent's outer corner, then its frame, then the child's offset in the client area: 17 across
    // and 35 down.
    EXPECT_EQ(x, 0 + 8 + 9);
    EXPECT_EQ(y, 0 + 24 + 11);
    child.screen_to_client(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(geometry, frame_setters_relayout_without_moving_the_client) {
    window w;
    ASSERT_EQ(w.create(0, 0, 200, 100, "T", 0, nullptr), OK);
    w.set_title_height(30);
    EXPECT_EQ(w.title_height(), 30);
    // The client window stays; the next conversion uses the new height.
    EXPECT_TRUE(same(*w.client_rect(), rect{8, 24, 192, 92}));
    int32_t cw = 200, ch = 100;
    w.client_size_from_outer(&cw, &ch);
    // The bottom border keeps its 8, so the result is 62; the former title height of 24 would have
    // given 68.
    EXPECT_EQ(ch, 100 - 30 - 8);
}

}  // namespace
