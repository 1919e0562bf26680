/** @file screen_hooks.cpp The hook table of the start-up and main menu, empty until the pieces install themselves. */
#include "game/shell/screen_hooks.h"

#include <string>

// Keeps one table of function pointers, zero-initialised so that each entry is null until a piece
// fills it in, and names the pieces still absent. The report reads the table afresh at every call,
// so its answer follows whatever has been installed by then.
shell_hooks shell_hook_table = {};

const char* absent_shell_hooks() {
    // Static because the caller receives a pointer into it: the text holds until the next call,
    // which clears and rebuilds it.
    static std::string names;
    names.clear();
    struct entry {
        const char* name;
        bool present;
    };
    const shell_hooks& h = shell_hook_table;
    // A paired row needs both functions: with create_banner_font set but show_banner_text null,
    // "banner" is still listed. free_banner_font, free_sound_effects and close_session have no
    // row.
    const entry entries[] = {
        {"banner", h.create_banner_font != nullptr && h.show_banner_text != nullptr},
        {"load_battle_art", h.load_battle_art != nullptr},
        {"load_tutorial_art", h.load_tutorial_art != nullptr},
        {"load_sound_effects", h.load_sound_effects != nullptr},
        {"start_sound", h.start_sound != nullptr},
        {"create_session", h.create_session != nullptr},
        {"lobby_started", h.lobby_started != nullptr},
        {"install_multiplayer_pieces", h.install_multiplayer_pieces != nullptr},
        {"show_video_screen", h.show_video_screen != nullptr},
        {"restore_battle_palette", h.restore_battle_palette != nullptr},
        {"run_dialogue_script", h.run_dialogue_script != nullptr},
        {"pick_scenario", h.pick_scenario != nullptr},
        {"play_objectives_briefing", h.play_objectives_briefing != nullptr},
        {"run_multiplayer_setup", h.run_multiplayer_setup != nullptr},
        {"show_battle_summary", h.show_battle_summary != nullptr},
        {"hall_of_fame", h.hall_of_fame != nullptr},
        {"chat_bar", h.draw_chat_bar != nullptr && h.open_chat != nullptr},
    };
    for (const entry& e : entries) {
        if (e.present) continue;
        if (!names.empty()) names += ',';
        names += e.name;
    }
    return names.c_str();
}
