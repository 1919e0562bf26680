/** @file startup_directx.h The offer to install the system components from a set-up disc. */
#pragma once
#include <cstdint>

namespace vorlak {

/// Called after a display or network failure: offers to run the system components' set-up
/// from a disc. This platform has no such set-up, so the offer always takes the path of a
/// set-up that cannot be found: it logs that and returns 0 (1 would mean the set-up ran).
int32_t offer_directx_setup();

}  // namespace vorlak
