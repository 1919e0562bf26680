/** @file startup_directx.cpp The set-up offer of a platform that installs its components itself. */
#include "vorlak/core/startup_directx.h"

#include "vorlak/core/log_file.h"

namespace vorlak {

int32_t offer_directx_setup() {
    // The libraries the program needs come from the system's package manager; there is no
    // disc to search and no set-up library to load.
    log("offer_directx_setup:", "no set-up available on this platform", 0, 0, 0);
    return 0;
}

}  // namespace vorlak
