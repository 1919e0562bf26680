/** @file battle_runner.h Whole battles without a screen: loading a scenario or battle code, running it with both sides played by the computer, and what it reports. */
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vorlak/core/result.h"

struct runner_options {
    std::string scenario;         ///< scenario file in the game directory ("marro01.scn"), or empty
    std::string code;             ///< battle code ("A12345"), used when no scenario is given
    uint32_t seed = 1;            ///< the library generator's seed before loading
    int32_t max_ticks = -1;       ///< stop after this many ticks; -1 runs to the end
    int32_t difficulty = 2;
    int32_t player_side = 0;      ///< the side the announcements are made for
    bool check_invariants = false;  ///< check the tables after every tick
    int32_t hash_period = 32;     ///< ticks of game_clock between hashes; 0 none
    /// Start the battle's schedule and both sides' assessments; false leaves that to a
    /// battle loop that starts them itself.
    bool begin = true;
    /// A saved game to continue instead of a scenario or code (the map is read first).
    std::string load_file;
    /// Saves to save_file once save_at ticks have run; the battle goes on untouched.
    int32_t save_at = -1;
    std::string save_file;
    /// When set, the saves the battle makes itself (the autosave of each quarter hour, the
    /// quit save) are written into this folder; else they are not made.
    std::string autosave_folder;
};

/// The saved-game file calls of a run with load_file or save_file; the shell installs them
/// (install_runner_file_calls). A null entry: such a run fails as with a file it cannot read
/// or write.
struct runner_file_hooks {
    /// Loads a saved game: 1 when loaded, 0 when the file cannot be opened, below 0 when
    /// the shell refused what it holds.
    int (*load_game_file)(const char* path, std::string* error_text);
    /// Writes the game into a saved-game file, leaving the battle as it was; 0 when written.
    int (*write_save_file)(const char* path);
    /// The fixed file name of one of the battle's own saves (autosave, quit), or null.
    const char* (*fixed_save_name)(int type);
};
extern runner_file_hooks runner_file_calls;

/// What happened in a run, besides the tables it leaves behind.
struct runner_counts {
    int64_t fire_hits = 0;           ///< units losing men to fire in a tick
    int64_t melee_engagements = 0;   ///< units entering a melee
    int64_t breaks = 0;              ///< units breaking
    int64_t units_lost = 0;          ///< units leaving the battle (emptied slots)
    int64_t gun_shots = 0;           ///< battery shots
};

struct runner_hash {
    int32_t clock;
    uint64_t hash;
};

struct runner_result {
    int32_t ticks = 0;            ///< ticks run
    bool ended = false;           ///< the battle reached its end
    int32_t first_failure_tick = -1;
    int32_t most_units[2] = {0, 0};  ///< the largest number of units each side had on the field
    std::string invariant_failure;  ///< empty while every check passed
    std::string save_failure;     ///< why a save of the run was not written (file and reason), or empty
    runner_counts counts;
    std::vector<runner_hash> hashes;
};

/// Empties the battle state and loads the battle of the options from the current
/// directory, with both sides computer-played, and runs the opening events (the clock
/// stands at the start minute). OK, or the code of the reader or generator that failed.
vorlak::result load_headless_battle(const runner_options& options);

/// Why the last load_headless_battle failed, naming the file and what it refused (the data
/// error of a scenario or army file, the refusal of a saved game); "" after a success.
const std::string& headless_load_refusal();

/// Runs the loaded battle tick by tick until it ends or max_ticks have run.
void run_headless_battle(const runner_options& options, runner_result& result);

/// Hash of the battle state: every table in its saved byte layout, the clock and deadline,
/// the arrival counters and the library generator's state.
uint64_t battle_state_hash();

/// The first broken rule of the tables, or an empty text when they are sound: kinds,
/// strengths, figures, targets and commands pointing at live units, positions on or near
/// the field, place owners, tallies.
std::string check_battle_invariants();

/// The end summary: winner, points, losses by arm, places and counts.
void print_battle_summary(std::FILE* out, const runner_result& result);

/// Writes "clock hash" lines; reads them back (false when the text is not such lines).
std::string format_hash_lines(const std::vector<runner_hash>& hashes);
bool parse_hash_lines(const std::string& text, std::vector<runner_hash>& hashes);
