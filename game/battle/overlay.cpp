/** @file overlay.cpp The overlay pass over the terrain image, the drag that turns into an order, unit labels and place names. */
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/command_bar.h"
#include "game/model/sound_names.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_animation.h"
#include "game/battle/command_bar_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/unit_panel.h"
#include "game/battle/view_message_log.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/fire.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

// Draws all that lies over the terrain image each frame and turns a mouse drag into an order.
// draw_battle_overlay runs the pass in a fixed order: unit figures, drag line, queued sprites,
// labels, then the bar and messages, so later parts cover earlier ones. The drag lives in
// order_drag_frames: 0 is idle, -1 a drag cancelled until the button is let go, and a positive
// value counts the frames held. Each held frame stores drag_target_x and drag_target_y, and
// finish_drag works from that stored point. Labels drawn on the way are collected in g_view_labels
// for later readers.
int32_t order_drag_frames = 0;
uint32_t drag_order_flags = 0;
int32_t drag_target_x = 0, drag_target_y = 0;
overlay_input_state overlay_input;

namespace {

int32_t drag_previous_selection = -1;

// The validity test comes first because the lines after it index unit_table with the slot. In a
// network game a unit of the same side is refused too when it belongs to another player.
bool refused_selection(int32_t slot) {
    if (!valid_unit_ref(player_side, slot)) return true;
    const unit_record& u = unit_table[player_side][slot];
    if (u.flags & 0x40020000u) return true;
    if ((u.flags & 0x8000) && u.kind != UNIT_COMMANDER) return true;
    if ((network_mode & 1) && u.owner_player != local_player_index) return true;
    return false;
}

void start_drag() {
    const int32_t scale = view_scale();
    int32_t mx, my;
    // Pointer positions become 320-wide view units by 4/10, so a press at x 400 gives 160, before
    // the projection to the map.
    screen_to_map(overlay_input.press_x * 4 / 10 + (-32 / scale), overlay_input.press_y * 4 / 10 + 256 / scale, mx, my);
    drag_previous_selection = selected_unit;
    // With preference bit 1 set nothing is picked: the drag applies to the unit already selected,
    // and refused_selection is not asked.
    if (!(interface_prefs & 1)) {
        // Double click or Ctrl wins over Shift: both held together give filter 0.
        const int filter = (overlay_input.double_click || overlay_input.ctrl) ? 0 : overlay_input.shift ? 0x80 : -1;
        const int32_t found = nearest_unit(player_side, mx, my, filter);
        if (found < 0 || refused_selection(found)) {
            // A refused or missing unit keeps the old selection and cancels the drag.
            selected_unit = drag_previous_selection;
            // With -1, update_order_drag ignores the rest of this press; letting the button go
            // brings the count back to 0.
            order_drag_frames = -1;
            return;
        }
        selected_unit = found;
        if (line_of_sight_mode) {
            line_of_sight_mode = 0;
            // An x of -1 invalidates the cached terrain image, so the line-of-sight view does not
            // stay on screen after the mode ends.
            terrain_cache_key.x = -1;
        }
    }
    drag_order_flags = 0;
}

// Counts the held frame, then works out target and colour afresh and draws the line. Nothing is
// drawn in the first two frames, so a plain click shows no line.
void drag_frame() {
    ++order_drag_frames;
    if (order_drag_frames < 3 || !valid_unit_ref(player_side, selected_unit)) return;
    unit_record& u = unit_table[player_side][selected_unit];
    int32_t tx, ty;
    screen_to_map(overlay_input.pointer_x * 4 / 10, overlay_input.pointer_y * 4 / 10, tx, ty);
    // The target stays on the map even when the pointer projects beyond its edge, and finish_drag
    // stores this clamped point as the destination.
    tx = clamp(tx, 0, 34304);
    ty = clamp(ty, 0, 50176);
    int colour = 255;
    bool attack = false;
    if (u.kind == UNIT_ARTILLERY && !overlay_input.shift) {
        const int32_t e = nearest_unit(1 - player_side, tx, ty, 0x80);
        if (e >= 0) {
            const unit_record& en = unit_table[1 - player_side][e];
            if (drag_order_flags & 0x4000) colour = line_of_fire_clear(player_side, selected_unit, en.x, en.y) ? 250 : 3;
            // The target snaps to the enemy only when one of the 0x180 bits is set; otherwise the
            // pointer's own point stays and the line takes colour 3.
            if (en.flags & 0x180) {
                tx = en.x;
                ty = en.y;
            } else {
                colour = 3;
            }
            attack = true;
        }
    }
    // These tests run from weakest to strongest, as each overwrites the colour before it: with
    // 0x200000 and 0x8000 both set the line ends up 251, not 253.
    if (drag_order_flags & 0x200000) colour = 253;
    if (drag_order_flags & 1) colour = 7;
    if (drag_order_flags & 2) colour = 254;
    if (drag_order_flags & 0x4000000) colour = 250;
    if (drag_order_flags & 0x8000) colour = 251;
    drag_target_x = tx;
    drag_target_y = ty;
    // A facing drag starts its line at the destination already ordered, the same point from which
    // finish_drag measures the bearing.
    if ((drag_order_flags & 1) && u.dest_x != -1)
        draw_order_line(battle_screen, u.dest_x, u.dest_y, tx, ty, colour, attack ? -1 : 0, -1);
    else
        draw_order_line(battle_screen, u.x, u.y, tx, ty, colour, 0, attack ? 1 : -1);
}

// Applies the drag in one of three ways: a new facing at the existing destination, a fire target,
// or a move. The branches exclude each other, so a facing order leaves the destination alone and a
// fire order does not move the unit.
void finish_drag() {
    if (!valid_unit_ref(player_side, selected_unit)) {
        order_drag_frames = 0;
        return;
    }
    unit_record& u = unit_table[player_side][selected_unit];
    const int32_t tx = drag_target_x, ty = drag_target_y;
    u.flags |= 0x80000000u;
    if (u.kind == UNIT_COMMANDER) u.flags &= ~4u;
    else u.flags |= 4u;
    if ((drag_order_flags & 1) && u.dest_x != -1) {
        // The top byte of the 32-bit angle divides the circle into 256 steps: an angle of
        // 0x40000000 is stored as 64.
        u.face_bearing = static_cast<uint8_t>(direction_angle(tx - u.dest_x, ty - u.dest_y) >> 24);
    } else {
        if (u.kind == UNIT_ARTILLERY && !(drag_order_flags & 0x4000) && !overlay_input.shift) {
            const int32_t e = nearest_unit(1 - player_side, tx, ty, 0x80);
            // The sound only protests: the move below is still ordered. nearest_unit_distance is
            // read after the search on the line before, so no other search may come between them.
            if (e >= 0 && (unit_table[1 - player_side][e].flags & 0x180) && nearest_unit_distance < 320)
                play_sound(SOUND_NOSIR, 100, 0, 0, 0);
        }
        if (drag_order_flags & 0x4000) {
            const int32_t e = nearest_unit(1 - player_side, tx, ty, 0x80);
            u.target = static_cast<int16_t>(e);
            u.flags |= 0x4000;
            // The test for e < 0 must stay first, since it keeps -1 from being used as an index. A
            // blocked line of sight drops the target to -1, while flag 0x4000 stays set.
            if (e < 0 || !line_of_sight(u.x, u.y, unit_table[1 - player_side][e].x, unit_table[1 - player_side][e].y))
                u.target = -1;
        } else {
            u.dest_x = tx;
            u.dest_y = ty;
            // Only these four bits of an earlier order are cleared before the drag's own bits are
            // merged in; the other bits of u.flags survive.
            u.flags &= ~(0x800000u | 0x8000u | 0x40u | 1u);
            u.flags |= drag_order_flags;
            if ((u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) && u.target != -1) u.flags |= 0x4000000;
            // A facing chosen for an earlier destination does not carry over to the new one.
            u.face_bearing = 255;
            if (u.kind == UNIT_ARTILLERY && u.formation == 1) u.flags |= 0x10;
            // A halted brigade (formation 255) is halted again, not handed an order 255.
            if (u.kind == UNIT_COMMANDER && overlay_input.shift)
                issue_order(player_side, selected_unit, order_of_formation(u.formation), 1);
        }
    }
    select_ambient_loop();
    order_drag_frames = 0;
}

std::vector<view_label> g_view_labels;

/// A label centred at (px, py) in font `f` (the screen's own font while it is absent); its
/// box, the shadow's row included, is kept for what is written over the view afterwards.
void draw_label(const char* text, int px, int py, int colour, vorlak::font* f, int side = -1, int slot = -1) {
    int32_t right = 0, width = 0, height = 0;
    if (f == nullptr) {
        right = draw_text_centred_shadowed(text, px, py, colour);
        width = vorlak::text_width(*battle_screen, text);
        height = vorlak::line_height(*battle_screen);
    } else {
        vorlak::set_plain_style(*battle_screen, colour & 0xFF, 1, 0, 1);
        right = vorlak::draw_text_hcentered_with_font(*battle_screen, f, text, px, py, 0, static_cast<int32_t>(std::strlen(text)));
        width = f->text_width(text);
        height = f->line_step();
    }
    // Place names leave side and slot at -1, which tells their boxes from those of units.
    g_view_labels.push_back({{right - width, py, right, py + height + 1}, side, slot});
}

void draw_place_names() {
    const int zoom = view_zoom();
    if (place_label_mode <= 0 || zoom >= ZOOM_OVERVIEW) return;
    char text[64];
    for (int p = 0; p < PLACE_COUNT; ++p) {
        const place_record& pl = place_table[p];
        if (pl.x == -1 || pl.name[0] == '\0') continue;
        // Zoom values up to 5 show places from 26 on. Above 5 the first 26 join in, and from 52 on
        // only places with a value remain: at zoom 6 place 10 is named, and place 60 only if it is
        // worth points.
        if (!(p >= 26 || zoom > 5)) continue;
        if (zoom > 5 && p >= 52 && pl.value == 0) continue;
        int32_t sx, sy;
        if (project_point(pl.x, pl.y, sx, sy) != PROJECTED_ON) continue;
        const int px = scale_from_640(sx), py = scale_from_640(sy);
        // The limit depends on the value: at zoom 6 a place without one is written small and a
        // valued one large.
        vorlak::font* f = zoom > (pl.value == 0 ? 4 : 7) ? label_fonts.small : label_fonts.large;
        if (pl.value == 0) {
            draw_label(pl.name, px, py + 12, 251, f);
            continue;
        }
        int colour = pl.owner == 0 ? 254 : pl.owner == 1 ? 249 : 255;
        // During the opening of such a battle the colour does not give away who holds the place,
        // in step with update_place_control, which makes no announcements then.
        if ((battle_mode_flags & 8) && elapsed_minutes < 15) colour = 255;
        // Up to zoom 7 name and points are separate labels below and above the spot; beyond it
        // they share one line.
        if (zoom <= 7) {
            draw_label(pl.name, px, py + 12, 251, f);
            std::snprintf(text, sizeof text, "(%d %s)", pl.value, vorlak::label_text(LABEL_VICTORY_POINTS));
        } else {
            std::snprintf(text, sizeof text, "%s (%d %s)", pl.name, pl.value, vorlak::label_text(LABEL_VICTORY_POINTS));
        }
        draw_label(text, px, py - 4, colour, f);
    }
}

}  // namespace

// Runs once per overlay pass and moves the drag on by one frame. The order is given on release,
// and only after at least four counted frames; a shorter press just resets the count.
void update_order_drag() {
    if (player_side != 0 && player_side != 1) return;
    if (overlay_input.mouse_held & 1) {
        const int lx = overlay_input.pointer_x * 4 / 10, ly = overlay_input.pointer_y * 4 / 10;
        // Outside rows 8 to 199 the drag pauses: no frame is counted and the last target stays. In
        // pointer units that band is 20 to 499, as 19 * 4 / 10 is 7 and 500 * 4 / 10 is 200.
        if (ly < 8 || ly >= 200 || order_drag_frames < 0) return;
        if (order_drag_frames == 0) {
            start_drag();
            if (order_drag_frames < 0) return;
        }
        (void)lx;
        drag_frame();
    } else {
        if (order_drag_frames > 3) finish_drag();
        else order_drag_frames = 0;
    }
}

void draw_unit_label(int side, int slot) {
    if (!valid_unit_ref(side, slot) || view_zoom() >= ZOOM_OVERVIEW) return;
    const unit_record& u = unit_table[side][slot];
    if (!u.is_used() || !(u.figure_state[0] & FIGURE_PRESENT)) return;
    const bool shown = side == player_side || (u.flags & 0x80) || u.ready_figures > 0 || show_posture_line || show_all_mode;
    if (!shown) return;
    int32_t sx, sy;
    if (project_point(u.figure_x[0], u.figure_y[0], sx, sy) != PROJECTED_ON) return;
    const int px = scale_from_640(sx), py = scale_from_640(sy);
    // Being shown is not enough for a name: an enemy that passes only through bit 0x80 or its
    // ready figures gets no label here.
    const bool named = side == player_side || show_posture_line || show_all_mode || (u.flags & 0x8000000);
    char text[40];
    const bool reserve = (u.flags & 0x40000) != 0;
    std::snprintf(text, sizeof text, "%s%s%s", reserve ? "(" : "", u.name, reserve ? ")" : "");
    const int zoom = view_zoom();
    vorlak::font* f = zoom > (u.kind == UNIT_COMMANDER ? 3 : 4) ? label_fonts.small : label_fonts.large;
    // Mode 1 names commanders only, mode 2 and above names the other units as well, since they
    // need 1 < place_label_mode.
    if (named && (u.kind != UNIT_COMMANDER ? 1 : 0) < place_label_mode) draw_label(text, px, py + 4, side ? 249 : 254, f, side, slot);
    // The selected unit is labelled in colour 255 whatever the label mode. When the line above has
    // drawn it too, its box enters the list twice.
    if (side == player_side && slot == selected_unit)
        draw_label(text, px, py + 4, 255, zoom > 4 ? label_fonts.small : label_fonts.large, side, slot);
}

const std::vector<view_label>& view_labels_drawn() { return g_view_labels; }

void draw_battle_overlay() {
    // Cleared before the screen test, so without a screen the list is empty rather than left from
    // an earlier frame. References from view_labels_drawn see this change as well.
    g_view_labels.clear();
    if (battle_screen == nullptr) return;
    restore_sprite_queue();
    if (selected_unit != line_of_sight_unit) line_of_sight_unit = -1;
    // The first frame after a simulation step: fresh animation state, and half the figures
    // still at their previous places so that movement looks smooth.
    if (unit_animation_clock != game_clock) {
        take_unit_animation();
        // Reduced detail draws every figure where it stands now.
        overlay_input.early_frame = (interface_prefs & 0x400) ? 0 : 1;
    }
    // When the view was not redrawn, the clean terrain is copied back over the 64 by 64 square at
    // the right edge, wiping what the last frame drew there.
    if ((battle_mode_flags & 1) && view_redrawn == 0)
        view_surface.copy_area_to(battle_screen, scale_from_320(256), scale_from_320(8), scale_from_320(64), scale_from_320(64));
    // The other side goes first in both loops, so the player's own labels lie on top where they
    // overlap.
    const int side_first = player_side == 1 ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        const int side = k == 0 ? side_first : 1 - side_first;
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
            if (unit_table[side][slot].kind != UNIT_NONE) draw_unit(side, slot);
    }
    update_shell_effects(-1);
    // The order line is drawn straight to the screen, so it must come before the sprite queue for
    // the figures to lie over it.
    update_order_drag();
    draw_sprite_queue();
    for (int k = 0; k < 2; ++k) {
        const int side = k == 0 ? side_first : 1 - side_first;
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            if (unit_table[side][slot].kind == UNIT_NONE) continue;
            if (overlay_input.text_on_top || (side == player_side && slot == selected_unit)) draw_unit_label(side, slot);
        }
    }
    draw_place_names();
    if (selection_flash > 0) {
        --selection_flash;
        // The flash box is 80 by 60 around the middle (160, 120) of the 320 by 240 view, and lasts
        // as many frames as selection_flash was set to.
        const int l = scale_from_320(120), t = scale_from_320(90), r = scale_from_320(200), b = scale_from_320(150);
        battle_screen->draw_hline(l, r, t, 255);
        battle_screen->draw_hline(l, r, b, 255);
        battle_screen->draw_vline(l, t, b, 255);
        battle_screen->draw_vline(r, t, b, 255);
    }
    fill_rect_320(battle_screen, 0, 232, 320, 8, 255);
    // The blit scale is shared state: the bar's background and unit panel need 1:1, the command
    // bar 5:4, and it must be back at 1:1 when the pass ends.
    vorlak::set_blit_scale(1, 1);
    const int side = player_side == 1 ? 1 : 0;
    if (command_bar_art.bar_background[side].has_pixels()) command_bar_art.bar_background[side].draw(battle_screen, 0, scale_from_320(221));
    draw_unit_panel(side, selected_unit, 56, 228);
    vorlak::set_blit_scale(5, 4);
    update_command_bar();
    int32_t top = overlay_input.menu_titles_shown ? 18 : 0;
    // The chat line takes the first free row and returns the next one, so the message log starts
    // below it.
    if (battle_loop_calls.draw_chat_line) top = battle_loop_calls.draw_chat_line(top);
    draw_message_log(top);
    vorlak::set_blit_scale(1, 1);
    // Only the first pass after a simulation step is an early frame; later passes at the same
    // clock find 0.
    overlay_input.early_frame = 0;
}
