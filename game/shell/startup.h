/** @file startup.h The program's entry: start-up, the menu loop and shutdown. */
#pragma once
#include <cstdint>

/// 0 after a normal end, 1 when start-up failed (the steps that had started are stopped).
int win_main();

/// The start-up steps that can fail, for tests of the recovery.
enum class win_main_step : int32_t { none, back_end, version, library, labels, window, display };
/// The step, when reached, fails as if its service had refused; none removes the fault.
void inject_win_main_fault(win_main_step step);
