/** @file view_overlays.cpp The cell numbers of show-all mode and the computer opponent's posture line over the terrain. */
#include <cstdio>
#include <cstring>

#include "game/battle/view_state.h"
#include "game/battle/view_terrain_detail.h"
#include "game/model/battle_tables.h"
#include "game/model/posture.h"
#include "game/model/terrain.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

// Writes two optional text overlays onto the battle screen once the terrain, objects and landmarks
// are drawn. Both work out a place in the 320 layout and hand it to one helper, which needs
// battle_screen to be set. The image is cached afterwards, so a cache hit shows the text again
// without calling this code.
vorlak::font* view_grid_font = nullptr;

namespace {

void centred_shadowed(const char* text, int32_t x, int32_t y, vorlak::font* f) {
    vorlak::set_plain_style(*battle_screen, 255, 1, 0, 1);
    const auto length = static_cast<int32_t>(std::strlen(text));
    if (f != nullptr)
        vorlak::draw_text_hcentered_with_font(*battle_screen, f, text, x, y, 0, length);
    else
        vorlak::draw_text_hcentered(*battle_screen, text, x, y, 0, length);
}

}  // namespace

void draw_cell_grid() {
    static constexpr int32_t shift_x[8] = {0, -1, 0, 1, 0, 0, 0, 0};
    static constexpr int32_t shift_y[8] = {-1, 0, 1, 0, 0, 0, 0, 0};
    const int32_t dir = view_facing();
    const int32_t cx = view_centre.x / 512 + shift_x[dir];
    const int32_t cy = view_centre.y / 512 + shift_y[dir];
    // Five by five cells of 512 units: a centre at x 17152 gives column 33, whose middle is 33 *
    // 512 + 256 = 17152.
    for (int32_t column = cx - 2; column <= cx + 2; ++column)
        for (int32_t row = cy - 2; row <= cy + 2; ++row) {
            int32_t sx = 0, sy = 0;
            // A point behind the eye leaves sx and sy unwritten, so its number would land at 0,0.
            // Points merely off screen still go on to the text drawing.
            if (project_point(column * 512 + 256, row * 512 + 256, sx, sy) == PROJECTED_BEHIND) continue;
            char text[32];
            std::snprintf(text, sizeof text, "%d,%d", column, row);
            // Half the projected point: the 320 layout.
            centred_shadowed(text, scale_from_320(sx / 2), scale_from_320(sy / 2), view_grid_font);
        }
}

void draw_posture_line() {
    const int32_t other = player_side == 0 ? 1 : 0;
    int32_t label = -1;
    switch (side_posture[other]) {
        case 16: label = 68; break;
        case 17: label = 67; break;
        case 18: label = 32; break;
        case 19: label = 66; break;
        case 32: label = 70; break;
        case 34: label = 71; break;
        case 112: label = 69; break;
        default: break;
    }
    if (label >= 0) {
        const char* text = vorlak::label_text(label);
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", text != nullptr ? text : "");
    }
    // The variant goes after the text already in the buffer; the size passed is what remains, so a
    // long label cuts it short instead of overrunning.
    const size_t used = std::strlen(text_buffer);
    std::snprintf(text_buffer + used, TEXT_BUFFER_SIZE - used, ", V:%d", scenario_variant);
    centred_shadowed(text_buffer, scale_from_320(160), scale_from_320(10), nullptr);
}
