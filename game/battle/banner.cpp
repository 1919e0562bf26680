/** @file banner.cpp The loading and status banner of the battle screen. */
#include "game/battle/banner.h"

#include <algorithm>
#include <cstring>

#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// Keeps the font, a copy of the pixels under the banner and the rectangle they came from. Each new
// text first puts the old pixels back, then saves those under its own place before drawing.
// create_banner_font must have succeeded before any text shows.
vorlak::font* banner_font = nullptr;
vorlak::surface* banner_save = nullptr;
struct area {
    int x = 0, y = 0, w = 0, h = 0;
} last_banner;

}  // namespace

void free_banner_font() {
    delete banner_font;
    banner_font = nullptr;
    delete banner_save;
    banner_save = nullptr;
    // An empty rectangle stops the next banner from restoring out of a fresh save surface.
    last_banner = {};
}

void create_banner_font() {
    free_banner_font();
    banner_font = new vorlak::font;
    if (banner_font->create("Times New Roman Bold", 22, vorlak::FONT_FLAG_BOLD) != vorlak::OK &&
        banner_font->create("Times New Roman", 22, vorlak::FONT_FLAG_BOLD) != vorlak::OK) {
        delete banner_font;
        banner_font = nullptr;
        return;
    }
    banner_save = new vorlak::surface;
}

void show_banner_text(const char* text) {
    vorlak::surface* screen = battle_screen;
    if (!banner_font || !banner_save || !text || !screen) return;
    const area old = last_banner;
    // This must come before create and the copy below, which reuse the surface holding the old
    // pixels.
    if (old.w > 0 && old.h > 0) banner_save->copy_to(screen, 0, 0, old.x, old.y, old.w, old.h);
    const int w = std::max(1, banner_font->text_width(text));
    const int h = banner_font->line_step() + 1;
    if (banner_save->create(w, h) != vorlak::OK) return;
    const int x = (screen->width() - w) / 2;
    // With h 30 on a screen 600 high, the banner starts at y 60, or at 540 for side 1.
    const int y = player_side == 1 ? screen->height() - 2 * h : 2 * h;
    screen->copy_to(banner_save, x, y, 0, 0, w, h);
    vorlak::set_plain_style(*screen, 255, -1, 1, 1);
    vorlak::draw_text_with_font(*screen, banner_font, text, x, y, static_cast<int32_t>(std::strlen(text)));
    last_banner = {x, y, w, h};
    if (old.w > 0) {
        // One rectangle spanning both banners also shows the restored edges when the new text is
        // shorter.
        const int left = std::min(old.x, x), top = std::min(old.y, y);
        const int right = std::max(old.x + old.w, x + w), bottom = std::max(old.y + old.h, y + h);
        screen->present_xywh(left, top, right - left, bottom - top);
    } else {
        screen->present_xywh(x, y, w, h);
    }
}
