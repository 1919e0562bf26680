/** @file screen.h The one virtual screen: an 8-bit framebuffer and its 256-entry palette. */
#pragma once
#include <cstdint>

namespace plat {

/// One palette entry as the screen shows it.
struct rgb {
    uint8_t r, g, b;
};

/// Entries 0-9 and 246-255 are the static colours; only 10-245 may be animated.
constexpr int FIRST_ANIMATABLE = 10;
constexpr int LAST_ANIMATABLE = 245;

/// Size of the virtual screen in pixels (800 x 600 unless the program chose otherwise).
int screen_width();
int screen_height();

/// Resizes the virtual screen (clears it); windows keep their positions.
void set_screen_size(int width, int height);

/// Row-major palette indices, screen_width() bytes per row. Drawing goes through window
/// device contexts; direct access is for presenting and for tests.
const uint8_t* screen_pixels();

/// Reads `count` entries from `first` into `out`.
void get_screen_palette(int first, int count, rgb* out);

/// Writes entries of the screen palette. Static entries (0-9, 246-255) are only written
/// when `include_static` is set (the program's start-up sets them once); others are skipped.
/// The change shows at the next present without any window being redrawn.
void set_screen_palette(int first, int count, const rgb* entries, bool include_static = false);

/// Shows the virtual screen through the back end now (the SDL window, or the headless copy).
void present();

/// Number of presents so far (tests count frames of fades with it).
uint32_t present_count();

/// Writes the screen as a 24-bit picture through the palette (".bmp"); 0 on success.
int save_screen_bmp(const char* path);

}  // namespace plat
