/** @file units.cpp Creating units, placing their figures, and restarting a loaded battle. */
#include "game/model/units.h"

#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/geometry.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/figure_places.h"
#include "vorlak/core/random.h"

using namespace figure_layout;

// Fills unit records in the shared unit table, works out where their figures stand, and returns a
// loaded battle to its start. create_unit writes the record first and then calls figure_offset for
// the figures in rising order, since figure_offset reads the kind and flags from that record and
// places column figures behind ones already stored there. The reset creates no units itself: it
// leaves each scenario entry without a slot, ready for deployment.
void figure_offset(int32_t x, int32_t y, int formation, uint32_t heading, int n, int32_t& fx,
                   int32_t& fy, int side, int slot) {
    fx = x;
    fy = y;
    // Figure 0 stands on the unit's own point; a number outside the layout gets that point as
    // well.
    if (n <= 0 || n >= FIGURE_SLOTS) return;

    const unit_record* unit = valid_unit_ref(side, slot) ? &unit_table[side][slot] : nullptr;
    const int kind = unit ? unit->kind : UNIT_INFANTRY;
    const uint32_t flags = unit ? unit->flags : 0;
    const int m = spacing_of(kind);

    int layout = formation;
    int index = n;
    if (kind == UNIT_ARTILLERY) {
        layout = 1;
    } else if (kind == UNIT_COMMANDER) {
        layout = 0;
        index = 2 * n;
    } else if (layout < 0 || layout > 4) {
        layout = 0;  // a regiment with an unknown formation stands in column
    }

    // A commander's index is doubled, so his figure 1 already comes here and follows figure 0. In
    // a regiment's column figure 2 follows 0 and figure 3 follows 1, giving two chains.
    if (layout == 0 && index >= 2) {
        // A column snakes: each figure follows the one two places ahead of it in the layout.
        const int ahead = kind == UNIT_COMMANDER ? n - 1 : n - 2;
        const int32_t ax = unit ? unit->figure_x[ahead] : x;
        const int32_t ay = unit ? unit->figure_y[ahead] : y;
        const int snake_m = kind == UNIT_CAVALRY ? 2 : m;
        offset_by_bearing(ax, ay, heading, -80 * snake_m, fx, fy);
        return;
    }

    int32_t lateral = LAYOUT[layout][index][0] * m * 20;
    int32_t depth = LAYOUT[layout][index][1] * m * 20;
    if (kind == UNIT_ARTILLERY) depth *= 2;
    // Facing about mirrors the figures sideways only; their depth keeps its sign.
    if (flags & FLAG_FACED_ABOUT) lateral = -lateral;
    // Turns the layout to the heading. Heading 0 is north and y grows southward, so there a
    // positive depth lowers fy and a positive lateral raises fx.
    fx = x + scaled_sin(heading, depth) + scaled_cos(heading, lateral);
    fy = y + scaled_sin(heading, lateral) - scaled_cos(heading, depth);
}

int unit_figure_count(const unit_record& unit) {
    const int n = figure_count(unit.men);
    const int limit = figure_limit(unit.kind);
    return n < limit ? n : limit;
}

int create_unit(int side, int kind, int32_t x, int32_t y, int men, int32_t id, int facing,
                int formation) {
    if (side < 0 || side >= SIDE_COUNT) return -1;
    if (kind < UNIT_COMMANDER || kind > UNIT_CAVALRY) return -1;

    int slot = -1;
    for (int s = 0; s < UNITS_PER_SIDE; ++s)
        if (unit_table[side][s].is_free()) {
            slot = s;
            break;
        }
    // Nothing has been written up to here, so a failed call leaves the side as it was.
    if (slot < 0) return -1;

    unit_record& u = unit_table[side][slot];
    // A full circle is the whole 32-bit range, so facing 4 becomes 0x40000000, a quarter turn;
    // higher bits fall off, and 20 gives the same.
    const uint32_t heading = static_cast<uint32_t>(facing) << 28;
    u.id = id;
    u.kind = static_cast<uint8_t>(kind);
    u.x = x;
    u.y = y;
    u.heading = heading;
    u.formation = static_cast<uint8_t>(formation);
    u.pending_formation = 255;
    u.prev_stress = 0;
    u.stress = 0;
    u.morale = 100;

    // Division and corps commanders (id ending in hex 0) bring their staff.
    if (kind == UNIT_COMMANDER && (id & 0xF) == 0) men += 40;
    // The record holds men in 16 bits. The clamp comes after the staff is added, so their 40
    // cannot push the number over.
    if (men < 0) men = 0;
    if (men > INT16_MAX) men = INT16_MAX;
    u.men = static_cast<int16_t>(men);
    u.command_index = -1;
    u.quality = static_cast<uint8_t>(side + 2 + vorlak::random_range(0, 3));

    u.ready_figures = 0;
    u.recovery = 0;
    u.entrenchment = 0;
    u.formation_slot = 0;
    u.flags = 0;
    const int32_t owner = side_first_player[side];
    u.owner_player = static_cast<uint8_t>(owner < 0 ? 0 : owner);
    u.face_bearing = 255;
    u.dest_x = -1;

    // Never more figures than the record has free words for: the rest hold other data.
    const int present = unit_figure_count(u);
    // Every slot gets a place, even past the figures present, and the order must rise: a column
    // figure reads the place stored for an earlier one.
    for (int j = 0; j < FIGURE_SLOTS; ++j) {
        int32_t fx = x;
        int32_t fy = y;
        figure_offset(x, y, formation, heading, j, fx, fy, side, slot);
        u.figure_x[j] = fx;
        u.figure_y[j] = fy;
        u.figure_facing[j] = static_cast<uint8_t>(heading >> 24);
        u.figure_state[j] = j < present ? FIGURE_STATE_NEW : 0;
        u.figure_anim[j] = static_cast<uint8_t>(1 + vorlak::random_range(0, 2));
        u.figure_extra[j] = 0;
    }

    if (kind == UNIT_ARTILLERY && formation == 0) u.limber_count() = LIMBERED;

    if (kind == UNIT_COMMANDER) {
        for (int j = 2; j < FIGURE_SLOTS; ++j) {
            u.figure_y[j] = 0;
            u.figure_facing[j] = 0;
        }
        u.order_x = x;
        u.order_y = y;
        u.formation_heading = heading;
    } else {
        u.order_x = -1;
        u.casualties_inflicted = 0;
    }
    return slot;
}

void reset_battle_to_start() {
    // Place values are saved across reset_battle_tables and put back below, while owners return to
    // their initial ones.
    int8_t values[PLACE_COUNT];
    for (int i = 0; i < PLACE_COUNT; ++i) values[i] = place_table[i].value;

    reset_battle_tables();
    clear_courier_log();
    battle_ended = 0;

    for (auto& entry : scenario_unit_list) {
        entry.side = entry.initial_side;
        entry.reserve = entry.initial_reserve;
        // The units the entries pointed at are gone; they are deployed again.
        entry.slot = -1;
    }
    for (int i = 0; i < PLACE_COUNT; ++i) {
        place_table[i].owner = place_table[i].initial_owner;
        place_table[i].value = values[i];
    }

    elapsed_minutes = 0;
    // One tick short of the start minute, so that minute is still to come when play begins.
    game_clock = scenario_start_minute * TICKS_PER_MINUTE - 1;
    battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;

    if (network_mode & 1) {
        // The restart is played alone, from a paused start at a speed a player can follow.
        paused = 1;
        // Clears every mode bit, not just the one tested above.
        network_mode = 0;
        if (game_speed > 2) game_speed = 2;
    }
}
