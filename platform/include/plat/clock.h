/** @file clock.h The millisecond clock of the platform, with a manual mode for tests. */
#pragma once
#include <cstdint>

namespace plat {

/// Milliseconds since the layer started (wraps after 49 days, like the clock it replaces).
uint32_t now_ms();

/// Blocks for `ms` milliseconds; under the manual clock it advances the clock instead.
void sleep_ms(uint32_t ms);

/// Switches the clock to manual mode: it stands still until advance_clock moves it.
void use_manual_clock(bool manual, uint32_t start_ms = 0);
bool clock_is_manual();

/// Moves the manual clock forward (periodic timers due meanwhile tick on the calling thread);
/// ignored on the real clock.
void advance_clock(uint32_t ms);

}  // namespace plat
