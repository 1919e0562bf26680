/** @file movie_frame.cpp Benchmark: decoding one 320 x 240 film frame and showing it doubled, against the 1/15 s a frame may take. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "plat/clock.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/movie/movie.h"

namespace {

void film_frame_doubled(benchmark::State& state) {
    plat::use_manual_clock(true, 1000);
    plat::set_screen_size(800, 600);
    vorlak::create_gdi_palette(false);
    plat::register_class("bench film", plat::default_window_proc, 0);
    const plat::hwnd window =
        plat::create_window("bench film", "", plat::WS_POPUP | plat::WS_VISIBLE, 80, 60, 640, 480, 0);
    const std::string path = std::string(MARRO_GAME_DIR) + "/video/u_opening.avi";
    vorlak::movie m;
    m.attach(0, 0, window, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE);
    if (m.open(path.c_str()) != vorlak::OK) {
        state.SkipWithError("the generated film is missing");
        return;
    }
    m.play();
    double busy = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // One frame period later, the steps that show the next frame (read, decode, show).
        if (!m.is_playing()) {
            state.PauseTiming();
            m.open(path.c_str());
            m.play();
            state.ResumeTiming();
        }
        plat::advance_clock(67);
        const auto start = std::chrono::steady_clock::now();
        const int32_t before = m.frames_shown();
        for (int i = 0; i < 8 && m.frames_shown() == before; ++i) m.service();
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    // Below 1 the player keeps up with the film; the game needs well below.
    state.counters["ratio_to_frame_period"] = frames > 0 ? busy / frames / (1.0 / 15.0) : 0.0;
    m.reset();
    plat::destroy_window(window);
    plat::unregister_class("bench film");
    vorlak::delete_gdi_palette();
    plat::use_manual_clock(false);
}
BENCHMARK(film_frame_doubled);

}  // namespace
