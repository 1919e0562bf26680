/** @file main.cpp The marrowdale program: the game's entry, with the whole-program harness when the environment asks for it. */
#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_runner.h"
#include "game/battle/battle_schedule.h"
#include "game/model/battle_tables.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/multiplayer/mp_install.h"
#include "game/shell/startup.h"
#include "plat/file_replace.h"

namespace {

/// The state a battle ends with, for the dump: clock, table hash and units left per side.
void note_battle_state() {
    if (!quit_flag && !battle_end_code) return;
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, battle_state_hash());
    harness_note("hash", hash);
    harness_note("clock", std::to_string(game_clock));
    for (int s = 0; s < SIDE_COUNT; ++s) {
        int32_t units = 0;
        for (const unit_record& u : unit_table[s]) units += u.is_used() ? 1 : 0;
        harness_note(s == 0 ? "units0" : "units1", std::to_string(units));
    }
}

}  // namespace

int main() {
    // A file size limit ends the program at its first log line unless the signal it raises is
    // ignored: every write past the limit then fails with its reason, which the writer tells.
    plat::ignore_file_size_signal();
    install_game_layers();
    if (harness_start()) battle_loop_calls.after_pass = note_battle_state;
    const int result = win_main();
    harness_note("frames", std::to_string(frames_drawn));
    harness_note("ticks", std::to_string(ticks_run));
    // A run whose dump is lost did not end well, whatever the game's own result.
    if (!harness_finish(result) && result == 0) return 1;
    return result;
}
