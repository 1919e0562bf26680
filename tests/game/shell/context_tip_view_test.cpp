/** @file context_tip_view_test.cpp A context tip on the screen: the view centred on its unit with the tutor's box grown over it while the tip speaks, and the screen as it was once the box has closed. */
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/screen_layout.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/shell_services.h"
#include "game/battle/zoom_box.h"
#include "game/shell/tutorial.h"
#include "program_fixture.h"
#include "support/screen_png.h"
#include "vorlak/graphics/sprite.h"

namespace {

constexpr int TUTOR_COLOUR = 77;
constexpr int UNIT_SLOT = 3;

std::vector<uint8_t> g_view_shown;    // the screen as the tip's view left it, before the box
map_point g_view_asked{-1, -1};

struct seen_during_tip {
    int shown = -1, x = 0, y = 0, width = 0, height = 0;
    int centre_pixel = -1;
    int selected = -1;
    int prefs = 0;
} g_seen;

std::vector<uint8_t> screen_bytes() { return {main_window.bits(), main_window.bits() + main_window.pitch() * 600}; }

class ContextTipView : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        saved_screen_ = screen_surface();
        set_screen_surface(&main_window);
        kept_hook_ = tip_dialog_hook;
        clear_unit_tables();
        unit_record& u = unit_table[0][UNIT_SLOT];
        u.kind = UNIT_INFANTRY;
        u.id = 0x111;
        u.x = 17000;
        u.y = 25000;
        unit_table[0][0].kind = UNIT_COMMANDER;
        unit_table[0][0].id = 0x110;
        unit_table[0][0].x = 16000;
        unit_table[0][0].y = 25000;
        player_side = 0;
        human_side_mask = 1;
        difficulty = 0;
        scenario_number = 2;
        scenario_flags = 0;
        network_mode = 0;
        interface_prefs = 0;
        selected_unit = 0;
        game_clock = 20000;
        zoom_level = 7;
        view_direction = 0;
        aim_view(u.x, u.y);
        reset_tips();

        // A tutor of one colour on a transparent ground, drawn unchanged.
        ASSERT_EQ(art_.create(200, 200), vorlak::OK);
        art_.clear(8);
        art_.fill_rect_xywh(20, 20, 160, 160, TUTOR_COLOUR);
        ASSERT_EQ(tutor_.cut(&art_, 8, 1, 1, 198, 198, nullptr), vorlak::OK);
        zoom_box_state& box = zoom_box::state();
        for (int i = 0; i < 256; ++i) box.colours[i] = static_cast<uint8_t>(i);
        box.picture = &tutor_;
        zoom_box::set_step_ms(0);

        // The view: a striped field, so that any pixel the box leaves behind shows.
        battle_loop_calls.draw_terrain_view = [](int32_t x, int32_t y) {
            g_view_asked = {x, y};
            for (int row = 0; row < 600; ++row)
                for (int col = 0; col < 800; col += 8) main_window.fill_rect_xywh(col, row, 8, 1, (col / 8 + row) % 200 + 10);
        };
        battle_loop_calls.draw_battle_overlay = [] { g_view_shown = screen_bytes(); };
        tip_dialog_hook = [](const char*, const char*, int32_t) {
            const zoom_box_state& b = zoom_box::state();
            g_seen = {b.shown, b.x, b.y, b.width, b.height, main_window.get_pixel(400, 300), selected_unit, interface_prefs};
            return 1;  // "no more tips" checked
        };
        g_seen = {};
        g_view_shown.clear();
        g_view_asked = {-1, -1};
    }
    void TearDown() override {
        zoom_box::state().picture = nullptr;
        zoom_box::set_step_ms(zoom_step_ms_);
        tip_dialog_hook = kept_hook_;
        set_screen_surface(saved_screen_);
        human_side_mask = 0;
        difficulty = 2;
        interface_prefs = 0;
        clear_unit_tables();
        main_window_test::TearDown();
    }
    vorlak::surface* saved_screen_ = nullptr;
    int32_t (*kept_hook_)(const char*, const char*, int32_t) = nullptr;
    const int32_t zoom_step_ms_ = zoom_box::step_ms();
    vorlak::surface art_;
    vorlak::sprite tutor_;
};

TEST_F(ContextTipView, TheTutorsBoxGrowsOverTheUnitWhileTheTipSpeaksAndTheScreenComesBack) {
    offer_context_tip(0, UNIT_SLOT, 1u << 2);
    ASSERT_EQ(pending_context_tip(), 2);
    show_pending_context_tip();

    // The view was drawn around the tip's unit, with it selected and the panel's help on.
    EXPECT_EQ(g_view_asked.x, 17000);
    EXPECT_EQ(g_view_asked.y, 25000);
    EXPECT_EQ(g_seen.selected, UNIT_SLOT);
    EXPECT_NE(g_seen.prefs & 0x10, 0);
    // While the tip showed, the box stood open over the centre, where the unit is.
    EXPECT_EQ(g_seen.shown, 1);
    EXPECT_EQ(g_seen.x, 400);
    EXPECT_EQ(g_seen.y, 300);
    EXPECT_EQ(g_seen.width, 60);
    EXPECT_EQ(g_seen.height, 60);
    EXPECT_EQ(g_seen.centre_pixel, TUTOR_COLOUR);

    // Afterwards the box is gone and the view lies under it as it was drawn.
    EXPECT_EQ(zoom_box::state().shown, 0);
    ASSERT_FALSE(g_view_shown.empty());
    const std::vector<uint8_t> after = screen_bytes();
    const int32_t pitch = main_window.pitch();
    int differing = 0;
    for (int y = 260; y < 340; ++y)
        for (int x = 360; x < 440; ++x) differing += after[static_cast<size_t>(y) * pitch + x] != g_view_shown[static_cast<size_t>(y) * pitch + x];
    EXPECT_EQ(differing, 0);
    // The player's selection and preferences return, with "no more tips" taken.
    EXPECT_EQ(selected_unit, 0);
    EXPECT_EQ(interface_prefs, 0x200);
}

TEST_F(ContextTipView, AMissingTipLeavesNoBoxBehind) {
    tip_dialog_hook = [](const char*, const char*, int32_t) {
        g_seen.shown = zoom_box::state().shown;
        return -1;
    };
    offer_context_tip(0, UNIT_SLOT, 1u << 2);
    show_pending_context_tip();
    EXPECT_EQ(g_seen.shown, 1);
    EXPECT_EQ(zoom_box::state().shown, 0);
    EXPECT_EQ(interface_prefs, 0);
    EXPECT_EQ(selected_unit, 0);
}

TEST_F(ContextTipView, TheTutorsOwnPictureStandsOverTheUnit) {
    // The program's tutor and colours, as a player sees them.
    ASSERT_EQ(load_tutorial_art(), vorlak::OK);
    ASSERT_NO_FATAL_FAILURE(apply_game_colours());
    tip_dialog_hook = [](const char*, const char*, int32_t) {
        main_window.flush();
        golden::save_screen_png(golden::screenshot_path("context_tip_box"), 300, 200, 200, 200);
        g_seen.shown = zoom_box::state().shown;
        g_seen.centre_pixel = main_window.get_pixel(400, 300);
        return 0;
    };
    offer_context_tip(0, UNIT_SLOT, 1u << 2);
    show_pending_context_tip();
    ASSERT_FALSE(g_view_shown.empty());
    EXPECT_EQ(g_seen.shown, 1);
    // The tutor's face covers the middle of the view while the tip shows.
    const int32_t pitch = main_window.pitch();
    EXPECT_NE(g_seen.centre_pixel, g_view_shown[static_cast<size_t>(300) * pitch + 400]);
    EXPECT_EQ(main_window.get_pixel(400, 300), g_view_shown[static_cast<size_t>(300) * pitch + 400]);
}

TEST_F(ContextTipView, NoMoreTipsTickedInAHelpBoxKeepsTheTipAlreadyWaitingShut) {
    static int boxes = 0;
    boxes = 0;
    tip_dialog_hook = [](const char*, const char*, int32_t) {
        ++boxes;
        return 1;  // "no more tips" ticked
    };
    // A tip about the unit waits for the end of the step; meanwhile the player asks for the
    // help of a button and ticks "no more tips" in it.
    offer_context_tip(0, UNIT_SLOT, 1u << 2);
    ASSERT_EQ(pending_context_tip(), 2);
    show_help_tip(3, 0, 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(interface_prefs & 0x200, 0x200);
    // The waiting tip no longer comes, nor any new tip about a unit.
    show_pending_context_tip();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(zoom_box::state().shown, 0);
    offer_context_tip(0, UNIT_SLOT, 1u << 3);
    EXPECT_EQ(pending_context_tip(), -1);
    // Help the player asks for himself (a right click) and a battle's greeting still come.
    show_help_tip(3, 0, 0);
    show_help_tip(45, 160, 120);
    EXPECT_EQ(boxes, 3);
}

}  // namespace
