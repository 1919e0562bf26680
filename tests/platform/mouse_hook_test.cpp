/** @file mouse_hook_test.cpp Thread mouse hooks: the newest runs first, passes on through the chain or swallows, only on its own thread, and is gone once removed. */
#include <thread>
#include <vector>

#include "plat/mouse_hook.h"
#include "window_fixture.h"

using namespace plat;
using namespace wtest;

namespace {

void hook_click(int x, int y) {
    inject_mouse_move(x, y);
    inject_mouse_button(0, true);
    inject_mouse_button(0, false);
}

std::vector<int>& calls() {
    static std::vector<int> c;
    return c;
}
hook_handle g_first = 0, g_second = 0;
hwnd g_seen_window = 0;

intptr_t first_hook(int32_t code, uint32_t msg, const mouse_hook_data* d) {
    calls().push_back(1);
    return call_next_hook(g_first, code, msg, d);
}
intptr_t second_hook(int32_t code, uint32_t msg, const mouse_hook_data* d) {
    calls().push_back(2);
    g_seen_window = d->window;
    // Presses are kept from the windows; everything else goes down the chain.
    if (msg == WM_LBUTTONDOWN) return 1;
    return call_next_hook(g_second, code, msg, d);
}

TEST_F(window_test, thread_mouse_hooks_chain_swallow_and_go_away) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    calls().clear();
    EXPECT_EQ(set_windows_hook(WH_MOUSE + 1, first_hook, 0), 0u) << "only mouse hooks exist";
    EXPECT_EQ(set_windows_hook(WH_MOUSE, nullptr, 0), 0u);
    g_first = set_windows_hook(WH_MOUSE, first_hook, current_thread_id());
    g_second = set_windows_hook(WH_MOUSE, second_hook, current_thread_id());
    ASSERT_NE(g_first, 0u);
    ASSERT_NE(g_second, 0u);
    EXPECT_EQ(mouse_hook_count(), 2);
    hook_click(5, 5);
    pump();
    EXPECT_EQ(g_seen_window, w);
    EXPECT_TRUE(got(w, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(got(w, WM_LBUTTONUP).size(), 1u);
    // Newest first; the press stops at the second hook, the release goes through both.
    ASSERT_GE(calls().size(), 3u);
    EXPECT_EQ(calls()[0], 2);
    EXPECT_EQ(calls()[1], 1);

    EXPECT_TRUE(unhook_windows_hook(g_second));
    EXPECT_FALSE(unhook_windows_hook(g_second));
    calls().clear();
    hook_click(5, 5);
    pump();
    EXPECT_FALSE(got(w, WM_LBUTTONDOWN).empty());
    for (int c : calls()) EXPECT_EQ(c, 1);
    EXPECT_TRUE(unhook_windows_hook(g_first));
    EXPECT_EQ(mouse_hook_count(), 0);
}

TEST_F(window_test, a_hook_of_another_thread_does_not_run_here) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    uint32_t other = 0;
    std::thread([&] { other = current_thread_id(); }).join();
    ASSERT_NE(other, current_thread_id());
    calls().clear();
    g_second = set_windows_hook(WH_MOUSE, second_hook, other);
    hook_click(5, 5);
    pump();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(got(w, WM_LBUTTONDOWN).size(), 1u);
    unhook_windows_hook(g_second);
}

}  // namespace
