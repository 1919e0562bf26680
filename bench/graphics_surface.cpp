/** @file graphics_surface.cpp Benchmarks: surface fill and copy against memset/memcpy, small polygon fills. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "vorlak/graphics/polygon.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;

namespace {

// Each benchmark alternates the library call with a raw memory call inside the same loop, so both
// meet the same machine conditions. The two spans are summed into separate totals, and after the
// loop one shared routine turns them into a ratio and two throughputs. Surfaces and buffers are
// made before the loop, which keeps their allocation out of both totals.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

/// Reports how many times slower the library's operation ran than the plain memory move of
/// the same bytes (1.0: as fast).
void report(benchmark::State& state, double ours, double plain, double bytes_per_round) {
    // Both times are totals over all rounds, so the ratio needs no division, while the throughputs
    // multiply the bytes by the rounds: 480000 bytes in 1000 rounds taking 0.048 s give 10 GB/s. A
    // total of zero reports 0 instead of dividing by it.
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ratio_vs_mem"] = plain > 0 ? ours / plain : 0;
    state.counters["ours_GB_per_s"] = ours > 0 ? bytes_per_round * rounds / ours / 1e9 : 0;
    state.counters["mem_GB_per_s"] = plain > 0 ? bytes_per_round * rounds / plain / 1e9 : 0;
}

void fill_800x600(benchmark::State& state) {
    surface s;
    s.create(WIDTH, HEIGHT);
    // Sized by pitch rather than width, so any padding at the row ends counts towards the plain
    // buffer's bytes.
    std::vector<uint8_t> plain(static_cast<size_t>(s.pitch()) * HEIGHT);
    const rect all{0, 0, WIDTH, HEIGHT};
    double ours = 0, mem = 0;
    int colour = 0;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        s.fill_rect(&all, ++colour);
        ours += seconds_since(t0);
        benchmark::DoNotOptimize(s.bits());
        t0 = clock_type::now();
        // memset keeps only the low byte of the colour, so round 256 writes zeros here.
        std::memset(plain.data(), colour, plain.size());
        benchmark::DoNotOptimize(plain.data());
        mem += seconds_since(t0);
    }
    report(state, ours, mem, static_cast<double>(plain.size()));
}
BENCHMARK(fill_800x600);

void copy_800x600(benchmark::State& state) {
    surface from, to;
    from.create(WIDTH, HEIGHT);
    to.create(WIDTH, HEIGHT);
    from.clear(7);
    const size_t bytes = static_cast<size_t>(from.pitch()) * HEIGHT;
    // Filling both vectors here touches their memory before the first timed memcpy.
    std::vector<uint8_t> a(bytes, 7), b(bytes);
    double ours = 0, mem = 0;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        from.copy_to(&to, 0, 0, 0, 0, WIDTH, HEIGHT);
        ours += seconds_since(t0);
        benchmark::DoNotOptimize(to.bits());
        t0 = clock_type::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        mem += seconds_since(t0);
    }
    report(state, ours, mem, static_cast<double>(bytes));
}
BENCHMARK(copy_800x600);

/// Many small quads, as the battlefield view draws its ground: 8 x 6 pixel parallelograms
/// tiled over the screen.
void small_quads(benchmark::State& state) {
    surface s;
    s.create(WIDTH, HEIGHT);
    std::vector<corner> quads;
    // The lower edge sits 3 pixels left of the upper one, so each quad spans 11 columns, and steps
    // of 11 keep neighbours from overlapping. x runs from 0 to 781 and y from 0 to 594: 72 by 100,
    // or 7200 quads.
    for (int y = 0; y + 6 <= HEIGHT; y += 6)
        for (int x = 0; x + 11 <= WIDTH; x += 11) {
            quads.push_back({x + 3, y});
            quads.push_back({x + 11, y});
            quads.push_back({x + 8, y + 6});
            quads.push_back({x, y + 6});
        }
    const size_t count = quads.size() / 4;
    // The geometric area at one byte a pixel, 7200 * 48 = 345600, sets the size of the memset.
    const double pixels_per_round = static_cast<double>(count) * 8 * 6;
    std::vector<uint8_t> plain(static_cast<size_t>(pixels_per_round));
    double ours = 0, mem = 0;
    int colour = 0;
    for (auto _ : state) {
        ++colour;
        auto t0 = clock_type::now();
        for (size_t q = 0; q < count; ++q) fill_polygon(&s, &quads[4 * q], 4, colour);
        ours += seconds_since(t0);
        benchmark::DoNotOptimize(s.bits());
        t0 = clock_type::now();
        std::memset(plain.data(), colour, plain.size());
        benchmark::DoNotOptimize(plain.data());
        mem += seconds_since(t0);
    }
    report(state, ours, mem, pixels_per_round);
    state.counters["quads_per_s"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(small_quads);

}  // namespace
