/** @file model_hooks.h What the battle model asks of the layers above it (the battle screen, the shell, the network battle), as a table of calls they install at start-up. */
#pragma once
#include <cstdint>

/// Every entry may be null: the piece above is not there (a headless battle, a model test).
/// The calls below then do what a battle without screen, sound or session needs.
struct model_hooks {
    /// Sound effect `id` (battle_services.h: play_sound). Absent: only recorded.
    void (*play_sound)(int id, int volume, int pan, int pitch, int delay);
    /// Sound effect `id` at a map point, heard from the selected unit. Absent: only recorded.
    void (*play_sound_at)(int32_t x, int32_t y, int id, int pitch, int queued);
    /// Chooses the ambient loop for the selected unit. Absent: nothing.
    void (*select_ambient_loop)();
    /// A shell flight toward a point. Absent: only counted by the recorder.
    void (*add_shell_effect)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    /// Shows a tip that the unit's new tip bits make due. Absent: no tip.
    void (*offer_context_tip)(int side, int slot, uint32_t events);
    /// Empties the screens' own battle state (tips, queued sounds, shell flights, history)
    /// with the tables. Absent: nothing.
    void (*clear_screen_state)();
    /// The random battle generator's progress line, in `colour`. Absent: nothing.
    void (*show_generator_progress)(const char* text, int32_t colour);
    /// Sends a unit's record to the players of a network game. Absent: only recorded.
    void (*send_unit_update)(int side, int slot, int keep_acks, int to);
    /// A battery captured in melee: the attacker (side, slot), the defender's slot on the
    /// other side (now empty) and the new battery's slot, to every player. Absent: nothing.
    void (*send_guns_taken)(int side, int attacker, int defender, int battery);
};
extern model_hooks model_hook_table;

/// The model's side of the table: each goes to its hook, or does the headless part alone.
namespace model_calls {
void play_sound(int id, int volume, int pan, int pitch, int delay);
void play_sound_at(int32_t x, int32_t y, int id, int pitch, int queued);
void select_ambient_loop();
void add_shell_effect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void show_generator_progress(const char* text, int32_t colour);
/// Nothing for a unit that is not there.
void send_unit_update(int side, int slot, int keep_acks, int to);
void send_guns_taken(int side, int attacker, int defender, int battery);
}  // namespace model_calls

/// Ors `events` into the unit's tip bits (human side at difficulty 0) and offers a due tip.
void show_context_tip(int side, int slot, uint32_t events);
