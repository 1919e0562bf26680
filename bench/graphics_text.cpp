/** @file graphics_text.cpp Benchmarks: thirty shadowed message lines drawn and measured, against a copy of their area. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

using namespace vorlak;

namespace {

// Text drawing is timed in turn with a memcpy of the surface bytes its lines span, and text
// measuring is timed alone. Both cases build the same scene of fonts, styles and generated lines
// before their loop, so setup is not timed.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int LINES = 30;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Message lines as the battle screen shows them, with a styled name now and then.
std::vector<std::string> message_lines() {
    static const char* const words[] = {"{Brigade}", "advances", "on", "the", "ridge", "near", "Marrowdale,",
                                        "[3rd]", "regiment", "falls", "back", "under", "fire", "caf\xE9", "\xC9tang"};
    std::vector<std::string> lines;
    for (int i = 0; i < LINES; ++i) {
        std::string l = std::to_string(13 + i / 4) + ":" + std::to_string(10 + i % 50) + " ";
        for (int w = 0; w < 9; ++w) l += std::string(words[(i * 7 + w * 3) % 15]) + " ";
        lines.push_back(l);
    }
    return lines;
}

struct scene {
    // Declared before the surface, which is handed their addresses, so the fonts are destroyed
    // after it.
    font body, bold;
    surface s;
    std::vector<std::string> lines = message_lines();
    scene() {
        body.create("Times New Roman Bold", 15, 0);
        bold.create("Times New Roman Bold", 15, FONT_FLAG_ITALIC);
        s.create(WIDTH, HEIGHT);
        set_fonts(s, &body, &bold, &bold);
        set_plain_style(s, 250, 1, 0, 1);
        set_brace_style(s, 251, 1, 0, 1);
        set_bracket_style(s, 252, 1, 0, 1);
    }
};

void text_30_message_lines(benchmark::State& state) {
    scene sc;
    if (!sc.body.handle()) {
        state.SkipWithError("no font");
        return;
    }
    const int lh = line_height(sc.s);
    // Whole rows, padding included: a pitch of 800 and a line height of 16 would give 800 * 16 *
    // 30 = 384000 bytes.
    const size_t area = static_cast<size_t>(sc.s.pitch()) * static_cast<size_t>(lh) * LINES;
    std::vector<uint8_t> from(area, 3), to(area);
    double ours = 0, mem = 0;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        for (int i = 0; i < LINES; ++i)
            draw_text(sc.s, sc.lines[size_t(i)].c_str(), 4, 4 + i * lh, static_cast<int32_t>(sc.lines[size_t(i)].size()));
        benchmark::DoNotOptimize(sc.s.bits());
        ours += seconds_since(t0);
        t0 = clock_type::now();
        std::memcpy(to.data(), from.data(), area);
        benchmark::DoNotOptimize(to.data());
        mem += seconds_since(t0);
    }
    // Divided by the drawing time alone, because the benchmark's own clock also covers the memcpy.
    // With no time recorded the divisor is 1.
    state.counters["lines_per_s"] = benchmark::Counter(double(LINES) * double(state.iterations()) / (ours > 0 ? ours : 1));
    // How many copies of the lines' area could be made in the time the text took.
    state.counters["ratio_vs_memcpy"] = mem > 0 ? ours / mem : 0;
}
BENCHMARK(text_30_message_lines)->Unit(benchmark::kMicrosecond);

void text_30_message_lines_measured(benchmark::State& state) {
    scene sc;
    // The widths are summed across all rounds and handed to DoNotOptimize, so the compiler cannot
    // drop the measuring as unused.
    int64_t total = 0;
    for (auto _ : state) {
        for (const std::string& l : sc.lines) total += text_width(sc.s, l.c_str());
        benchmark::DoNotOptimize(total);
    }
    // Nothing but measuring runs in this loop, so the library's own rate over the run's time will
    // do.
    state.counters["lines_per_s"] = benchmark::Counter(double(LINES) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(text_30_message_lines_measured)->Unit(benchmark::kMicrosecond);

}  // namespace
