/** @file shell_effects.cpp Shell flights drawn between frames and their bursts. */
#include "game/battle/battle_loop.h"
#include "game/battle/service_recorder.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/view_art.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

shell_effect_record shell_effect[SHELL_SLOTS] = {};


namespace {
const bool shells_ready = [] {
    clear_shell_effects();
    return true;
}();
}  // namespace

void clear_shell_effects() {
    for (shell_effect_record& s : shell_effect) s = {SHELL_FREE, 0, 0, 0, 0, 0};
}

void add_shell_effect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (service_recorder* r = current_service_recorder()) ++r->shell_effects;
    for (shell_effect_record& s : shell_effect) {
        if (s.remaining != SHELL_FREE) continue;
        // The scatter is the view's own: the battle's generator must not depend on drawing.
        const int32_t to_x = x1 + view_random.range(0, 320) - 160;
        const int32_t to_y = y1 + view_random.range(0, 320) - 160;
        s = {0, 0, x0, y0, to_x, to_y};
        s.total = s.remaining = approx_distance(to_x - x0, to_y - y0) * 8 / 5120 + 4;
        return;
    }
}

namespace {

void draw_flights(int32_t step) {
    if (battle_screen == nullptr) return;
    const int32_t zoom = view_zoom();
    for (const shell_effect_record& s : shell_effect) {
        if (s.remaining < 3) continue;
        const int64_t t = step + int64_t{s.total - s.remaining} * 8 - 8;
        const int64_t big_t = int64_t{s.total} * 8 - 24;
        if (big_t <= 0) continue;
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        // Both ends must have been projected; a point behind the eye has no screen place.
        if (project_point(s.from_x, s.from_y, ax, ay) == PROJECTED_BEHIND) continue;
        if (project_point(s.to_x, s.to_y, bx, by) == PROJECTED_BEHIND) continue;
        int32_t px = static_cast<int32_t>((t * bx + (big_t - t) * ax) / big_t);
        int32_t py = static_cast<int32_t>((t * by + (big_t - t) * ay) / big_t);
        if (zoom < ZOOM_OVERVIEW) {
            // The arc is half a turn of the sine over the flight; the angle is unsigned so
            // that a long flight does not overflow it.
            const auto per_step = static_cast<uint32_t>(0x40000000u / static_cast<uint32_t>(big_t / 2 + 1));
            const uint32_t angle = static_cast<uint32_t>(t) * per_step;
            py += (-256 - scaled_sin(angle, 512)) / view_scale();
        }
        if (!on_screen(px, py) || t == 0) continue;
        const int32_t size = zoom >= 6 ? 1 : 2;
        const int32_t colour = zoom >= 6 ? 255 : zoom == 5 ? 7 : 0;
        battle_screen->fill_rect_xywh(scale_from_640(px), scale_from_640(py), scale_from_640(size),
                                      scale_from_640(size), colour);
        battle_screen->present_xywh(scale_from_640(px) - 8, scale_from_640(py) - 8, 24, 24);
    }
}

}  // namespace

void update_shell_effects(int32_t step) {
    if (step >= 0) {
        // A page in front of the battlefield is not drawn over by the flights behind it.
        if (overlay_screen == 0) draw_flights(step);
        return;
    }
    for (shell_effect_record& s : shell_effect) {
        if (s.remaining == SHELL_FREE) continue;
        if (s.remaining == 3)
            play_sound_at_view(s.to_x, s.to_y, SOUND_SHELLHIT, view_random.range(0, 200) - 100, 1);
        int32_t sx = 0, sy = 0;
        if (s.remaining <= 3 && map_to_screen(s.to_x, s.to_y, sx, sy)) {
            vorlak::sprite* frame = view_art.bursts != nullptr ? &view_art.bursts[11 - s.remaining] : nullptr;
            if (frame != nullptr) queue_sprite(sx, sy, sy + 1, 26, 54 + 2 * s.remaining, frame, 3 + view_random.range(0, 3));
            // The smoke drifts on along the flight.
            const uint32_t heading = direction_angle(s.to_x - s.from_x, s.to_y - s.from_y);
            offset_by_bearing(s.to_x, s.to_y, heading, 40, s.to_x, s.to_y);
        }
        --s.remaining;
    }
}
