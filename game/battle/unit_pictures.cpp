/** @file unit_pictures.cpp The flag's pieces and the figures' pictures of a unit this frame: blink, glow, headquarters and marks; firing, melee and fallen poses; guns, crews, limbers, horses and generals. */
#include "game/battle/unit_pictures.h"

#include "game/battle/unit_animation.h"
#include "game/battle/unit_overlay.h"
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

// Turns a unit's current state into short lists of pictures, one for its flag and one for each
// figure, written to the caller's array with the count returned. Flags start from the blink test,
// which can empty the whole list, and then stack marks under the flag itself. Figures take two
// steps: the pose settles phase, facing and whether the figure has fallen, and the piece list is
// then chosen from that pose. Both steps may draw from the view's random generator, so asking
// twice in one frame can give different pictures.
bool selected_is(int side, int slot) { return side == player_side && slot == selected_unit; }

/// 3 under a selected unbroken commander, 1 (zoom below 4) for the selection itself: the flag
/// shows only on clocks sharing a bit with it. 0 never blinks.
int blink_mask(int side, int slot, const unit_record& u, int zoom) {
    // This check also guards the table lookup of the selected unit below, since the selection may
    // name no unit.
    if (side != player_side || !valid_unit_ref(side, selected_unit)) return 0;
    if (slot == selected_unit) return zoom < 4 ? 1 : 0;
    const unit_record& sel = unit_table[side][selected_unit];
    // Mask 3 hides the flag on one clock in four: clock 4 gives 4 & 3 = 0, while 5, 6 and 7 show
    // it.
    return sel.kind == UNIT_COMMANDER && sel.formation != 3 && is_subordinate(sel.id, u.id) ? 3 : 0;
}

/// The reserve, detached or another player's mark of "flags2.pcx", -1 none.
int reserve_mark(int side, const unit_record& u) {
    if (scenario_flags & 1) return -1;  // lessons show no marks
    const bool other_owner = (network_mode & 1) && u.owner_player != local_player_index;
    // Against the computer at difficulty 2 or more, an opposing unit shows its mark only once its
    // stress is above or below zero.
    const bool marked =
        (side == player_side || difficulty < 2 || (network_mode & 1) || u.stress != 0) && (u.flags & 0x40020000);
    if (!marked && !(side == player_side && other_owner)) return -1;
    // The order sets precedence: 0x20000 wins over another owner's mark, which in turn wins over
    // 0x40000000.
    if (u.flags & 0x20000) return 50;
    if (other_owner) return 51 + side;
    if (u.flags & 0x40000000) return 48 + side;
    return -1;
}

}  // namespace

// The array must hold MAX_FLAG_PIECES entries, as nothing checks the bound while adding: frame 53,
// a commander's marker, the reserve mark and the flag can all appear together.
int unit_flag_pieces(int side, int slot, int zoom, flag_piece* out) {
    if (!valid_unit_ref(side, slot) || out == nullptr) return 0;
    const unit_record& u = unit_table[side][slot];
    const int h = blink_mask(side, slot, u, zoom);
    if (h != 0 && (h & game_clock) == 0) return 0;
    int n = 0;
    auto add = [&](int sheet, int frame, int32_t dy, int32_t depth, int32_t ax, int32_t ay, int32_t size) {
        out[n++] = flag_piece{sheet, frame, dy, depth, ax, ay, size};
    };
    // Adding the slot to the clock makes neighbouring slots flicker on opposite ticks; a pause
    // hides the flicker altogether.
    const bool falling_back = (u.flags & 0x8000) && ((slot + game_clock) % 2 == 0) && !paused;
    if (u.formation == 3 || falling_back) {
        if (u.flags & 0x2000000) add(FLAG_SHEET_FLAGS, 53, -1, -1, 18, 25, zoom);
        if (u.kind == UNIT_COMMANDER) add(FLAG_SHEET_MARKERS, side & 1, -1, -1, 18, 25, zoom);
    }
    const int mark = reserve_mark(side, u);
    if (mark >= 0) add(FLAG_SHEET_FLAGS, mark, u.kind == UNIT_ARTILLERY ? 1 : -1, -1, 18, 25, zoom);
    const bool selected = selected_is(side, slot);
    const bool hover = side == player_side && slot == hover_unit;
    if (u.kind == UNIT_COMMANDER) {
        // Headquarters (an id whose lowest digit is 0) carry their own flag.
        const int frame = 54 + (side & 1) + ((u.id & 0xF) == 0 ? 2 : 0);
        bool glow = hover;
        int size = zoom;
        if (selected) {
            // For a selected commander the pulse replaces the hover glow, two ticks on and two
            // off.
            glow = (game_clock & 2) != 0;
            size = zoom + zoom / 2 - 1;
        }
        add(glow ? FLAG_SHEET_GLOW : FLAG_SHEET_FLAGS, frame, 0, 0, 8, 37, size);
        return n;
    }
    const int lift = u.kind == UNIT_ARTILLERY ? -1 - 8 : 1;
    // The flag swings by a pixel over four ticks: clocks 0 to 3 give -1, 0, 1, 0.
    const int bob = (u.flags & 0x1000000) && (game_clock & 1) == 0 ? (game_clock & 2) - 1 : 0;
    bool glow = hover;
    int size = zoom;
    if (selected && zoom > 2) {
        glow = glow || (game_clock & 2) != 0;
        // Half the zoom is added, rounded up: zoom 3 gives 5 and zoom 4 gives 6.
        size = zoom + (zoom + 1) / 2;
    }
    if (side != player_side) glow = false;
    add(glow ? FLAG_SHEET_GLOW : FLAG_SHEET_FLAGS, unit_flag_frame(side, slot), bob - lift, 0, 18, 25, size);
    return n;
}

figure_pose pose_of_figure(int side, int slot, int i, int phase, int facing) {
    figure_pose p{phase, facing & 7, false};
    if (!valid_unit_ref(side, slot) || i < 0 || i >= FIGURE_SLOTS) return p;
    const unit_record& u = unit_table[side][slot];
    if ((u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) && u.target != -1) {
        // A firing figure turns toward its mark; in melee some figures stand in the fray.
        if (phase == 14) p.facing = (p.facing + ((u.figure_state[i] & 2) ? 2 : 1)) & 7;
        else if (phase == 13) p.facing = (p.facing + 1) & 7;
        // The generator is asked last, so only running, eligible figures use up a draw.
        if ((u.flags & 0x100000) && phase != 15 && !paused && view_random.range(0, 3) == 0) p.phase = 18;
    }
    // Tested last so that a loss overrides any firing or melee pose; with a count of 5, figures 5
    // and up have fallen.
    if (i >= figure_count(u.men)) {
        p.phase = 16;
        p.facing = i % 4;
        p.fallen = true;
    }
    return p;
}

int figure_pieces(int side, int slot, int i, const figure_pose& p, figure_piece* out) {
    if (!valid_unit_ref(side, slot) || i < 0 || i >= FIGURE_SLOTS || out == nullptr) return 0;
    const unit_record& u = unit_table[side][slot];
    const unit_animation_record& a = unit_animation[side][slot];
    const bool moving = (u.figure_state[i] & FIGURE_MOVED) != 0;
    const int f = p.facing & 7;
    int n = 0;
    auto add = [&](int set, int row, int facing, int32_t ax, int32_t ay, int32_t depth, int32_t size = -1,
                   bool at_limber = false) { out[n++] = figure_piece{set, row, facing, ax, ay, depth, size, at_limber}; };
    if (u.kind == UNIT_ARTILLERY) {
        if (p.phase == 16) {
            add(SET_LOST_GUN, 0, 0, 20, 20, 0, 0);
            return n;
        }
        const bool crew = !(u.flags & 0x20000000);
        if (u.formation == 1 && u.pending_formation != 0) {
            // The low four bits of the animation value are counted backwards: 0 gives 15 and 15
            // gives 0.
            const int k = 15 - (u.figure_anim[i] & 15);
            const int coin = paused ? 0 : view_random.range(0, 2);
            const int g = gun_row_for(k, coin, u.target != -1, moving, a.flash[i]);
            add(SET_GUN, g, f, 54, 70, 0);
            if (crew) add(SET_CREW, g, f, 54, 70, 1);
            return n;
        }
        // Limbered or limbering: the gun's trail toward the way it goes.
        const int gf = u.formation == 1 ? f : (f + 4) & 7;
        const int row = a.limber <= 1 ? 6 : 7;
        add(SET_GUN, row, gf, 54, 70, 0);
        if (crew) add(SET_CREW, row, gf, 54, 70, 1);
        if (a.limber == 3) {
            // Since 13 leaves 1 when divided by 6, teams with equal state bits run one picture
            // apart: with bits of 5, gun 1 gets row 0 and gun 2 row 1. Row 6 serves for a halt or
            // a pause.
            const int team = moving && !paused ? (13 * i + (u.figure_state[i] & 15)) % 6 : 6;
            add(SET_LIMBER, 0, gf, 40, 50, 0, -1, true);
            add(SET_HORSE, team, gf, 40, 50, 0, -1, true);
        }
        return n;
    }
    // Tested before the mounted cases, so fallen riders and commanders also use the infantry set.
    if (p.fallen) {
        add(SET_INFANTRY, 16, f, 20, 20, 0);
        return n;
    }
    if (u.kind == UNIT_COMMANDER && i == 0) {
        int v = 0;
        if (u.flags & 0x40000) v = 1;
        else if ((u.flags & 4) && u.formation != 3 && moving) v = 3;
        else if (line_of_sight_unit == selected_unit && selected_is(side, slot)) v = 2;
        add(SET_GENERAL, v, f, 40, 50, 1);
        if (moving) add(SET_GENERAL_GALLOP, p.phase % 6, f, 40, 50, 0);
        else add(SET_GENERAL_STAND, 0, f, 40, 50, 0);
        return n;
    }
    // Cavalry in any other formation falls through to the infantry pictures; a commander's figures
    // after the first are plain riders.
    if ((u.kind == UNIT_CAVALRY && u.formation == 0) || u.kind == UNIT_COMMANDER) {
        add(SET_RIDER, 0, f, 40, 50, 1);
        add(SET_HORSE, moving ? p.phase % 6 : 6, f, 40, 50, 0);
        return n;
    }
    const int row = infantry_phase_row(p.phase);
    add(SET_INFANTRY, row, f, 20, row == 16 ? 20 : 36, 0);
    return n;
}

void limber_point(const unit_record& u, int32_t fx, int32_t fy, uint8_t facing, int32_t& lx, int32_t& ly) {
    // The facing byte fills the top of a 32-bit bearing, so the half turn wraps by itself: 192
    // becomes 64.
    uint32_t bearing = static_cast<uint32_t>(facing) << 24;
    if (u.formation == 1) bearing += 0x80000000u;
    offset_by_bearing(fx, fy, bearing, 240, lx, ly);
}
