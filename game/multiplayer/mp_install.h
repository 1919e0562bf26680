/** @file mp_install.h Installs the multiplayer battle's pieces into the shell's, the battle loop's and the schedule's hooks. */
#pragma once

/// Session creation and closing, the lobby start, the set-up, the battle's network pass,
/// voice, status, place owners and the end handshake.
void install_multiplayer_pieces();

/// The network battle's calls in the tables of the layers below: the model's unit updates and
/// the battle's game speed. Also part of install_multiplayer_pieces.
void install_multiplayer_calls();

/// Every layer's calls into the tables of the layers below it (install_battle_calls,
/// install_shell_calls, install_multiplayer_calls) and the network battle's pieces into the
/// start-up: what a program of the whole game does before anything runs.
void install_game_layers();
