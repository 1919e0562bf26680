/** @file view_projection.cpp The projection between map points and the screen, its inverse by search, and the unit panel's sprite scale. */
#include <cstdlib>

#include "game/battle/view_state.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/blit_scale.h"

namespace {

/// Lateral (to the right) and depth (toward the viewer) of a map offset in the view's frame.
void view_frame(int32_t dx, int32_t dy, int32_t& lateral, int32_t& depth) {
    if (view_angle_override == -1 && (view_facing() & 1) == 0) {
        // Quarter turns are exact without the sine table.
        switch (view_facing() / 2) {
            case 0: lateral = dx; depth = dy / 2; return;
            case 1: lateral = dy; depth = -dx / 2; return;
            case 2: lateral = -dx; depth = -dy / 2; return;
            default: lateral = -dy; depth = dx / 2; return;
        }
    }
    const uint32_t a = view_angle_override != -1 ? static_cast<uint32_t>(view_angle_override)
                                                 : static_cast<uint32_t>(view_facing()) << 29;
    // A frame projects thousands of points at one angle: its sine and cosine are looked up
    // once and kept until the view turns.
    static uint32_t turned = 0;
    static scaled_sine sin_a = scaled_sine_of(0), cos_a = scaled_cosine_of(0);
    if (a != turned) {
        turned = a;
        sin_a = scaled_sine_of(a);
        cos_a = scaled_cosine_of(a);
    }
    lateral = sin_a.times(dy) + cos_a.times(dx);
    depth = (cos_a.times(dy) + sin_a.times(-dx)) / 2;
}

}  // namespace

void aim_view(int32_t x, int32_t y) {
    view_centre = {x, y};
    const int32_t zoom = view_zoom();
    if (zoom >= ZOOM_OVERVIEW) return;
    perspective_centre = {x, y};
    view_depth_divisor = 192 / zoom;
    view_centre_height = ground_elevation(x, y);
    set_sprite_size_factors();
}

int32_t view_depth(int32_t x, int32_t y) {
    int32_t lateral = 0, depth = 0;
    view_frame(x - view_centre.x, y - view_centre.y, lateral, depth);
    return depth;
}

projection_result project_point(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const int32_t zoom = view_zoom();
    if (zoom >= ZOOM_OVERVIEW) {
        if (view_overview.world_to_map_view == nullptr) return PROJECTED_BEHIND;
        return view_overview.world_to_map_view(x, y, sx, sy) ? PROJECTED_ON : PROJECTED_OFF;
    }
    int32_t lateral = 0, depth = 0;
    view_frame(x - view_centre.x, y - view_centre.y, lateral, depth);
    const int32_t divisor = view_depth_divisor > 0 ? view_depth_divisor : 192 / zoom;
    const int64_t f = int64_t{zoom_scale_table[zoom] & ~1} * 8 - depth / divisor;
    if (f <= 0) return PROJECTED_BEHIND;
    const int32_t h = offmap_distance != 0 ? view_centre_height : ground_elevation(x, y);
    const int64_t k = (interface_prefs & 8) ? 7 : 4;
    const int64_t px = int64_t{lateral} * 32 / f + 320;
    const int64_t py = (depth + k * (int64_t{view_centre_height} - h)) * 32 / f + 240;
    sx = static_cast<int32_t>(px);
    sy = static_cast<int32_t>(py);
    return (px >= 0 && px < 640 && py >= 0 && py < 480) ? PROJECTED_ON : PROJECTED_OFF;
}

int map_to_screen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    return project_point(x, y, sx, sy) == PROJECTED_ON ? 1 : 0;
}

int32_t screen_to_map_iterations = 0;

void screen_to_map(int32_t a, int32_t b, int32_t& x, int32_t& y) {
    if (view_zoom() >= ZOOM_OVERVIEW) {
        screen_to_map_iterations = 0;
        if (view_overview.map_view_to_world != nullptr) {
            view_overview.map_view_to_world(a, b, x, y);
        } else {
            x = view_centre.x;
            y = view_centre.y;
        }
        return;
    }
    const int32_t s = view_scale();
    const int32_t q = view_facing() / 2;
    const int32_t u = (5 * a - 800) / 6;
    const int32_t cx = view_centre.x, cy = view_centre.y;
    switch (q) {
        case 0: x = cx + s * u; y = cy + 2 * s * (b - 120); break;
        case 1: x = cx + s * (120 - b); y = cy + s * u; break;
        case 2: x = cx - s * u; y = cy + 2 * s * (120 - b); break;
        default: x = cx + s * (b - 120); y = cy - s * u; break;
    }
    // Steps of 2s along the view's own axes: away from the viewer (the compass direction it
    // faces) and to its right. Facing a diagonal, steps along the quarter's axes would move
    // the point across both screen axes at once and the search could swing for ever.
    const int32_t facing = view_facing();
    const int32_t away_x = compass_dx[facing], away_y = compass_dy[facing];
    const int32_t right_x = compass_dx[(facing + 2) & 7], right_y = compass_dy[(facing + 2) & 7];
    // Each axis starts with steps of 2s. Near the eye a whole step can jump over the
    // settling window: a step that undoes the previous one on its axis is halved (never
    // below one map unit). A guess far off (behind the eye, or below the screen) would take
    // hundreds of steps: the third step in a row the same way is doubled (up to 64s).
    int32_t vertical_step = 2 * s, horizontal_step = 2 * s;
    int32_t last_vertical = 0, last_horizontal = 0;
    int32_t vertical_run = 0, horizontal_run = 0;
    const int32_t longest = 64 * s;
    // The step of an axis for a move `way` after `last`, with the run of equal moves.
    auto adapt = [longest](int32_t way, int32_t last, int32_t& run, int32_t& step) {
        if (way == -last) {
            run = 0;
            if (step > 1) step /= 2;
        } else if (++run >= 3 && step < longest) {
            step *= 2;
        }
    };
    int32_t iteration = 0;
    for (; iteration < 100; ++iteration) {
        int32_t sx = 0, sy = 0;
        int32_t vertical = 0, horizontal = 0;  // +1 away / right, -1 toward / left, 0 settled
        if (project_point(x, y, sx, sy) == PROJECTED_BEHIND) {
            // Nothing was projected: the guess lies too near, so step away and try again.
            adapt(1, last_vertical, vertical_run, vertical_step);
            x += vertical_step * away_x;
            y += vertical_step * away_y;
            last_vertical = 1;
            continue;
        }
        if (sy / 2 > b + 2)
            vertical = 1;
        else if (sy / 2 < b - 2)
            vertical = -1;
        if (sx / 2 > a + 2)
            horizontal = -1;
        else if (sx / 2 < a - 2)
            horizontal = 1;
        if (vertical == 0 && horizontal == 0) break;
        if (vertical != 0) {
            adapt(vertical, last_vertical, vertical_run, vertical_step);
            x += vertical * vertical_step * away_x;
            y += vertical * vertical_step * away_y;
            last_vertical = vertical;
        }
        if (horizontal != 0) {
            adapt(horizontal, last_horizontal, horizontal_run, horizontal_step);
            x += horizontal * horizontal_step * right_x;
            y += horizontal * horizontal_step * right_y;
            last_horizontal = horizontal;
        }
    }
    screen_to_map_iterations = iteration < 100 ? iteration + 1 : 100;
}

void rotate_quad(vorlak::corner* points, int32_t* shades) {
    if (line_of_sight_request) return;
    const vorlak::corner first = points[0];
    const int32_t first_shade = shades[0];
    for (int i = 0; i < 3; ++i) {
        points[i] = points[i + 1];
        shades[i] = shades[i + 1];
    }
    points[3] = first;
    shades[3] = first_shade;
}

void set_sprite_scale(int32_t depth) {
    const int32_t scale = view_scale();
    if (depth == 0) {
        // The plain ratio would be 5 / scale, which is 0 from zoom 3 on: keep it drawable.
        const int32_t n = 5 / scale;
        vorlak::set_blit_scale(n > 0 ? n : 1, 40);
    } else if (depth > 0) {
        const int32_t n = (depth / 4) * 640 / (5 * scale);
        vorlak::set_blit_scale(n > 0 ? n : 1, 8);
    } else {
        // Depths of -1 .. -3 would divide by zero: they count as -4.
        const int32_t quarter = std::abs(depth / 4) > 0 ? std::abs(depth / 4) : 1;
        const int32_t n = 640 / (4 * scale * quarter);
        vorlak::set_blit_scale(n > 0 ? n : 1, 8);
    }
}
