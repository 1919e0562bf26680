/** @file movement_figures.cpp Turning and stepping single figures, the slope ahead, facing about. */
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement.h"
#include "game/model/movement_detail.h"
#include "game/model/movement_turn.h"
#include "game/model/terrain.h"

using namespace movement_detail;

int32_t turn_figure(int32_t side, int32_t slot, int32_t n, uint32_t h, int32_t step, int32_t walk) {
    if (!valid_unit_ref(side, slot) || n < 0 || n >= FIGURE_SLOTS) return 0;
    return turn_unit_figure(unit_table[side][slot], n, h, step, walk);
}

int32_t front_slope(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    uint32_t b = u.heading;
    if (has_destination(u)) b = direction_angle(map_delta(u.dest_x, u.x), map_delta(u.dest_y, u.y));
    // Both points as offset_by_bearing puts them, the sine and cosine looked up once.
    const scaled_sine sin_b = scaled_sine_of(b);
    const scaled_sine cos_b = scaled_cosine_of(b);
    const int32_t ax = saturate_to_int32(static_cast<int64_t>(u.x) + sin_b.times(40));
    const int32_t ay = saturate_to_int32(static_cast<int64_t>(u.y) - cos_b.times(40));
    const int32_t bx = saturate_to_int32(static_cast<int64_t>(u.x) + sin_b.times(-40));
    const int32_t by = saturate_to_int32(static_cast<int64_t>(u.y) - cos_b.times(-40));
    return (ground_elevation(ax, ay) - ground_elevation(bx, by)) / 3;
}

void about_face(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    u.heading += 0x80000000u;
    u.flags ^= FACED_ABOUT;
    if (u.kind == UNIT_ARTILLERY) {
        // The 16th facing byte of a battery holds its scenario line, not a gun.
        const uint8_t facing = static_cast<uint8_t>(u.heading >> 24);
        for (int i = 0; i < FIGURE_SLOTS - 1; ++i) {
            u.figure_facing[i] = facing;
            u.prev_figure_facing[i] = facing;
        }
    }
}
