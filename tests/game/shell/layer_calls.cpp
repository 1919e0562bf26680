/** @file layer_calls.cpp The battle screen's and the shell's calls in the tables below them for every test of this program, as the game installs them at start-up. */
#include "game/battle/battle_install.h"
#include "game/shell/shell_install.h"

namespace {
struct install_at_load {
    install_at_load() {
        install_battle_calls();
        install_shell_calls();
    }
} const g_install_at_load;
}  // namespace
