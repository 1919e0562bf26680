/** @file battle_loop.cpp The battle loop: start, passes of sub-steps with drawing, pacing and input, the tick's end and the battle's end. */
#include "game/battle/battle_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_input.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/popup_menu.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_animation.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/simulation.h"
#include "game/battle/confirm_quit.h"
#include "game/battle/main_window.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/model/campaign_state.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/players.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/pump.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"

battle_screen_hooks battle_loop_calls = {};
int32_t overlay_screen = 0;
int32_t key_pause = 0;
int32_t menu_bar_shown = 0;
map_point view_bookmark[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
map_point army_extent = {0, 0};
int64_t frames_drawn = 0;
int64_t ticks_run = 0;

namespace {

/// Pacing slices of the last sub-step run: the next tick's first flush spreads its queued
/// sounds over the time that sub-step took.
int32_t last_slices = 0;

/// Drawing's own generator: what the screen shows at random never touches the battle's.
uint32_t g_screen_random = 0x2545F491u;
uint32_t screen_random() {
    g_screen_random = g_screen_random * 1664525u + 1013904223u;
    return g_screen_random >> 16;
}

void set_listener() {
    if (player_side < 0 || player_side > 1 || selected_unit < 0 || selected_unit >= UNITS_PER_SIDE) return;
    const unit_record& u = unit_table[player_side][selected_unit];
    listener_position = {u.x, u.y};
}

/// The clock and the title on top of the battle; with no view, on a dark screen with the
/// message lines.
void draw_status_line() {
    text_buffer[0] = '\0';
    format_clock_time(game_clock);
    std::string line = text_buffer;
    line += "  ";
    line += scenario_title;
    draw_design_text(main_window, 9, line.c_str(), 160, 232, 255, true, true);
}

void draw_status_screen() {
    main_window.clear(0);
    text_buffer[0] = '\0';
    format_clock_time(game_clock);
    std::string line = text_buffer;
    line += "  ";
    line += scenario_title;
    draw_design_text(main_window, 3, line.c_str(), 160, 100, 255, true, true);
    for (int k = 0; k < MESSAGE_LINES; ++k)
        if (message_lines[k][0] != '\0') draw_design_text(main_window, 9, message_lines[k], 160, 130 + 10 * k, 251, true, true);
    present_screen();
}

void draw_pause_notice();

void draw_frame() {
    ++frames_drawn;
    if (overlay_screen != 0) return;
    // Pages, films and dialogs opened from the battle may leave the screen another style.
    if (battle_screen) use_screen_text_style(*battle_screen);
    if (battle_loop_calls.draw_terrain_view) {
        battle_loop_calls.draw_terrain_view(view_request.x, view_request.y);
        if (battle_loop_calls.draw_battle_overlay) {
            battle_loop_calls.draw_battle_overlay();
        } else if (battle_screen) {
            // Without the overlay the terrain's own sprites still stand on the ground.
            draw_sprite_queue();
            draw_status_line();
            present_screen();
        }
    } else {
        view_centre = view_request.x >= 0 ? view_request : view_centre;
        draw_status_screen();
    }
    draw_pause_notice();
}

/// Ink of the pause's text for this pass: white or black, so that it flickers.
int32_t g_pause_ink = 255;

void choose_pause_ink() {
    // Single player picks at random each pass; a network battle blinks four times a second.
    g_pause_ink = network_battle() ? ((plat::now_ms() / 250) & 1 ? 255 : 0) : (screen_random() & 1) ? 255 : 0;
}

/// What a pause shows, drawn over every frame while it lasts (the next frame would paint
/// over anything drawn once): "... waiting for <name> ..." in the middle once a network
/// battle has waited more than 6 passes for a lagging player, else label 1 and " ..." at
/// the top left. Nothing over an overlay page, and nothing in the first waiting passes
/// but the player's own pause.
void draw_pause_notice() {
    if (overlay_screen != 0 || !paused) return;
    char line[128];
    if (network_battle() && waited_player >= 0 && waited_player < MAX_PLAYERS && (network_wait_passes > 6 || !key_pause)) {
        if (network_wait_passes <= 6) return;
        std::snprintf(line, sizeof line, "... %s %.31s ...", vorlak::label_text(0), player_table[waited_player].name);
        draw_design_text(main_window, 3, line, 160, 110, g_pause_ink, true, true);
    } else {
        std::snprintf(line, sizeof line, "%s ...", vorlak::label_text(1));
        draw_design_text(main_window, 3, line, 4, menu_bar_shown ? 12 : 2, g_pause_ink, true, false);
    }
    present_screen();
}

/// Sleeps until the clock reaches `target`; compared as a signed difference so that a wrap
/// of the 32-bit millisecond clock changes nothing.
void sleep_until(uint32_t target) {
    for (;;) {
        const int32_t left = static_cast<int32_t>(target - plat::now_ms());
        if (left <= 0) return;
        plat::sleep_ms(static_cast<uint32_t>(left));
    }
}

void begin_battle() {
    // The battle's menus, status line and message boxes are drawn in the screen's own style
    // from the first frame on, whatever the picker or the briefing left.
    if (battle_screen) use_screen_text_style(*battle_screen);
    if (battle_loop_calls.restore_battle_palette) {
        battle_loop_calls.restore_battle_palette();
    } else if (vorlak::load_picture_palette("stuff.pcx", &main_palette, 10, 236) == vorlak::OK) {
        // The battle palette travels in "stuff.pcx"; the view's colours are made for it.
        main_palette.apply();
    }
    // Shadows darken whatever palette the battle now has (tinted for the hour or not);
    // the animation of a battle drawn before is forgotten.
    rebuild_sprite_shadow_table(main_palette);
    invalidate_unit_animation();
    // The view's passing state belongs to the battle before (a turn or edge scroll left
    // half done, the line of sight, its cached picture): the first frame, which a tip may
    // keep on the screen for long, draws the whole textured ground anew.
    view_angle_override = -1;
    line_of_sight_request = 0;
    terrain_cache_key.x = -1;
    if (view_request.x < 0) centre_on_own_army(0, 0);
    tip_schedule.next_any = game_clock + 8;
    clear_courier_log();
    main_palette.start_cycle(0);
    key_pause = 0;
    selection_flash = 0;
    pending_key = -1;
    visited_units.count = 0;
    popup_front_end_style = 0;
    last_slices = 0;
    if (player_side >= 0 && player_side < SIDE_COUNT &&
        (selected_unit < 0 || selected_unit >= UNITS_PER_SIDE || !unit_table[player_side][selected_unit].is_used()))
        selected_unit = 0;
    set_listener();
    if (battle_loop_calls.fade_menu_music) battle_loop_calls.fade_menu_music(3000);
    select_ambient_loop();
    for (map_point& b : view_bookmark) b = {-1, -1};
    // A line left open on the set-up screen or in the last battle would swallow the keys.
    if (battle_loop_calls.close_chat) battle_loop_calls.close_chat();
    reset_edge_scroll();
    begin_battle_schedule();
    if (difficulty == 0 && !(scenario_flags & 1) && battle_loop_calls.show_help_tip) {
        if (scenario_number < 2) draw_frame();
        if (scenario_number == 0) battle_loop_calls.show_help_tip(45, 160, 120);
        if (scenario_number == 1 || scenario_number == 2) battle_loop_calls.show_help_tip(46, 160, 120);
    }
    first_run = 0;
    flush_input();
    checkpoint("battle_started");
}

void end_battle() {
    if (scenario_flags == 0 && battle_shell_calls.save_interface_prefs) battle_shell_calls.save_interface_prefs();
    if (battle_loop_calls.set_ambient_loop) battle_loop_calls.set_ambient_loop(-1);
    finish_battle_schedule();
    main_palette.stop_cycle(0);
    harness_note("winner", std::to_string(battle_winner));
    checkpoint("battle_ended");
}

}  // namespace

int32_t substeps_for_speed(int32_t speed) { return speed <= 0 ? 4 : speed == 1 ? 2 : 1; }

int32_t slices_for_speed(int32_t speed) { return speed <= 0 ? 15 : speed <= 2 ? 10 : 0; }

int32_t battle_fallback_keys() {
    if (no_key_pending()) return 0;
    const int32_t c = take_char();
    const int32_t key = take_key();
    if (c == 27) {
        if (confirm_quit()) quit_flag = 1;
        return 1;
    }
    if (c == '+' || c == '=') {
        ++game_speed;
        if (game_speed > 2) game_speed = network_battle() ? 2 : 3;
        lift_pause_for_speed();
        return 1;
    }
    if (c == '-' || c == '_') {
        --game_speed;
        if (game_speed < 0) {
            game_speed = 0;
            if (!network_battle()) paused = 1;
        }
        return 1;
    }
    (void)key;  // other keys wait for the battle's input
    return 0;
}

void run_battle() {
    begin_battle();
    for (;;) {
        if (battle_loop_calls.voice) {
            const bool talk = plat::async_key_down(plat::VK_BACK);
            battle_loop_calls.voice(!talk ? 0 : plat::async_key_down(plat::VK_SHIFT) ? 2 : 1);
        }
        vorlak::pump_other_messages();
        harness_service();
        if (battle_loop_calls.tutorial_tick) battle_loop_calls.tutorial_tick();
        interface_prefs |= PREF_BATTLE_SEEN;
        set_listener();
        const int32_t substeps = substeps_for_speed(game_speed);
        if (!paused) update_all_units(substeps >= 2 ? 0 : -1);
        if (network_battle() && battle_loop_calls.network_pass) {
            battle_loop_calls.network_pass();
        } else if (battle_ended && battle_loop_calls.drain_game_messages) {
            battle_loop_calls.drain_game_messages();
        }
        // Shown at once, and again over every frame of the pass (a speed-3 battle may draw none).
        choose_pause_ink();
        draw_pause_notice();
        const uint32_t t0 = plat::now_ms();
        uint32_t waited = 0;
        const bool side_zero_stepped = !paused && substeps >= 2;
        bool side_one_stepped = false;
        for (int32_t k = 0; k < substeps; ++k) {
            if (!paused) {
                // Seeing everything lasts only while the battle stands still.
                show_all_mode = 0;
                line_of_sight_request = 0;
            }
            if (!paused && k == 1) {
                update_all_units(1);
                side_one_stepped = true;
            }
            bool input_taken = false;
            bool clicked = false;
            if (!(k == 0 && substeps >= 2)) {
                pump_mouse_input();
                clicked = input_record.button != 0;
            }
            if (clicked) {
                if (battle_loop_calls.handle_click) battle_loop_calls.handle_click();
                input_record.button = 0;
                input_taken = true;
            } else {
                // A turn or scroll animates through the override for one frame only; the
                // image it left in the cache lacks the ground, so the next frame redraws.
                if (view_angle_override != -1) {
                    view_angle_override = -1;
                    terrain_cache_key.x = -1;
                }
                view_redrawn = 0;
                if (game_speed < 3 || (game_clock & 1) || network_battle()) draw_frame();
            }
            if (k == 0 && !paused && battle_loop_calls.flush_queued_sounds)
                battle_loop_calls.flush_queued_sounds(last_slices * substeps * 20);
            const int32_t slices = last_slices = slices_for_speed(game_speed);
            if (!view_redrawn) {
                int32_t next_effect = 0, effect = 0;
                for (int32_t n = 0; n < slices; ++n) {
                    if (!paused && effect < 4 && 4 * n >= next_effect) {
                        if (battle_loop_calls.update_shell_effects) battle_loop_calls.update_shell_effects(effect);
                        ++effect;
                        next_effect += slices;
                    }
                    ++waited;
                    sleep_until(t0 + 16u * waited);
                }
            }
            if (!clicked) {
                view_request = view_centre;
                const int32_t handled =
                    battle_loop_calls.take_battle_input ? battle_loop_calls.take_battle_input() : battle_fallback_keys();
                if (handled) input_taken = true;
            }
            if (input_taken) break;
        }
        // Input that ended the tick early must not cost side 1 its step.
        if (side_zero_stepped && !side_one_stepped) update_all_units(1);
        // A tip found during the step is shown only now, outside the simulation.
        show_pending_context_tip();
        if (!paused && battle_loop_calls.play_unit_chatter) battle_loop_calls.play_unit_chatter();
        if (!paused) {
            ++game_clock;
            run_tick_end_jobs();
        }
        ++ticks_run;
        if (battle_loop_calls.after_pass) battle_loop_calls.after_pass();
        if (battle_end_code && !quit_flag) end_network_battle_now();
        if (quit_flag || battle_end_code) break;
    }
    end_battle();
}

void centre_on_own_army(int32_t x_bias, int32_t y_bias) {
    int64_t sx = 0, sy = 0;
    int32_t n = 0, min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    if (player_side >= 0 && player_side < SIDE_COUNT)
        for (const unit_record& u : unit_table[player_side]) {
            if (!u.is_used()) continue;
            if (n == 0) {
                min_x = max_x = u.x;
                min_y = max_y = u.y;
            }
            min_x = u.x < min_x ? u.x : min_x;
            max_x = u.x > max_x ? u.x : max_x;
            min_y = u.y < min_y ? u.y : min_y;
            max_y = u.y > max_y ? u.y : max_y;
            sx += u.x;
            sy += u.y;
            ++n;
        }
    int32_t mean_x = 17152, mean_y = 25088;
    if (n == 0) {
        min_x = 8576;
        max_x = 25728;
        min_y = 12544;
        max_y = 37632;
    } else {
        mean_x = static_cast<int32_t>(sx / n);
        mean_y = static_cast<int32_t>(sy / n);
    }
    jump_point = view_request;
    auto pick = [](int32_t bias, int32_t mean, int32_t lo, int32_t hi, int32_t keep) {
        return bias == -1 ? (mean + 2 * lo) / 3 : bias == 0 ? (hi + lo) / 2 : bias == 1 ? (mean + 2 * hi) / 3 : keep;
    };
    view_request.x = pick(x_bias, mean_x, min_x, max_x, view_request.x);
    view_request.y = pick(y_bias, mean_y, min_y, max_y, view_request.y);
    army_extent = {max_x - min_x, max_y - min_y};
}
