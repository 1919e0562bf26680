/** @file battle_services.h The battle screen's services: events, the reserve countdown, sounds, popups and drawing entry points, with the model's shared state they work on. */
#pragma once
#include <cstdint>

#include "game/battle/screen_layout.h"
#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"

namespace vorlak {
class surface;
}

// Until the battle screen is up these work on the tables alone: what would draw does
// nothing and what would sound is only recorded (service_recorder.h).

// ---- Events and the reserve countdown ------------------------------------------------------

/// Once a game minute: control of the valued places, the minute counters and warnings,
/// arrivals and reserves coming available, early victory and the end of the battle.
void update_battle_events();
/// A network battle whose end came while this machine stood still (a pause, a wait for
/// another machine, an end heard from another machine or a place's sudden death off the
/// minute): the end test runs now, agreeing the end with every machine and showing the
/// report, instead of the battle being left without either.
void end_network_battle_now();
/// Between the minutes' ticks: a network host past a time-up it did not test (it was made the
/// host after that minute's tick) ends the battle now, at the end minute.
void end_battle_missed_by_host();

/// Every 15 game minutes: autosave, and the countdown of units held in reserve.
void update_reserve_release();

// ---- Sounds and popups ------------------------------------------------------------------

/// Plays sound effect `id`; nothing while no sound engine is up.
void play_sound(int id, int volume, int pan, int pitch, int delay);
/// Sound effect `id` at the map point (x, y), as heard from the selected unit; queued != 0
/// only queues it (battle_sound.h has the rest of the sound tables).
void play_sound_at(int32_t x, int32_t y, int id, int pitch, int queued);
/// A unit's effect as the player hears it from the view: its volume falls with the zoom and
/// with the way from the view centre to the selected unit, its pan comes from the view
/// centre's place on the screen. (x, y) only name the sound's source for the record; any
/// effect id plays, none starts an ambient loop (only select_ambient_loop does that).
void play_sound_at_view(int32_t x, int32_t y, int id, int pitch, int queued);
/// Starts a shell flight toward a point; nothing when all slots are busy.
void add_shell_effect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/// Chooses and starts the ambient loop for the selected unit; nothing without sound.
void select_ambient_loop();
/// Shows a popup text menu at a point of the 320 x 240 layout and waits; the chosen item or -1
/// (popup_menu.h).
int popup_menu_at(const char* text, int x, int y);
/// popup_menu_at for the battle's own menus and questions: while the battlefield is shown,
/// the box lies on its bare ground (battlefield_ground), so that no figure, label, marker or
/// message line of the field stands in the menu's text.
int popup_over_battlefield(const char* text, int x, int y);

// ---- Drawing on the battle screen (nothing while no screen is up) -------------------------

/// Projects a map point into the 640 x 480 view; 0 when not on screen (always without a view).
int map_to_screen(int32_t x, int32_t y, int32_t& sx, int32_t& sy);
/// Waits for a click, a key or the timeout; returns 1 at once without a screen.
int wait_for_click_or_key(int timeout_ms);

