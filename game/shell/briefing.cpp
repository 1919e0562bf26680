/** @file briefing.cpp The overview map, panning the battle view and the battle palette. */
#include "game/shell/briefing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/palette_tint.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/geometry.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/shell/name_beside.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/screen_text.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/sound/sound.h"

void draw_briefing_view(int32_t x, int32_t y) {
    if (battle_loop_calls.draw_terrain_view) battle_loop_calls.draw_terrain_view(x, y);
    if (battle_loop_calls.draw_battle_overlay) battle_loop_calls.draw_battle_overlay();
}

namespace {

bool input_waiting() {
    pump_mouse_input();
    harness_service();
    vorlak::pump_key_message();
    return key_state.last_key != 0 || key_state.last_char != 0 || input_record.button != 0;
}

/// The first places of the table are the valley's named hills, ridges and the town.
constexpr int32_t OVERVIEW_NAMED_PLACES = 26;
/// The map's own area of the overview picture (between its frame lines), and the room its
/// names keep from them.
constexpr int32_t OVERVIEW_MAP_LEFT = 173, OVERVIEW_MAP_RIGHT = 599, OVERVIEW_NAME_MARGIN = 3;

}  // namespace

vorlak::surface& overview_surface() {
    static vorlak::surface s;
    if (!s.has_pixels()) s.create(800, 600);
    return s;
}

vorlak::surface& overview_bare_surface() {
    static vorlak::surface s;
    if (!s.has_pixels()) s.create(800, 600);
    return s;
}

int32_t overview_name_left(int32_t sx, int32_t width) {
    const int32_t left = sx - width / 2;
    const int32_t lo = OVERVIEW_MAP_LEFT + OVERVIEW_NAME_MARGIN, hi = OVERVIEW_MAP_RIGHT - OVERVIEW_NAME_MARGIN - width;
    return left < lo ? lo : left > hi ? (hi > lo ? hi : lo) : left;
}

label_room overview_name_room() {
    return {OVERVIEW_MAP_LEFT + OVERVIEW_NAME_MARGIN, OVERVIEW_MAP_RIGHT - OVERVIEW_NAME_MARGIN, 0, 600};
}

std::vector<overview_name> overview_place_names(const std::vector<label_box>& keep_clear,
                                                const std::vector<std::string>& marked) {
    std::vector<int32_t> order;
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& pl = place_table[p];
        int32_t sx = 0, sy = 0;
        if (pl.x < 0 || !pl.name[0] || !world_to_overview_xy(pl.x, pl.y, sx, sy)) continue;
        // Our valley has many small places: the map names the major ones and the valued ones.
        if (p >= OVERVIEW_NAMED_PLACES && pl.value <= 0) continue;
        if (std::find(marked.begin(), marked.end(), pl.name) != marked.end()) continue;
        order.push_back(p);
    }
    // The objectives keep their spots; a name that would meet one stands off it.
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return place_table[a].value > place_table[b].value; });
    const int32_t height = pixel_line_height(main_window, 1);
    std::vector<name_wish> wishes;
    for (int32_t p : order) {
        const place_record& pl = place_table[p];
        int32_t sx = 0, sy = 0;
        world_to_overview_xy(pl.x, pl.y, sx, sy);
        // A place near the map's edge keeps its whole name on the map, clear of its frame and
        // of the speaker's portrait beside it.
        const int32_t width = pixel_text_width(main_window, 1, pl.name);
        wishes.push_back({{sx, sy, 0, 0}, {overview_name_left(sx, width) + width / 2, sy - 5, width, height}});
    }
    // Where a marker covers its spot a name stands beside its place, a line off it at most:
    // further off it would name another place.
    const std::vector<label_box> boxes = place_names_beside(wishes, keep_clear, overview_name_room(), height);
    std::vector<overview_name> names;
    for (size_t k = 0; k < order.size(); ++k) {
        const label_box& b = boxes[k];
        names.push_back({order[k], b.x - b.width / 2, b.y, b.x - b.width / 2 + b.width, b.y + b.height});
    }
    return names;
}

std::vector<label_box> draw_overview_names(const std::vector<label_box>& keep_clear, const std::vector<std::string>& marked) {
    std::vector<label_box> written;
    for (const overview_name& n : overview_place_names(keep_clear, marked)) {
        draw_pixel_text(main_window, 1, place_table[n.place].name, n.left, n.top, 0, false, false);
        written.push_back({(n.left + n.right) / 2, n.top, n.right - n.left, n.bottom - n.top});
    }
    return written;
}

void show_overview_map() {
    main_window.load_picture(player_side == 1 ? "senmpc.pcx" : "senmpu.pcx", &main_palette, 10, 236);
    main_palette.apply();
    main_window.copy_to(&overview_bare_surface(), 0, 0, 0, 0, 800, 600);
    draw_overview_names();
    vorlak::set_blit_scale(1, 1);
    main_window.copy_to(&overview_surface(), 0, 0, 0, 0, 800, 600);
    present_screen();
}

int32_t pan_steps(int32_t dx, int32_t dy) {
    const int32_t steps = approx_distance(dx, dy) * 2 / 640;
    return steps < 1 ? 1 : steps > 20 ? 20 : steps;
}

int32_t pan_map_to(int32_t x, int32_t y) {
    const map_point from = view_centre;
    const int32_t dx = x - from.x, dy = y - from.y;
    const int32_t steps = pan_steps(dx, dy);
    for (int32_t i = 1; i <= steps; ++i) {
        if (input_waiting()) {
            draw_briefing_view(x, y);
            present_screen();
            flush_input();
            return 1;
        }
        draw_briefing_view(from.x + static_cast<int32_t>(static_cast<int64_t>(dx) * i / steps),
                  from.y + static_cast<int32_t>(static_cast<int64_t>(dy) * i / steps));
        present_screen();
        if (wait_hundredths(2, 1)) return 1;
    }
    return 0;
}

void battle_tint_for_minute(int32_t minute, int32_t& red, int32_t& green, int32_t& blue) {
    red = green = blue = 100;
    if (minute < 600) {
        blue = 75;
    } else if (minute > 1080) {
        red = 80;
        green = 80;
    }
}

void restore_battle_palette() {
    vorlak::surface scratch;
    scratch.load_picture("stuff.pcx", &main_palette, 10, 236);
    int32_t r = 100, g = 100, b = 100;
    battle_tint_for_minute(scenario_start_minute, r, g, b);
    if (r != 100 || g != 100 || b != 100) tint_palette(main_palette, r, g, b, 100, 100, 100);
    main_window.set_colors(&main_palette);
    main_palette.apply();
}

