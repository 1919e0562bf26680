/** @file fade.cpp fade_to_black: the palette fades to its first colour, the screen is cleared, and the colours come back onto a black screen. */
#include "game/battle/battle_services.h"
#include "game/shell/front_end.h"
#include "game/battle/main_window.h"
#include "game/shell/shell_services.h"
#include "vorlak/graphics/palette.h"

void fade_to_black() {
    if (!main_window.has_pixels()) return;
    vorlak::rgb_quad saved[256];
    main_palette.get_rgbquads(saved, 0, 256);
    main_palette.fade_to_colour(0, 0, 256, 10, 15);
    main_window.clear(0);
    present_screen();
    main_palette.set_rgbquads(saved, 0, 256);
    main_palette.apply();
}
