/** @file modify_dialog_test.cpp The modify-offer window and its choice dialogs, driven by mouse input and scripted answers: flows, cancels, checked results, the mouse hook. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../vorlak/dialog/text_dialog_fixture.h"
#include "plat/input.h"
#include "plat/mouse_hook.h"
#include "plat/window.h"
#include "plugin/modify_offer_dialog.h"
#include "plugin/plugin_state.h"
#include "support/screen_png.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/choice_item.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/listbox_item.h"

namespace {

namespace fs = std::filesystem;
using vorlak::current_dialog;

/// One answer per step, each waiting for its moment; bounded so that a loop that never ends
/// is seen as a failure rather than a hang.
struct steps_t {
    // A step returns false while its moment has not come and is asked again on the next pass; true
    // moves on to the one after it.
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    // Counts the calls of play() since the last set_steps(), not the steps done.
    int passes = 0;
    // Set when the limit was passed. It makes all_played() false even if the last step had been
    // done by then.
    bool forced = false;
};
// One script serves the whole program, because the idle callback is a plain function and cannot
// carry state of its own.
steps_t& steps() {
    static steps_t s;
    return s;
}
// Runs as the idle callback of the modify dialog and of the choices it opens. At most one step is
// done per call, so the messages it caused can be handled before the next step looks at the
// windows.
int32_t play() {
    steps_t& s = steps();
    // Once over the limit, each further call returns 0 too, so a choice and the dialog beneath it
    // are both told to stop.
    if (++s.passes > 20000) {
        s.forced = true;
        return 0;
    }
    if (s.next < s.steps.size() && s.steps[s.next]()) ++s.next;
    return 1;
}
// Tests check this after run(), because a dialog can end with the expected result while steps are
// left over.
bool all_played() { return steps().next == steps().steps.size() && !steps().forced; }

int g_host_clicks = 0;
intptr_t counting_host_proc(plat::hwnd w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    // Counts button presses that reach the host's window procedure. A click swallowed by the hook
    // does not get here.
    if (msg == plat::WM_LBUTTONDOWN) ++g_host_clicks;
    return plat::default_window_proc(w, msg, wp, lp);
}

class modify_dialog : public dlg::text_dialog_test {
protected:
    // The text file and the scenarios must be in the folder before the texts are loaded and the
    // list is built from them.
    void SetUp() override {
        text_dialog_test::SetUp();
        fs::copy_file(fs::path(MARRO_SOURCE_DIR) / "data" / "nxdll.TXT", dir_ / "nxdll.TXT");
        // The numbers have gaps so that a scenario's value can be told from its place in the list:
        // files 00, 02 and 05 become the values 1, 3 and 6.
        write("marro00.scn", {"Skirmish at the Mill"});
        write("marro02.scn", {"The Ridge"});
        write("marro05.scn", {"Five Roads"});
        ASSERT_EQ(load_plugin_texts(), 0);
        build_scenario_list();
        set_modify_idle(play);
        // SetUp runs for each test but the class is registered once per process, which the static
        // takes care of.
        static const bool registered = plat::register_class("modify host", counting_host_proc, 0) == 0;
        (void)registered;
        host_ = plat::create_window("modify host", "Lobby", plat::WS_POPUP | plat::WS_VISIBLE, 40, 30, 640, 480, 0);
        g_host_clicks = 0;
        reset_offer();
    }
    /// Scenario 0 offered ("Skirmish at the Mill") at difficulty 1.
    void reset_offer() {
        offer_ = offer_record{};
        // The offer holds the file's number plus one, so marro00.scn is 1; 0 means a random
        // battle.
        offer_.scenario = 1;
        copy_offer_text(offer_.scenario_name, sizeof offer_.scenario_name, "Skirmish at the Mill");
        offer_.difficulty = 1;
    }
    // The callback and the scenario list are global, so both are cleared here, or the next test
    // would start with them.
    void TearDown() override {
        set_modify_idle(nullptr);
        plat::destroy_window(host_);
        scenario_list.clear();
        text_dialog_test::TearDown();
    }
    // Replaces the whole state, so the position, the pass count and the forced mark start afresh
    // for each run.
    void set_steps(std::vector<std::function<bool()>> s) { steps() = steps_t{std::move(s)}; }

    /// Clicks the middle of a zone of the running dialog (only while no choice runs).
    std::function<bool()> click_zone(int32_t id) {
        // Finds the zone by its id when the step runs, since the zones exist only once the dialog
        // is up. While a choice is open, or before the zone is there, it returns false and is
        // tried again.
        return [this, id] {
            if (current_dialog() != nullptr || dialog_.hwnd() == 0 || dialog_.zones().count() == 0) return false;
            for (int32_t i = 0; i < dialog_.zones().count(); ++i) {
                const vorlak::zone* z = dialog_.zones().at(i);
                if (z->id != id) continue;
                const plat::point p = on_screen(dialog_, (z->left + z->right) / 2, (z->top + z->bottom) / 2);
                click_at(p.x, p.y);
                return true;
            }
            return false;
        };
    }
    // Waits for a choice with a window, hands it to the function and counts as done after that one
    // call. The function is kept by value because the step runs long after this call has returned.
    static std::function<bool()> in_choice(std::function<void(vorlak::text_dialog*)> fn) {
        return [fn] {
            vorlak::text_dialog* d = current_dialog();
            if (d == nullptr || d->hwnd() == 0) return false;
            fn(d);
            return true;
        };
    }
    // Selects by the entry's value, not its row: pick(3) takes "The Ridge", which stands third in
    // the list. Command -1 then confirms the choice.
    static std::function<bool()> pick(int32_t value) {
        return in_choice([value](vorlak::text_dialog* d) {
            d->list()->select_value(value);
            d->on_command(-1);
        });
    }
    // Command -2 cancels the open choice, as -1 confirms it.
    static std::function<bool()> back() {
        return in_choice([](vorlak::text_dialog* d) { d->on_command(-2); });
    }
    // Only the pointer is kept, so the text must live until the step has run; literals and table
    // rows do.
    static std::function<bool()> type(const char* text) {
        return in_choice([text](vorlak::text_dialog* d) {
            d->edit()->set_field_text(text, 0);
            d->on_command(-1);
        });
    }
    // Clicks five pixels inside the window's top left corner. It waits until no choice is open, so
    // an OK placed after several picks is pressed only when they have all closed. The window is
    // held by reference and must outlive the steps.
    std::function<bool()> press(vorlak::window& w) {
        return [&w] {
            if (current_dialog() != nullptr || w.hwnd() == 0) return false;
            const plat::point p = on_screen(w, 5, 5);
            click_at(p.x, p.y);
            return true;
        };
    }
    std::function<bool()> press_ok() { return press(dialog_.ok_button()); }

    plat::hwnd host_ = 0;
    offer_record offer_;
    // One object serves all runs of a test; tests that run it in a loop call destroy() between the
    // rows.
    modify_offer_dialog dialog_;
};

TEST_F(modify_dialog, sits_centred_at_half_the_host_size_with_its_buttons_at_the_bottom) {
    vorlak::rect seen{};
    int32_t ok_top = 0, cancel_left = 0, hooks = 0;
    bool picture = false;
    int waits = 0;
    // Lets 30 passes go by and is done on the 31st, so the dialog has had time to come up before
    // it is measured and photographed.
    set_steps({[&] { return ++waits > 30; },
               [&] {
                   seen = *dialog_.rect();
                   ok_top = dialog_.ok_button().rect()->top;  // in the dialog's area
                   cancel_left = dialog_.cancel_button().rect()->left;
                   // Read while the dialog runs, because the hook is gone again once run()
                   // returns.
                   hooks = plat::mouse_hook_count();
                   picture = golden::save_screen_png(golden::screenshot_path("modify_offer_dialog"));
                   return true;
               },
               press(dialog_.cancel_button())});
    EXPECT_EQ(dialog_.run(host_, &offer_), -2);
    EXPECT_TRUE(all_played());
    // Centred on the 800 by 600 screen, not on the host: left is 240 and top 180, while the middle
    // of the host at 40, 30 would give 200 and 150.
    EXPECT_EQ(seen.left, (800 - 320) / 2);
    EXPECT_EQ(seen.top, (600 - 240) / 2);
    EXPECT_EQ(seen.right - seen.left, 320);
    EXPECT_EQ(seen.bottom - seen.top, 240);
    EXPECT_EQ(ok_top, 240 - 10 - dialog_.ok_button().height());
    // Two buttons share the width with three margins of 10, so each is (320 - 30) / 2 = 145 wide
    // and Cancel starts at 10 + 145 + 10 = 165.
    EXPECT_EQ(cancel_left, 10 + (320 - 30) / 2 + 10);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(plat::mouse_hook_count(), 0);
    EXPECT_TRUE(picture);
}

TEST_F(modify_dialog, flows_change_the_offer_as_chosen) {
    struct flow {
        const char* what;
        std::vector<std::function<bool()>> answers;  // after the value click
        int32_t zone;
        uint8_t scenario, random_type;
        const char *code, *name;
        uint8_t difficulty;
    };
    // Each back() returns one level up: from the code to the kinds, from there to the scenarios,
    // then to the dialog. With every level cancelled, OK still gives -1 but the offer keeps
    // scenario 1, so a random battle picked on the way must not be written early. After a
    // cancelled code, kind 1 can still be picked.
    const std::vector<flow> flows = {
        {"second listed scenario", {pick(3)}, MODIFY_ZONE_SCENARIO, 3, 0, "", "The Ridge", 1},
        {"random battle of type 2", {pick(0), pick(2)}, MODIFY_ZONE_SCENARIO, 0, 2, "", "Skirmish at the Mill", 1},
        {"battle by code", {pick(0), pick(4), type("B12345")}, MODIFY_ZONE_SCENARIO, 0, 4, "B12345",
         "Skirmish at the Mill", 1},
        // Blanks typed around a code are no part of it.
        {"code after a blank", {pick(0), pick(4), type(" A123")}, MODIFY_ZONE_SCENARIO, 0, 4, "A123",
         "Skirmish at the Mill", 1},
        {"code before a blank", {pick(0), pick(4), type("A123 ")}, MODIFY_ZONE_SCENARIO, 0, 4, "A123",
         "Skirmish at the Mill", 1},
        {"code between blanks", {pick(0), pick(4), type("  B7  ")}, MODIFY_ZONE_SCENARIO, 0, 4, "B7",
         "Skirmish at the Mill", 1},
        {"code cancelled, then type 1", {pick(0), pick(4), back(), pick(1)}, MODIFY_ZONE_SCENARIO, 0, 1, "",
         "Skirmish at the Mill", 1},
        {"every level cancelled", {pick(0), pick(4), back(), back(), back()}, MODIFY_ZONE_SCENARIO, 1, 0, "",
         "Skirmish at the Mill", 1},
        {"difficulty", {pick(3)}, MODIFY_ZONE_DIFFICULTY, 1, 0, "", "Skirmish at the Mill", 3},
        {"difficulty cancelled", {back()}, MODIFY_ZONE_DIFFICULTY, 1, 0, "", "Skirmish at the Mill", 1},
    };
    for (const flow& f : flows) {
        SCOPED_TRACE(f.what);
        reset_offer();
        std::vector<std::function<bool()>> s{click_zone(f.zone)};
        s.insert(s.end(), f.answers.begin(), f.answers.end());
        s.push_back(press_ok());
        set_steps(s);
        EXPECT_EQ(dialog_.run(host_, &offer_), -1);
        EXPECT_TRUE(all_played());
        EXPECT_EQ(offer_.scenario, f.scenario);
        EXPECT_EQ(offer_.random_type, f.random_type);
        EXPECT_STREQ(offer_.random_code, f.code);
        EXPECT_STREQ(offer_.scenario_name, f.name);
        EXPECT_EQ(offer_.difficulty, f.difficulty);
        // The same dialog object runs again for the next row, so its window is taken down first.
        dialog_.destroy();
    }
}

// The dialog takes a code by the rule the game reads a lobby's code by: one the game could not
// set up is refused with a box that names it, the code is asked again, and the offer keeps its
// old code until one the game reads is typed.
TEST_F(modify_dialog, a_code_the_game_cannot_read_is_refused_by_name_before_the_offer_takes_it) {
    struct row {
        const char* typed;
        // Outer blanks are dropped before the check and inner ones are kept: " A1 23 " is named as
        // "A1 23" and refused, while " B7 " is taken as "B7".
        const char* refused;  ///< as the box names it; null when the code is taken
        const char* taken;    ///< the offer's code afterwards (typed again after a refusal)
    };
    const row rows[] = {
        {"A1 23", "A1 23", "A123"},
        {"A 2345", "A 2345", "A123"},
        {" A1 23 ", "A1 23", "A123"},
        {"A123x", "A123x", "A123"},
        {"#A12x", "#A12x", "A123"},
        {"#A123", "#A123", "A123"},
        {"ABC123", "ABC123", "A123"},
        {"E", "E", "A123"},
        {"AMM", "AMM", "A123"},
        {"em", "em", "A123"},
        {"", "", "A123"},
        {"x7", nullptr, "x7"},
        {"123456", nullptr, "123456"},
        {" B7 ", nullptr, "B7"},
        {"S99999", nullptr, "S99999"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string("'") + r.typed + "'");
        reset_offer();
        // A known old code shows whether the offer was touched while the refusal is still on the
        // screen.
        copy_offer_text(offer_.random_code, sizeof offer_.random_code, "OLD");
        std::string box, code_in_refusal;
        // Only the first row takes a picture. The others start with true, so the check below holds
        // for them without one.
        bool picture = &r != rows;
        std::vector<std::function<bool()>> s{click_zone(MODIFY_ZONE_SCENARIO), pick(0), pick(4), type(r.typed)};
        int waits = 0;
        if (r.refused) {
            // The box is given the time to come up before it is read and photographed.
            s.push_back([&] { return vorlak::current_dialog() != nullptr && ++waits > 30; });
            s.push_back(in_choice([&](vorlak::text_dialog* d) {
                if (&r == rows) picture = golden::save_screen_png(golden::screenshot_path("modify_offer_code_refused"));
                box = d->title();
                // The braces mark the highlighted words; they are not drawn.
                for (const auto& p : d->paragraphs()) {
                    box += "\n";
                    for (const char c : p.text)
                        if (c != '{' && c != '}') box += c;
                }
                // Read while the box is open, before the second code is typed and replaces the old
                // one.
                code_in_refusal = offer_.random_code;
                d->on_command(-1);
            }));
            // After the box closes the code is asked for again, and this answer is accepted so
            // that the dialog can go on to OK.
            s.push_back(type("A123"));
        }
        s.push_back(press_ok());
        set_steps(s);
        EXPECT_EQ(dialog_.run(host_, &offer_), -1);
        EXPECT_TRUE(all_played());
        if (r.refused) {
            EXPECT_NE(box.find(std::string("\"") + r.refused + "\" is no battle code the game can read."), std::string::npos)
                << box;
            EXPECT_EQ(code_in_refusal, "OLD") << "the offer took the refused code";
            EXPECT_TRUE(picture);
        }
        EXPECT_EQ(offer_.random_type, 4);
        EXPECT_STREQ(offer_.random_code, r.taken);
        dialog_.destroy();
    }
}

// Each ask for a code shows an empty field: not what text slot 0 held before (the password
// dialog leaves the password there), nor the code just refused.
TEST_F(modify_dialog, the_code_field_starts_empty_at_every_ask) {
    // Slot 0 is global to the program, so its text is copied here and put back at the end.
    const std::string kept_slot = vorlak::global_text_params().text_params[0];
    // "B7" is also a readable code, so a leftover password in the field would pass as a code
    // without any refusal.
    copy_offer_text(offer_.password, sizeof offer_.password, "B7");
    set_steps({back()});
    change_password(offer_);
    ASSERT_TRUE(all_played());
    ASSERT_STREQ(vorlak::global_text_params().text_params[0], "B7");
    // The start value differs from an empty field, so a look that did not run cannot pass for one
    // that found nothing.
    std::string shown[2] = {"unseen", "unseen"};
    bool picture = false;
    int waits = 0;
    // The first ask types a code that is refused, which leads to the second; "E5" is then
    // accepted.
    const auto look = [&](int ask) {
        return in_choice([&, ask](vorlak::text_dialog* d) {
            shown[ask] = d->edit()->field_text(0);
            if (ask == 1) picture = golden::save_screen_png(golden::screenshot_path("modify_offer_code_asked_again"));
            d->edit()->set_field_text(ask == 0 ? "A1 23" : "E5", 0);
            d->on_command(-1);
        });
    };
    // Both waits share one counter: the first ends at 31 and the second at 61, so each gives its
    // window about 30 passes to come up.
    set_steps({click_zone(MODIFY_ZONE_SCENARIO), pick(0), pick(4), look(0),
               [&] { return vorlak::current_dialog() != nullptr && ++waits > 30; },
               in_choice([](vorlak::text_dialog* d) { d->on_command(-1); }),  // the refusal read
               [&] { return vorlak::current_dialog() != nullptr && ++waits > 60; }, look(1), press_ok()});
    EXPECT_EQ(dialog_.run(host_, &offer_), -1);
    EXPECT_TRUE(all_played());
    EXPECT_EQ(shown[0], "") << "the field held what the password left";
    EXPECT_EQ(shown[1], "") << "the field held the refused code";
    EXPECT_TRUE(picture);
    EXPECT_STREQ(offer_.random_code, "E5");
    vorlak::set_text_param(0, kept_slot.c_str());
}

TEST_F(modify_dialog, scenario_choice_offers_the_random_battle_then_the_listed_scenarios) {
    std::vector<std::pair<std::string, int32_t>> entries;
    bool picture = false;
    int waits = 0;
    set_steps({click_zone(MODIFY_ZONE_SCENARIO), [&] { return current_dialog() != nullptr && ++waits > 30; },
               in_choice([&](vorlak::text_dialog* d) {
                   for (int32_t i = 0; i < d->list()->item_count(); ++i)
                       entries.emplace_back(d->list()->text_at(i), d->list()->value_at(i));
                   picture = golden::save_screen_png(golden::screenshot_path("modify_offer_scenario_choice"));
                   d->on_command(-2);
               }),
               press(dialog_.cancel_button())});
    EXPECT_EQ(dialog_.run(host_, &offer_), -2);
    EXPECT_TRUE(all_played());
    // Value 0 is the random battle, so the scenarios are numbered from 1 by their files and the
    // gaps stay visible: 1, 3, 6.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"Random battle", 0}, {"Skirmish at the Mill", 1}, {"The Ridge", 3}, {"Five Roads", 6}};
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(picture);
}

TEST_F(modify_dialog, escape_ends_with_cancel_and_the_hook_is_gone) {
    set_steps({[&] {
        if (current_dialog() != nullptr || dialog_.hwnd() == 0) return false;
        // Press and release go in together, and no OK or Cancel follows, so the key alone has to
        // end the dialog.
        plat::inject_key(plat::VK_ESCAPE, true);
        plat::inject_key(plat::VK_ESCAPE, false);
        return true;
    }});
    EXPECT_EQ(dialog_.run(host_, &offer_), -2);
    EXPECT_TRUE(all_played());
    EXPECT_FALSE(mouse_hook_installed());
    EXPECT_EQ(plat::mouse_hook_count(), 0);
}

TEST_F(modify_dialog, clicks_on_the_host_are_swallowed_while_the_buttons_work) {
    // -1 shows that the reading step did not run, which a start value of 0 would hide.
    int clicks_seen = -1;
    int waits = 0;
    set_steps({[&] {
                   if (dialog_.hwnd() == 0) return false;
                   // With the host at 40, 30 this is the screen point 50, 40, well outside the
                   // dialog that starts at 240, 180.
                   const plat::point p = plat::client_to_screen(host_, {10, 10});  // outside the dialog
                   click_at(p.x, p.y);
                   return true;
               },
               [&] { return ++waits > 20; },
               [&] {
                   clicks_seen = g_host_clicks;
                   return true;
               },
               press_ok()});
    EXPECT_EQ(dialog_.run(host_, &offer_), -1);
    EXPECT_TRUE(all_played());
    EXPECT_EQ(clicks_seen, 0);
    // Afterwards the host hears the mouse again.
    const plat::point p = plat::client_to_screen(host_, {10, 10});
    click_at(p.x, p.y);
    pump();
    // The same click now counts, so the 0 seen before came from the running dialog and not from a
    // missed point.
    EXPECT_EQ(g_host_clicks, 1);
}

TEST_F(modify_dialog, results_outside_the_ranges_change_nothing) {
    // Descriptions with one entry more than there are difficulties or random kinds.
    std::string text;
    {
        // The inner block closes the file before it is written again under the same name.
        std::ifstream in(dir_ / "nxdll.TXT", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& [after, extra] : {std::pair<std::string, std::string>{"Legendary\r\n@CHANGEPASSWORD", "Legendary\r\nBeyond\r\n@CHANGEPASSWORD"},
                                       {"Battle by code\r\n@ENTERCODE", "Battle by code\r\nSixth kind\r\n@ENTERCODE"}}) {
        // The description must hold this passage, as replace() with npos would throw.
        const size_t at = text.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        text.replace(at, after.size(), extra);
    }
    std::ofstream(dir_ / "nxdll.TXT", std::ios::binary) << text;
    // Value 5 is the added sixth entry, one past the range 0 to 4 of both lists. After the kind is
    // turned down a choice is still open, and back() closes it so that OK can be reached.
    set_steps({click_zone(MODIFY_ZONE_DIFFICULTY), pick(5), click_zone(MODIFY_ZONE_SCENARIO), pick(0), pick(5),
               back(), press_ok()});
    EXPECT_EQ(dialog_.run(host_, &offer_), -1);
    EXPECT_TRUE(all_played());
    EXPECT_EQ(offer_.difficulty, 1);
    EXPECT_EQ(offer_.scenario, 1);
    EXPECT_EQ(offer_.random_type, 0);
}

TEST_F(modify_dialog, password_starts_with_the_offer_and_takes_the_typed_text) {
    copy_offer_text(offer_.password, sizeof offer_.password, "old");
    std::string shown;
    // The password is asked by change_password() directly, without the modify dialog, but the same
    // idle callback plays the answer.
    set_steps({in_choice([&](vorlak::text_dialog* d) {
        shown = d->edit()->field_text(0);
        d->edit()->set_field_text("newpass9", 0);
        d->on_command(-1);
    })});
    change_password(offer_);
    EXPECT_EQ(shown, "old");
    EXPECT_STREQ(offer_.password, "newpass9");
}

}  // namespace
