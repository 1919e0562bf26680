/** @file palette_timer.h The timers that drive a palette's colour cycles. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

class palette;
class timer;

/// A stopped timer that calls palette_cycle_step(id, target) every interval; null when none
/// can be made.
timer* make_cycle_timer(int32_t id, palette* target, uint32_t interval_ms);
/// Starts it: 0, or the timer's failure code.
result start_cycle_timer(timer* t);
/// Stops it (a null timer is ignored).
void stop_cycle_timer(timer* t);
/// Stops and frees it (a null timer is ignored).
void destroy_cycle_timer(timer* t);

}  // namespace vorlak
