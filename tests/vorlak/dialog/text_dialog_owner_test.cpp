/** @file text_dialog_owner_test.cpp The text dialog window's owner, which dialog is current through nested and modeless runs, and descriptions whose positions and sizes must be bounded. */
#include <gtest/gtest.h>

#include <fstream>

#include "plat/window.h"
#include "text_dialog_fixture.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/window/dialog_owner.h"

using namespace vorlak;
using namespace dlg;

namespace text_dialog_owner_test {

// Checks how a text dialog relates to the windows around it: who owns it, which dialog
// current_dialog() names, and where the window lands. SetUp makes a main window and registers it
// as dialog owner, so dialogs initialised afterwards pick it up. The tests then run dialogs under
// a script whose steps read the window handles from inside the modal loop and end it with OK or a
// list double click. The last two tests push positions, sizes and line counts to extremes.
class dialog_owner : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        ASSERT_EQ(main.create_at(0, 0, 640, 480, "Main", 0, nullptr), OK);
        main.show();
        set_dialog_owner_window(&main);
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // window is destroyed and the fixture goes away.
        set_dialog_owner_window(nullptr);
        main.destroy();
        text_dialog_test::TearDown();
    }
    /// Runs a one-line dialog with the flags; notes its window's owner and parent.
    void run_noting(text_dialog& d, uint32_t flags) {
        d.init(flags, 4096);
        d.add_text_line("Owned");
        set_script({[&] {
                        // Both handles are taken to their top-level window first, since ownership
                        // is a relation between top-level windows; the child test instead asks
                        // whether the dialog lies inside main.
                        owner_seen = plat::get_owner(plat::get_top_level(d.hwnd()));
                        inside_main = plat::is_child_of(main.hwnd(), d.hwnd());
                    },
                    [] { current_dialog()->on_command(-1); }});
        EXPECT_EQ(d.run_with(play_script), 0);
    }
    drawn_window main;
    plat::hwnd owner_seen = 0;
    bool inside_main = false;
};

TEST_F(dialog_owner, a_top_level_dialog_is_owned_by_the_dialog_owner_and_a_child_lives_in_it) {
    text_dialog top;
    run_noting(top, 0);
    EXPECT_EQ(owner_seen, plat::get_top_level(main.hwnd())) << "owned, so it stays above the main window";
    EXPECT_FALSE(inside_main);
    text_dialog child;
    run_noting(child, DIALOG_CHILD);
    EXPECT_TRUE(inside_main);
}

TEST_F(dialog_owner, an_owner_gone_before_execute_leaves_the_dialog_without_one) {
    text_dialog d;
    d.init(0, 4096);
    // The owner is already known after init, well before the run. Destroying main must turn the
    // answer into null, although main is still the registered owner, so that the run cannot use a
    // window that is gone.
    EXPECT_EQ(d.owner_window(), &main);
    main.destroy();
    EXPECT_EQ(d.owner_window(), nullptr);
    d.add_text_line("Alone");
    set_script({[&] { owner_seen = plat::get_owner(plat::get_top_level(d.hwnd())); },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(d.run_with(play_script), 0);
    EXPECT_EQ(owner_seen, 0u);
}

// Carries the test's vector to the inner dialog's idle callback, which captures nothing. It points
// at a local of the test, so it holds good only while that test runs.
std::vector<text_dialog*>* seen_by_inner = nullptr;

TEST_F(dialog_owner, the_current_dialog_is_the_one_whose_loop_runs) {
    text_dialog outer, inner, modeless;
    EXPECT_EQ(current_dialog(), nullptr);
    outer.init(DIALOG_CANCEL | 0x2, 4096);
    outer.add_text_line("Outer");
    outer.add_item("Zero", 0);
    outer.add_item("One", 1);
    inner.init(0, 4096);
    inner.add_text_line("Inner");
    modeless.init(DIALOG_MODELESS, 4096);
    modeless.add_text_line("Modeless");
    std::vector<text_dialog*> seen;
    set_script({[&] { seen.push_back(current_dialog()); },
                [&] {
                    // The inner dialog's own idle: it notes the current dialog and presses OK.
                    seen_by_inner = &seen;
                    // This nested loop has its own idle callback, so it does not advance the outer
                    // script, whose position was already moved past this step before the step was
                    // called.
                    inner.run_with([]() -> int32_t {
                        seen_by_inner->push_back(current_dialog());
                        current_dialog()->on_command(-1);
                        return 1;
                    });
                    // Back in the outer loop: the outer dialog is current again, and its
                    // list's double click still ends it through the notify.
                    seen.push_back(current_dialog());
                    modeless.run();
                    seen.push_back(current_dialog());
                    listbox_item* l = outer.list();
                    ASSERT_NE(l, nullptr);
                    // A y of cell_height + 3 is three pixels into the second row, \"One\". The
                    // button press comes first, as in a real double click, and the run then
                    // returns that entry's value, 1.
                    l->on_left_down(5, l->cell_height + 3);
                    l->on_left_double_click(5, l->cell_height + 3);
                }});
    EXPECT_EQ(outer.run_with(play_script), 1);
    // No step presses OK on the outer dialog. Had the double click not ended the loop, play_script
    // would have idled about 200 more passes and set this flag.
    EXPECT_FALSE(script_forced());
    EXPECT_EQ(seen, (std::vector<text_dialog*>{&outer, &inner, &outer, &outer}));
    EXPECT_EQ(current_dialog(), nullptr);
    // A modeless dialog on its own is current only while its execute runs.
    modeless.run();
    EXPECT_EQ(current_dialog(), nullptr);
    // A dialog reset from inside its own loop stops being current.
    text_dialog self_reset;
    self_reset.init(0, 4096);
    self_reset.add_text_line("Gone");
    // Starts as a non-null pointer, so the null expected later can come only from the step that
    // ran after the reset.
    text_dialog* after_reset = &self_reset;
    set_script({[&] {
        self_reset.reset();
        after_reset = current_dialog();
    }});
    self_reset.run_with(play_script);
    EXPECT_EQ(after_reset, nullptr);
    EXPECT_EQ(current_dialog(), nullptr);
}

TEST_F(dialog_owner, description_positions_and_sizes_are_bounded_before_the_window_layer) {
    // Each row asks for extreme values; the dialog keeps them within its limits and the
    // window stands where the bounded request puts it.
    struct row {
        const char* name;
        std::vector<const char*> keys;
        int32_t requested_x, requested_y;  // as bounded
    };
    const int32_t centre = DIALOG_POSITION_CENTRE, limit = DIALOG_POSITION_LIMIT;
    const row rows[] = {
        {"y at the top of the range", {"@y=2147483647"}, centre, limit},
        {"x at the bottom of the range", {"@x=-2147483648"}, -limit, centre},
        {"the widest width far right", {"@width=2147483647", "@x=2147483647"}, limit, centre},
        {"the tallest height and most columns", {"@height=2147483647", "@columns=2147483647"}, centre, centre},
        {"a negative width counts as none", {"@width=-5", "@y=-2147483647"}, centre, -limit},
    };
    // Mirrors the placing rule for a screen of 800 and a dialog of 300: centre gives (800 - 300)
    // >> 1 = 250, a request of 40 gives 40, and a request of -20 gives 800 - 20 - 300 = 480, which
    // leaves 20 pixels between the dialog and the far edge.
    auto placed_at = [](int32_t requested, int32_t screen, int32_t size) {
        if (requested == DIALOG_POSITION_CENTRE) return (screen - size) >> 1;
        return requested < 0 ? screen + requested - size : requested;
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<const char*> lines{"@Big", "^Bounded"};
        lines.insert(lines.end(), r.keys.begin(), r.keys.end());
        for (const char* l : {"@listbox", "@itemlist", "One", "Two", "@END"}) lines.push_back(l);
        {
            // The inner block closes the stream, so the text is written out before parse opens the
            // file; the next row then overwrites it.
            std::ofstream out("BIG.TXT", std::ios::binary);
            for (const char* l : lines) out << l << "\r\n";
        }
        text_dialog d;
        ASSERT_EQ(d.parse("BIG.TXT", "Big", -1, nullptr, 0), OK);
        EXPECT_GE(d.asked_width(), 0);
        EXPECT_LE(d.asked_width(), DIALOG_ASKED_SIZE_LIMIT);
        EXPECT_LE(d.asked_height(), DIALOG_ASKED_SIZE_LIMIT);
        EXPECT_LE(d.asked_columns(), DIALOG_ASKED_COUNT_LIMIT);
        plat::rect placed{};
        set_script({[&] { placed = plat::get_window_rect(plat::get_top_level(d.hwnd())); }, [] { current_dialog()->on_command(-1); }});
        EXPECT_EQ(d.run_with(play_script), 0);
        EXPECT_LE(d.width(), DIALOG_WINDOW_LIMIT);
        EXPECT_LE(d.height(), DIALOG_WINDOW_LIMIT);
        // The expected place is worked out from the size the dialog ended up with, because centred
        // and negative requests depend on it.
        EXPECT_EQ(d.dialog_x, placed_at(r.requested_x, screen_width(), d.width()));
        EXPECT_EQ(d.dialog_y, placed_at(r.requested_y, screen_height(), d.height()));
        EXPECT_EQ(placed.left, d.dialog_x) << "the window stands where the dialog says";
        EXPECT_EQ(placed.top, d.dialog_y);
    }
}

TEST_F(dialog_owner, a_dialog_too_large_for_any_screen_is_refused) {
    text_dialog d;
    d.init(0, 4096);
    for (int k = 0; k < 400; ++k) {
        d.add_text_line("^A line of its own");
    }
    // No script is set here: the refusal has to come before a modal loop starts, as nothing would
    // press OK.
    EXPECT_EQ(d.run(), INVALID_PARAM);
    EXPECT_EQ(d.hwnd(), 0u) << "nothing is shown";
}

}  // namespace text_dialog_owner_test
