/** @file battle_loop.h The battle loop: one pass per tick of the game clock, with sub-steps that draw, pace and take one input each, and the hooks of the pieces it draws and hears with. */
#pragma once
#include <cstdint>

#include "game/battle/battle_services.h"
#include "game/battle/battle_sound.h"
#include "game/battle/view_state.h"

/// What the loop calls of the view, the overlay, sounds, shell effects, input, tutorials and
/// the network battle. A null entry is a piece that is not there; the loop then goes on
/// without it (see each entry).
struct battle_screen_hooks {
    /// Draws the terrain around a map point onto the screen and sets view_centre and
    /// view_redrawn. Absent: the loop draws a plain status screen (clock and message lines).
    void (*draw_terrain_view)(int32_t x, int32_t y);
    /// Units, overlay and effects over the terrain. Absent: nothing.
    void (*draw_battle_overlay)();
    /// Plays the queued sounds with delays up to `max_delay` ms. Absent: nothing.
    void (*flush_queued_sounds)(int32_t max_delay);
    /// The selected unit's remarks, once per running tick. Absent: none.
    void (*play_unit_chatter)();
    /// Shell flights between frames, steps 0..3. Absent: none.
    void (*update_shell_effects)(int32_t step);
    /// The running tutorial's step. Absent: none.
    void (*tutorial_tick)();
    /// A click stored in input_record, on the battlefield or the bars. Absent: ignored.
    void (*handle_click)();
    /// Edge scroll and hover, then at most one key; 1 when a key was handled. Absent:
    /// battle_fallback_keys.
    int32_t (*take_battle_input)();
    /// Stops or starts an ambient loop (-1 stops). Absent: nothing.
    void (*set_ambient_loop)(int32_t id);
    /// Fades the menu music out over `ms`. Absent: nothing.
    void (*fade_menu_music)(int32_t ms);
    /// Reloads the battle palette. Absent: the palette stays.
    void (*restore_battle_palette)();
    /// A help tip at a point of the design layout. Absent: none.
    void (*show_help_tip)(int32_t tip, int32_t x, int32_t y);
    /// A network battle's traffic of one pass; 1 while the battle waits for a player.
    /// Absent: a network battle runs as a single-player one.
    int32_t (*network_pass)();
    /// Takes every game message waiting (a single-player battle past its end still empties
    /// what came in). Absent: nothing waits.
    void (*drain_game_messages)();
    /// Push-to-talk: 0 stop, 1 own side, 2 everyone. Absent: none.
    void (*voice)(int32_t mode);
    /// Called at the end of every pass (tests and the harness watch the battle with it).
    void (*after_pass)();
    /// The chat line's turn at a typed character (with its key code): the character back
    /// when the chat leaves it to the key map, 255 when the chat took it. Absent: Enter is
    /// swallowed and every other character goes to the key map.
    int32_t (*chat_key)(int32_t character, int32_t key);
    /// Empties and closes the chat line as a battle begins. Absent: nothing.
    void (*close_chat)();
    /// A character typed on the end-of-battle report of a network game (or a battle past its
    /// end) for the chat line, which it opens, edits, sends on Enter or drops on Esc, drawn
    /// along the bottom of the page. 255 when taken. Absent: the report ignores typing.
    int32_t (*chat_input)(int32_t character);
    /// The overlay's open chat line at layout row `top`; the row below what it drew. Absent:
    /// no chat line.
    int32_t (*draw_chat_line)(int32_t top);
    /// Hides the running tutorial's window; 1 when it was on the screen. Absent: 0.
    int32_t (*hide_tutorial_window)();
    /// Shows the tutorial's window hidden by hide_tutorial_window again. Absent: nothing.
    void (*show_tutorial_window)();
};
extern battle_screen_hooks battle_loop_calls;

// Loop state beside battle_schedule.h's.
extern int32_t overlay_screen;    ///< page shown instead of the view: 0 none, 1-4 pages
extern int32_t key_pause;         ///< the pause was set by the pause key
extern int32_t menu_bar_shown;    ///< the menu titles are drawn (the paused text moves down)
extern map_point view_bookmark[3];
extern map_point army_extent;
/// Frames drawn and ticks run by the loop since the program started.
extern int64_t frames_drawn;
extern int64_t ticks_run;

/// The battle's main loop (tables, clock and view centre set up): returns when the battle
/// ends or the player leaves.
void run_battle();

/// Sub-steps of one tick at a speed: 4, 2, 1, 1.
int32_t substeps_for_speed(int32_t speed);
/// 16 ms slices of pacing per sub-step at a speed: 15, 10, 10, 0.
int32_t slices_for_speed(int32_t speed);

/// The keys the battle takes while its input piece is absent: Esc asks to quit, + and -
/// change the speed as the battle keys do. 1 when a key was handled.
int32_t battle_fallback_keys();

/// Puts view_request on the own army: bias -1, 0, 1 per axis (other values leave it).
void centre_on_own_army(int32_t x_bias, int32_t y_bias);
