/** @file shell_services.h The game shell's front-end screens that others call, with the courier log and campaign state they share. */
#pragma once
#include <cstdint>

#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

// Screens answer as if the player backed out while no screen is up, unless a test has
// scripted an answer (service_recorder.h).

/// The side choice screen: sets player_side to 0 or 1, -1 when the player backs out.
void choose_side_screen();
/// Plays effect 33; outside a campaign returns 0 at once; 1 when the player backs out.
int choose_opponent_and_options();
/// The battle options screen; 1 on Escape.
int run_options_screen();
/// Picks and loads a saved game (type -1: through the file window); 1 when cancelled or failed.
int load_game_dialog(int type);
/// Starts the tutorial script of that name; 0 when started.
int tutorial_start(const char* name);
void fade_to_black();
void flush_input();
/// Maps a map point to the full-screen overview picture; true when inside 800 x 600.
bool world_to_overview_xy(int32_t x, int32_t y, int32_t& sx, int32_t& sy);
