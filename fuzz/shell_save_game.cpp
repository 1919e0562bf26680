/** @file shell_save_game.cpp Fuzz target: the saved-game loader must refuse or take any bytes without harm. */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/shell/save_game.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;
    if (load_game_bytes(data, size) == SERIALIZE_OK) {
        // What was taken must write back to the very same bytes.
        const std::vector<uint8_t> again = save_game_bytes();
        if (load_game_bytes(again.data(), again.size()) != SERIALIZE_OK) __builtin_trap();
        if (save_game_bytes() != again) __builtin_trap();
    }
    return 0;
}
