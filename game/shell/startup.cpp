/** @file startup.cpp win_main: configuration, library and window start, art, fonts and sounds, the lobby road or the menu loop, and shutdown. */
#include "game/shell/startup.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/banner.h"
#include "game/battle/battle_services.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_message_log.h"
#include "game/battle/battle_sound.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/map_files.h"
#include "game/shell/battle_dialogs.h"
#include "game/shell/scenario_picker.h"
#include "game/shell/after_action.h"
#include "game/shell/battle_overlay_frame.h"
#include "game/shell/film_window.h"
#include "game/shell/front_end.h"
#include "game/shell/front_end_pieces.h"
#include "game/shell/library_look.h"
#include "game/battle/game_fonts.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/saved_game_pieces.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "plat/backend.h"
#include "plat/files.h"
#include "plat/input.h"
#include "plat/msgbox.h"
#include "plat/window.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_fault.h"
#include "vorlak/core/startup_directx.h"
#include "vorlak/core/version.h"
#include "vorlak/graphics/display.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/window/startup_library.h"
#include "vorlak/window/window_state.h"

namespace {

win_main_step g_fault = win_main_step::none;
vorlak::display g_display;

bool fails(win_main_step step) { return g_fault == step; }

/// Says which step stopped the start, on the console and in the harness dump.
int failed(const char* step) {
    std::fprintf(stderr, "marrowdale: start-up failed: %s\n", step);
    harness_note("startup_failed", step);
    return 1;
}

/// A language text file the start could not do without was refused: the player is told which,
/// where and why in a box of the system's own (the library's dialogs may be what is missing),
/// worded in his language by texts built into the program.
void tell_text_fault() {
    const vorlak::text_fault& fault = vorlak::last_text_fault();
    if (fault.kind == vorlak::text_fault_kind::none) return;
    const std::string text = vorlak::text_fault_box_text(fault);
    std::fprintf(stderr, "marrowdale: %s\n", vorlak::text_fault_message(fault).c_str());
    plat::message_box(0, text.c_str(), vorlak::text_fault_caption().c_str(), plat::MB_OK | plat::MB_ICON_ERROR);
}

bool game_art_present() { return plat::file_exists("open_n.pcx") && plat::file_exists("icons.pcx"); }

void banner(int32_t label) {
    if (shell_hook_table.show_banner_text) shell_hook_table.show_banner_text(label);
}

void call(void (*hook)()) {
    if (hook) hook();
}

/// Films play in a child of the main window; a waiting key or click stops them.
void install_film_host() {
    film_host host;
    host.parent = main_window.hwnd();
    host.input_waiting = [] {
        harness_service();
        return key_state.last_key != 0 || key_state.last_char != 0 ? 1 : 0;
    };
    host.restore_palette = [] { main_palette.apply(); };
    set_film_host(host);
    if (!shell_hook_table.show_video_screen) shell_hook_table.show_video_screen = show_video_screen;
}

/// The battle loop's pieces that are there: the view and the shell flights.
void install_battle_pieces() {
    battle_screen = &main_window;
    if (!battle_loop_calls.flush_queued_sounds) battle_loop_calls.flush_queued_sounds = flush_queued_sounds;
    if (!battle_loop_calls.play_unit_chatter) battle_loop_calls.play_unit_chatter = play_unit_chatter;
    if (!battle_loop_calls.set_ambient_loop) battle_loop_calls.set_ambient_loop = set_ambient_loop;
    if (!battle_loop_calls.fade_menu_music) battle_loop_calls.fade_menu_music = fade_menu_music;
    if (!shell_hook_table.create_banner_font) shell_hook_table.create_banner_font = create_banner_font;
    if (!shell_hook_table.free_banner_font) shell_hook_table.free_banner_font = free_banner_font;
    if (!shell_hook_table.show_banner_text)
        shell_hook_table.show_banner_text = [](int32_t label) { show_banner_text(vorlak::label_text(label)); };
    if (!shell_hook_table.load_battle_art)
        shell_hook_table.load_battle_art = [] { load_battle_art(language_id); };
    if (!shell_hook_table.load_sound_effects) shell_hook_table.load_sound_effects = load_sound_effects;
    if (!shell_hook_table.free_sound_effects) shell_hook_table.free_sound_effects = free_sound_effects;
    if (!shell_hook_table.start_sound)
        shell_hook_table.start_sound = [](uintptr_t window, int32_t flags) {
            // Without the engine library the game runs silent; nothing else changes.
            vorlak::sound_init(static_cast<plat::hwnd>(window), flags);
        };
    if (!battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view = draw_terrain_view;
    if (!battle_loop_calls.update_shell_effects) battle_loop_calls.update_shell_effects = update_shell_effects;
    if (!battle_loop_calls.take_battle_input) install_battle_input();
    if (!battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay = draw_battle_overlay_frame;
    install_battle_dialogs();
    // The labels' and the message log's fonts: the set's objects exist before they are made.
    if (!label_fonts.small) label_fonts = {game_font(1), game_font(3)};
    if (!view_grid_font) view_grid_font = game_font(1);  // the cell grid's Arial Bold 10
    if (!message_log_fonts.several) message_log_fonts = {game_font(9), game_font(3)};
    install_saved_game_pieces();
    install_after_action_pieces();
    call(shell_hook_table.install_multiplayer_pieces);
}

/// The scenario picker draws on the main window in the game's fonts; while it and its prompts
/// wait, the harness's script goes on.
void install_scenario_picker() {
    picker_setup setup;
    setup.screen = &main_window;
    setup.palette = &main_palette;
    setup.font = game_font(2);
    setup.small_font = game_font(10);
    setup.idle = [] {
        harness_service();
        return int32_t{1};
    };
    set_picker_setup(setup);
    if (!shell_hook_table.pick_scenario) shell_hook_table.pick_scenario = pick_scenario;
}

/// The lobby road: a battle set up by the multiplayer screens, run at once.
void run_lobby_battle() {
    reset_battle_tables();
    // Only a completed set-up (1) starts the battle; other answers end the program.
    if (shell_hook_table.run_multiplayer_setup(1) != 1) return;
    start_battle_and_follow();
}

}  // namespace

void install_program_pieces() {
    install_film_host();
    install_battle_pieces();
    install_front_end_pieces();
    install_scenario_picker();
}

void inject_win_main_fault(win_main_step step) { g_fault = step; }

int win_main() {
    checkpoint("start");
    forget_settings_notices();
    const int32_t language = read_setting_int("Foreign Language", 0);
    language_id = language >= 0 && language <= 2 ? language : 0;
    vorlak::set_language(language_id);
    windowed_mode = read_setting_int("Windowed Mode", 0);

    plat::display_options options;
    options.fullscreen = false;  // the display switch below makes it full screen
    options.title = MAIN_WINDOW_TITLE;
    if (fails(win_main_step::back_end) || plat::init(nullptr, options) != 0) return failed("platform back end");

    if (fails(win_main_step::version) || vorlak::check_library_version("4.00") != vorlak::OK) {
        plat::shutdown();
        return failed("library version");
    }
    vorlak::clear_text_fault();
    if (fails(win_main_step::library) || vorlak::vorlak_start(&main_palette, game_font(3), 0) != vorlak::OK) {
        tell_text_fault();
        plat::shutdown();
        return failed("library start");
    }
    if (fails(win_main_step::labels) || vorlak::load_labels() != 0) {
        // The label reader tells every fault of the file itself (its name, line and reason);
        // without one the labels were read but there was no memory to keep them.
        const std::string why = "label table: " + (vorlak::last_text_fault().kind != vorlak::text_fault_kind::none
                                                       ? vorlak::text_fault_message(vorlak::last_text_fault())
                                                       : std::string("no memory to keep the labels"));
        tell_text_fault();
        vorlak::vorlak_stop();
        plat::shutdown();
        return failed(why.c_str());
    }
    if (fails(win_main_step::window) ||
        main_window.create(0, 0, 800, 600, MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE, nullptr) != vorlak::OK) {
        main_window.destroy();
        vorlak::vorlak_stop();
        plat::shutdown();
        vorlak::clear_labels();
        return failed("main window");
    }
    // The library's main window: owner of its dialogs and receiver of the keyboard.
    vorlak::set_dialog_owner_window(&main_window);
    vorlak::set_key_window(&main_window);
    // Closing the program's window ends the program even while a dialog has the keyboard.
    plat::set_close_receiver(main_window.hwnd());
    // The generator's pictures beside the texts: without them every screen stays empty, so
    // the player is asked to make them again (and may look again) before anything is shown.
    if (!vorlak::ask_for_missing_data(game_art_present)) {
        vorlak::set_key_window(nullptr);
        vorlak::set_dialog_owner_window(nullptr);
        main_window.destroy();
        vorlak::clear_labels();
        vorlak::vorlak_stop();
        plat::shutdown();
        return failed("game data");
    }
    if (!windowed_mode && (fails(win_main_step::display) || g_display.open(main_window.hwnd(), 800, 600, 8) != vorlak::OK)) {
        g_display.close();
        vorlak::set_key_window(nullptr);
        vorlak::set_dialog_owner_window(nullptr);
        main_window.destroy();
        vorlak::clear_labels();
        vorlak::vorlak_stop();
        plat::shutdown();
        return failed("display mode");
    }
    install_program_pieces();
    main_window.clear(0);
    main_window.show();
    plat::set_focus(main_window.hwnd());
    vorlak::pump_all_messages();
    call(shell_hook_table.create_banner_font);
    apply_library_look();

    create_view_surface();
    load_interface_prefs();
    if (shell_hook_table.start_sound) shell_hook_table.start_sound(main_window.hwnd(), 10);
    seed_random_from_clock();

    text_buffer[0] = '\0';
    film_completed = 0;
    if (shell_hook_table.show_video_screen) shell_hook_table.show_video_screen("logo");
    if (film_completed == 0 && first_run == 0) {
        main_window.load_picture(player_side == 1 ? "open_s.pcx" : "open_n.pcx", &main_palette, 10, 236);
        main_palette.apply();
        present_screen();
    }
    main_palette.apply();
    banner(302);
    call(shell_hook_table.load_battle_art);
    call(shell_hook_table.load_tutorial_art);
    banner(303);
    create_game_fonts();
    apply_dialog_fonts();
    vorlak::set_present_on_load(true);
    menu_back_surface();
    present_screen();
    banner(304);
    call(shell_hook_table.load_sound_effects);
    call(shell_hook_table.free_banner_font);
    call(shell_hook_table.create_session);
    harness_note("absent_hooks", absent_shell_hooks());

    if (shell_hook_table.lobby_started && shell_hook_table.lobby_started() && shell_hook_table.run_multiplayer_setup) {
        run_lobby_battle();
    } else {
        call(shell_hook_table.close_session);
        quit_flag = 0;
        while (!quit_flag) run_front_end();
    }

    call(shell_hook_table.free_sound_effects);
    call(shell_hook_table.close_session);
    checkpoint("shutdown");
    g_display.close();
    vorlak::set_key_window(nullptr);
    vorlak::set_dialog_owner_window(nullptr);
    set_film_host(film_host{});
    battle_screen = nullptr;
    main_window.destroy();
    free_game_fonts();
    menu_back_surface().release();
    // The palette's cycle timers are windows: they go while the window system is still up.
    main_palette.remove_all_cycles();
    vorlak::clear_labels();
    vorlak::vorlak_stop();
    plat::shutdown();
    return 0;
}
