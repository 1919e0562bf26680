/** @file text_dialog_screens_test.cpp Text dialogs as the player sees them, also written as PNG pictures into the build folder: the picture item's banners on screen, the edit fields' sunken ring. */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

/// Where colour `c` lies inside the dialog's screen area, and on how many pixels.
struct colour_spot {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1, count = 0;
};
colour_spot find_colour(text_dialog& d, uint8_t c) {
    const plat::point o = plat::client_to_screen(d.hwnd(), {0, 0});
    const uint8_t* px = plat::screen_pixels();
    const int32_t sw = plat::screen_width();
    colour_spot s;
    for (int32_t y = 0; y < d.dialog_height; ++y)
        for (int32_t x = 0; x < d.dialog_width; ++x) {
            if (px[size_t(o.y + y) * size_t(sw) + size_t(o.x + x)] != c) continue;
            ++s.count;
            s.left = std::min(s.left, x);
            s.top = std::min(s.top, y);
            s.right = std::max(s.right, x + 1);
            s.bottom = std::max(s.bottom, y + 1);
        }
    return s;
}

TEST_F(dialog_screens, a_picture_item_shows_every_banner_whole_beside_its_entry_in_order) {
    // Red, blue and green of the fixed system colours; no frame or text of a dialog uses them.
    const uint8_t fields[3] = {249, 252, 250};
    auto first = banner(fields[0], 7);
    auto second = banner(fields[1], 7);
    auto third = banner(fields[2], 7);
    ASSERT_TRUE(first && second && third);
    int32_t areas = 0;
    colour_spot spots[3];
    run("Flags", DIALOG_CANCEL | DIALOG_MARK_SELECTED, "dialog_screen_pictures",
        [&](text_dialog& d) {
            areas = d.picture_item() ? d.picture_item()->area_count() : 0;
            for (int k = 0; k < 3; ++k) spots[k] = find_colour(d, fields[k]);
        },
        {first.get(), second.get(), third.get()});
    EXPECT_EQ(areas, 3);
    // The first banner also heads the dialog at its top left; the other two show once.
    EXPECT_EQ(spots[0].count, 2 * 34 * 22);
    for (int k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The 34 x 22 field inside the border, unscaled and uncovered ...
        EXPECT_EQ(spots[k].right - spots[k].left, 34);
        EXPECT_EQ(spots[k].bottom - spots[k].top, 22);
        EXPECT_EQ(spots[k].count, 34 * 22);
        // ... one entry below the one before, in the order given, in one column.
        EXPECT_GE(spots[k].top, spots[k - 1].bottom);
        EXPECT_EQ(spots[k].right, spots[0].right);
    }
}

}  // namespace
