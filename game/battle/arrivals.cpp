/** @file arrivals.cpp The scenario's lines arriving on the field at their minute, and reserve lines coming available. */
#include "game/battle/arrivals.h"

#include <cstdio>

#include "game/battle/battle_services.h"
#include "game/model/battle_text.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/deploy.h"
#include "game/model/posture.h"

namespace {

// Walks the scenario's list of lines on every call and acts on those that are due, with the entry
// itself holding the progress. A line is deployed through deploy_oob_entry, which gives the slot
// of its head unit, and the entry keeps that slot. A reserve line due after the start goes through
// twice: it is deployed in the first minute with a mark on its units, and at its own minute the
// mark is taken off. A finished line gets LINE_DONE as its side, so later calls pass over it.
// Selection, view and announcements then follow from the head unit.
constexpr uint8_t LINE_DONE = 255;
constexpr uint8_t ORDER_RESERVE = 6;
constexpr uint32_t HELD_IN_RESERVE = 0x40000000;
constexpr uint32_t NOT_RELEASABLE = 0x20000;

/// The head of a reserve line that was brought in with the opening: its units lose the
/// mark that kept them from being released. -1 when none of them is left.
int make_releasable(int side, const scenario_unit_entry& e) {
    // An id with bits above the low twelve stands for one unit, found by the slot kept at
    // deployment; a smaller id covers every unit that is_subordinate matches.
    if ((e.id >> 12) != 0) {
        if (e.slot < 0 || e.slot >= UNITS_PER_SIDE || !unit_table[side][e.slot].is_used()) return -1;
        unit_table[side][e.slot].flags &= ~NOT_RELEASABLE;
        return e.slot;
    }
    int head = -1;
    for (int s = 0; s < UNITS_PER_SIDE; ++s) {
        unit_record& u = unit_table[side][s];
        if (!u.is_used() || !is_subordinate(e.id, u.id)) continue;
        u.flags &= ~NOT_RELEASABLE;
        // The first match serves as head until the kept slot turns up: with matches in slots 4, 7
        // and 9 and e.slot 7, head goes from 4 to 7 and stays there.
        if (head < 0 || s == e.slot) head = s;
    }
    return head;
}

bool is_brigade_commander(const unit_record& u) { return u.kind == UNIT_COMMANDER && (u.id & 0xF) != 0; }

void announce_arrival(int side, int head, const scenario_unit_entry& e, bool available) {
    const unit_record& u = unit_table[side][head];
    const char* key;
    if (u.kind == UNIT_ARTILLERY)
        key = available ? "AVAILABLEBATTERY" : "ARRIVINGBATTERY";
    else if (u.kind == UNIT_COMMANDER && (u.id & 0xF) == 0)
        key = available ? "AVAILABLEGENERAL" : "ARRIVINGGENERAL";
    else
        key = available ? "AVAILABLEBRIGADE" : "ARRIVINGBRIGADE";
    // The name may fill its array without a closing zero, so the copy has one byte more and the
    // precision limits how much is read.
    char name[sizeof u.name + 1];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof u.name), u.name);
    const int32_t place = nearest_place_among(u.x, u.y, 3);
    const char* place_name = place >= 0 && place < PLACE_COUNT ? place_table[place].name : "";
    compose_menu_text(key, name, place_name);
    if (u.flags & HELD_IN_RESERVE) {
        char value[24];
        std::snprintf(value, sizeof value, " (%d)", e.reserve);
        append_to_text_buffer(value);
    }
    play_sound(SOUND_REINFORCEMENTS, 100, 0, 0, 0);
    announce_at_unit(side, head);
}

}  // namespace

bool line_in_drawn_variant(const scenario_unit_entry& e) {
    // A mask of -1 fits even when no variant or level has been set, so this test comes before the
    // range checks.
    if (e.variant_mask == -1) return true;
    if (scenario_variant < 0 || scenario_variant > 7 || variant_level < 0 || variant_level > 3) return false;
    // Each variant owns four bits, one per level: variant 2 at level 1 tests bit 9, mask 0x200.
    const int group = (e.variant_mask >> (4 * scenario_variant)) & 0xF;
    return ((group >> variant_level) & 1) != 0;
}

void run_arrivals(int32_t minute) {
    const bool first_minute = elapsed_minutes == 0;
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        scenario_unit_entry& e = scenario_unit_list[i];
        if (e.side == LINE_DONE) continue;
        if (e.side >= SIDE_COUNT) {
            e.side = LINE_DONE;  // a side that does not exist never arrives
            continue;
        }
        if (!line_in_drawn_variant(e)) continue;
        const bool reserve = e.order == ORDER_RESERVE;
        // With a start at minute 540, a reserve line for 600 passes here at 540 and again at 600.
        // Testing for "at or before" lets a line that had to wait try again the next minute.
        if (!(e.arrival_minute <= minute || (reserve && first_minute))) continue;

        const int side = e.side;
        if (view_direction == -1 && side == player_side) view_direction = 0;
        int head = -1;
        const bool available = reserve && !first_minute;
        if (available) {
            head = make_releasable(side, e);
            if (head < 0) continue;  // its units are not there (yet): the line waits
        } else {
            uint32_t flags = e.flags;
            // A line that is there when the battle opens has had time to dig in.
            if (e.arrival_minute <= scenario_start_minute) flags |= 0x1000;
            // Either of these two bits brings the other with it: 0x4000 becomes 0xC000.
            if (flags & 0xC000) flags |= 0xC000;
            if (reserve) flags |= NOT_RELEASABLE;
            head = deploy_oob_entry(side == 0 ? "obu.txt" : "obc.txt", side, e.id, 1, e.x, e.y,
                                    e.formation, e.facing, e.strength, flags, i);
            // A failed deployment retires the line, so it is not tried again.
            if (head < 0 || head >= UNITS_PER_SIDE) {
                e.side = LINE_DONE;
                continue;
            }
            unit_record& u = unit_table[side][head];
            u.scenario_order() = e.order;
            u.scenario_index() = static_cast<uint8_t>(i);
            // make_releasable needs this slot when the reserve line's own minute comes.
            e.slot = static_cast<int16_t>(head);
            if (is_brigade_commander(u) && u.dest_x != -1 && (u.dest_x != u.x || u.dest_y != u.y))
                u.flags |= 0x4;
            // The first unit of the player's side that is not held in reserve becomes the
            // selection, but only if nothing is selected yet.
            if (selected_unit == -1 && side == player_side && !(u.flags & HELD_IN_RESERVE))
                selected_unit = head;
        }

        const unit_record& u = unit_table[side][head];
        // Lines of the opening come in silently and leave the pending counts alone; a reserve line
        // is counted when it is released.
        if (!first_minute) {
            if (u.kind == UNIT_ARTILLERY || is_brigade_commander(u)) {
                // Index 1 counts batteries and 0 brigades; a commander whose id ends in a zero
                // nibble is in neither.
                int32_t& waiting = pending_arrivals[side][u.kind == UNIT_ARTILLERY ? 1 : 0];
                if (waiting > 0) --waiting;
            }
            if (side == player_side)
                announce_arrival(side, head, e, available);
            else
                reset_ai_assessment_clock();
        }
        // A reserve line brought in with the opening comes back at its own time.
        if (!(reserve && first_minute && e.arrival_minute > scenario_start_minute)) e.side = LINE_DONE;
        if (view_request.x == -1 && side == player_side) view_request = {u.x, u.y};
    }
}
