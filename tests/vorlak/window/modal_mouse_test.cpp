/** @file modal_mouse_test.cpp Mouse delivery, the frame hit test, the modal stack and its filter, hiding, focus by mouse and cursors. */
#include <gtest/gtest.h>

#include "plat/cursor.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/graphics/cursor.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace {

using namespace vorlak;
using wprobe::log_t;
using wprobe::only;
using wprobe::probe;

// An idle callback that returns zero ends the modal loop, but the window stays on the modal stack.
// Tests use it to have a modal window without waiting in its loop, and hide the window afterwards.
int32_t stop_at_once() { return 0; }

class modal_mouse : public wprobe::window_test {};

TEST_F(modal_mouse, clicks_outside_the_modal_window_deliver_nothing_and_its_frame_stays_put) {
    probe main("M", &log);
    ASSERT_EQ(main.create(0, 0, 400, 300, "Main", 0, nullptr), OK);
    main.show();
    probe dialog("D", &log);
    ASSERT_EQ(dialog.create(450, 50, 300, 200, "Dialog", 0, nullptr), OK);
    pump_all_messages();
    log.clear();
    // A click in the main window's client area, a drag of its caption, a click in the dialog.
    click_at(100, 100);
    // The clicks and the drag are queued before the modal loop starts, so the loop itself has to
    // sort out what each window may receive.
    plat::inject_mouse_move(100, 10);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_move(160, 60);
    plat::inject_mouse_button(0, false);
    // The frame adds 8 on the left and 24 at the top, so this screen point is (20, 30) in the
    // dialog's client area.
    click_at(450 + 8 + 20, 50 + 24 + 30);
    ASSERT_EQ(dialog.run_modal(), OK);
    dialog.hide();
    EXPECT_TRUE(only(log, "M:").empty()) << log.size();
    // A drag that got through would have moved the window by (60, 50), so its corner must still be
    // at the origin.
    EXPECT_EQ(main.rect()->left, 0);
    EXPECT_EQ(main.rect()->top, 0);
    EXPECT_EQ(only(log, "D:click"), (log_t{"D:click(20,30)"}));

    // Once the dialog is gone the main window hears clicks again.
    log.clear();
    click_at(100, 100);
    pump_all_messages();
    // The same point as in the first click, now delivered: 100 - 8 = 92 and 100 - 24 = 76.
    EXPECT_EQ(only(log, "M:click"), (log_t{"M:click(92,76)"}));
}

TEST_F(modal_mouse, frame_hit_test_table) {
    struct hit_case {
        uint32_t style;
        int32_t x, y;  // frame coordinates of a 300 x 200 frame
        intptr_t hit;
    };
    // The cases sit close to the borders. Column 8 is the first client column, and row 23 is the
    // last caption row with 24 the first client row. Without WINDOW_RESIZABLE a corner counts as
    // caption and the left border beside the client area counts as client.
    const hit_case cases[] = {
        {WINDOW_RESIZABLE, 3, 3, plat::HT_TOPLEFT},       {WINDOW_RESIZABLE, 100, 3, plat::HT_TOP},
        {WINDOW_RESIZABLE, 100, 20, plat::HT_CAPTION},    {WINDOW_RESIZABLE, 295, 195, plat::HT_BOTTOMRIGHT},
        {WINDOW_RESIZABLE, 3, 195, plat::HT_BOTTOMLEFT},  {WINDOW_RESIZABLE, 295, 3, plat::HT_TOPRIGHT},
        {WINDOW_RESIZABLE, 3, 100, plat::HT_LEFT},        {WINDOW_RESIZABLE, 296, 100, plat::HT_RIGHT},
        {WINDOW_RESIZABLE, 100, 196, plat::HT_BOTTOM},    {WINDOW_RESIZABLE, 8, 100, plat::HT_CLIENT},
        {0, 3, 3, plat::HT_CAPTION},                      {0, 3, 100, plat::HT_CLIENT},
        {0, 150, 23, plat::HT_CAPTION},                   {0, 150, 24, plat::HT_CLIENT},
    };
    for (const hit_case& c : cases) {
        window w;
        ASSERT_EQ(w.create(100, 50, 300, 200, "T", c.style, nullptr), OK);
        // The message takes screen coordinates, so the frame's position at (100, 50) is added to
        // the point from the table.
        const intptr_t got =
            plat::send_message(w.frame_hwnd(), plat::WM_NCHITTEST, 0, plat::make_point_param(100 + c.x, 50 + c.y));
        EXPECT_EQ(got, c.hit) << "style " << c.style << " at " << c.x << "," << c.y;
    }
    // A border-drag window drags by its whole border.
    window drag;
    // The point (3, 50) lies on the left border, which an ordinary fixed window reports as client.
    // The same point is asked again once another window is modal.
    ASSERT_EQ(drag.create(0, 0, 100, 100, nullptr, WINDOW_BORDER_DRAG, nullptr), OK);
    EXPECT_EQ(plat::send_message(drag.frame_hwnd(), plat::WM_NCHITTEST, 0, plat::make_point_param(3, 50)),
              plat::HT_CAPTION);
    // While another window is modal a frame is nowhere.
    window modal;
    ASSERT_EQ(modal.create(400, 400, 100, 100, nullptr, 0, nullptr), OK);
    // The loop returns at once but the window remains modal, and that alone changes the answer for
    // the other frame. Hiding it takes it off the stack.
    ASSERT_EQ(modal.run_modal(stop_at_once), OK);
    EXPECT_EQ(plat::send_message(drag.frame_hwnd(), plat::WM_NCHITTEST, 0, plat::make_point_param(3, 50)),
              plat::HT_NOWHERE);
    modal.hide();
}

TEST_F(modal_mouse, press_released_outside_gives_no_click) {
    probe parent("P", &log);
    ASSERT_EQ(parent.create(0, 0, 300, 200, nullptr, 0, nullptr), OK);
    probe control("C", &log);
    ASSERT_EQ(control.create(10, 10, 50, 20, nullptr, WINDOW_CHILD, &parent), OK);
    control.show();
    parent.show();
    pump_all_messages();
    log.clear();
    plat::inject_mouse_move(20, 20);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_move(200, 150);
    plat::inject_mouse_button(0, false);
    pump_all_messages();
    // The release goes to the control that took the press although the pointer is over the parent
    // by then. It is in the control's coordinates, 200 - 10 = 190 and 150 - 10 = 140, and there is
    // no click.
    EXPECT_EQ(log, (log_t{"C:move(10,10)", "C:left_down(10,10)", "C:left_up(190,140)"}));
    EXPECT_EQ(plat::get_capture(), 0u);
}

TEST_F(modal_mouse, double_clicks_unless_the_window_refuses_them) {
    for (const bool refuse : {false, true}) {
        probe w("W", &log);
        ASSERT_EQ(w.create(0, 0, 100, 100, nullptr, refuse ? WINDOW_NO_DOUBLE_CLICKS : 0, nullptr), OK);
        w.show();
        pump_all_messages();
        log.clear();
        click_at(10, 10);
        // The second click is one pixel away and still makes a double click, so the two presses
        // need not hit the same point.
        click_at(11, 11);
        pump_all_messages();
        const log_t presses = only(log, "_d");  // left_down and left_dbl
        if (refuse)
            EXPECT_EQ(presses, (log_t{"W:left_down(10,10)", "W:left_down(11,11)"}));
        else
            EXPECT_EQ(presses, (log_t{"W:left_down(10,10)", "W:left_dbl(11,11)", "W:left_down(11,11)"}));
        // Whether the second press was reported as a double click or not, its release gives
        // exactly one click.
        EXPECT_EQ(wprobe::count_of(log, "W:click(11,11)"), 1);
    }
}

TEST_F(modal_mouse, right_button_mirrors_the_left) {
    probe w("W", &log);
    ASSERT_EQ(w.create(0, 0, 100, 100, nullptr, 0, nullptr), OK);
    w.show();
    pump_all_messages();
    log.clear();
    click_at(5, 6, 1);
    pump_all_messages();
    // The click is reported between the press and the release, so a handler for the release runs
    // after the one for the click.
    EXPECT_EQ(only(log, "right"), (log_t{"W:right_down(5,6)", "W:right_click(5,6)", "W:right_up(5,6)"}));
}

TEST_F(modal_mouse, end_modal_of_a_window_below_the_top_changes_nothing) {
    window lower, upper;
    ASSERT_EQ(lower.create(0, 0, 50, 50, nullptr, 0, nullptr), OK);
    ASSERT_EQ(upper.create(100, 0, 50, 50, nullptr, 0, nullptr), OK);
    ASSERT_EQ(lower.run_modal(stop_at_once), OK);
    ASSERT_EQ(upper.run_modal(stop_at_once), OK);
    // Only the window on top can leave the stack this way. Entry 0 is the bottom, so the order
    // from below stays lower, upper.
    lower.end_modal();
    EXPECT_EQ(modal_count(), 2);
    EXPECT_EQ(modal_window(), &upper);
    EXPECT_EQ(modal_entry(0), &lower);
    // Ending the top one makes the window below it modal again, without running its loop anew.
    upper.end_modal();
    EXPECT_EQ(modal_window(), &lower);
    lower.hide();
    upper.hide();
    EXPECT_EQ(modal_count(), 0);
}

TEST_F(modal_mouse, a_tick_of_zero_leaves_the_window_on_the_stack_until_hidden) {
    probe w("W", &log);
    ASSERT_EQ(w.create(0, 0, 50, 50, nullptr, 0, nullptr), OK);
    // With zero ticks left, the first pass of the loop delivers a tick and ends there, before the
    // idle callback is asked.
    w.ticks_left = 0;
    int idle_calls = 0;
    // The idle callback captures nothing, so it reaches the local counter through this static
    // pointer.
    static int* counter = nullptr;
    counter = &idle_calls;
    ASSERT_EQ(w.run_modal([] {
        ++*counter;
        // Any answer but zero keeps the loop going, so the callback cannot be what ended it.
        return int32_t(1);
    }),
              OK);
    EXPECT_EQ(w.ticks, 1);
    EXPECT_EQ(idle_calls, 0);  // not asked in the pass the tick ended
    EXPECT_EQ(modal_window(), &w);
    EXPECT_TRUE(plat::is_visible(w.hwnd()));
    w.hide();
    EXPECT_EQ(modal_window(), nullptr);
    EXPECT_FALSE(plat::is_visible(w.hwnd()));
    w.hide();  // hiding again changes nothing
    EXPECT_EQ(modal_count(), 0);
}

TEST_F(modal_mouse, a_fifth_modal_window_is_refused_visibly) {
    window four[4];
    // Each loop returns at once, but its window stays on the stack, so the four entries pile up
    // and fill it.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(four[i].create(60 * i, 0, 50, 50, nullptr, 0, nullptr), OK);
        ASSERT_EQ(four[i].run_modal(stop_at_once), OK);
    }
    window fifth;
    ASSERT_EQ(fifth.create(300, 300, 50, 50, nullptr, 0, nullptr), OK);
    // No idle callback is passed. The call returns because the full stack refuses the window,
    // which must also stay hidden, with the count and the top entry as they were.
    EXPECT_EQ(fifth.run_modal(), OUT_OF_RESOURCES);
    EXPECT_FALSE(plat::is_visible(fifth.hwnd()));
    EXPECT_EQ(modal_count(), 4);
    EXPECT_EQ(modal_window(), &four[3]);
    // The windows are hidden from the top down, the reverse of the order in which they became
    // modal.
    for (int i = 3; i >= 0; --i) four[i].hide();
    EXPECT_EQ(modal_count(), 0);
    window never_created;
    EXPECT_EQ(never_created.run_modal(), NOT_INITED);
    EXPECT_EQ(modal_count(), 0);
}

TEST_F(modal_mouse, nested_modal_loops_return_to_the_outer_one) {
    // A dialog that opens another one from its own command handler, so the inner loop runs while
    // the outer loop is still on the call stack.
    class outer_dialog : public probe {
    public:
        using probe::probe;
        window* inner = nullptr;
        void on_command(int32_t id) override {
            probe::on_command(id);
            if (id != COMMAND_OK) return;
            inner_result = inner->run_modal(stop_at_once);
            // This is read before the inner window is hidden, since hiding takes it off the stack.
            inner_was_top = modal_window() == inner;
            inner->hide();
        }
        result inner_result = -1;
        bool inner_was_top = false;
    };
    outer_dialog outer("O", &log);
    window inner;
    ASSERT_EQ(outer.create(0, 0, 100, 100, nullptr, 0, nullptr), OK);
    ASSERT_EQ(inner.create(200, 0, 100, 100, nullptr, 0, nullptr), OK);
    outer.inner = &inner;
    // The key is queued before the outer loop starts. That loop turns it into the OK command,
    // whose handler runs the inner loop and then returns here.
    key(plat::VK_RETURN);
    ASSERT_EQ(outer.run_modal(), OK);
    EXPECT_EQ(outer.inner_result, OK);
    EXPECT_TRUE(outer.inner_was_top);
    EXPECT_EQ(modal_window(), &outer);
    outer.hide();
}

TEST_F(modal_mouse, hiding_drops_queued_keys_and_releases_the_capture) {
    probe other("K", &log);
    ASSERT_EQ(other.create(0, 0, 100, 100, nullptr, 0, nullptr), OK);
    other.show();
    probe dialog("D", &log);
    ASSERT_EQ(dialog.create(200, 200, 100, 100, nullptr, 0, nullptr), OK);
    ASSERT_EQ(dialog.run_modal(stop_at_once), OK);
    // The keyboard belongs to another window than the modal one, and the capture belongs to the
    // dialog. Hiding the dialog has to deal with both.
    set_key_window(&other);
    plat::set_capture(dialog.hwnd());
    log.clear();
    // The key is still in the queue when the dialog is hidden. If it were kept, it would reach the
    // other window as soon as the modal filter was gone.
    key('Q');
    dialog.hide();
    EXPECT_EQ(plat::get_capture(), 0u);
    pump_all_messages();
    EXPECT_TRUE(only(log, "key").empty()) << (log.empty() ? "" : log.front());
    EXPECT_TRUE(only(log, "char").empty());
}

TEST_F(modal_mouse, pressing_on_a_child_moves_the_focus_only_to_members) {
    probe parent("P", &log);
    ASSERT_EQ(parent.create(0, 0, 300, 200, nullptr, 0, nullptr), OK);
    probe a("A", &log), b("B", &log), loose("L", &log);
    // WINDOW_FOCUS_CHILD is what enters a child into the parent's focus order; the third child is
    // a plain child and stays outside it.
    ASSERT_EQ(a.create(10, 10, 50, 20, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    ASSERT_EQ(b.create(10, 40, 50, 20, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    ASSERT_EQ(loose.create(10, 70, 50, 20, nullptr, WINDOW_CHILD, &parent), OK);
    for (window* w : {static_cast<window*>(&a), static_cast<window*>(&b), static_cast<window*>(&loose)}) w->show();
    parent.show();
    pump_all_messages();
    log.clear();
    click_at(20, 45);  // on B
    click_at(20, 75);  // on the child outside the focus order
    pump_all_messages();
    // The focus was on A, so the first click takes it from A before giving it to B. The second
    // click adds no focus event, and B keeps the focus.
    EXPECT_EQ(only(log, "focus"), (log_t{"A:focus(0)", "B:focus(1)"}));
    EXPECT_TRUE(b.has_focus());
    EXPECT_FALSE(loose.has_focus());
}

TEST_F(modal_mouse, inert_windows_and_no_child_focus_parents) {
    probe parent("P", &log);
    ASSERT_EQ(parent.create(0, 0, 300, 200, nullptr, WINDOW_NO_CHILD_FOCUS, nullptr), OK);
    probe joiner("J", &log);
    // Creation succeeds even though the parent keeps no focus order; the request to join is
    // ignored and the list stays empty.
    ASSERT_EQ(joiner.create(0, 0, 10, 10, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &parent), OK);
    EXPECT_EQ(parent.focus_list().count(), 0);
    probe inert("I", &log);
    ASSERT_EQ(inert.create(400, 0, 100, 100, nullptr, WINDOW_INERT, nullptr), OK);
    inert.show();
    // The inert window is even given the keyboard, and the click lands inside it, so the missing
    // events can only come from its style.
    set_key_window(&inert);
    pump_all_messages();
    log.clear();
    click_at(450, 50);
    key('Z');
    pump_all_messages();
    EXPECT_TRUE(only(log, "I:").empty());
}

TEST_F(modal_mouse, system_cursors_and_cursor_objects) {
    window w;
    ASSERT_EQ(w.create(0, 0, 100, 100, nullptr, 0, nullptr), OK);
    EXPECT_EQ(w.set_system_cursor(32511), INVALID_PARAM);
    EXPECT_EQ(w.set_system_cursor(32651), INVALID_PARAM);
    EXPECT_EQ(w.set_system_cursor(plat::CURSOR_IBEAM), OK);
    // The pointer changes within the call; neither a mouse move nor a message is needed.
    EXPECT_EQ(plat::current_cursor(), plat::load_system_cursor(plat::CURSOR_IBEAM));
    EXPECT_EQ(w.system_cursor(), plat::CURSOR_IBEAM);
    EXPECT_EQ(w.set_system_cursor(plat::CURSOR_ARROW), OK);
    EXPECT_EQ(plat::current_cursor(), plat::load_system_cursor(plat::CURSOR_ARROW));
    cursor empty;
    EXPECT_EQ(w.set_cursor(&empty), NOT_INITED);
    EXPECT_EQ(w.system_cursor(), plat::CURSOR_ARROW);  // unchanged by the refusal
    cursor wait;
    ASSERT_EQ(wait.load_system(plat::CURSOR_WAIT), OK);
    EXPECT_EQ(w.set_cursor(&wait), OK);
    // The two kinds of cursor replace each other: once a cursor object is set, the system cursor
    // number reads as 0.
    EXPECT_EQ(w.system_cursor(), 0);
    EXPECT_EQ(plat::current_cursor(), wait.handle());
    // Over the client area the window's cursor object is what the pointer shows.
    w.show();
    pump_all_messages();
    // Another cursor is put up first, so the check after the move can succeed only if the move
    // itself brought the window's cursor back.
    plat::set_cursor(plat::load_system_cursor(plat::CURSOR_CROSS));
    plat::inject_mouse_move(50, 50);
    pump_all_messages();
    EXPECT_EQ(plat::current_cursor(), wait.handle());
    // `wait` is declared after `w` and so is destructed first. Destroying the window here ends it
    // while its cursor object still exists.
    w.destroy();
}

TEST_F(modal_mouse, a_mouse_redirect_sends_everything_to_the_held_control) {
    probe parent("P", &log);
    ASSERT_EQ(parent.create(0, 0, 300, 200, nullptr, 0, nullptr), OK);
    probe control("C", &log);
    ASSERT_EQ(control.create(100, 100, 40, 20, nullptr, WINDOW_CHILD, &parent), OK);
    control.show();
    parent.show();
    pump_all_messages();
    // Ties the mouse to the control until the same control ends it.
    control.begin_mouse_redirect();
    plat::release_capture();  // the redirect holds even without the system capture
    log.clear();
    // The point is over the parent and outside the control, which stands at (100, 100), so the
    // control hears 10 - 100 = -90 both ways.
    plat::inject_mouse_move(10, 10);
    pump_all_messages();
    // Outside its own area the control hears the pointer, in its own coordinates.
    EXPECT_EQ(log, (log_t{"C:move(-90,-90)"}));
    parent.end_mouse_redirect();  // not the target: nothing ends
    EXPECT_EQ(mouse_redirect(), control.hwnd());
    control.end_mouse_redirect();
    EXPECT_EQ(mouse_redirect(), 0u);
    log.clear();
    // The parent hears the mouse again, and its client area starts at the screen's origin, so the
    // coordinates stay the same.
    plat::inject_mouse_move(12, 12);
    pump_all_messages();
    EXPECT_EQ(log, (log_t{"P:move(12,12)"}));
}

TEST_F(modal_mouse, no_window_rises_above_the_modal_one) {
    window main, dialog, keeper;
    ASSERT_EQ(main.create(0, 0, 200, 200, "Main", 0, nullptr), OK);
    ASSERT_EQ(keeper.create(300, 300, 50, 50, nullptr, WINDOW_KEEP_Z_ORDER, nullptr), OK);
    main.show();
    keeper.show();
    ASSERT_EQ(dialog.create(50, 50, 100, 100, "Dialog", 0, nullptr), OK);
    ASSERT_EQ(dialog.run_modal(stop_at_once), OK);
    // The front entry of the list is the window on top.
    EXPECT_EQ(plat::thread_windows().front(), dialog.frame_hwnd());
    // The request to raise the main window has no effect while the dialog is modal. The same
    // request at the end of the test succeeds, so the modal state was what held it back.
    plat::bring_to_top(main.frame_hwnd());
    EXPECT_EQ(plat::thread_windows().front(), dialog.frame_hwnd());
    dialog.hide();
    // The order is taken after the dialog is hidden, so here only the style of the second window
    // can keep it in place.
    const auto order_before = plat::thread_windows();
    plat::bring_to_top(keeper.hwnd());
    EXPECT_EQ(plat::thread_windows(), order_before);
    plat::bring_to_top(main.frame_hwnd());
    EXPECT_EQ(plat::thread_windows().front(), main.frame_hwnd());
}

TEST_F(modal_mouse, the_close_command_reaches_the_window_object_not_the_system) {
    probe w("W", &log);
    ASSERT_EQ(w.create(0, 0, 200, 100, "Closable", 0, nullptr), OK);
    w.show();
    pump_all_messages();
    log.clear();
    plat::inject_close_request();  // the OS close box of the program's window
    pump_all_messages();
    set_key_window(&w);
    // Alt is held down around F4. This is the second way to ask for closing, after the request
    // from the system, and each must reach the object once.
    plat::inject_key(plat::VK_MENU, true);
    key(plat::VK_F4);
    plat::inject_key(plat::VK_MENU, false);
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "W:close()"), 2);
    // The object still owns live system windows.
    EXPECT_TRUE(plat::is_window(w.frame_hwnd()));
    EXPECT_TRUE(plat::is_window(w.hwnd()));
}

TEST_F(modal_mouse, a_named_close_receiver_gets_the_close_request_while_a_dialog_has_the_keyboard) {
    probe main("M", &log);
    probe dialog("D", &log);
    ASSERT_EQ(main.create(0, 0, 300, 200, "Main", 0, nullptr), OK);
    main.show();
    ASSERT_EQ(dialog.create(50, 50, 100, 100, "Dialog", 0, nullptr), OK);
    // The dialog is shown last and has the keyboard, so with no receiver named it is the one that
    // gets the request.
    dialog.show();
    pump_all_messages();
    log.clear();
    plat::inject_close_request();  // by default the window with the keyboard is asked
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "D:close()"), 1);
    EXPECT_EQ(wprobe::count_of(log, "M:close()"), 0);
    // From here the request goes to the named window whoever has the keyboard. The log is not
    // cleared, so the dialog's count staying at 1 shows that the request was not sent to both.
    plat::set_close_receiver(main.hwnd());
    plat::inject_close_request();
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "M:close()"), 1);
    EXPECT_EQ(wprobe::count_of(log, "D:close()"), 1);
    // A receiver that is gone hands the request back to the window with the keyboard.
    main.destroy();
    plat::inject_close_request();
    pump_all_messages();
    EXPECT_EQ(wprobe::count_of(log, "D:close()"), 2);
}

}  // namespace
