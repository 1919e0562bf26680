/** @file model_random_battle.cpp Benchmarks: random battle generation per type on our data, and one
 * assessment of the computer opponent. */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/posture.h"
#include "game/model/random_battle.h"
#include "game/model/units.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

/// Moves into the game directory and loads the map once; false when there is no data.
bool game_data_ready() {
    static const bool ready = [] {
        const std::filesystem::path game = MARRO_GAME_DIR;
        if (!std::filesystem::exists(game / "names.txt")) return false;
        std::filesystem::current_path(game);
        for (int32_t& u : used_objectives) u = -1;
        for (auto& side : used_forces)
            for (int32_t& f : side) f = -1;
        return read_map_data() == vorlak::OK;
    }();
    return ready;
}

/// Generation of one battle of a type; seeds walk so that every round is a new battle.
/// Reports the tries and force builds a battle took on average.
void BM_generate(benchmark::State& state) {
    if (!game_data_ready()) {
        state.SkipWithError("no game data");
        return;
    }
    const int32_t type = static_cast<int32_t>(state.range(0));
    int32_t seed = 0;
    int64_t attempts = 0;
    int64_t builds = 0;
    for (auto _ : state) {
        const vorlak::result r = generate_random_battle(type, seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0);
        benchmark::DoNotOptimize(r);
        attempts += last_random_battle.attempts;
        builds += last_random_battle.builds;
        seed = (seed + 7919) % RANDOM_SEED_LIMIT;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tries_per_battle"] = static_cast<double>(attempts) / n;
    state.counters["builds_per_battle"] = static_cast<double>(builds) / n;
}
BENCHMARK(BM_generate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

/// One assessment (surveys, all the maps, headings and a defensive planning) of a large
/// random battle with both armies deployed in the open as created units.
void BM_assessment(benchmark::State& state) {
    if (!game_data_ready()) {
        state.SkipWithError("no game data");
        return;
    }
    generate_random_battle(3, 4242, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0);
    for (auto& side : unit_table)
        for (unit_record& u : side) {
            u = unit_record{};
            u.kind = UNIT_NONE;
            u.id = -1;
        }
    for (auto& side : command_table)
        for (command_record& c : side) {
            c = command_record{};
            c.head_slot = -1;
            c.posture = -1;
        }
    int heads[2] = {0, 0};
    for (const scenario_unit_entry& e : scenario_unit_list) {
        if (e.side > 1) continue;
        const int head = create_unit(e.side, UNIT_COMMANDER, e.x, e.y, 40, e.id & 0xFFF, e.facing, 1);
        if (head < 0) continue;
        const int c = heads[e.side]++;
        if (c < COMMANDS_PER_SIDE) {
            command_table[e.side][c].head_slot = head;
            unit_table[e.side][head].command_index = static_cast<int16_t>(c);
        }
        for (int r = 0; r < 4; ++r)
            create_unit(e.side, UNIT_INFANTRY, e.x + 200 * r, e.y, 400, e.id & 0xFFF, e.facing, 1);
    }
    difficulty = 3;
    elapsed_minutes = 1;
    int32_t slot = 0;
    // A brigade commander with a command: division and corps commanders are not assessed.
    while (slot < UNITS_PER_SIDE &&
           (unit_table[1][slot].kind != UNIT_COMMANDER || (unit_table[1][slot].id & 0xF) == 0 ||
            unit_table[1][slot].command_index < 0)) {
        ++slot;
    }
    if (slot == UNITS_PER_SIDE) {
        state.SkipWithError("no brigade commander");
        return;
    }
    for (auto _ : state) {
        ai_assess_battlefield(1, slot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_assessment)->Unit(benchmark::kMillisecond);

}  // namespace
