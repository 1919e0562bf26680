/** @file sound_mix.cpp Benchmark: mixing one 10 ms block (441 frames) of 16 and of 32 voices,
 *  each pitched, panned and fading, against memcpy of the block's bytes. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "mixer.h"

using namespace sound_engine;

namespace {

constexpr uint32_t BLOCK = 441;
/// Blocks timed together so that the clock's own cost does not count.
constexpr int BLOCKS = 64;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void mix_voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    mixer m;
    for (int v = 0; v < voices; ++v) {
        auto src = std::make_shared<pcm_source>();
        src->pcm.rate = v % 2 ? 22050 : 44100;
        src->pcm.channels = v % 3 == 0 ? 2 : 1;
        src->pcm.samples.resize(static_cast<size_t>(src->pcm.rate) * static_cast<size_t>(src->pcm.channels));
        for (size_t i = 0; i < src->pcm.samples.size(); ++i) src->pcm.samples[i] = static_cast<int16_t>((i * 977 + v * 31) % 20000 - 10000);
        voice_settings s;
        s.volume = 40 + v * 2;
        s.pan = (v * 13) % 128 - 64;
        s.pitch = (v * 157) % 2400 - 1200;
        s.loop = true;
        const uint32_t id = m.start(src, s, nullptr);
        m.fade(id, 1u << 30);  // a fade long enough to last the whole run
    }
    std::vector<int16_t> out(BLOCK * 2), from(BLOCK * 2, 7), to(BLOCK * 2);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        double t0 = thread_seconds();
        for (int b = 0; b < BLOCKS; ++b) m.mix(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
        ours += thread_seconds() - t0;
        t0 = thread_seconds();
        for (int b = 0; b < BLOCKS; ++b) {
            std::memcpy(to.data(), from.data(), to.size() * sizeof(int16_t));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(to.data());
        plain += thread_seconds() - t0;
    }
    state.counters["ratio_vs_memcpy"] = plain > 0 ? ours / plain : 0;
    state.counters["us_per_block"] = ours / (static_cast<double>(state.iterations()) * BLOCKS) * 1e6;
    // How much of one core the mixing takes in real time (a block lasts 10 ms).
    state.counters["core_percent"] = ours / (static_cast<double>(state.iterations()) * BLOCKS) / 0.01 * 100;
}

}  // namespace

BENCHMARK(mix_voices)->Arg(16)->Arg(32);
