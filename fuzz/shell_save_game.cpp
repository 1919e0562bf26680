/** @file shell_save_game.cpp Fuzz target: any bytes are refused or load a battle that plays on, draws and gets its report and awards without harm. */
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/battle/view_state.h"
#include "game/battle/unit_art.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/shell/save_game.h"
#include "game/shell/loaded_play.h"
#include "game/battle/battle_runner.h"
#include "vorlak/core/log_file.h"
#include "vorlak/graphics/surface.h"

namespace {

// Ticks each loaded battle runs: enough for orders, fire and melee to act on what was read,
// few enough that the tests' replay of the corpus stays within seconds.
constexpr int32_t TICKS_PER_INPUT = 12;

/// The map, the battle's art and a screen, once: from the game folder named by
/// MARRO_GAME_DIR, else "game" below the folder the program runs in.
void prepare_field() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* dir = std::getenv("MARRO_GAME_DIR");
    if (chdir(dir ? dir : "game") != 0 || read_map_data() != vorlak::OK || load_battle_art(0) != 0) {
        std::fprintf(stderr, "shell_save_game: cannot read the map and the battle art in the game folder %s (build "
                             "game_data and game_generated_data, or set MARRO_GAME_DIR)\n", dir ? dir : "game");
        std::abort();
    }
    static vorlak::surface screen;
    if (screen.create(800, 600) != 0) std::abort();
    battle_screen = &screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;
    prepare_field();
    if (load_game_bytes(data, size) != SERIALIZE_OK) return 0;
    // What was taken must write back to bytes that load to themselves.
    const std::vector<uint8_t> again = save_game_bytes();
    if (load_game_bytes(again.data(), again.size()) != SERIALIZE_OK) __builtin_trap();
    if (save_game_bytes() != again) __builtin_trap();
    if (!play_loaded_battle(TICKS_PER_INPUT).empty()) __builtin_trap();
    return 0;
}
