/** @file startup_directx.cpp The set-up offer over the platform's checks and the library popup seam. */
#include "vorlak/core/startup_directx.h"

#include "plat/display.h"
#include "plat/files.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/text_params.h"

namespace vorlak {

namespace {

// The data generator writes the library picture with the rest of the game's data.
bool platform_data_present() { return plat::file_exists("vorlak.pcx"); }

// The platform layer shows the screen through SDL 2; headless there is no display.
constexpr int32_t DISPLAY_SERVICE_VERSION = 2;
int32_t platform_display_version() {
    int w = 0, h = 0;
    return plat::desktop_size(w, h) ? DISPLAY_SERVICE_VERSION : 0;
}

setup_checks g_checks;

}  // namespace

void set_setup_checks(const setup_checks& checks) { g_checks = checks; }

int32_t ask_for_missing_data(bool (*present)()) {
    if (!present) present = g_checks.data_present ? g_checks.data_present : platform_data_present;
    while (!present()) {
        int32_t pressed = 0;
        const int32_t answer = show_library_popup("vorlak", "FILEFIND_NOCD", SETUP_DATA_POPUP_FLAGS, &pressed);
        if (answer == -1 || pressed != 1) return 0;
    }
    return 1;
}

int32_t offer_directx_setup() {
    int32_t (*display_version)() = g_checks.display_version ? g_checks.display_version : platform_display_version;
    if (ask_for_missing_data(nullptr) == 0) return 0;
    const int32_t version = display_version();
    int32_t answer = -1;
    if (version == 0) {
        answer = show_library_popup("vorlak", "DIRECTXNOVERSION", SETUP_VERSION_POPUP_FLAGS, nullptr);
    } else {
        set_number_param(0, version & 0xFFFF);
        answer = show_library_popup("vorlak", "DIRECTXVERSION", SETUP_VERSION_POPUP_FLAGS, nullptr);
    }
    if (answer == -1 || answer == 1) return 0;
    log("offer_directx_setup:", "no set-up available on this platform", 0, 0, 0);
    return 0;
}

}  // namespace vorlak
