/** @file flat_map.cpp The flat map: the two map pictures stretched around view_centre, the place names over them, and the view's overview. */
#include "game/shell/flat_map.h"

#include <algorithm>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/flat_map_transform.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/shell/label_spread.h"
#include "game/shell/replay.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

constexpr int32_t MAP_PICTURE_SPLIT = 600;  // rows of the upper picture
constexpr int32_t NAMED_PLACES = 52;        // the places named on the map even without value
constexpr int32_t RANDOM_BATTLE = 8;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The field in map units and in pixels of the two map pictures (12 pixels per 512 units).
constexpr int32_t FIELD_WIDTH = 67 * 512;
constexpr int32_t FIELD_HEIGHT = 98 * 512;
constexpr int32_t MAP_PIXEL_UNITS_NUM = 512, MAP_PIXEL_UNITS_DEN = 12;

/// The origin on one axis: `centre` in the middle of a view `view` units wide, within the
/// field (0..`field`) with a margin of 1024, or the field centred when it is the smaller.
int32_t place_origin(int32_t centre, int32_t view, int32_t field) {
    const int32_t lo = 0, hi = field + 2048 - view;
    if (hi < lo) return field / 2 + 1024 - view / 2;
    return clamp(centre + 1024 - view / 2, lo, hi);
}

int32_t to_pixel(int32_t units) { return units * MAP_PIXEL_UNITS_DEN / MAP_PIXEL_UNITS_NUM; }
int32_t to_units(int32_t pixel) { return pixel * MAP_PIXEL_UNITS_NUM / MAP_PIXEL_UNITS_DEN; }

/// Stretches the picture rows [first_row, end_row) of the field (columns [left, right)) to
/// where the transform puts them on the screen; `picture_top` is the field row of the
/// picture's first row. Nothing when the picture is missing.
void stretch_picture(vorlak::surface& target, const char* name, int32_t picture_top, int32_t left, int32_t right,
                     int32_t first_row, int32_t end_row) {
    if (right <= left || end_row <= first_row) return;
    vorlak::surface picture;
    if (picture.load_picture(name, &main_palette, 10, 236) != vorlak::OK) return;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    world_to_map_view(to_units(left), to_units(first_row), x0, y0);
    world_to_map_view(to_units(right), to_units(end_row), x1, y1);
    const int32_t dx0 = scale_from_640(x0), dy0 = scale_from_640(y0);
    const int32_t dx1 = scale_from_640(x1), dy1 = scale_from_640(y1);
    if (dx1 <= dx0 || dy1 <= dy0) return;
    picture.stretch_to(&target, left, first_row - picture_top, right - left, end_row - first_row, dx0, dy0, dx1 - dx0,
                       dy1 - dy0);
}

int32_t name_colour(const place_record& p) {
    if (p.value == 0) return 0;
    if ((battle_mode_flags & RANDOM_BATTLE) && elapsed_minutes < 15) return 255;
    if (p.owner == 0) return 254;
    if (p.owner == 1) return 249;
    return 255;
}

void draw_place_names(vorlak::surface& target) {
    vorlak::font* font = game_font(1);
    if (font == nullptr || font->handle() == 0) return;
    vorlak::set_fonts(target, font, nullptr, nullptr);
    for (const flat_map_name& n : flat_map_names(*font)) {
        const place_record& p = place_table[n.place];
        const int32_t colour = name_colour(p);
        // A dark shadow keeps the light names readable over the lighter ground.
        vorlak::set_plain_style(target, colour, colour == 0 ? -1 : 0, 1, 1);
        vorlak::draw_text_centered_on(target, p.name, n.box.x, n.box.y, 1 << 20);
    }
}

}  // namespace

std::vector<flat_map_name> flat_map_names(const vorlak::font& font) {
    // The valued places first, the key objectives foremost: they keep their spots, and a
    // name that would meet one placed before it moves up or down a line or more. The place
    // stays where it is; only its name stands off it.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        const place_record& p = place_table[i];
        if (p.x < 0 || p.name[0] == '\0' || (i >= NAMED_PLACES && p.value == 0)) continue;
        int32_t sx = 0, sy = 0;
        if (!world_to_map_view(p.x, p.y, sx, sy)) continue;
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return place_table[a].value > place_table[b].value; });
    std::vector<label_box> boxes;
    for (int32_t i : order) {
        int32_t sx = 0, sy = 0;
        world_to_map_view(place_table[i].x, place_table[i].y, sx, sy);
        // The shadow's pixel counts: two names may not share it either.
        boxes.push_back({scale_from_320(sx / 2), scale_from_320(sy / 2), font.text_width(place_table[i].name) + 2,
                         font.letter_height() + 1});
    }
    spread_labels(boxes);
    std::vector<flat_map_name> names;
    for (size_t k = 0; k < order.size(); ++k) names.push_back({order[k], boxes[k]});
    return names;
}

void draw_flat_map(vorlak::surface& target, int32_t shift, int32_t scale) {
    const int32_t s = clamp(shift, 1, 12), a = clamp(scale, 1, 16);
    map_view_shift = s;
    map_view_scale = a;
    // The origin that puts view_centre in the middle of the 640 x 480 view under the
    // transform, kept so that the view never runs further off the field than 1024 units on
    // either side; a field smaller than the view stands in its middle.
    const int32_t view_w = static_cast<int32_t>((int64_t{640} << (s + 4)) * a / 22);
    const int32_t view_h = static_cast<int32_t>((int64_t{480} << (s + 3)) * a / 13);
    map_view_origin[0] = place_origin(view_centre.x, view_w, FIELD_WIDTH);
    map_view_origin[1] = place_origin(view_centre.y, view_h, FIELD_HEIGHT);

    target.fill_rect_xywh(0, 0, 800, 600, FLAT_MAP_BACKGROUND);
    const bool presenting = vorlak::present_on_load();
    vorlak::set_present_on_load(false);
    vorlak::set_blit_scale(5, 4);

    // The part of the field the view shows, in picture pixels, placed by the same transform
    // that places the units, the names and the clicks.
    int32_t wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    map_view_to_world(0, 0, wx0, wy0);
    map_view_to_world(320, 240, wx1, wy1);
    const int32_t left = to_pixel(clamp(wx0, 0, FIELD_WIDTH)), right = to_pixel(clamp(wx1, 0, FIELD_WIDTH));
    const int32_t top = to_pixel(clamp(wy0, 0, FIELD_HEIGHT)), bottom = to_pixel(clamp(wy1, 0, FIELD_HEIGHT));
    stretch_picture(target, "gmapa.pcx", 0, left, right, top, bottom < MAP_PICTURE_SPLIT ? bottom : MAP_PICTURE_SPLIT);
    stretch_picture(target, "gmapb.pcx", MAP_PICTURE_SPLIT, left, right, top > MAP_PICTURE_SPLIT ? top : MAP_PICTURE_SPLIT,
                    bottom);
    draw_place_names(target);
    vorlak::set_present_on_load(presenting);
}

void draw_view_overview() {
    if (battle_screen == nullptr) return;
    centre_on_own_army(0, 0);
    if (view_request.x >= 0) view_centre = view_request;
    army_extent.x = army_extent.x * 3 / 5;
    if (army_extent.x > army_extent.y) army_extent.y = army_extent.x;
    draw_flat_map(*battle_screen, 4, clamp(army_extent.y / 2500, 3, 7));
}

void install_flat_map_view() {
    if (view_overview.world_to_map_view == nullptr) view_overview.world_to_map_view = world_to_map_view;
    if (view_overview.map_view_to_world == nullptr) view_overview.map_view_to_world = map_view_to_world;
    if (view_overview.draw_overview == nullptr) view_overview.draw_overview = draw_view_overview;
}

void overview_map_or_replay(int32_t shift, int32_t scale) {
    if (shift <= 0) {
        run_replay();
        return;
    }
    if (battle_screen == nullptr) return;
    flush_input();
    draw_flat_map(*battle_screen, shift, scale);
    if (vorlak::font* f = game_font(3); f != nullptr && f->handle() != 0) vorlak::set_fonts(*battle_screen, f, nullptr, nullptr);
    if (battle_screen == &main_window) present_screen();
}
