/** @file command_chain.cpp Finding a unit's commander and the nearest unit, and reporting a capture. */
#include "game/model/command_chain.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain_text.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

// Looks units up by their place in the table and by distance, and turns a capture into a report.
// The search for a commander relies on table order: a commander stands before the units he leads,
// so walking back from a unit meets him first. A report is put together in the shared text_buffer
// and text parameter 0, then expanded and sent, so one has to be finished before another begins.
int32_t nearest_unit_distance = 32767;

namespace {

constexpr int32_t NOTHING_NEAR = 32767;

}  // namespace

int32_t find_commander(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return -1;
    const unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_ARTILLERY) return -1;
    // The first commander met settles it; the walk does not go on to a higher one. Commander 0x120
    // commands unit 0x123, because his zero last digit matches any brigade digit, while unit 0x131
    // differs in the division digit and gets -1.
    for (int32_t s = slot; s >= 0; --s) {
        const unit_record& c = unit_table[side][s];
        if (c.kind != UNIT_COMMANDER) continue;
        return is_subordinate(c.id, u.id) ? s : -1;
    }
    return -1;
}

int32_t nearest_unit(int32_t side, int32_t x, int32_t y, int32_t filter) {
    nearest_unit_distance = NOTHING_NEAR;
    if (side < 0 || side >= SIDE_COUNT) return -1;
    // Beginners picking their units in the first scenario should not grab a general.
    if (scenario_number == 0 && difficulty == 0 && !(scenario_flags & 1) && side == player_side &&
        filter == -1) {
        filter = 128;
    }
    int32_t best = -1;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (u.kind == UNIT_NONE) continue;
        if (filter >= 0 && filter < 128 && u.kind != filter) continue;
        if (filter >= 128 && u.kind == filter - 128) continue;
        int32_t d = approx_distance(movement_detail::map_delta(u.x, x), movement_detail::map_delta(u.y, y));
        if (zoom_level > 3 && u.kind == UNIT_COMMANDER) {
            // From zoom level 4 on, commanders win near ties: the bonus is 40 at level 4, 80 at 5
            // and 160 at 6. It also goes into nearest_unit_distance, which can therefore drop
            // below zero.
            d -= 40 << clamp(zoom_level - 4, 0, 16);
        }
        // Strictly less, so of two units equally near the lower slot wins.
        if (d < nearest_unit_distance) {
            nearest_unit_distance = d;
            best = s;
        }
    }
    return best;
}

void append_unit_report_head(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    const unit_record& u = unit_table[side][slot];
    // find_commander returns a commander's own slot, which would word him as part of his own
    // brigade.
    const int32_t c = u.kind == UNIT_COMMANDER ? -1 : find_commander(side, slot);
    if (c != -1) {
        report_append_name(u);
        report_append(" (");
        report_set_name_param(unit_table[side][c]);
        report_append_label(LABEL_BRIGADE_OF);
        report_append(")");
    } else if (u.kind == UNIT_ARTILLERY) {
        report_set_name_param(u);
        report_append_label(LABEL_BATTERY);
    } else {
        report_append_name(u);
    }
}

void report_unit_captured(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE) return;
    text_buffer[0] = '\0';
    if (u.kind == UNIT_COMMANDER) {
        report_append_commander(u);
    } else {
        append_unit_report_head(side, slot);
    }
    report_append(" ");
    report_append_label(LABEL_CAPTURED);
    report_append("!");
    const char* text = report_expand();
    post_message_line(text);
    add_courier_message(text, u.x, u.y);
    model_calls::play_sound(SOUND_REPORT, 100, 0, 0, 0);
    u.flags |= 0x2000000u | 0x80000000u;
    u.formation = 3;
}
