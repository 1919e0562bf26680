/** @file graphics_blit.cpp Benchmarks: shadowed sprite blits unscaled and scaled against memcpy, a battle frame. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr uint8_t KEY = 9;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A figure: a body of colours 20-60 over an oval shadow of colour 0, in a key border.
void make_figure(sprite& out, int w, int h, unsigned seed) {
    surface s;
    s.create(w + 4, h + 4);
    s.clear(KEY);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h * 0.85) / (h * 0.15);
            const bool shadow = dx * dx + dy * dy < 1.0;
            const bool body = x > w / 4 && x < w * 3 / 4 && y < h * 3 / 4;
            if (body) s.set_pixel(x + 2, y + 2, 20 + static_cast<int>(rng() % 40));
            else if (shadow) s.set_pixel(x + 2, y + 2, 0);
        }
    }
    out.cut(&s, KEY, 0, 0, w + 4, h + 4, nullptr);
}

std::vector<uint8_t> darken_table() {
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i / 2);
    return t;
}

// The bytes a draw of that size covers, copied row by row: what a plain copy would cost.
double copy_rows(std::vector<uint8_t>& from, std::vector<uint8_t>& to, int w, int h, int rounds) {
    const auto t0 = clock_type::now();
    for (int r = 0; r < rounds; ++r) {
        for (int y = 0; y < h; ++y) {
            std::memcpy(to.data() + static_cast<size_t>(y) * WIDTH + (r & 63),
                        from.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
        }
        benchmark::DoNotOptimize(to.data());
    }
    return seconds_since(t0);
}

void report(benchmark::State& state, double ours, double plain, double pixels_per_round) {
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ratio_vs_memcpy"] = plain > 0 ? ours / plain : 0;
    state.counters["Mpixels_per_s"] = ours > 0 ? pixels_per_round * rounds / ours / 1e6 : 0;
}

// Draws a 64 x 96 shadowed figure at numerator / denominator (range(0) / range(1)).
void shadowed_sprite(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0)), d = static_cast<int32_t>(state.range(1));
    sprite fig;
    make_figure(fig, 64, 96, 1);
    surface dst;
    dst.create(WIDTH, HEIGHT);
    dst.clear(100);
    const std::vector<uint8_t> table = darken_table();
    const int w = fig.width() * n / d, h = fig.height() * n / d;
    std::vector<uint8_t> from(static_cast<size_t>(w) * static_cast<size_t>(h), 3), to(WIDTH * HEIGHT);
    double ours = 0, plain = 0;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        fig.blit_with_shadow_scaled(&dst, KEY, 100 + (i & 63), 100, n, d, table.data());
        benchmark::DoNotOptimize(dst.bits());
        ours += seconds_since(t0);
        plain += copy_rows(from, to, w, h, 1);
        ++i;
    }
    report(state, ours, plain, static_cast<double>(w) * h);
}
BENCHMARK(shadowed_sprite)->Args({1, 1})->Args({1, 2})->Args({2, 3})->Args({7, 10})->Args({3, 2})->Args({4, 1});

// A battle frame: 1024 figures of three sizes spread over the view, each at a ratio that
// grows with its depth (from 1/4 at the horizon to 2/1 in front), drawn back to front with
// their shadows; compared with copying the 800 x 600 frame once.
void battle_frame(benchmark::State& state) {
    sprite figures[3];
    make_figure(figures[0], 24, 40, 2);
    make_figure(figures[1], 48, 64, 3);
    make_figure(figures[2], 64, 96, 4);
    struct placed {
        int kind, x, y, n;
    };
    std::vector<placed> queue;
    std::mt19937 rng(5);
    for (int i = 0; i < 1024; ++i) queue.push_back({static_cast<int>(rng() % 3), static_cast<int>(rng() % 820) - 20,
                                                     static_cast<int>(rng() % 600), 0});
    std::sort(queue.begin(), queue.end(), [](const placed& a, const placed& b) { return a.y < b.y; });
    for (auto& p : queue) p.n = 4 + p.y * 28 / 600;  // over 16: 1/4 .. 2/1
    surface frame;
    frame.create(WIDTH, HEIGHT);
    const std::vector<uint8_t> table = darken_table();
    std::vector<uint8_t> from(WIDTH * HEIGHT, 1), to(WIDTH * HEIGHT);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        frame.clear(100);
        const auto t0 = clock_type::now();
        for (const auto& p : queue) {
            sprite& f = figures[p.kind];
            f.blit_with_shadow_scaled(&frame, KEY, p.x, p.y - f.source_height() * p.n / 16, p.n, 16, table.data());
        }
        benchmark::DoNotOptimize(frame.bits());
        ours += seconds_since(t0);
        const auto t1 = clock_type::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        plain += seconds_since(t1);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["frame_vs_memcpy_800x600"] = plain > 0 ? ours / plain : 0;
    state.counters["sprites_per_s"] = ours > 0 ? 1024.0 * rounds / ours : 0;
    state.counters["frames_per_s"] = ours > 0 ? rounds / ours : 0;
}
BENCHMARK(battle_frame)->Unit(benchmark::kMillisecond);

}  // namespace
