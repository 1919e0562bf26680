/** @file xvfb_edit_dialog_test.cpp On a real X server (Xvfb): a text dialog with an edit field, run as the program runs it on the SDL back end, answered by typing and Enter through xdotool. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "plat/backend.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/window.h"
#include "png_shot.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "xvfb_fixture.h"

using namespace xvf;

namespace {

// What the idle callback of the modal loop does, pass by pass.
struct typing_state {
    std::string title;
    uint32_t give_up_at = 0;
    int phase = 0;  // 0 wait, 1 pointed, 2 typed, 3 Enter sent
    plat::point target{};
    bool shot = false;
    std::string failure;
};
typing_state g_state;

const char* field_text() {
    vorlak::text_dialog* d = vorlak::current_dialog();
    vorlak::editbox_item* e = d ? d->edit() : nullptr;
    return e && e->field_text(0) ? e->field_text(0) : "";
}

int32_t drive_with_xdotool() {
    typing_state& s = g_state;
    const uint32_t now = plat::now_ms();
    if (now > s.give_up_at) {
        s.failure = "gave up in phase " + std::to_string(s.phase) + " with the field at '" + field_text() + "'";
        return 0;
    }
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (!d || !d->edit() || !d->edit()->field(0)) return 1;
    vorlak::text_field* f = d->edit()->field(0);
    if (s.phase == 0) {
        plat::present();
        const std::string id = find_window(s.title);
        if (id.empty()) {
            s.failure = "the SDL window is not on the X server";
            return 0;
        }
        // Keyboard input goes where the pointer is (no window manager): the pointer rests on
        // the field, as a player's hand on the mouse does. No click: it would put the caret
        // where it landed and type after the proposed name instead of over it.
        s.target = plat::client_to_screen(f->hwnd(), {f->client_width() / 2, f->client_height() / 2});
        if (point_in_window(id, s.target.x, s.target.y) != 0) {
            s.failure = "xdotool could not point";
            return 0;
        }
        s.phase = 1;
    } else if (s.phase == 1) {
        // Type once the library has seen the pointer arrive, however long the machine takes.
        const plat::point p = plat::cursor_pos();
        if (std::abs(p.x - s.target.x) > 1 || std::abs(p.y - s.target.y) > 1) return 1;
        if (std::system("xdotool type --delay 40 'Elan'") != 0) {
            s.failure = "xdotool could not type";
            return 0;
        }
        s.phase = 2;
    } else if (s.phase == 2 && std::string(field_text()) == "Elan") {
        plat::present();
        const plat::point o = plat::client_to_screen(d->hwnd(), {0, 0});
        s.shot = dlg::write_screen_png(std::string(MARRO_BINARY_DIR) + "/xvfb_edit_dialog_typed.png", o.x, o.y,
                                       d->dialog_width, d->dialog_height);
        if (std::system("xdotool key Return") != 0) {
            s.failure = "xdotool could not press Enter";
            return 0;
        }
        s.phase = 3;
    }
    return 1;
}

TEST_F(xvfb, an_edit_dialog_is_answered_by_typing_and_enter) {
    g_state = typing_state{};
    g_state.title = "vorlak-xvfb-edit-" + std::to_string(::getpid());
    sdl_library library;
    ASSERT_NO_FATAL_FAILURE(library.start(g_state.title));
    {
        std::ofstream("XV.TXT", std::ios::binary) << "@Name\r\n@title=Commander\r\n^^Under which name will you "
                                                     "fight?\r\n@editbox\r\n@itemlist\r\nName\r\n@END\r\n";
        vorlak::set_text_param(0, "Nobody");
        vorlak::text_dialog d;
        ASSERT_EQ(d.parse("XV.TXT", "Name", 12, nullptr, vorlak::DIALOG_CANCEL), vorlak::OK);
        g_state.give_up_at = plat::now_ms() + 60000;
        const int32_t answer = d.run_with(drive_with_xdotool);
        EXPECT_EQ(g_state.failure, "");
        EXPECT_EQ(g_state.phase, 3);
        EXPECT_EQ(answer, 0) << "Enter answers OK";
        EXPECT_STREQ(vorlak::global_text_params().text_params[0], "Elan") << "the typed text replaced the field";
        EXPECT_TRUE(g_state.shot);
        d.reset();
        vorlak::set_text_param(0, "");
    }
}

}  // namespace
