/** @file movement.cpp One tick of a unit's movement: way, roads, wheeling, forming and stepping the figures. */
#include "game/model/movement.h"

#include <optional>

#include "game/model/battle_tables.h"
#include "game/model/figure_places.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/movement_turn.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"

using namespace movement_detail;

namespace {

// Map steps of the compass octants, 0 north, clockwise (x east, y south).
constexpr int32_t OCTANT_STEP_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t OCTANT_STEP_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

constexpr uint8_t ROAD_FEATURE_BIT = 0x20;

// Working values of one unit_move_tick call, handed from helper to helper and dropped at its end.
// Whatever must outlast the tick is written to the unit_record instead.
struct tick_state {
    int32_t side;
    int32_t slot;
    int32_t commander;  ///< nearest commander slot at or before the unit (0 when none), -1 not yet sought
    uint32_t way;       ///< bearing the unit wants to go
    int32_t road_mode;  ///< 0 off road, else 2 or 3
    bool turned;        ///< the unit wheeled or faced about this tick
};

// Summed in 64 bits so that two large deltas cannot overflow. It means something only while the
// unit has a destination.
int64_t manhattan_to_destination(const unit_record& u) {
    int64_t dx = map_delta(u.dest_x, u.x);
    int64_t dy = map_delta(u.dest_y, u.y);
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

int32_t distance_to_destination(const unit_record& u) {
    return approx_distance(map_delta(u.dest_x, u.x), map_delta(u.dest_y, u.y));
}

int32_t distance_between(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return approx_distance(map_delta(x1, x0), map_delta(y1, y0));
}

uint32_t bearing_between(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return direction_angle(map_delta(x1, x0), map_delta(y1, y0));
}

// Must run before any figure steps, or the saved positions would already be the new ones.
// FIGURE_MOVED is cleared here so that it marks the figures stepping in this tick.
void remember_previous_tick(unit_record& u) {
    for (int i = 0; i < FIGURE_SLOTS; ++i) {
        u.prev_figure_x[i] = u.figure_x[i];
        u.prev_figure_y[i] = u.figure_y[i];
        u.prev_figure_facing[i] = u.figure_facing[i];
        u.prev_figure_state[i] = u.figure_state[i];
        u.figure_state[i] = static_cast<uint8_t>(u.figure_state[i] & ~FIGURE_MOVED);
    }
}

// Changes by at most one a tick: a visible unit of 8 figures needs eight ticks to climb from 0 to
// 8. A value already above count is not lowered while the unit stays visible.
void update_ready_figures(unit_record& u, int count) {
    if (u.flags & VISIBLE) {
        if (u.ready_figures < count) ++u.ready_figures;
    } else if (u.ready_figures > 0) {
        --u.ready_figures;
    }
}

// The search starts at the slot itself, so a commander finds himself. Slot 0 is also the answer
// when there is no commander, so the caller cannot take the result's kind for granted.
int32_t commander_slot_before(int32_t side, int32_t slot) {
    for (int32_t s = slot; s >= 0; --s) {
        if (unit_table[side][s].kind == UNIT_COMMANDER) return s;
    }
    return 0;
}

// Sought only by the few units that ask: the search walks back over the whole command.
const unit_record& commander_of(tick_state& t) {
    if (t.commander < 0) t.commander = commander_slot_before(t.side, t.slot);
    return unit_table[t.side][t.commander];
}

// Turns a column marching to a far destination onto the road of its cell, when there is
// one leading roughly its way. Sets the heading and returns the road mode (0: no road).
int32_t follow_road(tick_state& t, unit_record& u) {
    const bool battery = u.kind == UNIT_ARTILLERY;
    if (!(u.formation == COLUMN || u.formation == CLOSE_COLUMN)) return 0;
    if (!has_destination(u)) return 0;
    // Other columns take roads only while their commander is in CLOSE_COLUMN. Batteries are
    // exempt, and testing battery first spares them the commander search.
    if (!(battery || commander_of(t).formation == CLOSE_COLUMN)) return 0;
    if (!battery && (u.flags & (FACING_ORDER | DETACHED))) return 0;
    const int64_t way_length = manhattan_to_destination(u);
    if (way_length <= 1024) return 0;
    if (u.kind == UNIT_COMMANDER && !(u.flags & IDLE)) return 0;

    const int32_t cell_x = u.x >> 9;
    const int32_t cell_y = u.y >> 9;
    // Cells are 512 map units wide: x = 1300 lies in cell 2, whose centre is 1280.
    const int32_t centre_x = cell_x * 512 + 256;
    const int32_t centre_y = cell_y * 512 + 256;
    const uint8_t roads = road_bits_at(u.x, u.y);
    if (roads == 0) return 0;

    const uint32_t b = bearing_between(centre_x, centre_y, u.dest_x, u.dest_y);
    // Adding half an octant before the shift rounds to the nearest one. The unsigned sum wraps, so
    // 0xF8000000, just west of north, becomes 0x08000000 and gives octant 0.
    const int32_t o = static_cast<int32_t>((b + 0x10000000u) >> 29);
    int32_t s = angle_difference(b, static_cast<uint32_t>(o) << 29) > 0 ? 1 : -1;
    // With s = 0 all three tries are the same octant, so a destination nearer than 2048 is served
    // only by a road leading straight toward it. Farther off, the two neighbouring octants are
    // tried as well.
    if (way_length < 2048) s = 0;

    const int32_t tries[3] = {o, (o + s) & 7, (o - s) & 7};
    for (int32_t oct : tries) {
        if (!(roads & (1u << oct))) continue;
        // The edge is 256 from the centre, so 288 aims 32 units into the next cell, where the road
        // is looked up afresh.
        const int32_t road_x = centre_x + 288 * OCTANT_STEP_X[oct];
        const int32_t road_y = centre_y + 288 * OCTANT_STEP_Y[oct];
        const uint32_t to_road = bearing_between(u.x, u.y, road_x, road_y);
        const uint32_t to_centre = bearing_between(u.x, u.y, centre_x, centre_y);
        u.heading = to_road;
        // Joins the road at the cell's centre first, when the centre is nearer than the exit point
        // and lies within 60 degrees of the way to it.
        if (angle_magnitude(angle_difference(to_centre, to_road)) < DEGREES_60 &&
            distance_between(u.x, u.y, centre_x, centre_y) <
                distance_between(u.x, u.y, road_x, road_y)) {
            u.heading = to_centre;
        }
        const int32_t next_x = centre_x + 512 * OCTANT_STEP_X[oct];
        const int32_t next_y = centre_y + 512 * OCTANT_STEP_Y[oct];
        const bool sunken = (terrain_feature_at(centre_x, centre_y) & ROAD_FEATURE_BIT) &&
                            (terrain_feature_at(next_x, next_y) & ROAD_FEATURE_BIT);
        // unit_move_tick later copies t.way into a column's heading; without this line the
        // straight bearing to the destination would replace the road's.
        t.way = u.heading;
        return sunken ? 2 : 3;
    }
    return 0;
}

// Whether every figure stands near its place in the formation around the unit.
bool figures_in_place(const tick_state& t, unit_record& u, int count) {
    const int32_t target = engaged_target(u);
    const bool calm = !(u.flags & HURRIED) || u.formation == BROKEN;
    const int32_t limit = (target == -1 && u.formation != SKIRMISH && calm) ? 40 : 120;
    const bool quarter = u.kind == UNIT_COMMANDER || u.kind == UNIT_ARTILLERY;
    const figure_places places(u.x, u.y, u.formation, u.heading, t.side, t.slot);
    for (int i = 0; i < count; ++i) {
        int32_t px = 0;
        int32_t py = 0;
        places.place(i, px, py);
        int32_t d = distance_between(u.figure_x[i], u.figure_y[i], px, py);
        // Quartering the distance widens the limit fourfold for commanders and batteries: 40 acts
        // as 160 and 120 as 480.
        if (quarter) d /= 4;
        if (d >= limit) return false;
    }
    return true;
}

// Figures not yet in their places step toward them while the unit stands.
void form_figures(const tick_state& t, unit_record& u, int count) {
    const int32_t step = (u.kind == UNIT_COMMANDER || u.formation == SKIRMISH) ? 20 : 10;
    const figure_places places(u.x, u.y, u.formation, u.heading, t.side, t.slot);
    for (int i = 0; i < count; ++i) {
        int32_t px = 0;
        int32_t py = 0;
        places.place(i, px, py);
        // A figure within 20 units of its place only turns to the unit's heading, with step 0; the
        // others face their place and step toward it.
        if (distance_between(u.figure_x[i], u.figure_y[i], px, py) < 21) {
            turn_unit_figure(u, i, u.heading, 0, 1);
            set_pose(u, i, 12);
        } else {
            turn_unit_figure(u, i, bearing_between(u.figure_x[i], u.figure_y[i], px, py), step, 1);
            u.figure_state[i] |= FIGURE_MOVED;
        }
    }
}

// 255 means that no change is waiting. A battery's change to COLUMN is left pending here, while
// its other changes take effect at once.
void apply_pending_formation(unit_record& u) {
    if (u.pending_formation == 255) return;
    if (u.kind == UNIT_ARTILLERY && u.pending_formation == COLUMN) return;  // limbering takes time
    u.formation = u.pending_formation;
    u.pending_formation = 255;
}

// What unit_move_tick does after formed_movement: step_figures moves the figures first, fire goes
// straight to countdown_and_fire.
enum class next_step { step_figures, fire };

bool arrival_marks_change(int32_t side, const unit_record& u) {
    return side == player_side && u.owner_player == local_player_index;
}

// A formed unit (commander, or a unit neither falling back, oblique nor broken).
next_step formed_movement(tick_state& t, unit_record& u, int count) {
    const bool in_place = figures_in_place(t, u, count);
    // A formed unit does not advance until its figures have closed up: this branch moves figures
    // but leaves the unit's own position alone.
    if (!in_place) {
        if (!has_destination(u) || (u.flags & FACING_ORDER)) {
            if (u.face_bearing == 255) {
                if (angle_magnitude(angle_difference(t.way, u.heading)) > DEGREES_15) {
                    u.heading = t.way;
                }
            } else {
                // The byte holds the top 8 bits of a bearing, so 64 becomes 0x40000000, due east.
                // It is used once, then reset to 255, which means no bearing is set.
                u.heading = static_cast<uint32_t>(u.face_bearing) << 24;
                u.face_bearing = 255;
            }
        }
        form_figures(t, u, count);
        return next_step::fire;
    }
    if (!has_destination(u)) {
        for (int i = 0; i < count; ++i) turn_unit_figure(u, i, u.heading, 0, 1);
        return next_step::fire;
    }
    const uint32_t d = angle_magnitude(angle_difference(t.way, u.heading));
    const uint32_t wheel_limit = (u.flags & FACING_ORDER) ? DEGREES_22_5 : DEGREES_45;
    if (d > wheel_limit) {
        // The shift turns the angle into a distance: 90 degrees off allows sidling within 512
        // units, 180 degrees within 1024. This applies to computer sides only, and only while the
        // commander has no destination and the unit is not CLOSING.
        if (side_is_computer(t.side) && !(u.flags & FACING_ORDER) && !has_destination(commander_of(t)) &&
            !(u.flags & CLOSING) && distance_to_destination(u) < static_cast<int32_t>(d >> 21)) {
            // Close enough to sidle over rather than wheel the whole line.
            u.flags |= OBLIQUE;
            return next_step::step_figures;
        }
        u.flags &= ~OBLIQUE;
        // Below 105 degrees the unit takes the new heading in one go; a larger turn is left to
        // about_face.
        if (d < DEGREES_105) {
            u.heading = t.way;
        } else {
            about_face(t.side, t.slot);
        }
        // step_figures then forms the figures round the unit's present position instead of the
        // destination, and a facing order stays open for another tick.
        t.turned = true;
        apply_pending_formation(u);
    } else {
        u.heading = t.way;
        if (distance_to_destination(u) < 40) {
            arrive(t.side, t.slot, arrival_marks_change(t.side, u));
            return next_step::fire;
        }
    }
    if (u.flags & FACING_ORDER) {
        // Under a facing order the destination only gives the direction to face. The order ends on
        // the first tick that needs no wheel, and each wheel before that costs one point of
        // entrenchment. Returning fire keeps the unit from walking there.
        if (!t.turned) {
            u.dest_x = -1;
            u.flags &= ~(FACING_ORDER | OBLIQUE | FALLING_BACK);
        } else if (u.entrenchment > 0) {
            --u.entrenchment;
        }
        return next_step::fire;
    }
    return next_step::step_figures;
}

void step_figures(const tick_state& t, unit_record& u, int count) {
    // On the march each figure aims at its own place in the formation as it will stand round the
    // destination. Standing or just turned, the formation is centred on the unit itself.
    const bool aim_at_destination = has_destination(u) && !t.turned;
    const int32_t centre_x = aim_at_destination ? u.dest_x : u.x;
    const int32_t centre_y = aim_at_destination ? u.dest_y : u.y;
    int32_t tolerance = 20;
    if (!has_destination(u) && (engaged_target(u) != -1 || u.formation == SKIRMISH)) tolerance = 40;
    // Tolerance becomes 80, or 160 where it was 40, for batteries and broken units.
    if (u.kind == UNIT_ARTILLERY || u.formation == BROKEN) tolerance *= 4;
    const int32_t walk = u.formation != SKIRMISH ? 1 : 0;
    const figure_places places(centre_x, centre_y, u.formation, u.heading, t.side, t.slot);
    // Most units stand in their places: the slope ahead and the step are worked out only
    // once a figure has to step (what they read does not change before it does).
    std::optional<step_rule> rule;

    for (int i = 0; i < count; ++i) {
        int32_t ax = 0;
        int32_t ay = 0;
        // On a road the first two figures steer by the heading, toward a point 640 ahead, because
        // their places round the destination would pull them off the road.
        if (t.road_mode != 0 && i < 2 && u.kind != UNIT_ARTILLERY) {
            offset_by_bearing(u.x, u.y, u.heading, 640, ax, ay);
        } else {
            places.place(i, ax, ay);
        }
        if (distance_between(u.figure_x[i], u.figure_y[i], ax, ay) <= tolerance) {
            turn_unit_figure(u, i, u.heading, 0, walk);
            continue;
        }
        if (!rule) rule.emplace(t.side, t.slot, t.road_mode, step_rule::measure_slope{});
        const int32_t step = rule->draw();
        uint32_t bearing = bearing_between(u.figure_x[i], u.figure_y[i], ax, ay);
        if (u.formation == BROKEN && u.kind != UNIT_COMMANDER) {
            // The masked value runs from 0 to 7, so the bearing strays between -22.5 and +30
            // degrees in steps of 7.5. It shifts every 16 clock counts, and adding i gives
            // neighbouring figures different angles.
            const int32_t wander = ((((game_clock >> 4) + i) & 7) - 3) *
                                   static_cast<int32_t>(DEGREES_15) / 2;
            bearing += static_cast<uint32_t>(wander);
        }
        turn_unit_figure(u, i, bearing, step, walk);
        u.figure_state[i] |= FIGURE_MOVED;
        // Figure 0 carries the unit's position, so its step means the unit has left its works.
        // Other figures may shift without losing the entrenchment.
        if (i == 0) {
            u.entrenchment = 0;
            u.flags &= ~ENTRENCHED;
        }
    }
    if (count > 0) {
        // The unit goes where figure 0 went; distances and bearings in the next tick start from
        // here.
        u.x = u.figure_x[0];
        u.y = u.figure_y[0];
    }
}

}  // namespace

namespace movement_detail {

// A dest_x of -1 marks a unit without destination; dest_y keeps its old value. The movement flags
// are cleared with it so that they cannot carry over into the next order.
void arrive(int32_t side, int32_t slot, bool mark_changed) {
    unit_record& u = unit_table[side][slot];
    u.dest_x = -1;
    u.flags &= ~(FACING_ORDER | OBLIQUE | FALLING_BACK);
    if (mark_changed) u.flags |= CHANGED;
}

}  // namespace movement_detail

// Runs one unit's tick in a fixed order: save the old figures, find the bearing, let a road
// override it, then move by formation. Every path for a unit that exists ends in
// countdown_and_fire, even when no figure steps.
void unit_move_tick(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE) return;

    remember_previous_tick(u);
    if (u.kind != UNIT_COMMANDER) u.flags &= ~FIGURES_MOVED;
    // The unit's strength does not change before its fire: one count serves the whole tick.
    const int count = unit_figure_count(u);
    update_ready_figures(u, count);

    tick_state t{side, slot, -1, u.heading, 0, false};
    // Closer than 11 units the present heading is kept, since a bearing over so short a way would
    // swing with each small step.
    if (has_destination(u) && manhattan_to_destination(u) >= 11) {
        t.way = bearing_between(u.x, u.y, u.dest_x, u.dest_y);
    }
    t.road_mode = follow_road(t, u);
    // A computer side ignores deviations under 15 degrees, which spares its units constant small
    // corrections of heading.
    if (side_is_computer(side) &&
        angle_magnitude(angle_difference(t.way, u.heading)) < DEGREES_15) {
        t.way = u.heading;
    }

    next_step next = next_step::step_figures;
    const bool battery = u.kind == UNIT_ARTILLERY;
    const bool column = u.kind != UNIT_COMMANDER &&
                        (u.formation == COLUMN || u.formation == CLOSE_COLUMN);
    if (battery && u.formation == LINE && has_destination(u) && !(u.flags & FACING_ORDER)) {
        // Guns in battery cannot move: they ask to limber up first.
        u.pending_formation = COLUMN;
        // The battery keeps its place and its destination, so the march can begin once it is in
        // COLUMN.
        next = next_step::fire;
    } else if (column || battery || (u.formation == SKIRMISH && !(u.flags & FACING_ORDER))) {
        // Columns and batteries do not wheel by stages: the order and its destination are dropped
        // at once. t.way was worked out before that, so the next step still turns the unit that
        // way unless it is falling back or oblique.
        if ((u.flags & FACING_ORDER) && has_destination(u)) {
            u.flags &= ~FACING_ORDER;
            u.dest_x = -1;
        }
        if (!(u.flags & (FALLING_BACK | OBLIQUE))) u.heading = t.way;
        if (has_destination(u) && t.road_mode == 0 && distance_to_destination(u) < 40) {
            arrive(side, slot, arrival_marks_change(side, u));
        }
    } else if (u.kind == UNIT_COMMANDER ||
               (!(u.flags & (FALLING_BACK | OBLIQUE)) && u.formation != BROKEN)) {
        next = formed_movement(t, u, count);
    } else if (has_destination(u)) {
        // Units falling back, moving obliquely or broken come here. They count as arrived within
        // 80 units, or 160 when engaged, and are not marked CHANGED.
        const int32_t limit = engaged_target(u) != -1 ? 160 : 80;
        if (distance_to_destination(u) < limit) {
            arrive(side, slot, false);
            next = next_step::fire;
        }
    }

    if (next == next_step::step_figures) step_figures(t, u, count);
    countdown_and_fire(side, slot, count);
}
