/** @file screen_hooks.h The screens and services of other pieces that the program start and the main menu call: each is a hook, and an absent hook takes the path the program takes without that piece. */
#pragma once
#include <cstdint>

/// Every entry may be null (the piece is absent); what the program then does is told per entry.
struct shell_hooks {
    // ---- Start-up and shutdown ----
    /// The banner of the loading screen. Absent: no loading texts are shown.
    void (*create_banner_font)();
    void (*show_banner_text)(int32_t label);
    void (*free_banner_font)();
    /// Battle art, tutorial art and sound effects. Absent: nothing is loaded.
    void (*load_battle_art)();
    void (*load_tutorial_art)();
    void (*load_sound_effects)();
    void (*free_sound_effects)();
    /// Binds and starts the sound engine for the main window. Absent: the game is silent.
    void (*start_sound)(uintptr_t window_handle, int32_t value);
    /// Creates the network session object. Absent: no network games.
    void (*create_session)();
    /// Closes the session. Absent: nothing.
    void (*close_session)();
    /// 1 when a lobby started the program. Absent: 0.
    int32_t (*lobby_started)();
    /// Installs the network battle's pieces once the battle's own are in. Absent: no
    /// network battles.
    void (*install_multiplayer_pieces)();

    // ---- Screens ----
    /// A full-screen film ("logo", "c_opening", ...). Absent: the film counts as missing
    /// (film_completed stays 0).
    void (*show_video_screen)(const char* name);
    /// Reloads the battle palette. Absent: the main palette is applied again.
    void (*restore_battle_palette)();
    /// A campaign or briefing script; 0 when it ran, 1 when its file is missing. Absent:
    /// every script counts as missing.
    int32_t (*run_dialogue_script)(const char* name);
    /// The scenario picker: 1 when a battle is loaded, 0 when the player backed out.
    /// Absent: start_configured_scenario (front_end.h) loads without a screen.
    int32_t (*pick_scenario)(int32_t scenario, int32_t side, int32_t difficulty, int32_t direct);
    /// The objectives fly-over. Absent: none.
    void (*play_objectives_briefing)(int32_t side);
    /// Multiplayer set-up (1 from the lobby): 1 start, 0 back out, -1 quit. Absent: 0.
    int32_t (*run_multiplayer_setup)(int32_t from_lobby);
    /// The campaign's closing summary and hall of fame. Absent: none.
    void (*show_battle_summary)();
    void (*hall_of_fame)(int32_t score);
    // ---- The chat of a network game outside the battle (the replay) ----
    /// Draws the chat bar on the screen surface: a white band (design 0, 224, 320 x 9) with
    /// the line being typed and a black band (0, 232, 320 x 8) with the last line received.
    /// Absent: no chat bar.
    void (*draw_chat_bar)();
    /// Opens the chat line for typing (a click in the chat bar); nothing while it is open.
    /// Absent: nothing.
    void (*open_chat)();
};
extern shell_hooks shell_hook_table;

/// The film screen ("video\" + name + ".avi"): the logo on black, other films inside a title
/// card with text_buffer as the title. Nothing when the film is not there.
void show_video_screen(const char* name);

/// Names of the hooks that are null, comma-separated (the harness dump lists them).
const char* absent_shell_hooks();
