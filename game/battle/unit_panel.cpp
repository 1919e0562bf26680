/** @file unit_panel.cpp The unit panel: terrain strip, compass or off-screen marker, clock or hourglass, icons, morale and stress bars and the title line. */
#include "game/battle/unit_panel.h"

#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/screen_layout.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/game_fonts.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"


int terrain_strip_for(int t, int g) {
    int k = 0;
    if (t & 4) k = (g & 4) ? 6 : 3;
    if (t & 1) k = 7;
    if (t & 0x10) k = 4;
    if (t & 8) k = 1;
    if (t & 0x20) {
        k = 9;
        if (g & 8) k = 8;
        if (g & 0x10) k = 5;
    }
    if ((t & 2) && (g & 1)) k = 2;
    return k;
}

int hourglass_minutes() {
    if (game_clock + 1 >= battle_deadline) return -2;
    return (battle_deadline - game_clock) >> 5;
}

void hourglass_rows(int r, int& top_rows, int& bottom_rows) {
    // Past the deadline the glass is simply empty above: never a negative shift.
    r = clamp(r, -2, 45);
    const int h = r / 2;
    top_rows = 40 - h;
    bottom_rows = h > 0 ? h : 0;
}

int panel_compass_picture(const unit_record& u) {
    // At the easiest level a unit out of sight blinks the marker that points the way to it.
    int32_t sx, sy;
    if (difficulty == 0 && !map_to_screen(u.x, u.y, sx, sy)) return (game_clock & 4) == 0 ? 9 : 8;
    return (-view_facing()) & 7;
}

uint32_t minute_hand_bearing(int32_t clock) { return static_cast<uint32_t>((clock >> 5) % 60) * 0x4444444u; }
uint32_t hour_hand_bearing(int32_t clock) { return static_cast<uint32_t>((clock >> 8) % 90) * 0x2D82D82u; }

namespace {

void draw_sprite_px(vorlak::sprite* s, int x, int y) {
    if (s != nullptr && s->has_pixels() && battle_screen != nullptr) s->draw(battle_screen, x, y);
}

void draw_hourglass(int side, int r) {
    static vorlak::surface work;
    if (!work.has_pixels()) work.create(64, 96);
    const int x = scale_from_320(301), y = scale_from_320(208);
    draw_sprite_px(unit_art.hourglass[side][2], x, y);
    battle_screen->copy_to(&work, 753, 520, 0, 0, 48, 80);
    draw_sprite_px(unit_art.hourglass[side][0], x, y);
    int top = 0, bottom = 0;
    hourglass_rows(r, top, bottom);
    if (top > 0) work.copy_to(battle_screen, 0, 0, 753, 520, 48, top);
    if (bottom > 0) work.copy_to(battle_screen, 0, 52, 753, 571, 48, bottom);
    if (victory_state != -1 && (victory_state & 1) == player_side) draw_text_centred_shadowed_320("V", 311, 230, 255);
}

void draw_clock(int side) {
    int32_t mx, my, hx, hy;
    offset_by_bearing(0, 0, minute_hand_bearing(game_clock), 15, mx, my);
    offset_by_bearing(0, 0, hour_hand_bearing(game_clock), 10, hx, hy);
    const int minute_colour = difficulty == 0 ? 0 : (side ? 1 : 252);
    const int starts[3][2] = {{777, 575}, {776, 575}, {777, 574}};
    for (const auto& s : starts) {
        battle_screen->draw_line(s[0], s[1], s[0] + mx, s[1] + my, minute_colour);
        battle_screen->draw_line(s[0], s[1], s[0] + hx, s[1] + hy, 0);
    }
}

/// Icons and bars of a unit that is not a commander; returns the layout x where the title goes
/// and sets `right_icons_left` to the left edge of the right-hand group (296 without one).
int draw_icons(int side, const unit_record& u, int& right_icons_left) {
    vorlak::sprite* const* icons = unit_art.status_icons[side];
    int right = 286;
    right_icons_left = 296;
    if (!(u.flags & 0x80)) { draw_sprite_320(battle_screen, right, 226, icons[8]); right_icons_left = right; right -= 10; }
    if (u.flags & 0x100000) { draw_sprite_320(battle_screen, right, 226, icons[9]); right_icons_left = right; right -= 10; }
    if (u.formation == 3) { draw_sprite_320(battle_screen, right, 226, icons[10]); right_icons_left = right; }
    int x = 24;
    const int quality = clamp(u.quality, 0, 6);
    for (int i = 0; i < quality; ++i, x += 10) draw_sprite_320(battle_screen, x, 226, icons[0]);
    const uint32_t s = u.tip_events;
    const struct { uint32_t bit; int icon; } situation[] = {{0x20, 5}, {0x10, 4}, {0x40, 6}, {0x200, 3}, {0x100, 2}, {0x80, 1}, {0x400, 7}};
    for (const auto& e : situation)
        if (s & e.bit) { draw_sprite_320(battle_screen, x, 226, icons[e.icon]); x += 10; }
    const int c = side ? 32 : 148;
    const int a = u.morale * 10 / 25, b = u.stress * 10 / 25;
    if (24 + a < x) recolor_rect_320(battle_screen, 24 + a, 226, x - 24 - a, 9, c, 1);
    if (b > 0) {
        recolor_rect_320(battle_screen, 24, 226, b, 9, c, 249);
        recolor_rect_320(battle_screen, 24, 226, b, 9, 249, side ? 251 : 26);
    }
    return x + 2;
}

}  // namespace

/// The Union player's title line: the palette's Union light blue, kept apart from the coat
/// ramp so that it reads on the dark ground strip.
constexpr int UNION_TITLE_INK = 148;
/// The smaller fonts a long title line steps down through, largest first.
constexpr int32_t TITLE_FONTS[] = {3, 8, 9, 10};

panel_title_fit fit_panel_title(const char* text, int32_t room, int32_t (*width_in)(int32_t font, const char* text)) {
    panel_title_fit fit;
    fit.text = text ? text : "";
    for (const int32_t f : TITLE_FONTS) {
        fit.font = f;
        if (width_in(f, fit.text.c_str()) <= room) return fit;
    }
    // Not even the smallest font holds it: the line keeps its head (name, brigade, strength
    // come first) and ends with "..." after the last whole word that leaves room for it.
    const std::string whole = fit.text;
    size_t cut = whole.size();
    while (cut > 0) {
        cut = whole.find_last_of(' ', cut - 1);
        if (cut == std::string::npos) cut = 0;
        std::string head = whole.substr(0, cut);
        while (!head.empty() && (head.back() == ' ' || head.back() == ',' || head.back() == '(')) head.pop_back();
        fit.text = head + "...";
        if (width_in(fit.font, fit.text.c_str()) <= room) return fit;
    }
    fit.text = "...";
    return fit;
}

int32_t panel_title_room(int32_t text_x, int32_t right_icons_left) {
    return scale_from_320(right_icons_left - 2) - scale_from_320(text_x);
}

namespace {

int32_t battle_text_width(int32_t font, const char* text) {
    const borrowed_font f(*battle_screen, font);
    return vorlak::text_width(*battle_screen, text);
}

/// Draws the fitted title line with its top at pixel row `py` for the panel's own font, a
/// smaller font set on the same middle.
void draw_title(const panel_title_fit& fit, int32_t px, int32_t py, int32_t colour, bool centred) {
    const int32_t own_line = vorlak::line_height(*battle_screen);
    const borrowed_font f(*battle_screen, fit.font);
    const int32_t line = vorlak::line_height(*battle_screen);
    py += (own_line - line) / 2;
    if (py + line >= battle_screen->height()) py = battle_screen->height() - line - 1;
    vorlak::set_plain_style(*battle_screen, colour, 1, 0, 1);
    const int32_t n = static_cast<int32_t>(fit.text.size());
    if (centred) vorlak::draw_text_hcentered(*battle_screen, fit.text.c_str(), px, py, 0, n);
    else vorlak::draw_text(*battle_screen, fit.text.c_str(), px, py, n);
}

}  // namespace

void draw_unit_panel(int side, int slot, int x, int y) {
    (void)x;
    if (battle_screen == nullptr || side < 0 || side > 1) return;
    vorlak::set_blit_scale(1, 1);
    if (valid_unit_ref(side, slot) && unit_table[side][slot].kind == UNIT_COMMANDER && difficulty == 0 &&
        scenario_number == 0 && !(scenario_flags & 1) && !(battle_mode_flags & 8)) {
        const int32_t other = nearest_unit(side, unit_table[side][slot].x, unit_table[side][slot].y, 128);
        if (other >= 0) selected_unit = slot = other;
    }
    if (!valid_unit_ref(side, slot) || !unit_table[side][slot].is_used()) {
        if (!unit_table[side][0].is_used()) return;
        slot = 0;
        if (side == player_side) selected_unit = 0;
    }
    const unit_record& u = unit_table[side][slot];
    draw_sprite_px(&command_bar_art.strips[terrain_strip_for(terrain_type_at(u.x, u.y), terrain_feature_at(u.x, u.y))], 52, 563);
    const int ps = player_side == 1 ? 1 : 0;
    draw_sprite_px(unit_art.compass[ps][panel_compass_picture(u)], 0, scale_from_320(221));
    const int r = hourglass_minutes();
    const int rr = clamp(r, -2, 45);
    if (rr < 45 && (game_clock & (1 << (rr / 15 + 1))) != 0)
        draw_hourglass(ps, rr);
    else
        draw_clock(side);
    int text_x = 24, right_icons_left = 296;
    if (u.kind != UNIT_COMMANDER) text_x = draw_icons(side, u, right_icons_left);
    build_unit_title(side, slot, vorlak::language());
    const int colour = ps == 0 ? UNION_TITLE_INK : 7;
    const int32_t py = scale_from_320(y - 1);
    // The line takes only the room between the icons: a long one steps down in size, and
    // past the smallest size it is cut, instead of running over the icons or the clock.
    if (u.kind == UNIT_COMMANDER) {
        const panel_title_fit fit = fit_panel_title(text_buffer, 2 * (scale_from_320(160) - scale_from_320(24)), battle_text_width);
        draw_title(fit, scale_from_320(160), py, colour, true);
    } else {
        const panel_title_fit fit = fit_panel_title(text_buffer, panel_title_room(text_x, right_icons_left), battle_text_width);
        draw_title(fit, scale_from_320(text_x), py, colour, false);
    }
}
