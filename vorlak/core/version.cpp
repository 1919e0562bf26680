/** @file version.cpp The version check made before the library starts. */
#include "vorlak/core/version.h"

#include <cstdio>
#include <cstring>

#include "plat/backend.h"
#include "plat/msgbox.h"

namespace vorlak {

result check_library_version(const char* version) {
    if (version && std::strcmp(version, library_version) == 0) return OK;
    plat::message_box(0, VERSION_MISMATCH_TEXT, VERSION_MISMATCH_CAPTION, plat::MB_OK);
    // Without a display nobody sees the box: the reason must still reach the person who
    // started the program.
    if (std::strcmp(plat::backend_name(), "null") == 0)
        std::fprintf(stderr, "%s: %s\n", VERSION_MISMATCH_CAPTION, VERSION_MISMATCH_TEXT);
    return LIBERR_GENERAL;
}

}  // namespace vorlak
