/** @file battle_install.cpp The battle screen's calls in the battle model's table, and the battle's own table of calls upward. */
#include "game/battle/battle_install.h"

#include "game/battle/battle_services.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/battle_sound.h"
#include "game/battle/screen_layout.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/tips.h"
#include "game/model/model_hooks.h"

battle_shell_hooks battle_shell_calls = {};

void install_battle_calls() {
    model_hooks& h = model_hook_table;
    h.play_sound = play_sound;
    h.play_sound_at = play_sound_at_view;  // the model names a unit's place; the view decides how it sounds
    h.select_ambient_loop = select_ambient_loop;
    h.add_shell_effect = add_shell_effect;
    h.offer_context_tip = offer_context_tip;
    h.clear_screen_state = [] {
        reset_tips();
        reset_battle_sounds();
        clear_shell_effects();
        if (battle_shell_calls.reset_history) battle_shell_calls.reset_history();
    };
    h.show_generator_progress = [](const char* text, int32_t colour) {
        draw_text_centred(text, scale_from_320(160), scale_from_320(176), colour);
    };
}
