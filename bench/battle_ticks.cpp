/** @file battle_ticks.cpp Benchmarks: the largest scenario's whole battle with both sides played by the computer (ticks per processor second, the worst tick), its opening, and random battle generation by type. */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>

#include "game/battle/battle_install.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_code.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/map_files.h"
#include "game/model/random_battle.h"
#include "game/battle/battle_runner.h"

namespace {

// The largest of our scenarios: both armies whole, computer against computer.
constexpr const char* LARGE_SCENARIO = "marro03.scn";
constexpr int32_t OPENING_TICKS = 64;
// The shortest paced tick lasts 160 ms: a whole tick has to fit well inside it.
constexpr double PACED_TICK_SECONDS = 0.160;

bool enter_game_directory() {
    // The battle screen answers the rules' sounds and shell flights, as in the game.
    install_battle_calls();
    static const bool ok = chdir(MARRO_GAME_DIR) == 0;
    return ok;
}

int32_t units_of(int side) {
    int32_t n = 0;
    for (const unit_record& u : unit_table[side]) n += u.is_used();
    return n;
}

// The thread's own processor time: on a busy machine the wall clock counts other programs'
// turns too, and a tick's worst case would swing with the load.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The largest scenario at seed 1, once in the game directory; false (the benchmark skipped)
/// when the directory cannot be entered.
bool large_battle_options(benchmark::State& state, runner_options& options) {
    if (!enter_game_directory()) {
        state.SkipWithError("cannot enter the game directory");
        return false;
    }
    options.scenario = LARGE_SCENARIO;
    options.seed = 1;
    return true;
}

/// Loads the battle outside the timing; false (the benchmark skipped) when it cannot.
bool load_untimed(benchmark::State& state, const runner_options& options) {
    state.PauseTiming();
    if (load_headless_battle(options) != vorlak::OK) {
        state.SkipWithError("cannot load the large scenario");
        return false;
    }
    state.ResumeTiming();
    return true;
}

// The ways a decision can measure the field, by the benchmark's argument, and (3) the choice
// the model makes itself on this processor.
constexpr geometry_path GEOMETRY_PATHS[] = {geometry_path::PLAIN, geometry_path::VECTOR256, geometry_path::VECTOR512};
constexpr const char* GEOMETRY_PATH_NAMES[] = {"plain", "256-bit vectors", "512-bit vectors", "chosen"};
constexpr int64_t CHOSEN_PATH = 3;

/// Forces the path the benchmark names; false (skipped) where the processor lacks it.
bool take_geometry_path(benchmark::State& state, int64_t which) {
    if (which == CHOSEN_PATH) {
        choose_geometry_path();
    } else if (!force_geometry_path(GEOMETRY_PATHS[which])) {
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    state.SetLabel(GEOMETRY_PATH_NAMES[which]);
    return true;
}

// The whole largest battle, from its start to its end, once per iteration: ticks per second
// of processor time over all of it, its opening, and its worst tick.
void BM_large_battle_whole(benchmark::State& state) {
    runner_options options;
    if (!large_battle_options(state, options) || !take_geometry_path(state, state.range(0))) return;
    double total = 0, opening = 0, worst = 0;
    int32_t ticks = 0, worst_at = 0, most[2] = {0, 0};
    for (auto _ : state) {
        if (!load_untimed(state, options)) return;
        for (int32_t t = 0;; ++t) {
            const double start = cpu_seconds();
            const int32_t ended = run_battle_tick();
            const double s = cpu_seconds() - start;
            total += s;
            if (t < OPENING_TICKS) opening += s;
            if (s > worst) {
                worst = s;
                worst_at = t + 1;
            }
            ++ticks;
            if (t % TICKS_PER_MINUTE == 0) {
                most[0] = std::max(most[0], units_of(0));
                most[1] = std::max(most[1], units_of(1));
            }
            if (ended) break;
        }
    }
    const double rounds = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["ticks"] = ticks / rounds;
    state.counters["ticks_per_cpu_s"] = total > 0 ? ticks / total : 0;
    state.counters["first64_cpu_ms"] = opening * 1000 / rounds;
    state.counters["worst_tick_cpu_ms"] = worst * 1000;
    state.counters["worst_tick_at"] = worst_at;
    state.counters["worst_vs_paced_tick"] = worst / PACED_TICK_SECONDS;
    // The most units each side had on the field at once (counted every game minute).
    state.counters["units_side0"] = most[0];
    state.counters["units_side1"] = most[1];
    choose_geometry_path();
}
BENCHMARK(BM_large_battle_whole)->ArgName("path")->Arg(CHOSEN_PATH)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

void BM_large_battle_first_64_ticks(benchmark::State& state) {
    runner_options options;
    if (!large_battle_options(state, options)) return;
    for (auto _ : state) {
        if (!load_untimed(state, options)) return;
        for (int32_t t = 0; t < OPENING_TICKS; ++t) run_battle_tick();
    }
    state.SetItemsProcessed(state.iterations() * OPENING_TICKS);
}
BENCHMARK(BM_large_battle_first_64_ticks)->Unit(benchmark::kMillisecond);

void BM_random_battle_generation(benchmark::State& state) {
    if (!enter_game_directory() || read_map_data() != vorlak::OK) {
        state.SkipWithError("cannot read the map data");
        return;
    }
    const int32_t type = static_cast<int32_t>(state.range(0));
    int32_t seed = 1000;
    int64_t failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_battle_tables();
        battle_mode_flags = 8;
        state.ResumeTiming();
        if (generate_random_battle(type, seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0) != vorlak::OK) ++failures;
        seed = (seed + 7919) % RANDOM_SEED_LIMIT;
    }
    state.counters["failures"] = static_cast<double>(failures);
    state.SetLabel(std::string("type ") + battle_type_letter(type));
}
BENCHMARK(BM_random_battle_generation)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
