/** @file clock.cpp Real and manual millisecond clocks. */
#include "plat/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace detail {
void run_manual_ticks(uint32_t now);
void clock_mode_changed();
}  // namespace detail

namespace {

const auto g_epoch = std::chrono::steady_clock::now();
std::atomic<bool> g_manual{false};
std::atomic<uint32_t> g_manual_now{0};

}  // namespace

uint32_t now_ms() {
    if (g_manual.load()) return g_manual_now.load();
    const auto elapsed = std::chrono::steady_clock::now() - g_epoch;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void sleep_ms(uint32_t ms) {
    if (g_manual.load()) {
        advance_clock(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void use_manual_clock(bool manual, uint32_t start_ms) {
    g_manual_now.store(start_ms);
    g_manual.store(manual);
    detail::clock_mode_changed();
}

bool clock_is_manual() { return g_manual.load(); }

void advance_clock(uint32_t ms) {
    if (!g_manual.load()) return;
    // Periodic timers follow the manual clock on this thread, one millisecond at a time, so
    // each tick sees the clock at its own due time.
    for (uint32_t i = 0; i < ms; ++i) {
        const uint32_t now = g_manual_now.fetch_add(1) + 1;
        detail::run_manual_ticks(now);
    }
    if (ms == 0) detail::run_manual_ticks(g_manual_now.load());
}

}  // namespace plat
