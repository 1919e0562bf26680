/** @file deploy.cpp Bringing an order-of-battle entry onto the field, and the places nearest a point. */
#include "game/model/deploy.h"

#include <cstring>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/order_of_battle.h"
#include "game/model/scenario.h"
#include "game/model/units.h"
#include "vorlak/core/random.h"

namespace {

constexpr uint32_t FLAG_HALTED = 0x4;
constexpr uint32_t FLAG_DETACHED = 0x10;
constexpr uint32_t FLAG_ENTRENCHED = 0x1000;
// These bits are copied from the line flags into a unit's flags unchanged, so they must hold the
// same positions in both words.
constexpr uint32_t LINE_UNIT_FLAGS = LINE_RELEASED | LINE_RESERVE;
// A heading spans the full turn in 32 bits, so this is 2^32 / 12. Adding or subtracting it wraps
// past north without any correction.
constexpr uint32_t TURN_30_DEGREES = 0x15555555u;
constexpr uint8_t ORDER_SKIRMISH_ADVANCE = 2;  // order letter 'a'

// Counters of a commander's command (figure_y words): regiments deployed under him and
// those deployed dug in.
constexpr int COUNT_REGIMENTS = 2;      // offset 156
constexpr int COUNT_ENTRENCHED = 5;     // offset 168
constexpr int COUNT_REGIMENTS_TOO = 8;  // offset 180

// Clamping comes before the narrowing, so a large count or a negative remainder cannot wrap in the
// 16-bit field.
int16_t clamp_men(int32_t men) { return static_cast<int16_t>(clamp(men, 0, OOB_MAX_MEN)); }

void set_name(unit_record& unit, const char* name) {
    // Order-of-battle names are longer than the record's field: cut, always terminated.
    std::memset(unit.name, 0, sizeof unit.name);
    // The length stops one byte short of the field, and the clearing above leaves that last byte
    // zero as the terminator.
    const size_t length = strnlen(name, sizeof unit.name - 1);
    std::memcpy(unit.name, name, length);
}

// Gives `state` to as many figures as the unit now has and zero to the rest. The count comes from
// the record as it stands, so both callers set the men, losses included, first.
void place_figures(int32_t side, int32_t slot, int32_t state) {
    unit_record& unit = unit_table[side][slot];
    const int present = unit_figure_count(unit);
    for (int j = 0; j < FIGURE_SLOTS; ++j) {
        if (unit.kind == UNIT_COMMANDER && j >= 2) break;  // those words hold the command's counters
        unit.figure_state[j] = j < present ? static_cast<uint8_t>(state) : 0;
    }
}

/// The destination of the last commander of the side (slot order) who commands `unit`;
/// his position when he has none. The unit keeps its own when none commands it.
/// `divisions_only` leaves out commanders whose id ends in two hex zeros (corps, army).
void follow_commanders(int32_t side, int32_t slot, bool divisions_only) {
    unit_record& unit = unit_table[side][slot];
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& c = unit_table[side][s];
        if (s == slot || c.kind != UNIT_COMMANDER) continue;
        // An id such as 0x300 is passed over here, while 0x310 still counts.
        if (divisions_only && (c.id & 0xFF) == 0) continue;
        if (!is_subordinate(c.id, unit.id)) continue;
        movement_detail::destination_or_position(c, unit.dest_x, unit.dest_y);
    }
}

/// Whether formation slot n of a formation lies to the leader's right.
bool slot_on_right(int32_t side, int32_t formation, int32_t n) {
    int32_t rx = 0;
    int32_t ry = 0;
    // Facing north from the origin, the right is east.
    formation_slot_position(side, 0, 0, 0, formation, 0, n, rx, ry, 0, 0, 0, 999, 999);
    // A slot exactly on the leader's axis gives zero and so counts as left.
    return rx > 0;
}

// The defaults describe a unit without a scenario entry: no destination, and an order value that
// matches no order tested here.
struct line_target {
    bool known = false;
    int32_t dest_x = -1;
    int32_t dest_y = -1;
    uint8_t order = 255;
};

line_target target_of(int32_t entry_index) {
    line_target t;
    if (entry_index < 0 || entry_index >= SCENARIO_ENTRY_COUNT) return t;
    const scenario_unit_entry& e = scenario_unit_list[entry_index];
    t.known = true;
    t.dest_x = e.dest_x;
    t.dest_y = e.dest_y;
    t.order = e.order;
    return t;
}

bool local_or_network(int32_t side) { return side == player_side || network_mode != 0; }

// Finishes a unit that stands alone. With 400 men on the line, 50 percent and strength 80, 200 men
// remain and the base loss is 40. A draw of 10 adds 20 - 10 = 10, within the limit of a tenth
// (20), so 50 are lost and 150 take the field.
void deploy_single(int32_t side, int32_t slot, int32_t line, int32_t strength, const line_target& target) {
    unit_record& unit = unit_table[side][slot];
    // -1 in dest_x alone marks a missing destination; dest_y then has no meaning.
    unit.dest_x = -1;
    int32_t men = unit.men * strength_percent[side][line] / 100;
    int32_t loss = men * (100 - strength) / 100;
    // With bit 0 of the scenario flags set, the loss stays at its computed value and no random
    // number is drawn.
    if ((scenario_flags & 1) == 0)
        loss += clamp(loss / 2 - vorlak::random_range(0, loss), -(men / 10), men / 10);
    unit.men = clamp_men(men - loss);
    place_figures(side, slot, FIGURE_PRESENT);
    // Artillery in formation 1 keeps no destination even when the scenario entry names one.
    if (!(unit.kind == UNIT_ARTILLERY && unit.formation == 1) && target.known) {
        unit.dest_x = target.dest_x;
        unit.dest_y = target.dest_y;
    }
    // This runs after the scenario's destination is set, so for a column arriving once the clock
    // has started the commander's destination replaces it. Without a commander the scenario's
    // stays.
    if (unit.formation == 0 && elapsed_minutes > 0) follow_commanders(side, slot, false);
    if (unit.formation == 2 && local_or_network(side)) unit.flags |= FLAG_DETACHED;
}

// Works in two passes. The first creates a regiment from each record at a provisional place,
// applies its losses and counts it for the commander. The second places them again once the number
// that found a slot is known. `commander` must be a UNIT_COMMANDER, because the counters lie in
// words that hold figure positions in other kinds.
void deploy_brigade(int32_t side, int32_t head, int32_t formation, int32_t facing, int32_t strength,
                    uint32_t line_flags, const std::vector<oob_record>& records, int32_t first, int32_t count) {
    unit_record& commander = unit_table[side][head];
    // Skirmish order passes on to the regiments, formations 4 and 5 put them in column, and any
    // other puts them in line.
    const int32_t regiment_formation = formation == 2 ? 2 : ((formation == 4 || formation == 5) ? 0 : 1);
    // The array is large enough because deploy_oob_records refuses a longer brigade before
    // anything is created.
    int32_t regiments[MAX_BRIGADE_REGIMENTS];
    int32_t created = 0;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t line = first + n;
        const oob_record& record = records[static_cast<size_t>(line)];
        int32_t rx = 0;
        int32_t ry = 0;
        formation_slot_position(side, commander.x, commander.y, commander.flags, formation, commander.heading, n, rx,
                                ry, 0, 0, 0, 999, 999);
        const int32_t slot = create_unit(side, record.kind, rx, ry, record.men, commander.id, facing, regiment_formation);
        if (slot < 0) break;  // the side is full: the rest of the brigade stays out
        unit_record& unit = unit_table[side][slot];
        if (line_flags & LINE_REFUSE_WINGS) {
            // Headings grow clockwise, so both wings turn outward. From heading 0 a right-hand
            // regiment gets 0x15555555 and figure facing 0x15; a left-hand one gets 0xEAAAAAAB and
            // facing 0xEA.
            unit.heading += slot_on_right(side, formation, n) ? TURN_30_DEGREES : 0u - TURN_30_DEGREES;
            for (uint8_t& f : unit.figure_facing) f = static_cast<uint8_t>(unit.heading >> 24);
        }
        set_name(unit, record.name);
        unit.quality = static_cast<uint8_t>(record.quality & 0xF);
        // The line number ties the unit to its entries in initial_strength and strength_percent,
        // so it must be the record's index in the whole file, not its place in the brigade.
        unit.strength_index = static_cast<int16_t>(line);
        // Stored before the losses below, so later comparisons start from the undiminished number.
        initial_strength[side][line] = unit.men;
        const int32_t men = unit.men * strength_percent[side][line] / 100;
        const int32_t loss = men * (100 - strength) / 100;
        // Half the loss is certain and the rest is drawn. With 500 men at 100 percent and strength
        // 80 the loss is 100; a draw of 30 takes 50 + 30 = 80 and leaves 420.
        unit.men = clamp_men(men - (loss / 2 + vorlak::random_range(0, loss)));
        place_figures(side, slot, FIGURE_STATE_NEW);
        unit.flags |= line_flags & LINE_UNIT_FLAGS;
        if (line_flags & LINE_ENTRENCHED) {
            unit.entrenchment = 100;
            unit.flags |= FLAG_ENTRENCHED;
            ++commander.brigade_count(COUNT_ENTRENCHED);
        }
        ++commander.brigade_count(COUNT_REGIMENTS);
        ++commander.brigade_count(COUNT_REGIMENTS_TOO);
        regiments[created++] = slot;
    }
    // Knowing how many came, each takes its place in the finished formation.
    for (int32_t n = 0; n < created; ++n) {
        unit_record& unit = unit_table[side][regiments[n]];
        // `created` replaces the 0 of the first pass, and the result goes straight into the unit's
        // position. The figures must then be set again, since they still stand around the
        // provisional place.
        formation_slot_position(side, commander.x, commander.y, commander.flags, formation, commander.heading, n, unit.x,
                                unit.y, created, 0, 0, 999, 999);
        // A commander's words past his two figures hold his command's counters.
        const int figures = unit.kind == UNIT_COMMANDER ? 2 : FIGURE_SLOTS;
        // The order must ascend: in a column each follower is placed from the figure ahead of it,
        // which has to be in its new position already.
        for (int j = 0; j < figures; ++j)
            figure_offset(unit.x, unit.y, unit.formation, unit.heading, j, unit.figure_x[j], unit.figure_y[j], side,
                          regiments[n]);
    }
}

// Sets up the commander's own record, then his regiments, then his first orders. The wing flag
// goes in first because deploy_brigade passes his flags to the formation layout.
void deploy_commander(int32_t side, int32_t head, int32_t origin, int32_t formation, int32_t facing, int32_t strength,
                      uint32_t line_flags, const std::vector<oob_record>& records, int32_t line, int32_t regiment_count,
                      const line_target& target) {
    unit_record& commander = unit_table[side][head];
    commander.flags |= line_flags & LINE_REFUSE_WINGS;
    commander.command_index = -1;
    // A commander whose id has a nonzero last hex digit gets a command record: 0x312 does, 0x310
    // keeps index -1.
    if ((commander.id & 0xF) != 0) {
        int32_t index = COMMANDS_PER_SIDE - 1;  // more brigades than records share the last
        for (int32_t i = 0; i < COMMANDS_PER_SIDE; ++i)
            if (command_table[side][i].is_free()) {
                // The record's head and origin are written only when it was free. A brigade that
                // falls back on the last record leaves the earlier owner's entries in place.
                index = i;
                command_table[side][i].head_slot = head;
                command_table[side][i].origin = origin;
                break;
            }
        commander.command_index = static_cast<int16_t>(index);
        commander.formation_heading = commander.heading;
    }
    // The regiments are the records right after the commander's own. A count of 0 creates none, as
    // when a line was picked by number.
    deploy_brigade(side, head, formation, facing, strength, line_flags, records, line + 1, regiment_count);

    if (formation == 4 || formation == 5 || target.order == ORDER_SKIRMISH_ADVANCE) {
        if (target.known) {
            commander.dest_x = target.dest_x;
            commander.dest_y = target.dest_y;
        }
        commander.flags |= FLAG_HALTED;
        // Overrides the scenario's destination for late arrivals in formation 4, if a division
        // commander stands above this one.
        if (formation == 4 && elapsed_minutes > 0) follow_commanders(side, head, true);
        const int32_t mode = local_or_network(side) ? 2 : 3;
        // The formation number serves directly as the order number.
        issue_order(side, head, formation, mode);
        // A commander in formation 5 with somewhere to go gets a second order on top of the first:
        // 1 with the marching-order flag, otherwise 6. One already standing at his destination
        // gets none.
        if (formation == 5 && commander.dest_x != -1 &&
            (commander.dest_x != commander.x || commander.dest_y != commander.y))
            issue_order(side, head, (line_flags & LINE_MARCHING_ORDER) ? 1 : 6, mode);
    }
    // The order point is the destination; a commander without one has none until his first
    // order, which takes his position then.
    commander.order_x = commander.dest_x;
    commander.order_y = commander.dest_y;
}

}  // namespace

int32_t deploy_oob_entry(const char* path, int32_t side, int32_t id, int32_t origin, int32_t x, int32_t y,
                         int32_t formation, int32_t facing, int32_t strength, uint32_t line_flags,
                         int32_t entry_index) {
    if (side < 0 || side >= SIDE_COUNT) return -1;
    std::vector<oob_record> records;
    if (load_oob(path, records) != vorlak::OK) return -1;
    return deploy_oob_records(records, path, side, id, origin, x, y, formation, facing, strength, line_flags,
                              entry_index);
}

// Every check on the records comes before the first create_unit, so a rejected entry leaves the
// unit tables untouched. The head is created and named first, then finished either as a single
// unit or as a commander with his brigade.
int32_t deploy_oob_records(const std::vector<oob_record>& records, const char* path, int32_t side, int32_t id,
                           int32_t origin, int32_t x, int32_t y, int32_t formation, int32_t facing,
                           int32_t strength, uint32_t line_flags, int32_t entry_index) {
    if (side < 0 || side >= SIDE_COUNT || !path) return -1;
    // Line numbers index the per-line strength tables.
    if (records.size() > static_cast<size_t>(OOB_MAX_LINES)) {
        report_data_error(path, 0, "more than 512 order-of-battle lines");
        return -1;
    }
    // A scenario line's strength is a byte; keep the loss arithmetic far from overflow.
    strength = clamp(strength, 0, 255);
    bool nth = false;
    const int32_t line = find_oob_record(records, id, nth);
    if (line < 0) {
        report_data_error(path, 0, "no order-of-battle line with id " + std::to_string(id));
        return -1;
    }
    const oob_record& record = records[static_cast<size_t>(line)];
    int32_t regiment_count = 0;
    // A brigade is the unbroken run of records that repeat the commander's id. Ids 0x312, 0x312,
    // 0x312, 0x313 give him two regiments, and a further 0x312 after that would not be counted.
    if (record.kind == UNIT_COMMANDER && !nth) {
        while (static_cast<size_t>(line + 1 + regiment_count) < records.size() &&
               records[static_cast<size_t>(line + 1 + regiment_count)].id == record.id)
            ++regiment_count;
        if (regiment_count > MAX_BRIGADE_REGIMENTS) {
            report_data_error(path, record.file_line,
                              "brigade of " + std::to_string(regiment_count) + " regiments, at most 12");
            return -1;
        }
    }
    // A single unit given a march formation letter takes the formation a regiment would.
    int32_t head_formation = formation;
    if (record.kind != UNIT_COMMANDER) {
        if (formation == 5) head_formation = 0;
        else if (formation == 6) head_formation = 1;
    }
    // The mask removes the line picker, so an entry id of 0xB312 creates a unit with id 0x312.
    const int32_t head = create_unit(side, record.kind, x, y, record.men, id & 0xFFF, facing, head_formation);
    if (head < 0) return -1;
    unit_record& unit = unit_table[side][head];
    unit.quality = static_cast<uint8_t>(record.quality & 0xF);
    // The lower-case mark lies above the four quality bits kept in the line before, and moves into
    // the flags at its own position.
    unit.flags |= static_cast<uint32_t>(record.quality) & OOB_LOWER_CASE_QUALITY;
    unit.strength_index = static_cast<int16_t>(line);
    unit.flags |= line_flags & LINE_UNIT_FLAGS;
    unit.men = clamp_men(unit.men);
    initial_strength[side][line] = unit.men;
    set_name(unit, record.name);
    // Without a custom name the order-of-battle name stays. With one, a commander whose id is not
    // zero also gets quality 3 in place of the record's.
    if (line_flags & LINE_CUSTOM_NAME) {
        if (const char* name = find_custom_unit_name(record.id)) {
            set_name(unit, name);
            if (record.kind == UNIT_COMMANDER && record.id != 0) unit.quality = 3;
        }
    }
    const line_target target = target_of(entry_index);
    if (record.kind != UNIT_COMMANDER) {
        deploy_single(side, head, line, strength, target);
    } else {
        deploy_commander(side, head, origin, formation, facing, strength, line_flags, records, line,
                         nth ? 0 : regiment_count, target);
    }
    // `known` also proves that entry_index is within the list, so the head's slot can be written
    // back without another check.
    if (target.known) scenario_unit_list[entry_index].slot = static_cast<int16_t>(head);
    return head;
}

int32_t nearest_place_among(int32_t x, int32_t y, int32_t n) {
    int32_t best = -1;
    int64_t best_distance = 0;
    // Groups of 26 places (one letter run); limiting the group count first keeps the
    // product in range.
    const int32_t limit = clamp(n, 0, PLACE_COUNT / 26) * 26;
    for (int32_t i = 0; i < limit; ++i) {
        const place_record& p = place_table[i];
        // -1 in x marks a place without a position.
        if (p.x == -1) continue;
        // Widened before the subtraction, since the difference of two 32-bit coordinates may not
        // fit in 32 bits.
        const int64_t dx = int64_t{p.x} - x;
        const int64_t dy = int64_t{p.y} - y;
        const int64_t ax = dx < 0 ? -dx : dx;
        const int64_t ay = dy < 0 ? -dy : dy;
        // approx_distance's larger component plus half the smaller, without overflow.
        const int64_t d = (2 * (ax > ay ? ax : ay) + (ax > ay ? ay : ax)) / 2;
        // The strict comparison keeps the earlier place on a tie. For offsets 30 and 40 the
        // distance is (80 + 30) / 2 = 55.
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// Seven groups cover at most places 0 to 181.
int32_t nearest_place(int32_t x, int32_t y) { return nearest_place_among(x, y, 7); }

int32_t find_oob_record(const std::vector<oob_record>& records, int32_t id, bool& nth) {
    nth = id > 0xFFF;
    if (id < 0) return -1;
    if (!nth) {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].id == id) return static_cast<int32_t>(i);
        return -1;
    }
    // The picker counts from 10: 0xA312 means the first record with id 0x312 and 0xB312 the
    // second. Pickers 1 to 9 find nothing.
    const int32_t n = (id >> 12) - 10;
    if (n < 0) return -1;
    int32_t seen = 0;
    // `seen` advances only on records whose id matches, because the right-hand test is not
    // evaluated for the others.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].id == (id & 0xFFF) && seen++ == n) return static_cast<int32_t>(i);
    return -1;
}
