/** @file dialog_photo.h A message box's idle that lets the box settle, keeps it as a picture and closes it. */
#pragma once
#include <cstdint>
#include <string>

#include "plat/screen.h"
#include "plat/window.h"
#include "support/screen_png.h"
#include "vorlak/dialog/text_dialog.h"

/// Where the next box photographed by photograph_and_close is written.
inline std::string g_picture;

/// The message's idle: a few passes to settle, then its box is photographed and closed.
inline int32_t photograph_and_close() {
    static int32_t passes = 0;
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (d == nullptr) return 0;
    if (++passes < 20) return 1;
    passes = 0;
    const plat::point o = plat::client_to_screen(d->hwnd(), {0, 0});
    golden::save_screen_png(g_picture, o.x, o.y, d->dialog_width, d->dialog_height);
    d->on_command(-1);
    return 1;
}
