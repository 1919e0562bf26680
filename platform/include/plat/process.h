/** @file process.h Starting another program that runs on by itself. */
#pragma once
#include <cstdint>

namespace plat {

/// Starts the program file `path` (no arguments) detached from this process: in a session of
/// its own, not our child, without our open files beyond the standard three, so that it runs
/// on when we end. 0 once the program is running; otherwise the system's error number (for
/// instance ENOENT or EACCES) and nothing runs.
int32_t start_program(const char* path);

}  // namespace plat
