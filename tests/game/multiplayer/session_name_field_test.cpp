/** @file session_name_field_test.cpp The battle name a player types into the new-battle dialog, as the screen shows it in the game's dialog font and in each language: a usual name whole, a name longer than its field scrolled to its end with the caret. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_screen.h"
#include "game/shell/library_look.h"
#include "game/shell/program_fixture.h"
#include "plat/input.h"
#include "plat/window.h"
#include "support/screen_png.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/text_draw.h"

namespace {

/// The dialog's loop runs the steps in turn; a step waits until the keys typed before it were
/// taken one by one, as a player types, and the field painted. The loop is ended by force
/// after a bounded number of passes.
struct steps_state {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int passes = 0;
    int quiet = 0;
    std::string typing;
    bool forced = false;
};
steps_state g_steps;

int32_t play_steps() {
    if (++g_steps.passes > 5000) {
        g_steps.forced = true;
        return 0;
    }
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (d == nullptr || d->hwnd() == 0 || d->edit() == nullptr) return 1;
    // A key is given only once the one before it was taken.
    if (plat::queued_input() > 0) return 1;
    if (!g_steps.typing.empty()) {
        const char c = g_steps.typing.front();
        g_steps.typing.erase(0, 1);
        const uint32_t vk = (c >= 'a' && c <= 'z') ? static_cast<uint32_t>(c - 32) : static_cast<uint8_t>(c);
        plat::inject_key(vk, true, static_cast<uint8_t>(c));
        plat::inject_key(vk, false);
        g_steps.quiet = 0;
        return 1;
    }
    if (++g_steps.quiet < 5 || g_steps.next >= g_steps.steps.size()) return 1;
    g_steps.quiet = 0;
    g_steps.steps[g_steps.next++]();
    return 1;
}

void type(const std::string& text) { g_steps.typing += text; }

/// What the screen shows of a text field, against the field's own font drawing `text` from its
/// margin on a blank surface of its size: every pixel of that drawing's ink is ink on screen
/// too. Also whether that drawing stays inside the field's text area.
struct field_look {
    int32_t ink = 0, missing = 0;
    bool fits = false;
};
field_look compare_with(vorlak::text_field& f, const std::string& text) {
    field_look out;
    vorlak::surface drawn;
    if (drawn.create(f.client_width(), f.client_height()) != vorlak::OK) return out;
    vorlak::set_fonts(drawn, vorlak::style_font(f, 0), nullptr, nullptr);
    vorlak::set_plain_style(drawn, 0, -1, 1, 1);
    vorlak::set_markup(drawn, false);
    drawn.clear(255);
    const vorlak::rect area{0, 0, f.client_width(), f.client_height()};
    vorlak::draw_string_vcentered(drawn, text.c_str(), &area);
    out.fits = vorlak::text_width(drawn, text.c_str()) < f.client_width();
    const plat::point o = plat::client_to_screen(f.hwnd(), {0, 0});
    const uint8_t* px = plat::screen_pixels();
    const int32_t sw = plat::screen_width();
    for (int32_t y = 0; y < f.client_height(); ++y)
        for (int32_t x = 0; x < f.client_width(); ++x) {
            if (drawn.get_pixel(x, y) != 0) continue;
            ++out.ink;
            if (px[size_t(o.y + y) * size_t(sw) + size_t(o.x + x)] != 0) ++out.missing;
        }
    return out;
}

class session_name_field_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        vorlak::set_popup_idle(play_steps);
        apply_library_look();
        apply_game_colours();
    }
    void TearDown() override {
        vorlak::set_popup_idle(nullptr);
        vorlak::popup_close();
        speak(0);
        main_window_test::TearDown();
    }
};

TEST_F(session_name_field_test, a_typed_battle_name_shows_whole_and_a_longer_one_scrolls_to_its_end) {
    const char* const shot[3] = {"create_dialog_english", "create_dialog_french", "create_dialog_german"};
    const std::string usual = "Evening Two";
    const std::string long_name = "The Second Evening at the Stone Bridge over the Marrow";
    for (int32_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(shot[language]);
        speak(language);
        write_settings("");
        field_look whole, tail;
        int32_t first_whole = -1, first_long = -1;
        std::string kept_long;
        bool caret_inside = false;
        auto field = [] { return vorlak::current_dialog()->edit()->field(0); };
        g_steps = steps_state{};
        g_steps.steps = {
            [&] { type(usual); },  // the kept name is selected: typing replaces it
            [&] {
                first_whole = field()->first_visible();
                whole = compare_with(*field(), usual);
                golden::save_screen_png(golden::screenshot_path(shot[language]));
                type(std::string(usual.size(), '\b'));
            },
            [&] {
                // Backspaces do not type: the field is empty again, and the long name goes in.
                type(long_name);
            },
            [&] {
                vorlak::text_field& f = *field();
                first_long = f.first_visible();
                kept_long = f.text();
                tail = compare_with(f, long_name.substr(size_t(std::max(0, first_long))));
                const int32_t caret_x = vorlak::text_width_n(f, f.text() + first_long, f.caret() - first_long);
                caret_inside = caret_x < f.client_width();
                golden::save_screen_png(golden::screenshot_path(std::string(shot[language]) + "_long"));
                vorlak::current_dialog()->on_command(-2);
            },
        };
        game_session g;
        EXPECT_EQ(session_create(g), 0u) << "cancelled";
        EXPECT_FALSE(g_steps.forced);
        EXPECT_EQ(first_whole, 0) << "the name's first letters were scrolled away";
        EXPECT_TRUE(whole.fits) << "the name is wider than its field";
        EXPECT_GT(whole.ink, 50);
        EXPECT_EQ(whole.missing, 0) << "the whole name is not on the screen";
        EXPECT_EQ(kept_long, long_name) << "the field keeps what is typed beyond its width";
        EXPECT_GT(first_long, 0) << "a name longer than its field scrolls";
        EXPECT_TRUE(caret_inside);
        EXPECT_GT(tail.ink, 50);
        EXPECT_EQ(tail.missing, 0) << "the name's end is not on the screen";
    }
}

}  // namespace
