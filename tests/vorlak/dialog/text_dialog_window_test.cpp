/** @file text_dialog_window_test.cpp The text dialog window: button row geometry, margins, results of buttons and keys, edit fields, the open count and refused loops. */
#include <gtest/gtest.h>

#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/window/window_state.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Drives whole text dialogs from the inside. A test queues small steps with set_script and passes
// play_script to run_with, so the steps run in order while the dialog is open and reach it through
// current_dialog. Anything that needs the live window, such as button positions, is recorded in a
// step; results are compared after the run has returned. Script, open count, abort flag and text
// slots are shared between dialogs, so tests also check or restore them.
class dialog_window : public text_dialog_test {};

// Gives null when no dialog is open, so a step can assert on the result instead of calling through
// a null dialog. Added buttons count up from 1; -1 is OK and -2 is Cancel.
control* button_of(int32_t id) { return current_dialog() ? current_dialog()->button_by_id(id) : nullptr; }

// A failed assertion leaves only this helper: the calling step carries on and the dialog stays
// open. The click lands 5 pixels in from the button's top left corner.
void click_button(int32_t id) {
    control* b = button_of(id);
    ASSERT_NE(b, nullptr) << "button " << id;
    const plat::point p = dialog_test::on_screen(*b, 5, 5);
    dialog_test::click_at(p.x, p.y);
}

// The width set is the inner one: 380 comes out as a dialog 400 wide, 10 more on each side.
TEST_F(dialog_window, four_buttons_share_a_400_pixel_row) {
    text_dialog d;
    d.init(DIALOG_CANCEL, 4096);
    d.set_width(400 - 20);
    d.add_button("One");
    d.add_button("Two");
    d.add_text_line("Body");
    // Left and right edge of each button, relative to the dialog's corner. Filled while the dialog
    // is open and compared once run_with has returned.
    int32_t seen[4][2] = {};
    set_script({[&] {
                    // Ids in their order from left to right: the added buttons first, then OK and
                    // Cancel.
                    const int32_t ids[4] = {1, 2, -1, -2};
                    for (int i = 0; i < 4; ++i) {
                        control* b = button_of(ids[i]);
                        ASSERT_NE(b, nullptr);
                        const plat::point p = plat::client_to_screen(b->hwnd(), {0, 0});
                        const plat::point o = plat::client_to_screen(current_dialog()->hwnd(), {0, 0});
                        seen[i][0] = p.x - o.x;
                        seen[i][1] = p.x - o.x + b->width();
                    }
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(d.run_with(play_script), 0);
    EXPECT_EQ(d.dialog_width, 400);
    EXPECT_EQ(d.button_count, 4);
    EXPECT_EQ(d.button_width, 95);
    // Four buttons of 95 and five gaps of 4 fill the row: 380 + 20 = 400. Each button starts 95 +
    // 4 = 99 after the one before: 4, 103, 202, 301.
    const int32_t want[4][2] = {{4, 99}, {103, 198}, {202, 297}, {301, 396}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i][0], want[i][0]) << i;
        EXPECT_EQ(seen[i][1], want[i][1]) << i;
    }
}

TEST_F(dialog_window, margins_follow_the_screen_width) {
    struct row {
        int32_t screen;
        uint32_t flags;
        int32_t margin, gap;
    };
    // At 1024 both values are one and a half times those at 800: 10 becomes 15 and 4 becomes 6.
    // DIALOG_NO_SCALE keeps the smaller pair on the wide screen.
    for (const row& r : {row{800, 0, 10, 4}, row{1024, 0, 15, 6}, row{1024, DIALOG_NO_SCALE, 10, 4}}) {
        text_dialog d;  // made first: a first window object takes the system's screen size
        set_screen_size(r.screen, 768);
        d.init(r.flags, 4096);
        d.add_text_line("x");
        EXPECT_EQ(d.execute(1, nullptr), 0);
        EXPECT_EQ(d.margin, r.margin) << r.screen;
        EXPECT_EQ(d.gap, r.gap) << r.screen;
    }
}

// One way to end the dialog: act runs as a script step, result is what run_with must return, and
// pressed is what pressed_button must give, 0 unless an added button ended it.
struct answer_case {
    const char* name;
    uint32_t flags;
    std::function<void()> act;
    int32_t result;
    int32_t pressed;
};

// Entry 2 is the default, so OK, Enter and the extra button all return its value 2; Cancel and Esc
// return -1. Only the extra button sets pressed_button, to its id 1.
TEST_F(dialog_window, results_of_buttons_and_keys) {
    const answer_case cases[] = {
        {"ok", DIALOG_CANCEL, [] { click_button(-1); }, 2, 0},
        {"cancel", DIALOG_CANCEL, [] { click_button(-2); }, -1, 0},
        {"extra", DIALOG_CANCEL, [] { click_button(1); }, 2, 1},
        {"enter", DIALOG_CANCEL, [] { dialog_test::key(plat::VK_RETURN); }, 2, 0},
        {"esc", DIALOG_CANCEL, [] { dialog_test::key(plat::VK_ESCAPE); }, -1, 0},
        {"double_click", DIALOG_CANCEL,
         [] {
             listbox_item* l = current_dialog()->list();
             // Row 0 ends at cell_height, so 3 pixels further down is row 1, "One". The expected
             // result 1 differs from the default 2, which proves that the clicked row counts.
             l->on_left_down(5, l->cell_height + 3);
             l->on_left_double_click(5, l->cell_height + 3);
         },
         1, 0},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        text_dialog d;
        d.init(c.flags | 0x2, 4096);
        d.add_text_line("Pick");
        d.add_item("Zero", 0);
        d.add_item("One", 1);
        d.add_item("Two", 2);
        d.add_button("More");
        d.set_default(2);
        std::vector<std::function<void()>> steps{[] {}, c.act};
        steps.resize(40, [] {});  // the loop handles one message per pass
        set_script(steps);
        EXPECT_EQ(d.run_with(play_script), c.result);
        EXPECT_EQ(d.pressed_button(), c.pressed);
        EXPECT_EQ(open_dialog_count(), 0);
        EXPECT_FALSE(script_forced());
    }
}

// Two empty passes follow Esc so that the key is handled before still_open is taken. Had Esc ended
// the dialog, the fourth step would not have run and still_open would be false.
TEST_F(dialog_window, esc_without_cancel_does_not_end_the_dialog) {
    text_dialog d;
    d.init(0, 4096);
    d.add_text_line("Only OK");
    bool still_open = false;
    set_script({[] { dialog_test::key(plat::VK_ESCAPE); }, [] {}, [] {}, [&] { still_open = current_dialog() == &d; },
                [] { dialog_test::key(plat::VK_RETURN); }});
    EXPECT_EQ(d.run_with(play_script), 0);
    EXPECT_TRUE(still_open);
    EXPECT_FALSE(script_forced());
}

// OK returns 0 and Cancel -1, yet slot 1 holds "carl" after both. Slot 0 keeps "ann", since only
// field 1 was changed.
TEST_F(dialog_window, edit_fields_land_in_text_slots_also_on_cancel) {
    write("EDITS.TXT", {"@Names", "@title=Names", "^Your names", "@editbox", "@itemlist", "First", "Second", "@END"});
    set_text_param(0, "ann");
    set_text_param(1, "bob");
    for (const int32_t command : {-1, -2}) {
        text_dialog d;
        ASSERT_EQ(d.parse("EDITS.TXT", "Names", 20, nullptr, 0x44), OK);
        set_script({[] {
                        editbox_item* e = current_dialog()->edit();
                        ASSERT_NE(e, nullptr);
                        e->set_field_text("carl", 1);
                    },
                    [command] { current_dialog()->on_command(command); }});
        EXPECT_EQ(d.run_with(play_script), command == -1 ? 0 : -1);
        EXPECT_STREQ(global_text_params().text_params[0], "ann");
        EXPECT_STREQ(global_text_params().text_params[1], "carl");
        // Without this the Cancel round would start with "carl" already in the slot and prove
        // nothing.
        set_text_param(1, "bob");
    }
    set_text_param(0, "");
    set_text_param(1, "");
}

// The count must fall to 0 when a loop ends, even if DIALOG_KEEP_OPEN leaves the window visible.
// The abort must also clear its pending flag; the third dialog then shows it by living through
// three counted passes until Cancel.
TEST_F(dialog_window, the_open_count_stays_true_after_kept_open_dialogs_and_aborts) {
    text_dialog kept;
    kept.init(DIALOG_KEEP_OPEN, 4096);
    kept.add_text_line("stays");
    set_script({[] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(kept.run_with(play_script), 0);
    EXPECT_EQ(open_dialog_count(), 0);
    EXPECT_TRUE(plat::is_visible(kept.hwnd()));
    text_dialog aborted;
    aborted.init(0, 4096);
    aborted.add_text_line("aborted");
    set_script({[] { abort_all_dialogs(); }});
    aborted.run_with(play_script);
    EXPECT_FALSE(script_forced());
    EXPECT_FALSE(dialog_abort_pending());
    // A later dialog runs normally: it waits for its answer.
    text_dialog later;
    later.init(DIALOG_CANCEL, 4096);
    later.add_text_line("later");
    int passes = 0;
    set_script({[&] { ++passes; }, [&] { ++passes; }, [&] { ++passes; }, [] { current_dialog()->on_command(-2); }});
    EXPECT_EQ(later.run_with(play_script), -1);
    EXPECT_EQ(passes, 3);
    kept.reset();
}

TEST_F(dialog_window, a_loop_that_cannot_be_entered_gives_minus_one) {
    drawn_window blockers[MODAL_STACK_DEPTH];
    for (auto& b : blockers) ASSERT_EQ(b.create_at(0, 0, 10, 10, nullptr, 0, nullptr), OK);
    // Fill the modal stack from inside nested loops, then try a dialog at the top.
    static int32_t depth;
    // Starts at 0, so the -1 expected at the end can come only from the dialog's run.
    static int32_t inner;
    // Static, like the two counters, because the idle function is a plain function and a local
    // struct cannot use the test's automatic variables.
    static drawn_window* stack;
    depth = 0;
    inner = 0;
    stack = blockers;
    struct nest {
        static int32_t idle() {
            if (depth < MODAL_STACK_DEPTH) {
                // The depth goes up before the loop is entered, so the nested idle call takes the
                // next blocker. Once all MODAL_STACK_DEPTH blockers are running, the innermost
                // call tries the dialog instead.
                drawn_window& next = stack[depth++];
                next.run_modal(nest::idle);
                return 0;
            }
            text_dialog d;
            d.init(0, 4096);
            d.add_text_line("too deep");
            inner = d.run();
            return 0;
        }
    };
    nest::idle();
    EXPECT_EQ(inner, -1);
}

}  // namespace
