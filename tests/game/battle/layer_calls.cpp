/** @file layer_calls.cpp The battle screen's calls in the model's table for every test of this program, as the game installs them at start-up. */
#include "game/battle/battle_install.h"

namespace {
struct install_at_load {
    install_at_load() { install_battle_calls(); }
} const g_install_at_load;
}  // namespace
