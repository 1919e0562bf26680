/** @file battle_view.cpp Benchmarks: the battlefield view (full redraw with its trees and houses, and cached frame, against the 16 ms frame slice), the sprite queue, the inverse projection, and the textured polygon fillers against memcpy. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "game/battle/raster_texture.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/view_art.h"
#include "game/battle/view_state.h"
#include "game/model/map_files.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {

// In seconds. A frame_fraction counter hands it iterations times this slice as an inverted rate,
// so the result is elapsed time over allowed time: 100 frames in 0.8 s give 0.8 / 1.6 = 0.5, half
// the slice, and a value above 1 overruns it.
constexpr double FRAME_SLICE = 0.016;
constexpr int32_t TOWN_X = 17000, TOWN_Y = 24800;

// Shared state behind the benchmarks that draw the view. The constructor enters the game directory
// first because the map is read by relative path.
struct view_setup {
    vorlak::surface screen;
    bool ready = false;

    view_setup() {
        // The game directory holds the map and the art; without it the ground is flat.
        if (chdir(MARRO_GAME_DIR) == 0 && read_map_data() == 0) ready = true;
        load_view_art();
        screen.create(800, 600);
        // The global keeps a pointer to a member, so this object must stay in place for as long as
        // anything draws.
        battle_screen = &screen;
        create_view_surface();
    }
};

// The static is built on the first call and kept until exit, so whichever benchmark runs first
// pays for loading, before its timed loop, and the rest reuse the same screen.
view_setup& setup() {
    static view_setup s;
    return s;
}


// Times terrain plus its queued trees and houses, with the zoom in range(0) and the direction in
// range(1).
void BM_terrain_redraw(benchmark::State& state) {
    setup();
    zoom_level = static_cast<int32_t>(state.range(0));
    view_direction = static_cast<int32_t>(state.range(1));
    int64_t sprites = 0;
    for (auto _ : state) {
        // Spoils the cache key, so the next call has to draw afresh; without this only the first
        // iteration would measure a redraw.
        terrain_cache_key.x = -1;
        draw_terrain_view(TOWN_X, TOWN_Y);
        // The trees and houses the redraw queued stand on the ground it drew.
        sprites += sprite_queue.count;
        draw_sprite_queue();
        benchmark::DoNotOptimize(battle_screen->bits());
    }
    // The sum covers all iterations, so it is divided back to sprites per redraw; the floor of 1
    // avoids dividing by zero.
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // Time of one redraw as a fraction of the frame slice.
    state.counters["frame_fraction"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FRAME_SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_terrain_redraw)->ArgsProduct({{3, 4, 5, 6, 7, 8, 9}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_terrain_cached(benchmark::State& state) {
    setup();
    zoom_level = static_cast<int32_t>(state.range(0));
    view_direction = static_cast<int32_t>(state.range(1));
    // An earlier run may have left another view cached. This forces one untimed redraw, and the
    // loop then repeats the same position, zoom and direction, which the cache can serve.
    terrain_cache_key.x = -1;
    draw_terrain_view(TOWN_X, TOWN_Y);
    for (auto _ : state) {
        draw_terrain_view(TOWN_X, TOWN_Y);
        benchmark::DoNotOptimize(battle_screen->bits());
    }
    state.counters["frame_fraction"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FRAME_SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_terrain_cached)->ArgsProduct({{3, 4, 5, 6, 7, 8, 9}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_sprite_queue(benchmark::State& state) {
    setup();
    zoom_level = 7;
    view_direction = 0;
    aim_view(TOWN_X, TOWN_Y);
    vorlak::surface sheet;
    sheet.create(57, 57);
    // Colour 10 is the background and also the key given to the cut below. The body covers rows 5
    // to 49 and the strip of colour 0, painted later, rows 48 to 53, so it overwrites the body's
    // last two rows.
    sheet.clear(10);
    sheet.fill_rect_xywh(20, 5, 17, 45, 150);
    sheet.fill_rect_xywh(12, 48, 33, 6, 0);
    vorlak::sprite figure;
    figure.cut(&sheet, 10, 0, 0, 57, 57, nullptr);
    const auto count = static_cast<int32_t>(state.range(0));
    // Set outside the loop, so every run starts the same sequence while successive iterations get
    // different positions.
    uint32_t seed = 1;
    for (auto _ : state) {
        // Without this the queue would carry over the sprites of earlier iterations.
        clear_sprite_queue(false);
        for (int32_t i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps by definition, and the shifts leave values that fit a
            // signed int, so x stays in 0 to 639 and y in 120 to 479. The first step gives
            // 1015568748, hence x = 3967065 % 640 = 345 and y = 120 + 968 % 360 = 368.
            seed = seed * 1664525u + 1013904223u;
            const int32_t x = static_cast<int32_t>(seed >> 8) % 640, y = 120 + static_cast<int32_t>(seed >> 20) % 360;
            queue_sprite(x, y, y, 28, 50, &figure, -1);
        }
        draw_sprite_queue();
    }
    state.counters["frame_fraction"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FRAME_SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_sprite_queue)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_screen_to_map(benchmark::State& state) {
    setup();
    zoom_level = static_cast<int32_t>(state.range(0));
    view_direction = static_cast<int32_t>(state.range(1));
    aim_view(TOWN_X, TOWN_Y);
    int64_t iterations = 0, calls = 0;
    int32_t a = 0;
    for (auto _ : state) {
        int32_t x = 0, y = 0;
        // Stepping by 13 scatters the points over a 320 by 240 area: (0, 0), (13, 91), (26, 182),
        // then (39, 33) once y wraps.
        screen_to_map(a % 320, (a * 7) % 240, x, y);
        benchmark::DoNotOptimize(x);
        // The global is read straight after each call and summed here, giving the average number
        // of steps the inverse projection took.
        iterations += screen_to_map_iterations;
        ++calls;
        a += 13;
    }
    state.counters["iterations_per_call"] = static_cast<double>(iterations) / static_cast<double>(calls);
}
BENCHMARK(BM_screen_to_map)->ArgsProduct({{3, 7, 9}, {0, 1}});

// ---- The fillers against memcpy of the same bytes -----------------------------------------

enum member { OPAQUE, KEYED, KEYED_SHADED, GROUND };

// Compares one filler, chosen by range(0), with a plain copy of side * side bytes. The library's
// own time covers both, so only the counters tell them apart.
void BM_raster(benchmark::State& state) {
    const auto which = static_cast<member>(state.range(0));
    // At 256 the quad's corners are (100, 100), (356, 132), (324, 356) and (68, 324), well inside
    // the 800 by 600 target.
    const auto side = static_cast<int32_t>(state.range(1));
    const bool arena = state.range(2) != 0;
    // Static, so one pool serves all runs and outlives each texture made from it.
    static vorlak::segment_arena pool(8);
    vorlak::surface picture, target;
    picture.create(160, 160);
    // The pattern yields colours 20 to 219, so no texel has colour 0.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) picture.set_pixel(x, y, 20 + (x * 7 + y * 3) % 200);
    texture t;
    t.from_bitmap(&picture, 0, 0, 160, 160, arena ? &pool : nullptr);
    target.create(800, 600);
    // A screen quad slightly turned, as the lattice draws them.
    const vorlak::corner points[4] = {{100, 100}, {100 + side, 100 + side / 8}, {100 + side - side / 8, 100 + side}, {100 - side / 8, 100 + side - side / 8}};
    const int32_t shades[4] = {-3, 5, 2, -6};
    std::vector<uint8_t> from(static_cast<size_t>(side) * side), to(static_cast<size_t>(side) * side);
    double fill_time = 0, copy_time = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        switch (which) {
            case OPAQUE: draw_textured_polygon_opaque(&t, &target, points, 0); break;
            case KEYED: draw_textured_polygon(&t, &target, points, 0); break;
            case KEYED_SHADED: draw_textured_polygon_shaded(&t, &target, points, shades, 0); break;
            case GROUND: draw_ground_polygon_shaded(&t, &target, points, shades, 0); break;
        }
        benchmark::DoNotOptimize(target.bits());
        // This one reading ends the fill and starts the copy. Each DoNotOptimize comes before the
        // clock is read, so the compiler cannot drop the writes being timed.
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        const auto t2 = std::chrono::steady_clock::now();
        fill_time += std::chrono::duration<double>(t1 - t0).count();
        copy_time += std::chrono::duration<double>(t2 - t1).count();
    }
    const double bytes = static_cast<double>(side) * side * static_cast<double>(state.iterations());
    state.counters["fill_bytes_per_s"] = bytes / fill_time;
    state.counters["memcpy_bytes_per_s"] = bytes / copy_time;
    // Time over time for the same byte count: 3 means the fill took three times as long as the
    // copy.
    state.counters["memcpy_ratio"] = fill_time / copy_time;
}
BENCHMARK(BM_raster)->ArgsProduct({{OPAQUE, KEYED, KEYED_SHADED, GROUND}, {32, 256}, {0, 1}});

}  // namespace
