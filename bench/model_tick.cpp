/** @file model_tick.cpp Benchmarks: one simulation tick of a full battle, against the budget of a tick at the fastest paced speed. */
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/model/battle_globals.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/sound_names.h"
#include "game/model/battle_tables.h"
#include "game/model/movement.h"
#include "game/model/simulation.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "vorlak/core/random.h"

namespace {

// The shortest paced tick lasts 160 ms; a step of both sides has to fit well inside it.
constexpr double TICK_BUDGET_SECONDS = 0.160;

// 150 units a side in brigades of a commander and eight regiments, two batteries a brigade,
// marching at each other across an open field and firing at the enemy opposite.
void raise_full_battle() {
    reset_battle_tables();
    clear_terrain();
    vorlak::random_seed(99);
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const int32_t y = side == 0 ? 20000 : 26000;
        const int facing = side == 0 ? 8 : 0;
        for (int brigade = 0; brigade < 15; ++brigade) {
            const int32_t id = (side + 1) * 0x100 + 0x10 + brigade + 1;
            const int32_t x = 1500 + brigade * 2100;
            create_unit(side, UNIT_COMMANDER, x, y, 20, id, facing, 1);
            for (int r = 0; r < 9; ++r) {
                const int kind = r < 7 ? UNIT_INFANTRY : UNIT_ARTILLERY;
                const int slot = create_unit(side, kind, x + (r - 4) * 200, y, kind == UNIT_INFANTRY ? 420 : 110, id, facing, 1);
                if (slot < 0) continue;
                unit_record& u = unit_table[side][slot];
                u.flags |= 0x80;
                u.target = static_cast<int16_t>(slot);
                if (kind == UNIT_INFANTRY) {
                    u.dest_x = u.x;
                    u.dest_y = side == 0 ? 23000 : 23400;
                }
            }
        }
    }
    human_side_mask = 0;
    network_mode = 0;
    difficulty = 2;
}

void BM_full_battle_tick(benchmark::State& state) {
    raise_full_battle();
    int32_t clock = 0;
    double stepping = 0;
    for (auto _ : state) {
        game_clock = clock++;
        const auto start = std::chrono::steady_clock::now();
        update_all_units(-1);
        benchmark::ClobberMemory();
        stepping += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (clock % 512 == 0) {
            state.PauseTiming();
            raise_full_battle();
            state.ResumeTiming();
        }
    }
    const double per_tick = state.iterations() > 0 ? stepping / static_cast<double>(state.iterations()) : 0;
    // Share of the fastest paced tick that one step of both sides takes (1.0: all of it).
    state.counters["budget_share"] = per_tick / TICK_BUDGET_SECONDS;
}
BENCHMARK(BM_full_battle_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
