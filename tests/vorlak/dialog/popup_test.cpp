/** @file popup_test.cpp The popup family: presets, carried check bits and pressed buttons, the nested popup, number prompts and the display's error popup. */
#include <gtest/gtest.h>

#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/graphics/display.h"

using namespace vorlak;
using namespace dlg;

namespace {

class popups : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        write("POP.TXT", {"@Ask", "^Go on?", "@button=Later", "@button=Never", "@Name", "@editbox", "@itemlist", "Name",
                          "@END"});
    }
    void TearDown() override {
        popup_close();
        set_popup_idle(nullptr);
        text_dialog_test::TearDown();
    }
};

TEST_F(popups, preset_position_holds_for_one_popup_and_pressed_button_is_kept) {
    popup_set_position(10, -10);
    int32_t x = 0, bottom = 0;
    set_script({[&] {
                    x = current_dialog()->dialog_x;
                    bottom = current_dialog()->dialog_y + current_dialog()->height();
                },
                [] { current_dialog()->on_command(2); }});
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
    EXPECT_EQ(popup_pressed_button(), 0);
}

TEST_F(popups, a_popup_started_while_one_runs_is_refused_and_the_first_still_answers) {
    int32_t nested = 0;
    set_script({[&] { nested = popup_show("POP.TXT", "Ask", nullptr); }, [] { current_dialog()->on_command(1); }});
    EXPECT_EQ(popup_show("POP.TXT", "Ask", play_script), 0);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(popup_pressed_button(), 1);
}

TEST_F(popups, missing_descriptions_and_texts_give_minus_one) {
    EXPECT_EQ(popup_show("POP.TXT", "Missing", nullptr), -1);
    EXPECT_EQ(popup_edit("POP.TXT", "Name", static_cast<const char*>(nullptr), 0u, nullptr), -1);
    EXPECT_EQ(popup_ask_text("POP.TXT", "Ask", 10, nullptr, nullptr), -1);  // no fields
}

TEST_F(popups, ask_number_takes_the_typed_value_and_shows_the_argument) {
    set_text_param(0, "999");
    std::string shown;
    set_script({[&] {
                    editbox_item* e = current_dialog()->edit();
                    shown = e->field_text(0);
                    e->set_field_text("12a", 0);
                },
                [] { current_dialog()->on_command(-1); }});
    EXPECT_EQ(popup_ask_number("POP.TXT", "Name", 34, play_script), 0);
    EXPECT_EQ(shown, "34");
    EXPECT_EQ(global_text_params().number_params[0], 12);
    set_text_param(0, "");
}

TEST_F(popups, the_display_error_shows_the_library_popup) {
    std::filesystem::current_path(MARRO_GAME_DIR);
    display_services services = get_display_services();
    const display_services saved = services;
    services.popup_message = popup_message_service;
    services.offer_setup = nullptr;
    set_display_services(services);
    std::string title;
    int32_t buttons = 0;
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

}  // namespace
