/** @file mp_install.h Installs the multiplayer battle's pieces into the shell's, the battle loop's and the schedule's hooks. */
#pragma once

/// Session creation and closing, the lobby start, the set-up, the battle's network pass,
/// voice, status, place owners and the end handshake.
void install_multiplayer_pieces();
