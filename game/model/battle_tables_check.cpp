/** @file battle_tables_check.cpp The rules the battle tables keep in play. */
#include "game/model/battle_tables_check.h"

#include <cstring>

namespace {

// Gives "1:12" for side 1, slot 12. The second number may also be a command index or an
// order-of-battle line, so those callers put a word in front of the pair.
std::string where(int side, int slot) { return std::to_string(side) + ":" + std::to_string(slot); }

// strnlen stops at size, so a field with no zero byte gives exactly size and fails without a read
// past its end. A text that leaves just the last byte for the zero still passes.
bool terminated(const char* text, size_t size) { return strnlen(text, size) < size; }

/// Where positions may lie: in play the widened field, in a file the narrower start band.
struct field_band {
    // Both axes share one lower bound, and all bounds are inclusive.
    int32_t low, high_x, high_y;
    bool x(int32_t v) const { return v >= low && v <= high_x; }
    bool y(int32_t v) const { return v >= low && v <= high_y; }
    bool point(int32_t px, int32_t py) const { return x(px) && y(py); }
    /// A point that may also be none (x -1; its y is then not looked at).
    bool point_or_none(int32_t px, int32_t py) const { return px == -1 || point(px, py); }
};

// Only FROM_FILE gets the narrow band; FROM_PEER shares the wide one with IN_PLAY. A unit at x
// -10000 thus passes in play and from a peer (low -20000) but fails from a file (low -8192).
field_band band(table_check mode) {
    if (mode == table_check::FROM_FILE) return {FILE_MIN, FILE_MAX_X, FILE_MAX_Y};
    // A peer's unit in play stands where play may take it.
    return {FIELD_MIN, FIELD_MAX_X, FIELD_MAX_Y};
}

// Counters of a commander's command (unit_record::brigade_count): reports counted, the
// entrenchment classes summed (0..4 a report), the slots and the need and distance noted.
constexpr int COUNTED_REPORTS[] = {2, 3, 7, 8, 11};
constexpr int ENTRENCHMENT_SUM = 5;
constexpr int NOTED_SLOTS[] = {4, 9};
constexpr int LOWEST_NEED = 6;
constexpr int FARTHEST_DISTANCE = 10;
// A plan starts the need at 9999 and keeps the lowest report; a report's need is a unit's
// morale less its stress, less a commander's near support, plus distances.
constexpr int32_t NEED_START = 9999;
constexpr int32_t NEED_LOWEST = -1000;
constexpr int32_t DISTANCE_MAX = 1 << 20;

// Lower bounds and slot ranges hold in every mode, while the caps on counters that keep growing
// hold only outside play, so a long battle doesn't fail its own check.
std::string check_counters(const unit_record& u, const std::string& at, table_check mode) {
    const auto bad = [&](int i) { return at + " counter " + std::to_string(i) + " at " + std::to_string(u.brigade_count(i)); };
    // True for FROM_PEER as well as FROM_FILE: a peer's counters get the same caps.
    const bool file = mode != table_check::IN_PLAY;
    for (int i : COUNTED_REPORTS)
        if (u.brigade_count(i) < 0 || (file && u.brigade_count(i) > BRIGADE_COUNT_MAX)) return bad(i);
    // At most 4 a report, so the cap is four times that of the report counters: 4,000,000.
    if (u.brigade_count(ENTRENCHMENT_SUM) < 0 || (file && u.brigade_count(ENTRENCHMENT_SUM) > 4 * BRIGADE_COUNT_MAX))
        return bad(ENTRENCHMENT_SUM);
    // These are held as slot numbers in every mode, and unlike a command's head slot they may not
    // be -1.
    for (int i : NOTED_SLOTS)
        if (u.brigade_count(i) < 0 || u.brigade_count(i) >= UNITS_PER_SIDE) return bad(i);
    // The bounds swap roles here: the need starts at 9999 and only falls, so 10000 is broken in
    // any mode, while the floor of -1000 is asked only outside play.
    if (u.brigade_count(LOWEST_NEED) > NEED_START || (file && u.brigade_count(LOWEST_NEED) < NEED_LOWEST))
        return bad(LOWEST_NEED);
    if (u.brigade_count(FARTHEST_DISTANCE) < 0 || (file && u.brigade_count(FARTHEST_DISTANCE) > DISTANCE_MAX))
        return bad(FARTHEST_DISTANCE);
    return "";
}

// Current figures are held to both position and number, earlier ones to position alone. A figure
// off the field is reported before too many figures are.
std::string check_figures(const unit_record& u, const std::string& at, const field_band& field) {
    int present = 0;
    for (int f = 0; f < FIGURE_SLOTS; ++f) {
        // The coordinates of an absent figure are not looked at, so they may hold anything.
        if (!(u.figure_state[f] & FIGURE_PRESENT)) continue;
        ++present;
        // Figures are drawn and moved where they stand: a present one stands near the field.
        if (!field.point(u.figure_x[f], u.figure_y[f])) return at + " figure " + std::to_string(f) + " off the field";
    }
    if (present > figure_limit(u.kind)) return at + " has " + std::to_string(present) + " figures";
    for (int f = 0; f < FIGURE_SLOTS; ++f)
        if ((u.prev_figure_state[f] & FIGURE_PRESENT) && !field.point(u.prev_figure_x[f], u.prev_figure_y[f]))
            return at + " earlier figure " + std::to_string(f) + " off the field";
    return "";
}

}  // namespace

// Side and slot index the tables before any test, so the caller must pass them in range. The kind
// is settled first, because the formation, figure and order rules below all depend on it.
std::string check_unit(const battle_tables_ref& t, int side, int slot, table_check mode) {
    const unit_record& u = t.units[side][slot];
    const std::string at = where(side, slot);
    const field_band field = band(mode);
    if (u.kind > UNIT_CAVALRY && u.kind != UNIT_NONE) return at + " kind " + std::to_string(u.kind);
    if (u.kind == UNIT_NONE) return "";
    // Units carry their order-of-battle id's three digits; bits above them only pick a line.
    if (u.id < 0 || u.id > 0xFFF) return at + " id " + std::to_string(u.id);
    // The limit follows the kind: code 5 passes for a commander and fails for a regiment or
    // battery.
    if (u.formation > max_formation(u.kind)) return at + " formation " + std::to_string(u.formation);
    // 255 lies outside the codes and is let through for every kind.
    if (u.pending_formation != 255 && u.pending_formation > max_formation(u.kind))
        return at + " pending formation " + std::to_string(u.pending_formation);
    if (u.men < 0 || u.men > TABLE_MAX_MEN) return at + " men " + std::to_string(u.men);
    if (u.strength_index < -1 || u.strength_index >= OOB_LINE_COUNT)
        return at + " order-of-battle line " + std::to_string(u.strength_index);
    if (!terminated(u.name, sizeof u.name)) return at + " name without its end";
    if (std::string broken = check_figures(u, at, field); !broken.empty()) return broken;
    // The same fields mean different things by kind: order_x is a coordinate for a commander but a
    // friend's slot, or -1, for the others. Each branch must therefore apply its own range.
    if (u.kind == UNIT_COMMANDER) {
        if (u.command_index < -1 || u.command_index >= COMMANDS_PER_SIDE)
            return at + " command " + std::to_string(u.command_index);
        if (!field.point_or_none(u.order_x, u.order_y)) return at + " order point off the field";
        if (std::string broken = check_counters(u, at, mode); !broken.empty()) return broken;
    } else {
        if (u.target != -1) {
            // The range must be tested before the lookup below, which uses the target as an index.
            if (u.target < 0 || u.target >= UNITS_PER_SIDE)
                return at + " target out of range " + std::to_string(u.target);
            // A target is a slot of the other side (1 - side), looked up in the tables being
            // checked and not in the live ones, so a copy is judged by its own units.
            if (!t.units[1 - side][u.target].is_used()) return at + " targets empty slot " + std::to_string(u.target);
        }
        if (u.order_x < -1 || u.order_x >= UNITS_PER_SIDE) return at + " masking friend " + std::to_string(u.order_x);
        if (u.casualties_inflicted < 0 ||
            (mode != table_check::IN_PLAY && u.casualties_inflicted > TABLE_MAX_INFLICTED))
            return at + " inflicted " + std::to_string(u.casualties_inflicted);
    }
    // The unit itself must have a real point, so with x -1 its y is still tested; a destination
    // with x -1 passes whatever its y.
    if (!field.point(u.x, u.y)) return at + " off the field at " + std::to_string(u.x) + "," + std::to_string(u.y);
    if (!field.point_or_none(u.dest_x, u.dest_y))
        return at + " destination off the field at " + std::to_string(u.dest_x) + "," + std::to_string(u.dest_y);
    return "";
}

namespace {

// Taking the array by reference keeps its dimensions, which the nested loops need. The cap is a
// full side of units at TABLE_MAX_MEN each.
std::string check_side_tally(const int32_t (&tally)[TALLY_KINDS][TALLY_COLUMNS], int side, table_check mode) {
    for (const auto& kind : tally)
        for (int32_t column : kind) {
            if (column < 0) return "negative tally of side " + std::to_string(side);
            if (mode != table_check::IN_PLAY && column > UNITS_PER_SIDE * TABLE_MAX_MEN)
                return "tally of side " + std::to_string(side) + " at " + std::to_string(column);
        }
    return "";
}

std::string check_side(const battle_tables_ref& t, int side, table_check mode) {
    for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
        if (std::string broken = check_unit(t, side, slot, mode); !broken.empty()) return broken;
    for (int i = 0; i < COMMANDS_PER_SIDE; ++i) {
        const command_record& c = t.commands[side][i];
        const std::string at = "command " + where(side, i);
        // Only the range is tested: a head slot that is in range but empty passes.
        if (c.head_slot < -1 || c.head_slot >= UNITS_PER_SIDE) return at + " head " + std::to_string(c.head_slot);
        if (!band(mode).point_or_none(c.target_x, c.target_y)) return at + " target off the field";
        // Unlike the tallies, this cap holds in play too.
        if (c.strength < 0 || c.strength > UNITS_PER_SIDE * TABLE_MAX_MEN) return at + " strength " + std::to_string(c.strength);
    }
    if (std::string broken = check_side_tally(t.tally[side], side, mode); !broken.empty()) return broken;
    // No more can be pending than there are scenario lines, whatever the mode.
    for (int32_t arrivals : t.pending_arrivals[side])
        if (arrivals < 0 || arrivals > SCENARIO_ENTRY_COUNT)
            return "arrivals of side " + std::to_string(side) + " at " + std::to_string(arrivals);
    for (int line = 0; line < OOB_LINE_COUNT; ++line) {
        const int32_t men = t.initial_strength[side][line];
        if (men < 0 || men > TABLE_MAX_MEN)
            return "initial strength " + where(side, line) + " of " + std::to_string(men);
    }
    return "";
}

bool side_or_none(uint8_t side) { return side == 0 || side == 1 || side == 255; }

}  // namespace

// The sides are tested before the exit for id -1, so even a line without a unit must hold 0, 1 or
// 255 in both.
std::string check_scenario_entry(const scenario_unit_entry& e, int i, table_check mode) {
    const std::string at = "scenario line " + std::to_string(i);
    if (!side_or_none(e.side)) return at + " side " + std::to_string(e.side);
    if (!side_or_none(e.initial_side)) return at + " first side " + std::to_string(e.initial_side);
    if (e.id == -1) return "";
    if (e.slot < -1 || e.slot >= UNITS_PER_SIDE) return at + " slot " + std::to_string(e.slot);
    // The line's formation becomes its head unit's when it arrives: an order code.
    if (e.formation > max_formation(UNIT_COMMANDER)) return at + " formation " + std::to_string(e.formation);
    const field_band field = band(mode);
    if (!field.point(e.x, e.y)) return at + " off the field";
    if (!field.point_or_none(e.dest_x, e.dest_y)) return at + " destination off the field";
    return "";
}

// A place may have no position (x -1), but its owners and name are still checked.
std::string check_place(const place_record& p, int i, table_check mode) {
    const std::string at = "place " + std::to_string(i);
    if (p.owner != 0 && p.owner != 1 && p.owner != NO_OWNER) return at + " owner " + std::to_string(p.owner);
    if (p.initial_owner != 0 && p.initial_owner != 1 && p.initial_owner != NO_OWNER)
        return at + " first owner " + std::to_string(p.initial_owner);
    if (!terminated(p.name, sizeof p.name)) return at + " name without its end";
    if (!band(mode).point_or_none(p.x, p.y)) return at + " off the field";
    return "";
}

// Serves a tally that stands apart from a battle_tables_ref, under the same rule check_side
// applies.
std::string check_tally(const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS], table_check mode) {
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (std::string broken = check_side_tally(tally[side], side, mode); !broken.empty()) return broken;
    return "";
}

// Any kind but a commander gets 4, even an unknown one, so check_unit rejects bad kinds before
// asking.
int32_t max_formation(uint8_t kind) { return kind == UNIT_COMMANDER ? 6 : 4; }

// The initializers follow the field order of battle_tables_ref and must change with it. The result
// holds pointers, not copies, so it shows later changes to the tables.
battle_tables_ref battle_tables_now() {
    return {unit_table, command_table, place_table, scenario_unit_list, battle_tally, pending_arrivals,
            initial_strength};
}

// Stops at the first broken rule, so side 1, the places and the scenario lines are reached only
// once all before them pass. A target of side 0 may thus be looked up in side 1 before that slot
// has been checked itself.
std::string check_battle_tables(const battle_tables_ref& t, table_check mode) {
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (std::string broken = check_side(t, side, mode); !broken.empty()) return broken;
    for (int i = 0; i < PLACE_COUNT; ++i)
        if (std::string broken = check_place(t.places[i], i, mode); !broken.empty()) return broken;
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i)
        if (std::string broken = check_scenario_entry(t.entries[i], i, mode); !broken.empty()) return broken;
    return "";
}
