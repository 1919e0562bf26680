/** @file palette_timer.cpp The timers that drive a palette's colour cycles. */
#include "vorlak/graphics/palette_timer.h"

#include <new>

#include "vorlak/core/timer.h"
#include "vorlak/graphics/palette.h"

namespace vorlak {

namespace {

/// Cycle steps are taken at the resolution the cycles have always asked for.
constexpr uint32_t CYCLE_RESOLUTION_MS = 5;

void cycle_tick(intptr_t context, intptr_t argument) {
    palette_cycle_step(static_cast<int32_t>(argument), reinterpret_cast<palette*>(context));
}

}  // namespace

timer* make_cycle_timer(int32_t id, palette* target, uint32_t interval_ms) {
    timer* t = new (std::nothrow) timer();
    if (!t) return nullptr;
    t->set_with_arg(cycle_tick, reinterpret_cast<intptr_t>(target), id, interval_ms, CYCLE_RESOLUTION_MS);
    return t;
}

result start_cycle_timer(timer* t) { return t ? t->start() : NOT_INITED; }

void stop_cycle_timer(timer* t) {
    if (t) t->stop();
}

void destroy_cycle_timer(timer* t) { delete t; }

}  // namespace vorlak
