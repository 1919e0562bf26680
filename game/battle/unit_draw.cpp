/** @file unit_draw.cpp One unit on the battlefield: its order line and footprint, its flag, its figures, guns, horses and general, and the flashes of its shots. */
#include <cstdlib>

#include "game/battle/battle_services.h"
#include "game/model/sound_names.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/unit_pictures.h"
#include "vorlak/core/labels.h"
#include "game/battle/view_art.h"
#include "vorlak/graphics/sprite.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace {

// Draws one unit according to the zoom: close up its flag and separate figures, farther off a
// footprint, a label and small bursts, and from the overview on plain dots. draw_unit makes that
// choice, and handles order lines and footprints before it tests whether the unit's own point is
// on the view. Map points go through project_point, and sprites are handed to a queue with a
// depth. The phases and flashes in unit_animation move on as figures are drawn, so a second call
// for the same unit in one frame would run them too fast.
bool visible(int32_t x, int32_t y, int32_t& sx, int32_t& sy) { return project_point(x, y, sx, sy) == PROJECTED_ON; }

// Bit 0x400 moves the change from figures to labels from zoom 9 down to zoom 7, so it makes a
// difference at zoom 7 and 8.
int threshold_zoom() { return (interface_prefs & 0x400) ? 7 : 9; }

bool hidden_commanders() {
    return difficulty == 0 && scenario_number == 0 && !(scenario_flags & 1) && !(battle_mode_flags & 8);
}

bool selected_is(int side, int slot) { return side == player_side && slot == selected_unit; }

bool unit_shown(int side, const unit_record& u) {
    return side == player_side || (u.flags & 0x80) || u.ready_figures > 0 || show_posture_line || show_all_mode;
}

// Rounds the facing byte to the nearest eighth of a circle and turns it against the view. With
// view facing 0, bytes 16 to 47 give 1, and byte 240 gives 8, which the mask brings back to 0. The
// mask also wraps a negative difference: octant 4 under view facing 5 gives 7.
int screen_octant(uint32_t facing_byte) {
    return static_cast<int>((((facing_byte >> 4) + 1) >> 1) - static_cast<uint32_t>(view_facing())) & 7;
}

void queue(int32_t sx, int32_t sy, int32_t depth, int32_t ax, int32_t ay, vorlak::sprite* s, int32_t size) {
    if (s != nullptr && s->has_pixels()) queue_sprite(sx, sy, depth, ax, ay, s, size);
}

vorlak::sprite* burst(int e) { return view_art.bursts != nullptr ? &view_art.bursts[e & 15] : nullptr; }

// ---- Order lines and footprints --------------------------------------------------------

int colour_from_flags(uint32_t flags, int colour) {
    // Later tests win: a unit with both 0x1 and 0x8000 gets 251, not 7. With none of these bits
    // set the caller's colour stands.
    if (flags & 0x200000) colour = 253;
    if (flags & 1) colour = 7;
    if (flags & 2) colour = 254;
    if (flags & 0x4000000) colour = 250;
    if (flags & 0x8000) colour = 251;
    return colour;
}

void draw_perspective_order(int side, int slot, unit_record& u) {
    const bool selected = selected_is(side, slot);
    const bool has_dest = u.dest_x != -1;
    if (selected && !has_dest) {
        draw_unit_footprint(side, slot, u.x, u.y, u.heading);
        return;
    }
    int32_t dx = u.x, dy = u.y;
    // With flag 1 set the destination is not used: the footprint lies at the unit's own point and
    // no line is drawn.
    if (has_dest && !(u.flags & 1)) dx = u.dest_x, dy = u.dest_y;
    const bool facing_known = true;
    // A bearing of 255 means none is given and the heading serves. Otherwise the byte becomes the
    // top byte of a full-circle angle, so 64 is a quarter turn.
    const uint32_t facing = u.face_bearing != 255 ? static_cast<uint32_t>(u.face_bearing) << 24 : u.heading;
    int colour = colour_from_flags(u.flags, 255);
    if (!has_dest && u.kind != UNIT_COMMANDER && u.target >= 0 && u.target < UNITS_PER_SIDE) {
        const unit_record& t = unit_table[1 - side][u.target];
        dx = t.x, dy = t.y;
        colour = 0;
        if (u.kind == UNIT_ARTILLERY) {
            // A target at distance 1000 is beyond 960 and turns the colour to 7; with flag
            // 0x20000000 it is within 1280 and the colour stays 0.
            const int32_t range = (u.flags & 0x20000000) ? 1280 : 960;
            if (approx_distance(t.x - u.x, t.y - u.y) > range) colour = 7;
        }
    }
    int32_t sx, sy;
    if (facing_known && has_dest && visible(dx, dy, sx, sy)) draw_unit_footprint(side, slot, dx, dy, facing);
    if (!visible(u.x, u.y, sx, sy)) return;
    // An unselected unit gets a line only to a destination in force or to a target still at colour
    // 0, so a gun whose target is out of range gets none.
    if (!selected && colour != 0 && !(has_dest && !(u.flags & 1))) return;
    if (!selected && colour == 255) colour = 2;
    if (dx != u.x || dy != u.y) draw_order_line(battle_screen, u.x, u.y, dx, dy, colour, -1, -1);
}

// ---- The flag ----------------------------------------------------------------------------

vorlak::sprite* flag_sprite(const flag_piece& p) {
    const int frame = p.frame & 63;
    if (p.sheet == FLAG_SHEET_GLOW) return unit_art.flag_glow[frame];
    if (p.sheet == FLAG_SHEET_MARKERS) return unit_art.markers[frame & 7];
    return unit_art.flags[frame];
}

void draw_flag(int side, int slot, unit_record& u, int32_t sx, int32_t sy) {
    const int32_t scale = view_scale();
    flag_piece pieces[MAX_FLAG_PIECES];
    const int count = unit_flag_pieces(side, slot, view_zoom(), pieces);
    if (count == 0) return;  // blinking off: no flag and no earthworks this frame
    const int32_t fy = sy - 333 / scale;
    for (int k = 0; k < count; ++k) {
        const flag_piece& p = pieces[k];
        queue(sx, fy + p.dy, sy + p.depth, p.ax, p.ay, flag_sprite(p), p.size);
    }
    // Earthworks: one marker per level class.
    const int levels = level_class(u.entrenchment);
    const int o = screen_octant(static_cast<uint8_t>(u.heading >> 24));
    int v = 0;
    // Each further marker lies 48 / scale higher but keeps the same depth. Opposite facings share
    // a picture through o & 3, as 1 and 5 do.
    for (int i = 0; i < levels; ++i, v -= 48) {
        const int32_t mx = sx + compass_dx[o] * 1500 / 5 / scale;
        const int32_t my = sy + compass_dy[o] * 750 / 5 / scale;
        queue(mx, my + v / scale, my, 40, 26, unit_art.level_markers[o & 3], 0);
    }
}

// ---- Figures -----------------------------------------------------------------------------

/// The flash counter's countdown, one a drawn frame after the step's first.
void count_down_flash(unit_animation_record& a, int i) {
    if (a.flash[i] > 0 && !overlay_input.early_frame && !paused) --a.flash[i];
}

/// The shot of a figure as heard from the view (once per flash).
void shot_sound(unit_animation_record& a, const unit_record& u, int i, int32_t fx, int32_t fy) {
    // The counter stays at 7 through the early frame and the one after it, so without this mark a
    // shot would be played twice. take_unit_animation clears the mark when a new shot comes.
    if (a.sounded[i]) return;
    a.sounded[i] = 1;
    const int id = u.kind == UNIT_ARTILLERY ? SOUND_CANNON : (view_random.range(0, 2) == 0 ? SOUND_PISTOL1 : SOUND_PISTOL2);
    play_sound_at_view(fx, fy, id, -view_random.range(0, 2000), 1);
}

void draw_flash(unit_record& u, int side, int i, int32_t fx, int32_t fy, int32_t sx, int32_t sy, int f) {
    // The slot is found from the record's address, so u must be the record inside unit_table and
    // not a copy.
    unit_animation_record& a = unit_animation[side][&u - unit_table[side]];
    const int c = a.flash[i];
    if (c == 0) return;
    const bool gun = u.kind == UNIT_ARTILLERY;
    const uint32_t angle = static_cast<uint32_t>(f) << 29;
    const int32_t s = view_scale();
    int32_t bx = sx + scaled_sin(angle, (gun ? 480 : 320) / s);
    int32_t by = sy - scaled_cos(angle, (gun ? 320 : 160) / s);
    const int32_t mul = gun ? 3 : 1;
    const int32_t stx = mul * scaled_sin(angle, 72 / s), sty = -mul * scaled_cos(angle, 36 / s);
    // The counter runs down while the burst's frame runs up: 7 gives frame 0, and 5 gives frame 2,
    // which has by then drifted 2 / 2 = one whole step from its starting point.
    const int e = 7 - c;
    bx += e * stx / 2;
    by += e * sty / 2;
    const int size = gun ? 7 + view_random.range(0, 3) : 2;
    queue(bx, by, by, 24, gun ? 40 : 80, burst(e), size);
    if (e == 0) shot_sound(a, u, i, fx, fy);
    count_down_flash(a, i);
}

// The infantry row is checked and gives no picture outside 0 to 19; where another set uses the
// row, it is wrapped to the table's size.
vorlak::sprite* figure_sprite(int sd, const figure_piece& p) {
    const int f = p.facing & 7;
    switch (p.set) {
    case SET_INFANTRY: return p.row >= 0 && p.row < 20 ? unit_art.infantry[sd][p.row][f] : nullptr;
    case SET_RIDER: return unit_art.riders[sd][f];
    case SET_HORSE: return unit_art.horses[sd][p.row % 7][f];
    case SET_GENERAL: return unit_art.generals[sd][f][p.row & 3];
    case SET_GENERAL_GALLOP: return unit_art.general_gallop[p.row % 6][f];
    case SET_GENERAL_STAND: return unit_art.general_stand[f];
    case SET_GUN: return unit_art.guns[sd][p.row & 7][f];
    case SET_CREW: return unit_art.crews[sd][p.row & 7][f];
    case SET_LIMBER: return unit_art.limber[f];
    case SET_LOST_GUN: return unit_art.objects[4];
    default: return nullptr;
    }
}

void draw_figures(int side, int slot, unit_record& u, bool shown) {
    const int count = figure_count(u.men);
    // For a unit that is not shown, the loop begins past the figures its men still fill, so only
    // the slots beyond them can be drawn.
    const int first = shown ? 0 : count;
    unit_animation_record& a = unit_animation[side][slot];
    for (int i = first; i < FIGURE_SLOTS && i < figure_limit(u.kind); ++i) {
        if (!(u.figure_state[i] & FIGURE_PRESENT)) continue;
        if (side != player_side && i >= u.ready_figures && !show_posture_line && !show_all_mode && i < count) continue;
        // On the first frame after a step the odd figures are still drawn at their previous place,
        // which spreads the movement over two frames. Guns are drawn from the previous place on
        // every frame.
        const bool prev = (u.kind == UNIT_ARTILLERY || (overlay_input.early_frame && (i & 1)));
        const int32_t fx = prev ? u.prev_figure_x[i] : u.figure_x[i];
        const int32_t fy = prev ? u.prev_figure_y[i] : u.figure_y[i];
        const uint8_t facing = prev ? u.prev_figure_facing[i] : u.figure_facing[i];
        int32_t sx, sy;
        if (!visible(fx, fy, sx, sy)) continue;
        // This stands after the visibility test, so drawing does not move a figure's phase on
        // while it is off the view.
        if (!paused) a.phase[i] = static_cast<uint8_t>(next_figure_phase(a.phase[i]));
        const figure_pose pose = pose_of_figure(side, slot, i, a.phase[i], screen_octant(facing));
        if (pose.fallen) a.flash[i] = 0;
        figure_piece pieces[MAX_FIGURE_PIECES];
        const int n = figure_pieces(side, slot, i, pose, pieces);
        int32_t lsx = 0, lsy = 0;
        bool limber_seen = false;
        for (int k = 0; k < n; ++k) {
            const figure_piece& p = pieces[k];
            int32_t px = sx, py = sy;
            if (p.at_limber) {
                // The limber's point is worked out once, at the first piece that needs it. If it
                // is off the view, the remaining pieces are dropped as well.
                if (!limber_seen) {
                    int32_t lx, ly;
                    limber_point(u, fx, fy, facing, lx, ly);
                    if (!visible(lx, ly, lsx, lsy)) break;
                    limber_seen = true;
                }
                px = lsx, py = lsy;
            }
            queue(px, py, py + p.depth, p.ax, p.ay, figure_sprite(side & 1, p), p.size);
        }
        // Since draw_flash also plays the shot and counts down, a gun in phase 16 keeps its
        // counter unchanged here.
        if (!pose.fallen && !(u.kind == UNIT_ARTILLERY && pose.phase == 16)) draw_flash(u, side, i, fx, fy, sx, sy, pose.facing);
    }
}

/// Far off, a volley shows as one small burst per firing figure and is still heard.
void draw_far_flashes(int side, int slot, unit_record& u) {
    unit_animation_record& a = unit_animation[side][slot];
    for (int i = 0; i < FIGURE_SLOTS && i < figure_limit(u.kind); ++i) {
        if (!(u.figure_state[i] & FIGURE_PRESENT) || a.flash[i] == 0) continue;
        // A counter set to 7 shows nothing until it has run down to 5. The shot is heard even if
        // the figure is off the view, because the sound stands outside that test.
        if (a.flash[i] == 5) {
            int32_t sx, sy;
            if (visible(u.figure_x[i], u.figure_y[i], sx, sy)) queue(sx, sy, sy, 20, 30, burst(0), 0);
            shot_sound(a, u, i, u.figure_x[i], u.figure_y[i]);
        }
        count_down_flash(a, i);
    }
}

/// The unit's figures as dots on the minimap: white while firing, dark when broken.
void draw_minimap_dots(int side, int slot, const unit_record& u) {
    if (!(battle_mode_flags & 1) || (side != player_side && !(u.flags & 0x80))) return;
    // The record is only read here: the unit's main drawing in the same frame counts the flash
    // down, and doing it here too would run it out too fast.
    const unit_animation_record& a = unit_animation[side][slot];
    const int count = figure_count(u.men);
    for (int i = 0; i < count && i < FIGURE_SLOTS; ++i) {
        int32_t px, py;
        if (!minimap_point_640(u.figure_x[i], u.figure_y[i], px, py)) continue;
        const int colour = a.flash[i] ? 255 : u.formation == 3 ? (side ? 1 : 6) : (side ? 249 : 254);
        fill_rect_640(battle_screen, px, py, 2, 2, colour);
    }
}

void draw_overview_dots(int side, int slot, unit_record& u) {
    const int count = figure_count(u.men);
    for (int i = 0; i < count && i < FIGURE_SLOTS; ++i) {
        if (!(u.figure_state[i] & FIGURE_PRESENT)) continue;
        int32_t sx, sy;
        if (!visible(u.figure_x[i], u.figure_y[i], sx, sy)) continue;
        int colour;
        int size = 2;
        if (u.kind == UNIT_COMMANDER) colour = side ? 1 : 252;
        else colour = unit_animation[side][slot].flash[i] ? 255 : (side ? 249 : 148);
        if (u.kind == UNIT_ARTILLERY) size = 3;
        fill_rect_640(battle_screen, sx, sy, size, size, colour);
        count_down_flash(unit_animation[side][slot], i);
    }
}

/// With the posture line on, an enemy commander tells its command's posture and order.
void draw_posture_labels(int side, const unit_record& u) {
    if (!show_posture_line || side == player_side || u.kind != UNIT_COMMANDER) return;
    if (!(u.figure_state[0] & FIGURE_PRESENT)) return;
    int32_t sx, sy;
    if (project_point(u.figure_x[0], u.figure_y[0], sx, sy) != PROJECTED_ON) return;
    int32_t posture = -1;
    // A commander without a valid command index leaves the posture at -1, which has no label, so
    // only its order may be written.
    if (u.command_index >= 0 && u.command_index < COMMANDS_PER_SIDE) posture = command_table[side][u.command_index].posture;
    const int px = scale_from_640(sx), py = scale_from_640(sy);
    int line = 0;
    // The line number grows only when a text is written, so an order without a posture above it
    // moves up into the first row.
    for (const int32_t label : {posture_label_number(posture), order_label_number(u.formation)}) {
        const char* text = label >= 0 ? vorlak::label_text(label) : nullptr;
        if (!text || !*text) continue;
        draw_text_centred_shadowed(text, px, py + 16 + 12 * line++, 251);
    }
}
}  // namespace

label_font_set label_fonts;

int32_t posture_label_number(int32_t posture) {
    static const int32_t table[][2] = {{16, 68}, {17, 67}, {18, 32}, {19, 66}, {32, 70}, {34, 71}, {112, 69}};
    // A code missing from the table gives -1, and draw_posture_labels then writes nothing for it.
    for (const auto& row : table)
        if (row[0] == posture) return row[1];
    return -1;
}

int32_t order_label_number(int32_t order) {
    // Withdrawing for a broken brigade's rally order, holding for a halt; other orders move
    // the brigade and say nothing more than its posture.
    if (order == 3) return 148;
    if (order == 255) return 145;
    return -1;
}

void draw_unit(int side, int slot) {
    if (!valid_unit_ref(side, slot) || battle_screen == nullptr) return;
    unit_record& u = unit_table[side][slot];
    if (!u.is_used()) return;
    if (u.kind == UNIT_COMMANDER && side == player_side && hidden_commanders()) {
        // The selection moves off a commander that is not drawn; if no other unit is found it
        // stays where it is.
        if (slot == selected_unit) {
            const int32_t next = nearest_unit(player_side, u.x, u.y, 0x80);
            if (next >= 0) selected_unit = next;
        }
        return;
    }
    const int zoom = view_zoom();
    const int threshold = threshold_zoom();
    const bool selected = selected_is(side, slot);
    bool under_selected = false;
    if (side == player_side && valid_unit_ref(side, selected_unit)) {
        const unit_record& sel = unit_table[side][selected_unit];
        under_selected = sel.kind == UNIT_COMMANDER && is_subordinate(sel.id, u.id);
    }
    if (zoom >= ZOOM_OVERVIEW) {
        if (side == player_side && (selected || under_selected) && u.dest_x != -1 && !(u.flags & 1))
            draw_order_line(battle_screen, u.x, u.y, u.dest_x, u.dest_y, selected ? 255 : 6, -1, 1);
    } else if (side == player_side && (selected || under_selected || show_posture_line)) {
        draw_perspective_order(side, slot, u);
    } else if (show_posture_line) {
        draw_perspective_order(side, slot, u);
    }
    if (zoom >= threshold && zoom < ZOOM_OVERVIEW && (side == player_side || (u.flags & 0x80)))
        draw_unit_footprint(side, slot, u.x, u.y, u.heading);
    if (side != player_side && u.kind != UNIT_COMMANDER && u.target == selected_unit && selected_unit >= 0 &&
        u.dest_x == -1 && valid_unit_ref(player_side, selected_unit)) {
        const unit_record& sel = unit_table[player_side][selected_unit];
        draw_order_line(battle_screen, u.x, u.y, sel.x, sel.y, 249, -1, -1);
    }
    if (zoom < threshold || zoom >= ZOOM_OVERVIEW) draw_minimap_dots(side, slot, u);
    int32_t sx, sy;
    // Figures have their own map points, so some may be on the view when the unit's point is not.
    // They are drawn here as for a unit not shown, which leaves just the slots past its present
    // figures.
    if (!visible(u.x, u.y, sx, sy)) {
        if (zoom < threshold) draw_figures(side, slot, u, false);
        return;
    }
    const bool shown = unit_shown(side, u);
    if (zoom >= threshold && zoom < ZOOM_OVERVIEW) {
        if (!shown) return;
        if (side == player_side || show_posture_line || (u.flags & 0x8000000)) draw_unit_label(side, slot);
        draw_far_flashes(side, slot, u);
        return;
    }
    if (zoom >= ZOOM_OVERVIEW) {
        if (shown) draw_overview_dots(side, slot, u);
        return;
    }
    if (shown) draw_flag(side, slot, u, sx, sy);
    draw_figures(side, slot, u, shown);
    draw_posture_labels(side, u);
}
