/** @file library_popup.cpp The seam of the library's popups for the modules below the dialogs. */
#include "vorlak/core/library_popup.h"

#include "vorlak/core/log_file.h"

namespace vorlak {

namespace {
library_popup_fn g_popup = nullptr;
}  // namespace

void set_library_popup(library_popup_fn fn) { g_popup = fn; }
library_popup_fn library_popup() { return g_popup; }

int32_t show_library_popup(const char* file, const char* key, uint32_t flags, int32_t* pressed_button) {
    if (pressed_button) *pressed_button = 0;
    if (!g_popup) {
        log("No dialog can be shown (the dialogs are not started):", key, 0, 0, 0);
        return -1;
    }
    return g_popup(file, key, flags, pressed_button);
}

}  // namespace vorlak
