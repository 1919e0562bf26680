/** @file tutorial_art.cpp The tutor's picture and the zoom box's colour table, loaded at start-up. */
#include "game/battle/art_layout.h"
#include "game/battle/popup_menu.h"
#include "game/shell/tutorial.h"
#include "game/battle/zoom_box.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

namespace {
vorlak::sprite g_tutor;
}

int32_t load_tutorial_art() {
    zoom_box_state& box = zoom_box::state();
    for (int i = 0; i < 256; ++i) box.colours[i] = static_cast<uint8_t>(i);
    box.picture = nullptr;
    // The box's colours are the popup art's palette, a quarter brighter.
    vorlak::palette popup_palette;
    vorlak::surface scratch;
    if (scratch.load_picture("stuff.pcx", &popup_palette, 10, 236) == vorlak::OK) {
        popup_palette.build_brightness_table(box.colours, 10, 236, 25);
        // The framed menus' darkening from the same colours, for a battle that starts
        // without the main menu (a lobby's); the menu pass builds it again.
        build_popup_shade_table(popup_palette);
    }
    scratch.release();
    const vorlak::result loaded = scratch.load_picture("tutorme.pcx", nullptr, 10, 236);
    if (loaded != vorlak::OK) return loaded;
    // The picture's ground is the art's transparent colour.
    if (g_tutor.cut(&scratch, art::KEY_COLOUR, 1, 1, 198, 198, nullptr) == vorlak::OK) box.picture = &g_tutor;
    scratch.release();
    return vorlak::OK;
}
