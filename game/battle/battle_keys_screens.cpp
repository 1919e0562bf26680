/** @file battle_keys_screens.cpp The battle keys that open pages and other screens and draw at once: palette chart, line of sight, the animated turn, the report pages. */
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/input_record.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/graphics/palette.h"

namespace {

void reload_palette() {
    // A page left up in a network battle keeps its own colours; closing it brings the battle's back.
    if (overlay_screen != 0) return;
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
}

/// Draws the view and its overlay once, as the loop's frame does.
void draw_now(int32_t x, int32_t y) {
    if (!battle_loop_calls.draw_terrain_view) return;
    battle_loop_calls.draw_terrain_view(x, y);
    if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
}

/// The 256 colours as 16 x 16 squares at the top left, until a click or key.
void palette_chart() {
    vorlak::surface* s = screen_surface();
    if (!s) return;
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) fill_rect_320(s, 4 * i, 4 * j, 4, 4, 16 * j + i);
    present_screen();
    wait_for_click_or_key(0);
    terrain_cache_key.x = -1;
}

void line_of_sight_key() {
    const int32_t slot = selected_used_slot();
    if (slot < 0) return;
    line_of_sight_mode = !line_of_sight_mode;
    if (!line_of_sight_mode) {
        terrain_cache_key.x = -1;
        return;
    }
    const unit_record& u = unit_table[player_side & 1][slot];
    play_sound_at_view(u.x, u.y, SOUND_LINE_OF_SIGHT, 0, 0);
    line_of_sight_request = 1;
    terrain_cache_key.x = -1;
    draw_now(view_centre.x, view_centre.y);
    line_of_sight_request = 0;
}

/// F5 to F10: the report pages and settings screens, with the tutorial's window out of
/// their way and the colour cycle still while they show.
void page_key(int32_t k) {
    if (k < 0 || k > 5) return;
    const int32_t hidden = battle_loop_calls.hide_tutorial_window ? battle_loop_calls.hide_tutorial_window() : 0;
    main_palette.stop_cycle(0);
    switch (k) {
    case 0: if (battle_menu_calls.show_battle_report) battle_menu_calls.show_battle_report(0); break;
    case 1: if (battle_menu_calls.run_order_of_battle) battle_menu_calls.run_order_of_battle(player_side); break;
    case 2: if (battle_menu_calls.show_courier_log) battle_menu_calls.show_courier_log(); break;
    case 3: if (battle_shell_calls.show_battle_summary) battle_shell_calls.show_battle_summary(); break;
    case 4: if (battle_menu_calls.preferences_screen) battle_menu_calls.preferences_screen(); break;
    case 5: if (battle_menu_calls.run_options_screen) battle_menu_calls.run_options_screen(); break;
    default: break;
    }
    // Every page brings its picture's own colours (the order of battle's left the whole field
    // in them until the battle ended): the battle takes its palette back after any of them.
    reload_palette();
    terrain_cache_key.x = -1;
    order_drag_frames = 0;
    flush_input();
    if (hidden && battle_loop_calls.show_tutorial_window) battle_loop_calls.show_tutorial_window();
    main_palette.start_cycle(0);
}

}  // namespace

void draw_view_now() {
    terrain_cache_key.x = -1;
    const map_point at = view_request.x >= 0 ? view_request : view_centre;
    draw_now(at.x, at.y);
}

int32_t screen_key(int32_t c, int32_t key) {
    switch (c) {
    case '#': palette_chart(); return 1;
    case '?': line_of_sight_key(); return 1;
    case 0: break;
    default: return 0;
    }
    const int32_t k = key & 0xFFFF;
    if ((key & 0x10000) || k < static_cast<int32_t>(plat::VK_F1) + 4 || k > static_cast<int32_t>(plat::VK_F10)) return 0;
    page_key(k - static_cast<int32_t>(plat::VK_F1) - 4);
    return 1;
}

void turn_view_animated(int32_t eighths) {
    if (interface_prefs & 0x40) eighths = -eighths;
    view_request = perspective_centre;
    const int32_t from = view_direction < 0 ? 0 : view_direction;
    const int32_t to = (from + eighths) & 7;
    if (battle_loop_calls.draw_terrain_view) {
        // Three frames on the way, the fourth at the new direction.
        const uint32_t start = static_cast<uint32_t>(from) << 29;
        const int32_t step = static_cast<int32_t>(static_cast<uint32_t>(eighths) << 29) / 3;
        for (int32_t n = 0; n < 3; ++n) {
            view_angle_override = static_cast<int32_t>(start + static_cast<uint32_t>(step * n));
            terrain_cache_key.x = -1;
            draw_now(view_request.x, view_request.y);
            plat::sleep_ms(16);
        }
        view_angle_override = -1;
        view_direction = to;
        terrain_cache_key.x = -1;
        draw_now(view_request.x, view_request.y);
        return;
    }
    view_direction = to;
}
