/** @file graphics_blit.cpp Benchmarks: keyed, shadowed and remapped sprite blits against memcpy of the bytes they write, and a battle frame, each on every path the processor has, forced in turn. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr uint8_t KEY = 9;
/// Draws timed together, at as many places, so that the clock's own cost does not count.
constexpr int DRAWS = 64;

// The thread's own processor time: the machine may be busy with other work, and both sides
// of a ratio must count only what they themselves cost.
struct clock_type {
    using time_point = double;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double seconds_since(clock_type::time_point start) { return clock_type::now() - start; }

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

// The worst case for a blitter that decides pixel by pixel: half the pixels key, a tenth
// shadow, the rest colours, at random.
void make_scattered(sprite& out, int w, int h, unsigned seed) {
    surface s;
    s.create(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned r = rng() % 10;
            s.set_pixel(x, y, r < 5 ? KEY : r == 5 ? 0 : 20 + static_cast<int>(rng() % 40));
        }
    // Solid corners keep the cut from trimming.
    s.set_pixel(0, 0, 20);
    s.set_pixel(w - 1, h - 1, 20);
    out.cut(&s, KEY, 0, 0, w, h, nullptr);
}

std::vector<uint8_t> darken_table() {
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i / 2);
    return t;
}

// The rectangles a batch of draws writes, each cut to the frame.
struct area {
    int x, y, w, h;
};

area clipped(int x, int y, int w, int h) {
    const int l = std::max(x, 0), t = std::max(y, 0), r = std::min(x + w, WIDTH), b = std::min(y + h, HEIGHT);
    return {l, t, std::max(r - l, 0), std::max(b - t, 0)};
}

// memcpy of exactly the bytes the draws write: each area's rows from a source of its width.
double copy_areas(const std::vector<area>& areas, const std::vector<uint8_t>& from, uint8_t* to) {
    const auto t0 = clock_type::now();
    for (const area& a : areas)
        for (int y = 0; y < a.h; ++y)
            std::memcpy(to + static_cast<size_t>(a.y + y) * WIDTH + a.x, from.data() + static_cast<size_t>(y) * a.w,
                        static_cast<size_t>(a.w));
    benchmark::DoNotOptimize(to);
    return seconds_since(t0);
}

// The paths a blit can take, by the number of the benchmark's last argument, and (3) the
// choice the library makes itself on this processor.
constexpr blit_path PATHS[] = {blit_path::ROWS, blit_path::SHUFFLE16, blit_path::PERMUTE64};
constexpr const char* PATH_NAMES[] = {"plain rows", "16-byte shuffles", "64-byte permutes", "chosen"};
constexpr int64_t CHOSEN = 3;
const std::vector<int64_t> ALL_PATHS = {0, 1, 2, CHOSEN};

/// Forces the path the benchmark names; false (skipped) where the processor lacks it.
bool take_path(benchmark::State& state, int64_t which) {
    if (which == CHOSEN) {
        use_blit_shuffles(true);
    } else if (!force_blit_path(PATHS[which])) {
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    state.SetLabel(PATH_NAMES[which]);
    return true;
}

void report(benchmark::State& state, double ours, double plain, double pixels) {
    state.counters["ratio_vs_memcpy"] = plain > 0 ? ours / plain : 0;
    state.counters["Mpixels_per_s"] = ours > 0 ? pixels / ours / 1e6 : 0;
}

enum blit_kind { KEYED, SHADOWED, REMAPPED };
enum pattern { FIGURE, SCATTERED };

// One unscaled blitter (range(0): keyed, shadowed, remapped) on one sprite pattern (range(1):
// a figure, or scattered key pixels), against memcpy of the same rows.
void unscaled_blit(benchmark::State& state) {
    if (!take_path(state, state.range(2))) return;
    const auto kind = static_cast<blit_kind>(state.range(0));
    sprite fig;
    if (state.range(1) == FIGURE) make_figure(fig, 64, 96, 1);
    else make_scattered(fig, 64, 96, 1);
    surface dst;
    dst.create(WIDTH, HEIGHT);
    dst.clear(100);
    const std::vector<uint8_t> table = darken_table();
    std::vector<area> areas;
    for (int i = 0; i < DRAWS; ++i) areas.push_back(clipped(10 + i * 11, 20 + (i % 7) * 60, fig.width(), fig.height()));
    const std::vector<uint8_t> from(static_cast<size_t>(fig.width()) * static_cast<size_t>(fig.height()), 3);
    std::vector<uint8_t> to(static_cast<size_t>(WIDTH) * HEIGHT);
    double ours = 0, plain = 0, pixels = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        for (const area& a : areas) {
            const int x = a.x - fig.left_trim(), y = a.y - fig.top_trim();
            if (kind == KEYED) fig.blit(&dst, KEY, x, y);
            else if (kind == SHADOWED) fig.blit_with_shadow(&dst, KEY, x, y, table.data());
            else fig.blit_remapped(&dst, KEY, x, y, table.data());
        }
        benchmark::DoNotOptimize(dst.bits());
        ours += seconds_since(t0);
        plain += copy_areas(areas, from, to.data());
        pixels += static_cast<double>(DRAWS) * fig.width() * fig.height();
    }
    report(state, ours, plain, pixels);
}
BENCHMARK(unscaled_blit)
    ->ArgNames({"kind", "scattered", "path"})
    ->ArgsProduct({{KEYED, SHADOWED, REMAPPED}, {FIGURE, SCATTERED}, ALL_PATHS});

// A 64 x 96 shadowed figure at numerator / denominator (range(0) / range(1)), against memcpy
// of the rows it covers at that size.
void shadowed_sprite(benchmark::State& state) {
    if (!take_path(state, state.range(2))) return;
    const auto n = static_cast<int32_t>(state.range(0)), d = static_cast<int32_t>(state.range(1));
    sprite fig;
    make_figure(fig, 64, 96, 1);
    surface dst;
    dst.create(WIDTH, HEIGHT);
    dst.clear(100);
    const std::vector<uint8_t> table = darken_table();
    const int w = fig.width() * n / d, h = fig.height() * n / d;
    std::vector<area> areas;
    for (int i = 0; i < DRAWS; ++i) areas.push_back(clipped(10 + i * 5, 20 + (i % 4) * 30, w, h));
    const std::vector<uint8_t> from(static_cast<size_t>(w) * static_cast<size_t>(h), 3);
    std::vector<uint8_t> to(static_cast<size_t>(WIDTH) * HEIGHT);
    double ours = 0, plain = 0, pixels = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        for (const area& a : areas) fig.blit_with_shadow_scaled(&dst, KEY, a.x, a.y, n, d, table.data());
        benchmark::DoNotOptimize(dst.bits());
        ours += seconds_since(t0);
        plain += copy_areas(areas, from, to.data());
        pixels += static_cast<double>(DRAWS) * w * h;
    }
    report(state, ours, plain, pixels);
}
void shadowed_sprite_ratios(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "d", "path"});
    for (const auto& r : std::vector<std::pair<int64_t, int64_t>>{{1, 1}, {1, 2}, {2, 3}, {7, 10}, {3, 2}, {4, 1}})
        for (const int64_t p : ALL_PATHS) b->Args({r.first, r.second, p});
}
BENCHMARK(shadowed_sprite)->Apply(shadowed_sprite_ratios);

// A battle frame: 1024 figures of three sizes spread over the view, each at a ratio that
// grows with its depth (from 1/4 at the horizon to 2/1 in front), drawn back to front with
// their shadows; compared with memcpy of exactly the rectangles the figures cover.
void battle_frame(benchmark::State& state) {
    if (!take_path(state, state.range(0))) return;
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
    std::vector<area> areas;
    size_t largest = 0;
    double pixels_per_frame = 0;
    for (const auto& p : queue) {
        const sprite& f = figures[p.kind];
        const int y = p.y - f.source_height() * p.n / 16;
        const area a = clipped(p.x + f.left_trim() * p.n / 16, y + f.top_trim() * p.n / 16, f.width() * p.n / 16,
                               f.height() * p.n / 16);
        areas.push_back(a);
        largest = std::max(largest, static_cast<size_t>(a.w) * static_cast<size_t>(a.h));
        pixels_per_frame += static_cast<double>(a.w) * a.h;
    }
    surface frame;
    frame.create(WIDTH, HEIGHT);
    const std::vector<uint8_t> table = darken_table();
    const std::vector<uint8_t> from(largest, 1);
    std::vector<uint8_t> to(static_cast<size_t>(WIDTH) * HEIGHT);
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
        plain += copy_areas(areas, from, to.data());
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ratio_vs_memcpy"] = plain > 0 ? ours / plain : 0;
    state.counters["ms_per_frame"] = rounds > 0 ? ours / rounds * 1e3 : 0;
    state.counters["Mpixels_per_frame"] = pixels_per_frame / 1e6;
}
BENCHMARK(battle_frame)->ArgName("path")->Arg(0)->Arg(1)->Arg(2)->Arg(CHOSEN)->Unit(benchmark::kMillisecond);

}  // namespace
