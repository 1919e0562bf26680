/** @file window_lifecycle_test.cpp Creation clears callbacks, destroy restores the frame defaults and drops every reference the core keeps. */
#include <gtest/gtest.h>

#include "plat/window.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace {

using namespace vorlak;
using wprobe::probe;

// Drives real windows through create, events and destroy, then compares what the objects and the
// core's shared state (key window, mouse redirect, current window, modal stack, focus list) still
// hold. The fixture resets the window system before each test, and its teardown fails a test that
// leaves a window on the modal stack. The last tests use heap windows that delete themselves
// inside a handler; the log belongs to the fixture and outlives them, so it shows which events
// were still delivered.
int g_calls = 0;
void count_click(int32_t, int32_t) { ++g_calls; }
int32_t count_key(int32_t) {
    ++g_calls;
    return 0;
}

class lifecycle : public wprobe::window_test {};

TEST_F(lifecycle, creation_clears_callbacks_stored_before_it) {
    window w;
    w.callbacks.left_click = count_click;
    w.callbacks.key_down = count_key;
    ASSERT_EQ(w.create(10, 10, 100, 100, nullptr, 0, nullptr), OK);
    EXPECT_EQ(w.callbacks.left_click, nullptr);
    EXPECT_EQ(w.callbacks.key_down, nullptr);
    // Stored again because create has just cleared it; only a callback set after creation can
    // receive the event below.
    w.callbacks.key_down = count_key;
    // Both callbacks share this counter, so it is zeroed right before the one event being counted.
    g_calls = 0;
    w.key_down_event('A');
    EXPECT_EQ(g_calls, 1);
    w.destroy();
    EXPECT_EQ(w.callbacks.key_down, nullptr);
}

TEST_F(lifecycle, destroy_restores_frame_defaults_and_empties_the_object) {
    window w;
    ASSERT_EQ(w.create(0, 0, 200, 100, "Old", WINDOW_FOCUS_CHILD, nullptr), OK);
    // The values set here must differ from the library defaults, or the comparisons after destroy
    // would pass without any reset.
    w.set_title_height(40);
    w.set_border_width(3);
    w.set_frame_face_color(12);
    w.set_title_shadow(9, 2, 2);
    w.set_background_color(77);
    w.destroy();
    const frame_settings& d = library_frame_defaults();
    EXPECT_EQ(w.title_height(), d.title_height);
    EXPECT_EQ(w.border_width(), d.border_width);
    EXPECT_EQ(w.frame().frame_face_color, d.frame_face_color);
    EXPECT_EQ(w.frame().title_shadow_color, d.title_shadow_color);
    EXPECT_EQ(w.background_color(), 0);
    EXPECT_EQ(w.title(), nullptr);
    EXPECT_EQ(w.style(), 0u);
    EXPECT_EQ(w.hwnd(), 0u);
    EXPECT_EQ(w.frame_hwnd(), 0u);
    EXPECT_EQ(w.width(), 0);
    // Created again it starts from the defaults, whatever it held before.
    ASSERT_EQ(w.create(0, 0, 200, 100, "New", 0, nullptr), OK);
    EXPECT_EQ(w.client_rect()->top, d.title_height);
}

TEST_F(lifecycle, program_frame_defaults_reach_later_windows) {
    // Taken by value: the next lines write through the returned reference, and the old settings
    // must survive to be put back.
    frame_settings saved = library_frame_defaults();
    library_frame_defaults().frame_face_color = 100;
    library_frame_defaults().title_height = 30;
    window w;
    // Checked before create, so the default has to be in place as soon as the object is
    // constructed.
    EXPECT_EQ(w.frame().frame_face_color, 100);
    ASSERT_EQ(w.create(0, 0, 200, 100, "T", 0, nullptr), OK);
    EXPECT_EQ(w.client_rect()->top, 30);
    // Put back before destroy, which must therefore read the defaults as they are now: the window
    // was created with a title height of 30 and has to end with the saved one.
    library_frame_defaults() = saved;
    w.destroy();
    EXPECT_EQ(w.frame().title_height, saved.title_height);
}

TEST_F(lifecycle, destroy_clears_every_reference_the_core_keeps) {
    window lower;
    window upper;
    ASSERT_EQ(lower.create(0, 0, 100, 100, nullptr, 0, nullptr), OK);
    ASSERT_EQ(upper.create(200, 0, 100, 100, nullptr, 0, nullptr), OK);
    set_key_window(&lower);
    lower.begin_mouse_redirect();
    EXPECT_EQ(mouse_redirect(), lower.hwnd());
    // Both on the modal stack: loops that end at once leave their window there.
    ASSERT_EQ(lower.run_modal([] { return int32_t(0); }), OK);
    ASSERT_EQ(upper.run_modal([] { return int32_t(0); }), OK);
    ASSERT_EQ(modal_count(), 2);
    set_current_window(&lower);

    // The window removed is the one run first, so upper has to close the gap and become entry 0.
    lower.destroy();
    EXPECT_EQ(key_window(), nullptr);
    EXPECT_EQ(mouse_redirect(), 0u);
    EXPECT_EQ(current_window(), nullptr);
    EXPECT_EQ(modal_count(), 1);
    EXPECT_EQ(modal_window(), &upper);
    EXPECT_EQ(modal_entry(0), &upper);
    // Takes the last window off the modal stack, which the fixture's teardown requires to be
    // empty.
    upper.hide();
    EXPECT_EQ(modal_count(), 0);
}

TEST_F(lifecycle, children_leave_the_focus_order_and_popups_forget_their_parent) {
    window parent;
    ASSERT_EQ(parent.create(0, 0, 300, 200, nullptr, 0, nullptr), OK);
    window a, b, popup;
    ASSERT_EQ(a.create(0, 0, 10, 10, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    ASSERT_EQ(b.create(20, 0, 10, 10, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    // Carries neither child flag, so it has a parent but no place in the focus order: the count
    // below is 2, not 3.
    ASSERT_EQ(popup.create(400, 0, 10, 10, nullptr, 0, &parent), OK);
    EXPECT_EQ(parent.focus_list().count(), 2);
    EXPECT_TRUE(a.has_focus());
    a.destroy();
    EXPECT_EQ(parent.focus_list().count(), 1);
    EXPECT_TRUE(b.has_focus());
    parent.destroy();  // b's object is destroyed with it, the popup forgets it
    EXPECT_EQ(b.hwnd(), 0u);
    EXPECT_EQ(popup.parent(), nullptr);
}

// A window that deletes itself from inside one of its own events.
class self_deleting : public probe {
public:
    using probe::probe;
    // Picks the single handler that deletes the object; tests that need another one than click set
    // it before the event.
    enum class when { click, command, key_down } trigger = when::click;
    void on_click(int32_t x, int32_t y) override {
        probe::on_click(x, y);
        // Deletion comes last, after the base handler has used the name and log pointer; no member
        // may be touched after it.
        if (trigger == when::click) delete this;
    }
    void on_command(int32_t id) override {
        probe::on_command(id);
        if (trigger == when::command) delete this;
    }
    int32_t on_key_down(int32_t k) override {
        probe::on_key_down(k);
        if (trigger == when::key_down) delete this;
        // A constant, since the object may already be gone and key_result can no longer be read.
        return 0;
    }
};

TEST_F(lifecycle, a_window_deleting_itself_during_a_click_is_safe) {
    auto* w = new self_deleting("W", &log);
    ASSERT_EQ(w->create(100, 100, 100, 100, nullptr, 0, nullptr), OK);
    w->show();
    pump_all_messages();
    log.clear();
    // Screen point (150,150) in a window placed at (100,100) gives the (50,50) seen in the log.
    click_at(150, 150);
    pump_all_messages();
    // The release raised the click, which deleted the window: no release slot after it.
    EXPECT_EQ(log, (wprobe::log_t{"W:move(50,50)", "W:left_down(50,50)", "W:click(50,50)"}));
}

TEST_F(lifecycle, a_focused_child_deleting_itself_on_enter_leaves_the_parent_working) {
    probe parent("P", &log);
    ASSERT_EQ(parent.create(100, 100, 200, 200, nullptr, 0, nullptr), OK);
    auto* child = new self_deleting("C", &log);
    child->trigger = self_deleting::when::command;
    ASSERT_EQ(child->create(0, 0, 50, 50, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    set_key_window(&parent);
    parent.show();
    pump_all_messages();
    log.clear();
    key(plat::VK_RETURN);
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "P:command(-1)"), 1);
    EXPECT_EQ(wprobe::count_of(log, "C:command(-1)"), 1);
    EXPECT_EQ(parent.focus_list().count(), 0);
    // The deleted child handled it (the parent sees the key as taken), and later keys still work.
    log.clear();
    key('A');
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "P:key_down(65)"), 1);
}

TEST_F(lifecycle, the_key_window_deleting_itself_on_a_key_gets_no_character_afterwards) {
    auto* w = new self_deleting("K", &log);
    w->trigger = self_deleting::when::key_down;
    ASSERT_EQ(w->create(100, 100, 100, 100, nullptr, 0, nullptr), OK);
    set_key_window(w);
    w->show();
    pump_all_messages();
    log.clear();
    key('B');
    pump_all_messages();
    // Comparing the whole log also rules out a key_up entry: key() injects a release too, and that
    // one is handled after the window is gone.
    EXPECT_EQ(log, (wprobe::log_t{"K:key_down(66)"}));
    EXPECT_EQ(key_window(), nullptr);
}

}  // namespace
