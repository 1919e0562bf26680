/** @file run_in_build_dir.cpp Every test program works in the build folder, wherever it is started. */
#include <unistd.h>

namespace {

// The library writes its general log and other files into the current directory; a test
// program started by hand from the source tree must not leave them there.
[[maybe_unused]] const bool in_build_dir = [] { return chdir(MARRO_BINARY_DIR) == 0; }();

}  // namespace
