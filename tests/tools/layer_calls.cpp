/** @file layer_calls.cpp Every layer's calls in the tables below it for every test of this program, as the game installs them at start-up. */
#include "game/multiplayer/mp_install.h"

namespace {
struct install_at_load {
    install_at_load() { install_game_layers(); }
} const g_install_at_load;
}  // namespace
