/** @file popup_test.cpp The popup family: presets, carried check bits and pressed buttons, the nested popup, number prompts and the display's error popup. */
#include <gtest/gtest.h>

#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/display.h"

using namespace vorlak;
using namespace dlg;

namespace {

// Runs real popups through scripted steps: a test queues steps with set_script, then makes a
// blocking popup call with play_script as its idle callback, so the steps run while that call
// waits and reach the open popup through current_dialog(). Early steps read the popup, and the
// last one answers it with on_command, which lets the call return. The descriptions come from the
// POP.TXT written in SetUp. Text slots, number slots and the pressed button are global and outlive
// a popup, so tests set or clear them around the calls.
class popups : public text_dialog_test {
protected:
    // Ask has a body line and two buttons but no fields; Name has an edit box, so field 0 exists.
    // Tests use the first for button answers and for the refusal of prompts that need a field.
    void SetUp() override {
        text_dialog_test::SetUp();
        write("POP.TXT", {"@Ask", "^Go on?", "@button=Later", "@button=Never", "@Name", "@editbox", "@itemlist", "Name",
                          "@END"});
    }
    // The idle callback is global, so one installed by a test would otherwise go on serving the
    // popups of later tests.
    void TearDown() override {
        popup_close();
        set_popup_idle(nullptr);
        text_dialog_test::TearDown();
    }
};

// A negative y counts from the bottom edge: with -10 the popup's lower edge lies at
// screen_height() - 10. The second popup sets no preset and must be centred again, which shows
// that the first one used the preset up.
TEST_F(popups, preset_position_holds_for_one_popup_and_pressed_button_is_kept) {
    popup_set_position(10, -10);
    int32_t x = 0, bottom = 0;
    set_script({[&] {
                    x = current_dialog()->dialog_x;
                    bottom = current_dialog()->dialog_y + current_dialog()->height();
                },
                [] { current_dialog()->on_command(2); }});
    // The return value is 0 for a button of the description as well; which button it was comes
    // from popup_pressed_button().
    EXPECT_EQ(popup_show("POP.TXT", "Ask", play_script), 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(bottom, screen_height() - 10);
    EXPECT_EQ(popup_pressed_button(), 2);
    int32_t w = 0;
    set_script({[&] {
                    x = current_dialog()->dialog_x;
                    w = current_dialog()->width();
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(popup_show("POP.TXT", "Ask", play_script), 0);
    EXPECT_EQ(x, (screen_width() - w) / 2);
    // The earlier popup left 2 here, so 0 shows that an answer of -1 clears the old button number.
    EXPECT_EQ(popup_pressed_button(), 0);
}

// The inner call returns -1 at once and must leave current_dialog() pointing at the outer popup,
// because the next step answers through it.
TEST_F(popups, a_popup_started_while_one_runs_is_refused_and_the_first_still_answers) {
    int32_t nested = 0;
    set_script({[&] { nested = popup_show("POP.TXT", "Ask", nullptr); }, [] { current_dialog()->on_command(1); }});
    EXPECT_EQ(popup_show("POP.TXT", "Ask", play_script), 0);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(popup_pressed_button(), 1);
}

TEST_F(popups, missing_descriptions_and_texts_give_minus_one) {
    EXPECT_EQ(popup_show("POP.TXT", "Missing", nullptr), -1);
    // The cast makes the null a text argument, so the missing text is what gets refused; the Name
    // description itself is valid.
    EXPECT_EQ(popup_edit("POP.TXT", "Name", static_cast<const char*>(nullptr), 0u, nullptr), -1);
    EXPECT_EQ(popup_ask_text("POP.TXT", "Ask", 10, nullptr, nullptr), -1);  // no fields
}

TEST_F(popups, ask_number_takes_the_typed_value_and_shows_the_argument) {
    // A different text is left in slot 0 so that reading 34 in the field proves the argument
    // replaced it.
    set_text_param(0, "999");
    std::string shown;
    set_script({[&] {
                    editbox_item* e = current_dialog()->edit();
                    shown = e->field_text(0);
                    // Reading stops at the first character that is not a digit, so "12a" becomes
                    // 12.
                    e->set_field_text("12a", 0);
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(popup_ask_number("POP.TXT", "Name", 34, play_script), 0);
    EXPECT_EQ(shown, "34");
    EXPECT_EQ(global_text_params().number_params[0], 12);
    set_text_param(0, "");
}

TEST_F(popups, the_display_error_shows_the_library_popup) {
    // The popup's texts are the library's own, not those of POP.TXT, so the current directory
    // moves to the game's data.
    std::filesystem::current_path(MARRO_GAME_DIR);
    display_services services = get_display_services();
    const display_services saved = services;
    services.popup_message = popup_message_service;
    services.offer_setup = nullptr;
    set_display_services(services);
    std::string title;
    int32_t buttons = 0;
    // report_ddraw_error takes no idle callback, so the script has to be installed globally before
    // the call opens its popup.
    set_popup_idle(play_script);
    set_script({[&] {
                    title = current_dialog()->title();
                    buttons = current_dialog()->button_count;
                },
                [] { current_dialog()->on_command(-2); }});
    display shown;
    EXPECT_EQ(shown.report_ddraw_error(1), 0);
    set_display_services(saved);
    EXPECT_EQ(title, "Display");
    EXPECT_EQ(buttons, 2);  // Continue and Cancel, no OK
}

TEST_F(popups, every_ask_overload_shows_its_prompt_with_its_text_and_length) {
    const std::string old_default = default_text_file();
    // The overloads without a file argument read the default text file, which is therefore
    // switched to POP.TXT here and put back at the end.
    ASSERT_EQ(set_default_text_file("POP.TXT"), OK);
    // What the player sees in field 0 and how much it takes; slot 0 is emptied first so the
    // field shows the prompt's own text.
    struct row {
        const char* name;
        std::function<int32_t()> call;
        const char* shown;
        int32_t max_length;
    };
    // A text given without a length sets the limit from itself: "Carla" allows 5 characters and
    // "Dee" 3. The number prompts allow 10, and without a number they show 0.
    const row rows[] = {
        {"file, key, length", [] { return popup_ask_text("POP.TXT", "Name", 7, play_script); }, "", 7},
        {"key, length", [] { return popup_ask_text("Name", 8, play_script); }, "", 8},
        {"file, key, length, text", [] { return popup_ask_text("POP.TXT", "Name", 9, "Ann", play_script); }, "Ann", 9},
        {"key, length, text", [] { return popup_ask_text("Name", 9, "Bo", play_script); }, "Bo", 9},
        {"file, key, text", [] { return popup_ask_text("POP.TXT", "Name", "Carla", play_script); }, "Carla", 5},
        {"key, text", [] { return popup_ask_text("Name", "Dee", play_script); }, "Dee", 3},
        {"number: file, key, number", [] { return popup_ask_number("POP.TXT", "Name", 41, play_script); }, "41", 10},
        {"number: key, number", [] { return popup_ask_number("Name", 42, play_script); }, "42", 10},
        {"number: file, key", [] { return popup_ask_number("POP.TXT", "Name", play_script); }, "0", 10},
        {"number: key", [] { return popup_ask_number("Name", play_script); }, "0", 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        set_text_param(0, "");
        // These start values match no row, so a prompt whose steps never ran fails the comparisons
        // below.
        std::string shown = "<no prompt>";
        int32_t max_length = -1;
        set_script({[&] {
                        text_field* f = current_dialog()->edit()->field(0);
                        // ASSERT_NE returns from this lambda only, so the following step still
                        // answers the popup and the call can end.
                        ASSERT_NE(f, nullptr);
                        shown = f->text();
                        max_length = f->max_length();
                    },
                    [] { current_dialog()->on_command(-1); }});
        EXPECT_EQ(r.call(), 0);
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(max_length, r.max_length);
    }
    EXPECT_EQ(popup_ask_text("Name", static_cast<const char*>(nullptr), nullptr), -1) << "a null text";
    set_default_text_file(old_default.c_str());
}

TEST_F(popups, ask_number_keeps_a_long_number_within_32_bits) {
    struct row {
        const char* typed;
        int32_t value;
    };
    // Values outside the 32-bit range stop at its nearer end, even the 23 digits that would
    // overflow 64 bits too. "-9999999999" needs all eleven characters: cut to ten it would be
    // -999999999, which is in range.
    const row rows[] = {{"9999999999", INT32_MAX},
                        {"-9999999999", INT32_MIN},
                        {"99999999999999999999999", INT32_MAX},
                        {"2147483647", INT32_MAX},
                        {"-17x", -17},
                        {"", 0}};
    for (const row& r : rows) {
        set_script({[&] { current_dialog()->edit()->set_field_text(r.typed, 0); },
                    [] { current_dialog()->on_command(-1); }});
        EXPECT_EQ(popup_ask_number("POP.TXT", "Name", 5, play_script), 0) << r.typed;
        EXPECT_EQ(global_text_params().number_params[0], r.value) << r.typed;
    }
    set_text_param(0, "");
}

TEST_F(popups, ask_number_that_cannot_be_read_leaves_number_slot_0_alone) {
    // Number slot 0 holds 77 and text slot 0 holds "5", so a failed prompt that still converted
    // the text would leave 5 instead of 77.
    set_number_param(0, 77);
    set_text_param(0, "5");
    EXPECT_EQ(popup_ask_number("POP.TXT", "Missing", 3, nullptr), -1);
    EXPECT_EQ(popup_ask_number("POP.TXT", "Ask", 3, nullptr), -1) << "a description without fields";
    EXPECT_EQ(global_text_params().number_params[0], 77);
    // Cancel is a prompt that ran: its answer is -1 too, but slot 0 takes the field's value.
    set_script({[] {
        current_dialog()->edit()->set_field_text("8", 0);
        current_dialog()->on_command(-2);
    }});
    // The same -1 stands for a cancelled prompt and for one that could not open, so the return
    // value alone does not tell whether slot 0 changed.
    EXPECT_EQ(popup_ask_number("POP.TXT", "Name", 3, play_script), -1);
    EXPECT_EQ(global_text_params().number_params[0], 8);
    set_text_param(0, "");
}

}  // namespace
