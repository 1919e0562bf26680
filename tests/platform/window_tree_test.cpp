/** @file window_tree_test.cpp Handles, classes, the window tree, z-order, placement and state. */
#include <algorithm>

#include "window_fixture.h"

namespace {

using namespace plat;
using wtest::window_test;

// Each call through the old handle has to show failure in its own return value: false from
// show_window, 0 from the user data and message calls. The handle b, made right after the
// destruction, has to work all the while.
TEST_F(window_test, stale_handles_stay_stale_when_the_slot_is_reused) {
    const hwnd a = make(0, 0, 10, 10, 0, 1, false);
    ASSERT_TRUE(is_window(a));
    ASSERT_TRUE(destroy_window(a));
    const hwnd b = make(0, 0, 10, 10, 0, 1, false);
    EXPECT_FALSE(is_window(a));
    EXPECT_TRUE(is_window(b));
    EXPECT_NE(a, b);
    EXPECT_EQ(set_window_user_data(a, 5), 0);  // nothing happens through the old handle
    EXPECT_FALSE(show_window(a, SW_HIDE));
    EXPECT_EQ(send_message(a, WM_USER, 0, 0), 0);
}

TEST_F(window_test, a_class_cannot_go_while_its_windows_live) {
    EXPECT_EQ(register_class(CLASS, wtest::test_proc, 0), 1);  // taken
    const hwnd a = make(0, 0, 10, 10, 0, 1, false);
    const hwnd b = make(0, 0, 5, 5, a, 1);
    EXPECT_EQ(class_window_count(CLASS), 2);
    // The refusal answers with the number of windows in the way, here a and its child b. An answer
    // of 0 means the class is gone.
    EXPECT_EQ(unregister_class(CLASS), 2);
    destroy_window(a);  // takes its child with it
    EXPECT_FALSE(is_window(b));
    EXPECT_EQ(class_window_count(CLASS), 0);
    EXPECT_EQ(create_window("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0), 0u);
}

TEST_F(window_test, destroy_sends_destroy_parent_first_and_takes_owned_popups) {
    const hwnd owner = make(0, 0, 100, 100, 0, 1, false);
    const hwnd child = make(0, 0, 10, 10, owner, 2);
    const hwnd grandchild = make(0, 0, 5, 5, child, 3);
    // The parent passed in is child, but a popup cannot be owned by a child window, so ownership
    // moves up to the top-level window above it.
    const hwnd popup = make(50, 50, 20, 20, child, 4, false);  // owned by the top-level window
    EXPECT_EQ(get_owner(popup), owner);
    EXPECT_EQ(get_top_level(grandchild), owner);
    wtest::log().clear();
    destroy_window(owner);
    std::vector<hwnd> destroyed;
    for (const auto& r : wtest::log())
        if (r.id == WM_DESTROY) destroyed.push_back(r.window);
    // The owned popup goes before its owner, then the tree is told from the top down.
    EXPECT_EQ(destroyed, (std::vector<hwnd>{popup, owner, child, grandchild}));
    EXPECT_TRUE(thread_windows().empty());
}

TEST_F(window_test, children_are_listed_top_most_first_and_recursively) {
    const hwnd top = make(0, 0, 100, 100, 0, 1, false);
    const hwnd a = make(0, 0, 10, 10, top, 2);
    const hwnd b = make(0, 0, 10, 10, top, 3);
    const hwnd a1 = make(0, 0, 5, 5, a, 4);
    EXPECT_EQ(child_windows(top), (std::vector<hwnd>{b, a}));
    // Here a1 follows its parent a, but this small tree gives the same list depth first or breadth
    // first, so the test does not settle which one is used.
    EXPECT_EQ(child_windows(top, true), (std::vector<hwnd>{b, a, a1}));
    bring_to_top(a);
    EXPECT_EQ(child_windows(top), (std::vector<hwnd>{a, b}));
    EXPECT_TRUE(is_child_of(top, a1));
    EXPECT_FALSE(is_child_of(a1, top));
}

TEST_F(window_test, owned_popups_stay_above_their_owner) {
    const hwnd owner = make(0, 0, 100, 100, 0, 1, false);
    const hwnd popup = make(10, 10, 20, 20, owner, 2, false);
    const hwnd other = make(0, 0, 50, 50, 0, 3, false);
    EXPECT_EQ(thread_windows(), (std::vector<hwnd>{other, popup, owner}));
    bring_to_top(owner);
    // Raising the owner lifts its popup too, so both pass other and keep their order.
    EXPECT_EQ(thread_windows(), (std::vector<hwnd>{popup, owner, other}));
    // The zero position and size are ignored because of the two flags; only the z-order is asked
    // for.
    set_window_pos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(thread_windows().front(), popup);
}

// A negative value leaves x as requested.
intptr_t g_forced_x = -1;
intptr_t changing_proc(hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (msg == WM_WINDOWPOSCHANGING) {
        // lparam points at the pending change itself, so edits made here decide what is then
        // applied.
        auto* wp = reinterpret_cast<window_pos*>(lparam);
        wp->flags |= SWP_NOZORDER;  // refuses to be raised
        if (g_forced_x >= 0) wp->x = int32_t(g_forced_x);
    }
    return wtest::test_proc(w, msg, wparam, lparam);
}

TEST_F(window_test, the_receiver_of_position_changing_may_change_the_change) {
    const hwnd low = make(0, 0, 50, 50, 0, 1, false);
    const hwnd high = make(0, 0, 50, 50, 0, 2, false);
    // Swapped in only after creation, so that making the windows and their first stacking order
    // are unaffected.
    set_window_proc(low, changing_proc);
    g_forced_x = 7;
    wtest::log().clear();
    set_window_pos(low, HWND_TOP, 30, 40, 60, 70, 0);
    // Reset before the first ASSERT, which could leave the test early with the override still on.
    g_forced_x = -1;
    EXPECT_EQ(thread_windows(), (std::vector<hwnd>{high, low}));  // not raised
    // The requested x of 30 became 7, while the rest stands: right is 7 + 60 = 67 and bottom is 40
    // + 70 = 110.
    EXPECT_EQ(get_window_rect(low), (rect{7, 40, 67, 110}));
    const auto sizes = got(low, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(param_x(sizes[0].lparam), 60);
    EXPECT_EQ(param_y(sizes[0].lparam), 70);
    ASSERT_EQ(got(low, WM_MOVE).size(), 1u);
}

TEST_F(window_test, subclassing_calls_the_old_procedure_through) {
    // Static because the lambda must convert to a plain function pointer and so cannot capture.
    static window_proc old = nullptr;
    static int seen;
    seen = 0;  // counted afresh on a repeated run
    const hwnd w = make(0, 0, 10, 10, 0, 1, false);
    old = set_window_proc(w, [](hwnd h, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (m == WM_USER + 5) ++seen;
        return call_window_proc(old, h, m, wp, lp) + 1;
    });
    EXPECT_EQ(old, &wtest::test_proc);
    wtest::log().clear();
    // The old procedure ends in the default one, which gives 0 for this message; the added 1 shows
    // that the result came back through the new procedure.
    EXPECT_EQ(send_message(w, WM_USER + 5, 3, 4), 1);
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(got(w, WM_USER + 5).size(), 1u);
    EXPECT_EQ(got(w, WM_USER + 5)[0].wparam, 3u);
}

TEST_F(window_test, minimise_maximise_and_restore_inside_the_screen) {
    const hwnd w = make(10, 20, 100, 50, 0, 1, false);
    wtest::log().clear();
    show_window(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(is_zoomed(w));
    EXPECT_EQ(get_window_rect(w), (rect{0, 0, screen_width(), screen_height()}));
    // Fatal on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(got(w, WM_SIZE).empty());
    EXPECT_EQ(got(w, WM_SIZE).back().wparam, SIZE_MAXIMIZED);
    show_window(w, SW_MINIMIZE);
    EXPECT_TRUE(is_iconic(w));
    EXPECT_TRUE(is_visible(w));
    EXPECT_EQ(window_from_point({50, 30}), 0u);  // a minimised window is not on the screen
    EXPECT_EQ(got(w, WM_SIZE).back().wparam, SIZE_MINIMIZED);
    // This goes straight to the normal rectangle, although the window was maximised before it was
    // minimised.
    show_window(w, SW_RESTORE);
    EXPECT_FALSE(is_iconic(w));
    EXPECT_FALSE(is_zoomed(w));
    EXPECT_EQ(get_window_rect(w), (rect{10, 20, 110, 70}));
    EXPECT_EQ(got(w, WM_SIZE).back().wparam, SIZE_RESTORED);
    EXPECT_EQ(window_from_point({50, 30}), w);
}

TEST_F(window_test, geometry_of_nested_children) {
    const hwnd top = make(100, 50, 200, 150, 0, 1, false);
    const hwnd child = make(10, 20, 50, 50, top, 2);
    const hwnd inner = make(5, 5, 10, 10, child, 3);
    // Offsets add up through the parents: left is 100 + 10 + 5 = 115, top is 50 + 20 + 5 = 75.
    EXPECT_EQ(get_window_rect(inner), (rect{115, 75, 125, 85}));
    EXPECT_EQ(get_client_rect(inner), (rect{0, 0, 10, 10}));
    EXPECT_EQ(screen_to_client(inner, {116, 77}), (point{1, 2}));
    EXPECT_EQ(client_to_screen(child, {0, 0}), (point{110, 70}));
    show_window(child, SW_HIDE);
    // Only the parent was hidden; visibility depends on the ancestors as well.
    EXPECT_FALSE(is_visible(inner));
    EXPECT_EQ(window_from_point({116, 77}), top);
}

TEST_F(window_test, creation_can_be_refused_by_the_procedure) {
    ASSERT_EQ(register_class("Refuser", [](hwnd w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
                  return m == WM_CREATE ? -1 : default_window_proc(w, m, wp, lp);
              }, 0), 0);
    EXPECT_EQ(create_window("Refuser", "", WS_POPUP, 0, 0, 5, 5, 0), 0u);
    EXPECT_EQ(class_window_count("Refuser"), 0);
    // Unregistered here because TearDown only removes the fixture's own two classes.
    EXPECT_EQ(unregister_class("Refuser"), 0);
}

TEST_F(window_test, close_request_destroys_by_default) {
    const hwnd w = make(0, 0, 10, 10, 0, 1, false);
    // Posted rather than sent, so the window lives until pump dispatches the message and test_proc
    // hands it to the default procedure.
    post_message(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_FALSE(is_window(w));
}

}  // namespace
