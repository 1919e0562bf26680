/** @file report_end.cpp The end-of-battle page after its drawing: its first showing, the award entry, the five choices and what each does. */
#include <cstdio>
#include <cstring>
#include <memory>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_services.h"
#include "game/battle/palette_tint.h"
#include "game/battle/unit_art.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "game/model/units.h"
#include "game/shell/after_action.h"
#include "game/shell/campaign_network.h"
#include "game/shell/front_end.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/page_draw.h"
#include "game/shell/report_rules.h"
#include "game/shell/report_steps.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/sound_result.h"

namespace {

/// The anthem after a battle: the victor's side's, started once per report; nothing when its
/// file is missing or no sound engine is up.
struct end_music {
    std::unique_ptr<vorlak::file_sound> sound;  // made per report, so that none outlives the engine
    void start(int32_t level) {
        stop();
        sound = std::make_unique<vorlak::file_sound>();
        if (sound->load(level > 0 ? "sounds\\u_anthem2.wav" : "sounds\\c_anthem.wav") != vorlak::SNDERR_OK ||
            sound->play() != vorlak::SNDERR_OK)
            sound.reset();
    }
    /// An award box asks for the anthem again when it has ended.
    void restart_if_ended() {
        if (sound && !sound->is_playing()) sound->play();
    }
    void stop() {
        if (!sound) return;
        sound->stop();
        sound->unload();
        sound.reset();
    }
};
end_music g_music;

bool tutorial_running() { return (scenario_flags & 1) != 0; }

void restore_palette() {
    if (shell_hook_table.restore_battle_palette)
        shell_hook_table.restore_battle_palette();
    else
        main_palette.apply();
}

void stop_ambient() {
    if (battle_loop_calls.set_ambient_loop) battle_loop_calls.set_ambient_loop(-1);
}

/// Saves through the menus' save hook with the clock one tick back, so that the saved
/// battle resumes before its end; the running clock is left as it was.
void save_one_tick_back(int32_t type) {
    const int32_t clock = game_clock;
    --game_clock;
    // The end save says nothing (a failure does not stop the report); the player's own
    // save through the file window shows its outcome.
    if (type == SAVE_TYPE_END)
        save_game_dialog(type);
    else
        save_game_and_report(type);
    game_clock = clock;
}

/// The first showing: the winner's level pictures with cheers, the end save, the wait for
/// a click and the three awards in turn.
void first_showing() {
    const int32_t level = victory_level;
    const int32_t count = level < 0 ? -level : level;
    for (int32_t i = 0; i < count && i < 3; ++i) {
        // The victor's medals come one by one, each with its cheer, in one place.
        if (vorlak::sprite* s = unit_art.level_medals[level > 0 ? 0 : 1][i])
            s->draw(&main_window, REPORT_MEDAL_X, REPORT_MEDAL_Y);
        page_present();
        play_sound(level > 0 ? SOUND_HURRAH : SOUND_YEEHAW, 100, 50 - view_random.range(0, 100), 100 - view_random.range(0, 200), 0);
        page_pause(150);
    }
    flush_input();
    stop_ambient();
    const int32_t flags = battle_mode_flags;
    const int32_t overlay = overlay_screen;
    battle_mode_flags &= ~0x20;
    overlay_screen = 0;
    save_one_tick_back(SAVE_TYPE_END);
    battle_mode_flags = flags & ~0x20;
    overlay_screen = overlay;
    g_music.start(level);
    if (!tutorial_running()) {
        page_button(344, 522, "CLICKTOCONTINUE", 178);
        page_present();
        flush_input();
        checkpoint("report_continue");
        page_wait(nullptr, nullptr);
        show_battle_awards(-1);
    }
}

void draw_end_buttons(const report_buttons& b) {
    for (int32_t i = 0; i < 5; ++i) page_button(40 + 152 * i, 522, b.label[i], 178);
}

report_buttons current_buttons() {
    report_button_inputs in{};
    in.campaign = (battle_mode_flags & 0x10) != 0;
    in.network_mode = network_mode;
    in.battle_ended = battle_ended;
    in.difficulty = difficulty;
    in.scenario_number = scenario_number;
    in.tutorial = tutorial_running();
    in.language = language_id;
    return end_report_buttons(in);
}

/// Waits for a choice: 0..4 a button, -1 Esc, 100 an award box shown (the page redraws).
int32_t wait_for_choice(report_state& state) {
    flush_input();
    checkpoint("battle_report_end");
    int32_t talking = 0;
    int32_t choice = -2;
    while (choice == -2) {
        int32_t key = 0, c = 0;
        if (network_mode != 0 || battle_ended != 0) {
            // The other players' messages keep coming while the report is up, and Backspace
            // held down talks to everyone.
            if (battle_loop_calls.network_pass) battle_loop_calls.network_pass();
            const int32_t talk = plat::async_key_down(plat::VK_BACK) ? 2 : 0;
            if (talk != talking && battle_loop_calls.voice) battle_loop_calls.voice(talk);
            talking = talk;
        }
        const int32_t got = page_poll(&key, &c);
        if (quit_flag) {
            choice = 4;
        } else if (got == PAGE_NONE) {
            plat::sleep_ms(10);
        } else if (got == PAGE_KEY) {
            if (c == 27 || (key & 0xFFFF) == static_cast<int32_t>(plat::VK_ESCAPE))
                choice = -1;
            else if (c != 0 && (network_mode != 0 || battle_ended != 0) && battle_loop_calls.chat_input)
                battle_loop_calls.chat_input(c);  // the players talk on while the report is up
        } else {
            const int32_t target = report_click_target(input_record.pixel_x, input_record.pixel_y);
            if (target >= 0 && target <= 4) {
                choice = target;
            } else if (target >= 10) {
                static const int32_t box_award[3] = {2, 1, 3};
                g_music.restart_if_ended();
                show_battle_awards(box_award[target - 10]);
                state.first_drawing = false;
                choice = 100;
            }
        }
    }
    if (talking && battle_loop_calls.voice) battle_loop_calls.voice(0);
    return choice;
}

}  // namespace

void fade_to_report_tint() {
    const vorlak::palette from = main_palette;
    vorlak::palette tinted = main_palette;
    tint_palette(tinted, 140, 110, 50, 100, 0, 100);
    vorlak::palette shown = from;
    shown.apply();
    // Twenty steps of 100 ms, each frame shown at once and then waited out while the other
    // players' messages are taken (a machine that stops taking them is dropped).
    constexpr int32_t STEPS = 20;
    page_pause(10);
    for (int32_t k = 1; k <= STEPS; ++k) {
        vorlak::palette step = from;
        for (int32_t i = 10; i < 246; ++i) {
            vorlak::palette_entry& e = step.entries()[i];
            const vorlak::palette_entry& a = from.entries()[i];
            const vorlak::palette_entry& b = tinted.entries()[i];
            if (a.flags & vorlak::PC_EXPLICIT) continue;  // a system colour's reference, no colour to blend
            e.red = static_cast<uint8_t>((a.red * (STEPS - k) + b.red * k) / STEPS);
            e.green = static_cast<uint8_t>((a.green * (STEPS - k) + b.green * k) / STEPS);
            e.blue = static_cast<uint8_t>((a.blue * (STEPS - k) + b.blue * k) / STEPS);
        }
        shown.fade_to(&step, 10, 236, 1, 0);
        page_pause(10);
    }
    // The fade writes the screen's entries alone: applying the tinted palette records it as
    // the screen's, so that applying the battle palette afterwards is not taken as done.
    tinted.apply();
    page_pause(60);
}

void write_battle_award_entry(const battle_reckoning& r) {
    const int32_t side = player_side == 1 ? 1 : 0;
    const int32_t level = side == 1 ? -victory_level : victory_level;
    const int64_t points = award_points(level, (battle_mode_flags & 8) != 0, difficulty);
    const int64_t score = battle_score(r.objective_value[side], r.loss_points[1 - side], lowest_difficulty, points,
                                       r.objective_value[0], r.objective_value[1], r.loss_points[0], r.loss_points[1]);
    int32_t at = saved_session.award_count;
    if (at < 0 || at >= AWARD_ENTRIES) at = AWARD_ENTRIES - 1;
    write_award_entry(at, {scenario_number & 0xFF, level, clamp_to_int32(score)});
}

int32_t run_end_report(report_state& state, int32_t result) {
    for (;;) {
        stop_ambient();
        page_present();
        restore_palette();
        if (state.first_drawing) {
            first_showing();
            // The awards were shown on the battlefield: the page comes back with its boxes.
            draw_battle_report_page(1, state);
        }
        if (!tutorial_running()) draw_award_boxes();
        write_battle_award_entry(state.reckoning);
        const report_buttons buttons = current_buttons();
        draw_end_buttons(buttons);
        page_present();
        state.first_drawing = false;
        const int32_t choice = wait_for_choice(state);
        bool redraw = choice == 100;
        if (choice == -1) {
            g_music.stop();
            return result;
        }
        if (choice == 0) {
            if (battle_menu_calls.overview_map_or_replay) battle_menu_calls.overview_map_or_replay(0, 1);
            run_order_of_battle_from_report(player_side == 1 ? 1 : 0);
            run_order_of_battle_from_report(player_side == 1 ? 0 : 1);
            redraw = true;
        } else if (choice == 2 && std::strcmp(buttons.label[2], "SAVEGAME") == 0) {
            save_one_tick_back(-1);
            redraw = true;
        } else if (choice == 3 && (network_mode != 0 || battle_ended != 0)) {
            save_network_campaign();
            redraw = true;
        }
        if (redraw) {
            result = evaluate_battle_report(1);
            draw_battle_report_page(1, state);
            continue;
        }
        // Every other choice leaves the report, without its music.
        g_music.stop();
        if (choice == 2 && std::strcmp(buttons.label[2], "TRYATUTORIAL") == 0) {
            scenario_flags = 1;
            battle_mode_flags |= 0x10;
            scenario_number = 0;
            interface_prefs = tutorial_saved_prefs();
            checkpoint("report_left");
            return result;
        }
        if (choice == 2) {  // back to the battle for another quarter hour
            battle_deadline = game_clock + 480;
            battle_mode_flags |= 0x20;
            // A lesson ended with the battle: its tutor says so when the battle is back.
            if (tutorial_running()) tutorial_back_to_battle();
            if (network_mode != 0) {
                battle_ended = 1;
                paused = 1;
                network_mode = 0;
                if (game_speed > 2) game_speed = 2;
            }
            checkpoint("report_left");
            return 1;
        }
        if (choice == 1 && scenario_number >= 0) {
            network_mode = battle_ended;
            if (battle_ended) run_campaign_script_for_next();
            battle_mode_flags |= 0x10;
            if (!tutorial_running()) show_battle_summary();
            checkpoint("report_left");
            return 0;
        }
        if (choice == 3) {
            write_award_entry(saved_session.award_count, {255, 0, 0});
            reset_battle_to_start();
            checkpoint("report_left");
            return 1;
        }
        quit_flag = 1;
        checkpoint("report_left");
        return result;
    }
}
