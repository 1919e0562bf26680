/** @file battle_loop.cpp Benchmarks: the battle loop's ticks per second at the fastest speed with the view and overlay drawn, and one whole frame (terrain, scenery, units at the town, overlay) at zoom 7 against the 16 ms frame slice. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/battle/battle_install.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/scenario.h"
#include "game/battle/game_fonts.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "plat/backend.h"
#include "plat/files.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/random.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/startup_library.h"
#include "vorlak/window/window_state.h"

namespace {

constexpr double FRAME_SLICE = 0.016;
constexpr int32_t TICKS_PER_RUN = 64;
// The town's places all bear its name; a unit within the reach of one stands at the town.
constexpr const char* TOWN = "Marrowdale";
constexpr int32_t TOWN_REACH = 2500;
constexpr int32_t UNITS_AT_TOWN = 8;

/// The frame as the game draws it over the terrain: units, flags, bars and panel, then the
/// screen presented.
void draw_overlay_and_present() {
    draw_battle_overlay();
    present_screen();
}

/// The program as its start leaves it: library, main window, fonts, view and battle art.
struct program_setup {
    bool ready = false;
    bool had_settings = false;
    bool platform_up = false, library_up = false;
    program_setup() {
        install_battle_calls();
        if (chdir(MARRO_GAME_DIR) != 0 || plat::init("null") != 0) return;
        platform_up = true;
        had_settings = plat::file_exists("Marrowdale.INI");
        if (vorlak::vorlak_start(&main_palette, game_font(3), 0) != vorlak::OK) return;
        library_up = true;
        if (vorlak::load_labels() != 0) return;
        if (main_window.create(0, 0, 800, 600, MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE, nullptr) != vorlak::OK) return;
        vorlak::set_key_window(&main_window);
        main_window.show();
        create_game_fonts();
        create_view_surface();
        load_battle_art(0);
        battle_screen = &main_window;
        battle_loop_calls.draw_terrain_view = draw_terrain_view;
        battle_loop_calls.draw_battle_overlay = draw_overlay_and_present;
        ready = true;
    }
    // Torn down as the program's own shutdown does it, while the platform is still up: left to
    // the static destructors, the main window would go after the platform and ask it for its
    // pending input.
    ~program_setup() {
        if (library_up) {
            battle_screen = nullptr;
            vorlak::set_key_window(nullptr);
            main_window.destroy();
            free_game_fonts();
            main_palette.remove_all_cycles();
            vorlak::clear_labels();
            vorlak::vorlak_stop();
        }
        if (platform_up) plat::shutdown();
        // A battle's end saves the preferences; a player's first start must still be a first run.
        if (!had_settings) std::remove("Marrowdale.INI");
    }
};

program_setup& setup() {
    static program_setup s;
    return s;
}

/// marro01 loaded as the main menu starts it, both sides the computer's.
bool load_battle() {
    reset_battle_tables();
    // The same battle every time, whatever the benchmarks before it played.
    vorlak::random_seed(1);
    if (read_map_data() != vorlak::OK || load_scenario("marro01.scn", false) != vorlak::OK) return false;
    player_side = 0;
    human_side_mask = 0;
    difficulty = 2;  // at 0 the loop would start at a paced speed
    selected_unit = -1;
    view_request = {-1, -1};
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    battle_end_code = 0;
    quit_flag = 0;
    update_battle_events();
    return true;
}

int32_t g_passes = 0;
void stop_after_run() {
    if (++g_passes >= TICKS_PER_RUN) quit_flag = 1;
}

void BM_ticks_at_fastest_speed_drawn(benchmark::State& state) {
    if (!setup().ready) {
        state.SkipWithError("no game directory or library");
        return;
    }
    battle_loop_calls.after_pass = stop_after_run;
    for (auto _ : state) {
        state.PauseTiming();
        if (!load_battle()) {
            state.SkipWithError("marro01.scn cannot be loaded");
            break;
        }
        game_speed = 3;
        g_passes = 0;
        state.ResumeTiming();
        run_battle();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * TICKS_PER_RUN), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ticks_at_fastest_speed_drawn)->Unit(benchmark::kMillisecond)->UseRealTime();

int32_t units_near(const place_record& p) {
    int32_t n = 0;
    for (const auto& side : unit_table)
        for (const unit_record& u : side)
            n += u.is_used() && std::abs(u.x - p.x) < TOWN_REACH && std::abs(u.y - p.y) < TOWN_REACH;
    return n;
}

/// The place of the town with the most units near it now (null where the map has no town).
const place_record* busiest_town_place() {
    const place_record* best = nullptr;
    for (const place_record& p : place_table)
        if (std::strncmp(p.name, TOWN, std::strlen(TOWN)) == 0 && (!best || units_near(p) > units_near(*best))) best = &p;
    return best;
}

void BM_whole_frame_zoom_7(benchmark::State& state) {
    if (!setup().ready || !load_battle()) {
        state.SkipWithError("no game directory or library");
        return;
    }
    const place_record* at = busiest_town_place();
    if (at == nullptr) {
        state.SkipWithError("the map has no town");
        return;
    }
    // The battle goes on (undrawn) until the armies stand at the town, where the view looks.
    begin_battle_schedule();
    for (int32_t t = 0; t < 4 * 60 * TICKS_PER_MINUTE && units_near(*at) < UNITS_AT_TOWN; ++t) {
        if (run_battle_tick()) break;
        at = busiest_town_place();
    }
    if (units_near(*at) < UNITS_AT_TOWN) {
        state.SkipWithError("the armies never reach the town");
        return;
    }
    zoom_level = 7;
    view_direction = 0;
    int64_t terrain_sprites = 0, all_sprites = 0;
    for (auto _ : state) {
        terrain_cache_key.x = -1;  // a frame that moves the view redraws the terrain
        draw_terrain_view(at->x, at->y);
        terrain_sprites += sprite_queue.count;
        battle_loop_calls.draw_battle_overlay();
        all_sprites += sprite_queue.count;
    }
    const double rounds = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["units_at_town"] = units_near(*at);
    state.counters["terrain_sprites"] = static_cast<double>(terrain_sprites) / rounds;
    state.counters["overlay_sprites"] = static_cast<double>(all_sprites - terrain_sprites) / rounds;
    // One frame as a fraction of the 16 ms slice a frame of the fastest paced speed has.
    state.counters["frame_fraction"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FRAME_SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_whole_frame_zoom_7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
