/** @file unit_draw_rules.cpp The small rules the unit drawing picks its pictures by: phases, strength class, flag frames, gun rows, order line segments and footprint sizes. */
#include "game/battle/unit_overlay.h"

#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

int next_figure_phase(int phase) {
    if (phase >= 0 && phase <= 5) return phase == 5 ? 0 : phase + 1;
    if (phase >= 6 && phase <= 11) return phase == 11 ? 6 : phase + 1;
    return phase;
}

int infantry_phase_row(int phase) {
    // The stand sheet carries rows for phases 12-19; anything else has no picture and
    // stands as a firing figure.
    if (phase < 0 || phase > 19) return 13;
    return phase;
}

int unit_strength_class(int side, int slot) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    int k;
    if ((interface_prefs & 4) && u.kind != UNIT_ARTILLERY)
        k = 7 - (u.morale - u.stress) * u.men / 10240;
    else
        k = (condition_value(side, slot) - u.morale) / 13 + 7;
    k = clamp(k, 0, 7);
    if (side != player_side && difficulty > 2) k = 0;
    return k;
}

int unit_flag_frame(int side, int slot) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    int k = unit_strength_class(side, slot);
    if (u.stress_trend > 0 && (side == player_side || difficulty <= 3)) {
        const int c = game_clock & 3;
        // A waving flag frays as far as frame 5, never beyond what it already shows.
        const int grown = k + clamp(u.stress_trend + c - 3, 0, c);
        k = grown > 5 ? (k > 5 ? k : 5) : grown;
    }
    // The wave may push a worn flag past its last frame: the class stays 0..7.
    k = clamp(k, 0, 7);
    const int group = u.kind == UNIT_CAVALRY ? 1 : u.kind == UNIT_ARTILLERY ? 2 : 0;
    return 16 * group + 8 * (side & 1) + k;
}

int gun_row_for(int k, int coin, bool has_target, bool moving, int fire_counter) {
    int g;
    if (k == 0 || k == 5 || k == 9 || k == 11)
        g = 2;
    else if ((k >= 1 && k <= 4) || k == 10)
        g = coin & 1;
    else if (k >= 6 && k <= 8)
        g = 3;
    else
        g = 4;
    if (!has_target) g = 2;
    if (moving) g = 6;
    if (fire_counter == 7) g = 5;
    return g;
}

int order_line_segments(int colour) {
    return colour == 0 || colour == 5 || colour == 7 || colour == 249 ? 1 : 6;
}

void footprint_size(int side, int slot, int32_t& w, int32_t& d) {
    w = d = 4;
    if (!valid_unit_ref(side, slot)) return;
    const unit_record& u = unit_table[side][slot];
    const int f = u.pending_formation != 255 ? u.pending_formation : u.formation;
    const bool replay = overlay_input.replay_running != 0;
    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) {
        w = 4, d = 24;
        if (f == 1) w = 16, d = 8;
        if (f == 2) w = replay ? 16 : 32, d = 4;
    } else if (u.kind == UNIT_ARTILLERY) {
        w = 12, d = 6;
        if (u.formation != 1 || replay) w = 8, d = 8;
    } else {
        w = 4, d = 4;
    }
    if (f == 3) w = 3, d = 3;
    if (replay) {
        w += w / 2;
        d += d / 2;
    }
}
