/** @file main.cpp battle_runner: runs a whole battle without a screen, both sides played by the computer. */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game/battle/battle_runner.h"
#include "game/model/scenario_text.h"
#include "game/multiplayer/mp_install.h"

namespace {

// Plays one battle from the command line and turns its outcome into an exit code, 0 meaning that
// each requested check passed. main parses the arguments into runner_options, makes file paths
// absolute, enters the game directory, loads the battle and runs it. The result is then tested in
// a fixed order: invariants, saving, golden hashes, battle end, armies. The first failure decides
// the code, so it hides those that would come after it.
constexpr int EXIT_USAGE = 1;
constexpr int EXIT_LOAD = 2;
constexpr int EXIT_INVARIANT = 3;
constexpr int EXIT_GOLDEN = 4;
constexpr int EXIT_NOT_ENDED = 5;
constexpr int EXIT_NO_ARMY = 6;
constexpr int EXIT_SAVE = 7;

// Goes to stderr like the error messages, which leaves stdout to the hash lines, the summary and
// the golden result.
void usage() {
    std::fprintf(stderr,
                 "usage: battle_runner [--dir GAME_DIR] (--scenario FILE | --code CODE) [--seed N]\n"
                 "                     [--ticks N] [--difficulty 0-3] [--side 0|1] [--check]\n"
                 "                     [--hashes] [--golden FILE] [--expect-end] [--expect-armies]\n"
                 "                     [--quiet] [--load SAVE] [--save-at TICKS SAVE] [--autosaves FOLDER]\n"
                 "Runs the battle with both sides played by the computer until it ends (or N ticks),\n"
                 "then prints a summary. --check tests the tables after every tick, --hashes prints\n"
                 "a hash of the battle tables every 32 ticks, --golden compares those hashes with a\n"
                 "file (MARRO_UPDATE_GOLDEN=1 rewrites it), --expect-end fails when the battle did\n"
                 "not end, --expect-armies when a side never had a unit on the field. --load goes on\n"
                 "from a saved game (the loaded battle replans from the file); --save-at saves after\n"
                 "TICKS ticks and goes on; --autosaves writes the battle's own saves (autosave.sav,\n"
                 "quit.sav) into FOLDER. Saving never changes the battle: its hashes stay the same.\n");
}

// Accepts only a complete decimal number: strtol must have consumed something and stopped at the
// terminator, so "" and "12x" are refused. The limits are tested on the long before it is
// narrowed, and -2147483648 is refused too. On failure `out` keeps its old value.
bool read_int(const char* text, int32_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Returns 0 or EXIT_GOLDEN. When MARRO_UPDATE_GOLDEN is exactly "1" the file is overwritten and
// nothing is compared; with any other value, or none, the file must exist and parse.
int compare_golden(const std::string& path, const runner_result& result) {
    const std::string actual = format_hash_lines(result.hashes);
    const char* update = std::getenv("MARRO_UPDATE_GOLDEN");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::ofstream out(path, std::ios::binary);
        out << actual;
        std::printf("golden written: %s (%zu hashes)\n", path.c_str(), result.hashes.size());
        return out ? 0 : EXIT_GOLDEN;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "golden file %s is missing (MARRO_UPDATE_GOLDEN=1 writes it)\n", path.c_str());
        return EXIT_GOLDEN;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<runner_hash> expected;
    if (!parse_hash_lines(text.str(), expected)) {
        std::fprintf(stderr, "golden file %s is not a list of clock and hash lines\n", path.c_str());
        return EXIT_GOLDEN;
    }
    for (size_t i = 0; i < expected.size() || i < result.hashes.size(); ++i) {
        if (i >= expected.size() || i >= result.hashes.size() || expected[i].clock != result.hashes[i].clock ||
            expected[i].hash != result.hashes[i].hash) {
            // The clock is the battle's own; -1 is printed when its list ended before the file's
            // did.
            std::fprintf(stderr, "battle differs from %s from line %zu (clock %d) on\n", path.c_str(), i + 1,
                         i < result.hashes.size() ? result.hashes[i].clock : -1);
            std::fprintf(stderr, "(if the rules were changed on purpose, run again with MARRO_UPDATE_GOLDEN=1)\n");
            return EXIT_GOLDEN;
        }
    }
    std::printf("golden: %zu hashes match\n", expected.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    install_game_layers();
    runner_options options;
    std::string dir = MARRO_GAME_DIR;
    std::string golden;
    bool print_hashes = false, expect_end = false, expect_armies = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option whose value is missing fails its condition, falls through to the last else and
        // ends in the usage text.
        const bool has_value = i + 1 < argc;
        int32_t v = 0;
        if (a == "--dir" && has_value) {
            dir = argv[++i];
        } else if (a == "--scenario" && has_value) {
            options.scenario = argv[++i];
        } else if (a == "--code" && has_value) {
            options.code = argv[++i];
        } else if (a == "--load" && has_value) {
            // Needs two more arguments, and the number is parsed inside the condition, so a bad
            // tick count also falls through to the usage text.
            options.load_file = argv[++i];
        } else if (a == "--save-at" && i + 2 < argc && read_int(argv[i + 1], v)) {
            options.save_at = v;
            options.save_file = argv[i + 2];
            // Skips the two values; the loop's own increment steps past the option.
            i += 2;
        } else if (a == "--autosaves" && has_value) {
            options.autosave_folder = argv[++i];
        } else if (a == "--golden" && has_value) {
            golden = argv[++i];
        } else if ((a == "--seed" || a == "--ticks" || a == "--difficulty" || a == "--side") && has_value &&
                   read_int(argv[i + 1], v)) {
            ++i;
            // The cast wraps negative seeds instead of refusing them: -1 becomes 4294967295.
            if (a == "--seed") options.seed = static_cast<uint32_t>(v);
            if (a == "--ticks") options.max_ticks = v;
            if (a == "--difficulty") options.difficulty = v;
            if (a == "--side") options.player_side = v;
        } else if (a == "--check") {
            options.check_invariants = true;
        } else if (a == "--hashes") {
            print_hashes = true;
        } else if (a == "--expect-end") {
            expect_end = true;
        } else if (a == "--expect-armies") {
            expect_armies = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            usage();
            return EXIT_USAGE;
        }
    }
    // Each comparison adds 0 or 1, so exactly one source must be given. --scenario with --code
    // gives 2 and no source gives 0; both are refused, and an empty value counts as not given.
    const int sources = !options.scenario.empty() + !options.code.empty() + !options.load_file.empty();
    if (sources != 1 || options.difficulty < 0 || options.difficulty > 3 ||
        options.player_side < 0 || options.player_side > 1) {
        usage();
        return EXIT_USAGE;
    }
    // Must run before the chdir below, while relative paths still refer to the directory the user
    // started in: from /tmp, "out.txt" becomes "/tmp/out.txt". The scenario is not in this list
    // and stays as typed.
    for (std::string* path : {&golden, &options.load_file, &options.save_file, &options.autosave_folder}) {
        if (path->empty() || (*path)[0] == '/') continue;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) *path = std::string(cwd) + "/" + *path;
    }
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter the game directory %s\n", dir.c_str());
        return EXIT_LOAD;
    }
    const vorlak::result loaded = load_headless_battle(options);
    if (loaded != vorlak::OK) {
        // The refusal names the file and what in it was refused.
        std::fprintf(stderr, "cannot load %s: %s\n",
                     !options.load_file.empty() ? options.load_file.c_str()
                     : options.scenario.empty() ? options.code.c_str()
                                                : options.scenario.c_str(),
                     headless_load_refusal().c_str());
        return EXIT_LOAD;
    }
    // What the battle's data left out is said before it runs, as the game tells its player.
    for (const std::string& note : left_out_notes()) std::fprintf(stderr, "left out: %s\n", note.c_str());
    // The notes may be fewer than the items counted: 25 left out with 20 notes prints "5 more".
    if (left_out_count() > static_cast<int32_t>(left_out_notes().size()))
        std::fprintf(stderr, "left out: %d more\n", left_out_count() - static_cast<int32_t>(left_out_notes().size()));
    runner_result result;
    run_headless_battle(options, result);
    // Printed ahead of the checks, so the hashes can be seen even when one of them fails.
    if (print_hashes) std::fputs(format_hash_lines(result.hashes).c_str(), stdout);
    // --quiet does not suppress the summary of a run that broke an invariant.
    if (!quiet || !result.invariant_failure.empty()) print_battle_summary(stdout, result);
    // Tested before the golden file, so broken tables are reported as such and not as a hash
    // difference.
    if (!result.invariant_failure.empty()) return EXIT_INVARIANT;
    if (!result.save_failure.empty()) {
        std::fprintf(stderr, "cannot save %s\n", result.save_failure.c_str());
        return EXIT_SAVE;
    }
    if (!golden.empty()) {
        const int g = compare_golden(golden, result);
        if (g != 0) return g;
    }
    // Without --expect-end, a battle stopped by the tick limit still exits with 0.
    if (expect_end && !result.ended) {
        std::fprintf(stderr, "the battle did not end within %d ticks\n", result.ticks);
        return EXIT_NOT_ENDED;
    }
    if (expect_armies && (result.most_units[0] == 0 || result.most_units[1] == 0)) {
        std::fprintf(stderr, "a side never had a unit on the field (%d and %d units)\n", result.most_units[0],
                     result.most_units[1]);
        return EXIT_NO_ARMY;
    }
    return 0;
}
