/** @file battle_sound.h The effect and ambient tables of the battle: per-effect volume, master volume, the positional queue, the ambient loop that follows the selection and the men's remarks. */
#pragma once
#include <cstdint>

#include "game/battle/battle_services.h"
#include "game/model/sound_names.h"

/// Volume percent of each effect, read unsigned.
extern uint8_t sound_volume_percent[SOUND_EFFECT_COUNT];
/// 0 silent, 1 half, 2 as computed, 3 and up louder (v = master x v / 2).
extern int32_t master_volume;
/// Where the player hears from: the selected unit's position.
extern map_point listener_position;

/// One positional sound waiting for the tick's flush; volume 0 is a free entry.
struct queued_sound {
    int32_t id;
    int32_t volume;
    int32_t pan;
    int32_t pitch;
};
constexpr int SOUND_QUEUE_LENGTH = 8;
extern queued_sound sound_queue[SOUND_QUEUE_LENGTH];
/// Current ambient loop id, -1 none.
extern int32_t current_ambient_loop;
/// Ticks until the selected unit's men may speak again.
extern int32_t remark_countdown;

/// Per battle: the effects' own volume percents (80, 50, 130, 110 where the effects are
/// loaded with them, else 100), an empty queue, no loop, the remarks' countdown at 0.
void reset_battle_sounds();
/// Sets the volume percent of one effect; ids outside 0..80 are ignored.
void set_effect_volume_percent(int id, int percent);

/// Loads the effect files and loops through the sound port (ids in order) and sets the
/// volume percents; `difficulty` above 0 picks "entrencha" for loop 16.
void load_sound_effects();
/// Unloads every effect and loop and stops the sound service.
void free_sound_effects();

/// The selected unit's effect as heard from the view centre.
void play_sound_at_view(int id, int pitch, int queued);
/// Plays and empties the queue; each entry starts after a random delay below max_delay ms.
void flush_queued_sounds(int max_delay);
/// Fades the current loop and starts `id` at the selected unit (-1: none).
void set_ambient_loop(int id);
/// Fades the menu's music (SOUND_MENU2) out over `ms`; stops it at once when it cannot fade.
void fade_menu_music(int32_t ms);
/// Once a running tick: a remark of the selected unit's men, now and then.
void play_unit_chatter();
