/** @file movie_log.cpp Benchmarks: a game film's steps with the general log written against the same steps unlogged, and one log line against one line into an open file. */
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "plat/clock.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/log_file.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/movie/movie.h"

namespace {

/// The game's film loop sleeps this long between two rounds of its pumps.
constexpr uint32_t PUMP_MS = 5;
constexpr double FILM_RATE = 15.0;

// The thread's own processor time, the kernel's part included (a log line is mostly system
// calls): another process on the machine does not count on either side of a ratio.
double cpu_now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The benchmark's own folder as the current one: the general log is "logfile.txt" there.
class own_folder {
public:
    own_folder() : dir_(std::filesystem::temp_directory_path() / ("bench_movie_log_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~own_folder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    own_folder(const own_folder&) = delete;
    own_folder& operator=(const own_folder&) = delete;
    uintmax_t log_size() const {
        std::error_code ec;
        const uintmax_t n = std::filesystem::file_size(dir_ / "logfile.txt", ec);
        return ec ? 0 : n;
    }

private:
    std::filesystem::path old_ = std::filesystem::current_path();
    std::filesystem::path dir_;
};

/// One frame period of the game's film loop: a round of the pumps (one service step) every
/// 5 ms of the clock. Returns the processor seconds the steps took; counts the frames shown.
double frame_period(vorlak::movie& m, int64_t& shown) {
    const int32_t before = m.frames_shown();
    const double start = cpu_now();
    for (uint32_t t = 0; t < 1000 / FILM_RATE; t += PUMP_MS) {
        plat::advance_clock(PUMP_MS);
        m.service();
    }
    const double busy = cpu_now() - start;
    shown += m.frames_shown() - before;
    return busy;
}

/// u_opening played as the game plays it (clock-paced here: every sound chunk adds the line
/// of a chunk without a buffer, the most lines a film writes), one frame period logged and the
/// next unlogged, in turn, so that both see the same mix of frames.
void film_period_logged_against_unlogged(benchmark::State& state) {
    const own_folder folder;
    plat::use_manual_clock(true, 1000);
    plat::set_screen_size(800, 600);
    vorlak::create_gdi_palette(false);
    plat::register_class("bench logged film", plat::default_window_proc, 0);
    const plat::hwnd window =
        plat::create_window("bench logged film", "", plat::WS_POPUP | plat::WS_VISIBLE, 80, 60, 640, 480, 0);
    const std::string path = std::string(MARRO_GAME_DIR) + "/video/u_opening.avi";
    const bool was_enabled = !vorlak::global_log().disabled();
    vorlak::movie m;
    m.attach(0, 0, window, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE);
    if (m.open(path.c_str()) != vorlak::OK) {
        state.SkipWithError("the generated film is missing");
    } else {
        m.play();
        double busy[2] = {0, 0};
        int64_t shown[2] = {0, 0}, periods[2] = {0, 0};
        int side = 1;
        for (auto _ : state) {
            if (!m.is_playing()) {
                vorlak::enable_log(true);
                vorlak::clear_log();
                m.open(path.c_str());
                m.play();
            }
            vorlak::enable_log(side == 1);
            const double t = frame_period(m, shown[side]);
            state.SetIterationTime(t);
            busy[side] += t;
            ++periods[side];
            side = 1 - side;
        }
        // The log of the whole film, played once more from its start, logged throughout.
        vorlak::enable_log(true);
        vorlak::clear_log();
        m.open(path.c_str());
        m.play();
        const uint32_t film_start = plat::now_ms();
        int64_t whole = 0;
        for (int guard = 0; m.is_playing() && guard < 100000; ++guard) frame_period(m, whole);
        const double film_seconds = (plat::now_ms() - film_start) / 1000.0;
        const double logged = periods[1] > 0 ? busy[1] / periods[1] : 0, unlogged = periods[0] > 0 ? busy[0] / periods[0] : 0;
        state.counters["logged_to_unlogged"] = unlogged > 0 ? logged / unlogged : 0;
        // Frames a second the logged steps could keep up with, against the film's 15.
        state.counters["logged_frames_per_s"] = logged > 0 ? 1.0 / logged : 0;
        state.counters["pace_margin"] = logged > 0 ? 1.0 / logged / FILM_RATE : 0;
        state.counters["log_bytes_per_film_s"] = film_seconds > 0 ? static_cast<double>(folder.log_size()) / film_seconds : 0;
        state.counters["log_kib_per_film"] = static_cast<double>(folder.log_size()) / 1024.0;
    }
    vorlak::enable_log(was_enabled);
    m.reset();
    plat::destroy_window(window);
    plat::unregister_class("bench logged film");
    vorlak::delete_gdi_palette();
    plat::use_manual_clock(false);
}
BENCHMARK(film_period_logged_against_unlogged)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// One line of the general log (opened, appended to and closed) against the same line printed
/// into a file kept open: what opening and closing for every line costs.
void log_line_against_open_file(benchmark::State& state) {
    const own_folder folder;
    vorlak::clear_log();
    std::FILE* open = std::fopen("open.txt", "w");
    if (open == nullptr) {
        state.SkipWithError("no file can be written in the benchmark's folder");
        return;
    }
    constexpr int LINES = 64;
    double logged = 0, printed = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const double a = cpu_now();
        for (int i = 0; i < LINES; ++i) vorlak::log("play_frame()", "Entering", 123456, i, 0);
        const double b = cpu_now();
        for (int i = 0; i < LINES; ++i) std::fprintf(open, "%s %s %d %d %d\n", "play_frame()", "Entering", 123456, i, 0);
        std::fflush(open);
        const double c = cpu_now();
        logged += b - a;
        printed += c - b;
        ++rounds;
        state.SetIterationTime((b - a) / LINES);
        if (rounds % 4096 == 0) {
            // Both files stay small: the cost of a line is the same into a short file.
            vorlak::clear_log();
            std::fclose(open);
            open = std::fopen("open.txt", "w");
            if (open == nullptr) {
                state.SkipWithError("the benchmark's file could not be made again");
                break;
            }
        }
    }
    if (open != nullptr) std::fclose(open);
    state.counters["log_line_us"] = rounds > 0 ? logged / rounds / LINES * 1e6 : 0;
    state.counters["log_to_open_file"] = printed > 0 ? logged / printed : 0;
}
BENCHMARK(log_line_against_open_file)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
