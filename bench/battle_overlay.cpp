/** @file battle_overlay.cpp Benchmark: the overlay pass (units, flags, flashes, lines, labels, bar and panel) over the largest scenario at its busiest, as a fraction of the 16 ms frame slice. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "game/battle/battle_install.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/battle/battle_runner.h"
#include "vorlak/graphics/surface.h"

namespace {

constexpr double FRAME_SLICE = 0.016;
constexpr const char* LARGE_SCENARIO = "marro03.scn";

/// The battle run on to the tick with the most units engaging an enemy within its first
/// hour (its peak); the tables are then kept at that tick for every measurement.
struct peak_setup {
    vorlak::surface screen;
    bool ready = false;
    int32_t x = 17152, y = 25088;

    peak_setup() {
        install_battle_calls();
        if (chdir(MARRO_GAME_DIR) != 0 || read_map_data() != 0) return;
        load_battle_art(0);
        screen.create(800, 600);
        battle_screen = &screen;
        create_view_surface();
        runner_options o;
        o.scenario = LARGE_SCENARIO;
        o.seed = 1;
        if (load_headless_battle(o) != 0) return;
        int32_t busiest = -1;
        static unit_record peak[SIDE_COUNT][UNITS_PER_SIDE];
        for (int32_t t = 0; t < 60 * TICKS_PER_MINUTE; ++t) {
            if (run_battle_tick()) break;
            int32_t engaged = 0;
            for (const auto& side : unit_table)
                for (const unit_record& u : side) engaged += u.is_used() && u.kind != UNIT_COMMANDER && u.target != -1;
            if (engaged > busiest) {
                busiest = engaged;
                std::copy(&unit_table[0][0], &unit_table[0][0] + SIDE_COUNT * UNITS_PER_SIDE, &peak[0][0]);
            }
        }
        std::copy(&peak[0][0], &peak[0][0] + SIDE_COUNT * UNITS_PER_SIDE, &unit_table[0][0]);
        // Look where the fighting is: the first engaged unit of side 0.
        for (const unit_record& u : unit_table[0])
            if (u.is_used() && u.target != -1) {
                x = u.x;
                y = u.y;
                break;
            }
        player_side = 0;
        ready = true;
    }
};

peak_setup& setup() {
    static peak_setup s;
    return s;
}

void BM_overlay_at_peak(benchmark::State& state) {
    peak_setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("cannot load the largest scenario from the game directory");
        return;
    }
    zoom_level = static_cast<int32_t>(state.range(0));
    view_direction = 0;
    terrain_cache_key.x = -1;
    draw_terrain_view(s.x, s.y);
    for (auto _ : state) {
        // The cached terrain is a block copy; it is part of every frame the overlay draws on.
        draw_terrain_view(s.x, s.y);
        draw_battle_overlay();
        benchmark::DoNotOptimize(battle_screen->bits());
    }
    state.counters["frame_fraction"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FRAME_SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_overlay_at_peak)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
