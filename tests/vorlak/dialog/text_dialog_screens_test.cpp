/** @file text_dialog_screens_test.cpp The text dialogs as the player sees them (picture item, check box, edit fields, choice list), written as PNG pictures into the build folder; the edit fields' sunken ring. */
#include <gtest/gtest.h>

#include <memory>

#include "png_shot.h"
#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/hotspot_item.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/window/control.h"
#include "vorlak/window/startup_images.h"

using namespace vorlak;
using namespace dlg;

namespace {

class dialog_screens : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_item_images());
        write("SHOTS.TXT", {"@Flags", "@title=Banner", "^Under which flag will you march?", "@itemlist", "The red hawk",
                            "The blue tower", "The green oak", "@Checks", "@title=Options", "@checkbox",
                            "^Show these during the battle:", "@itemlist", "Unit flags", "Sight lines", "Messages",
                            "@Edit", "@title=New battle", "^^Name your battle and yourself.", "@editbox", "@itemlist",
                            "Battle", "Commander", "@Choice", "@title=Scenario", "^Which battle do you want to fight?",
                            "@itemlist", "The ford", "The ridge", "The village", "@END"});
    }
    void TearDown() override {
        free_choice_images();
        free_checkbox_images();
        text_dialog_test::TearDown();
    }
    /// Runs a description; `look` sees the dialog a few passes in, then OK ends it. The
    /// dialog's screen area is written to <build>/<name>.png.
    void run(const char* section, uint32_t flags, const char* name, const std::function<void(text_dialog&)>& look = {},
             const std::vector<sprite*>& pictures = {}) {
        text_dialog d;
        ASSERT_EQ(d.parse("SHOTS.TXT", section, -1, nullptr, flags), OK);
        for (sprite* p : pictures) ASSERT_EQ(d.set_picture(p), OK);
        d.set_check_bits(5);
        bool written = false;
        std::vector<std::function<void()>> steps(20, [] {});
        steps.push_back([&] {
            const plat::point o = plat::client_to_screen(d.hwnd(), {0, 0});
            written = write_screen_png(std::string(MARRO_BINARY_DIR) + "/" + name + ".png", o.x, o.y, d.dialog_width,
                                       d.dialog_height);
            if (look) look(d);
        });
        steps.push_back([] { current_dialog()->on_command(-1); });
        set_script(steps);
        d.run_with(play_script);
        EXPECT_TRUE(written) << name;
        EXPECT_FALSE(script_forced()) << name;
    }
};

/// A small banner picture: a coloured field with a darker border.
std::unique_ptr<sprite> banner(int32_t colour, int32_t border) {
    surface s;
    if (s.create(40, 28) != OK) return nullptr;
    s.clear(border);
    const vorlak::rect inner{3, 3, 37, 25};
    s.fill_rect(&inner, colour);
    auto out = std::make_unique<sprite>();
    if (out->cut(&s, 256 + 9, 0, 0, 40, 28, nullptr) != OK) return nullptr;
    return out;
}

TEST_F(dialog_screens, edit_fields_draw_one_sunken_ring) {
    set_text_param(0, "Crossing");
    set_text_param(1, "Tolvane");
    run("Edit", DIALOG_CANCEL, "dialog_screen_edit", [](text_dialog& d) {
        editbox_item* e = d.edit();
        ASSERT_NE(e, nullptr);
        for (int k = 0; k < 2; ++k) {
            text_field* f = e->field(k);
            ASSERT_NE(f, nullptr);
            const plat::point o = plat::client_to_screen(f->hwnd(), {0, 0});
            const uint8_t* px = plat::screen_pixels();
            const int32_t sw = plat::screen_width();
            const int32_t w = f->client_width(), h = f->client_height();
            // Top and left in the dark colour, bottom and right in the light one.
            EXPECT_EQ(px[size_t(o.y) * sw + o.x + w / 2], CONTROL_DARK_COLOR) << k;
            EXPECT_EQ(px[size_t(o.y + h / 2) * sw + o.x], CONTROL_DARK_COLOR) << k;
            EXPECT_EQ(px[size_t(o.y + h - 1) * sw + o.x + w / 2], CONTROL_LIGHT_COLOR) << k;
            EXPECT_EQ(px[size_t(o.y + h / 2) * sw + o.x + w - 1], CONTROL_LIGHT_COLOR) << k;
        }
    });
    set_text_param(0, "");
    set_text_param(1, "");
}

TEST_F(dialog_screens, picture_check_box_and_choice_dialogs_are_written_for_a_look) {
    auto red = banner(249, 7);
    auto blue = banner(252, 7);
    auto green = banner(250, 7);
    ASSERT_TRUE(red && blue && green);
    int32_t areas = 0;
    run("Flags", DIALOG_CANCEL | DIALOG_MARK_SELECTED, "dialog_screen_pictures",
        [&](text_dialog& d) { areas = d.picture_item() ? d.picture_item()->area_count() : 0; },
        {red.get(), blue.get(), green.get()});
    EXPECT_EQ(areas, 3);
    run("Checks", 0, "dialog_screen_checkbox");
    run("Choice", DIALOG_CANCEL, "dialog_screen_choice");
}

}  // namespace
