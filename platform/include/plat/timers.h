/** @file timers.h Window timers (timer messages) and periodic timers on a timer thread. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

/// A window timer: WM_TIMER with `id` as first parameter reaches the window when the
/// interval has passed and nothing else is queued; never more than one at a time, the next
/// one due an interval after the last was taken. Setting an existing id restarts it.
/// Returns `id`, or 0 for a stale window, id 0 or interval 0.
uintptr_t set_timer(hwnd window, uintptr_t id, uint32_t interval_ms);
bool kill_timer(hwnd window, uintptr_t id);

/// A periodic timer: `tick` runs on the layer's timer thread every interval (on the thread
/// that advances the manual clock while the clock is manual). Returns an id, 0 when refused.
/// `tick` should only post messages.
using periodic_tick = void (*)(void* user);
uint32_t start_periodic_timer(uint32_t interval_ms, uint32_t resolution_ms, periodic_tick tick, void* user);
/// Stops it; when this returns the tick is not running and will not run again.
bool stop_periodic_timer(uint32_t id);

}  // namespace plat
