/** @file battle_tables_check.cpp The rules the battle tables keep in play. */
#include "game/model/battle_tables_check.h"

#include <cstring>

namespace {

std::string where(int side, int slot) { return std::to_string(side) + ":" + std::to_string(slot); }

bool terminated(const char* text, size_t size) { return strnlen(text, size) < size; }

std::string check_figures(const unit_record& u, const std::string& at) {
    int present = 0;
    for (int f = 0; f < FIGURE_SLOTS; ++f) {
        if (!(u.figure_state[f] & FIGURE_PRESENT)) continue;
        ++present;
        // Figures are drawn and moved where they stand: a present one stands near the field.
        if (!position_inside(u.figure_x[f], FIELD_MAX_X) || !position_inside(u.figure_y[f], FIELD_MAX_Y))
            return at + " figure " + std::to_string(f) + " off the field";
    }
    if (present > figure_limit(u.kind)) return at + " has " + std::to_string(present) + " figures";
    for (int f = 0; f < FIGURE_SLOTS; ++f)
        if ((u.prev_figure_state[f] & FIGURE_PRESENT) &&
            (!position_inside(u.prev_figure_x[f], FIELD_MAX_X) || !position_inside(u.prev_figure_y[f], FIELD_MAX_Y)))
            return at + " earlier figure " + std::to_string(f) + " off the field";
    return "";
}

}  // namespace

std::string check_unit(const battle_tables_ref& t, int side, int slot, table_check mode) {
    const unit_record& u = t.units[side][slot];
    const std::string at = where(side, slot);
    if (u.kind > UNIT_CAVALRY && u.kind != UNIT_NONE) return at + " kind " + std::to_string(u.kind);
    if (u.kind == UNIT_NONE) return "";
    if (u.men < 0 || u.men > TABLE_MAX_MEN) return at + " men " + std::to_string(u.men);
    if (u.strength_index < -1 || u.strength_index >= OOB_LINE_COUNT)
        return at + " order-of-battle line " + std::to_string(u.strength_index);
    if (!terminated(u.name, sizeof u.name)) return at + " name without its end";
    if (std::string broken = check_figures(u, at); !broken.empty()) return broken;
    if (u.kind == UNIT_COMMANDER) {
        if (u.command_index < -1 || u.command_index >= COMMANDS_PER_SIDE)
            return at + " command " + std::to_string(u.command_index);
        if (!position_or_none(u.order_x, FIELD_MAX_X) || !position_or_none(u.order_y, FIELD_MAX_Y))
            return at + " order point off the field";
    } else {
        if (u.target != -1) {
            if (u.target < 0 || u.target >= UNITS_PER_SIDE)
                return at + " target out of range " + std::to_string(u.target);
            if (!t.units[1 - side][u.target].is_used()) return at + " targets empty slot " + std::to_string(u.target);
        }
        if (u.order_x < -1 || u.order_x >= UNITS_PER_SIDE) return at + " masking friend " + std::to_string(u.order_x);
        if (u.casualties_inflicted < 0 ||
            (mode == table_check::FROM_FILE && u.casualties_inflicted > TABLE_MAX_INFLICTED))
            return at + " inflicted " + std::to_string(u.casualties_inflicted);
        if (u.formation > 4) return at + " formation " + std::to_string(u.formation);
    }
    if (!position_inside(u.x, FIELD_MAX_X) || !position_inside(u.y, FIELD_MAX_Y))
        return at + " off the field at " + std::to_string(u.x) + "," + std::to_string(u.y);
    if (!position_or_none(u.dest_x, FIELD_MAX_X) || !position_or_none(u.dest_y, FIELD_MAX_Y))
        return at + " destination off the field at " + std::to_string(u.dest_x) + "," + std::to_string(u.dest_y);
    return "";
}

namespace {

std::string check_side(const battle_tables_ref& t, int side, table_check mode) {
    for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
        if (std::string broken = check_unit(t, side, slot, mode); !broken.empty()) return broken;
    for (int i = 0; i < COMMANDS_PER_SIDE; ++i) {
        const command_record& c = t.commands[side][i];
        const std::string at = "command " + where(side, i);
        if (c.head_slot < -1 || c.head_slot >= UNITS_PER_SIDE) return at + " head " + std::to_string(c.head_slot);
        if (!position_or_none(c.target_x, FIELD_MAX_X) || !position_or_none(c.target_y, FIELD_MAX_Y))
            return at + " target off the field";
        if (c.strength < 0 || c.strength > UNITS_PER_SIDE * TABLE_MAX_MEN) return at + " strength " + std::to_string(c.strength);
    }
    for (const auto& kind : t.tally[side])
        for (int32_t column : kind) {
            if (column < 0) return "negative tally of side " + std::to_string(side);
            if (mode == table_check::FROM_FILE && column > UNITS_PER_SIDE * TABLE_MAX_MEN)
                return "tally of side " + std::to_string(side) + " at " + std::to_string(column);
        }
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

std::string check_entry(const scenario_unit_entry& e, int i) {
    const std::string at = "scenario line " + std::to_string(i);
    if (!side_or_none(e.side)) return at + " side " + std::to_string(e.side);
    if (!side_or_none(e.initial_side)) return at + " first side " + std::to_string(e.initial_side);
    if (e.id == -1) return "";
    if (e.slot < -1 || e.slot >= UNITS_PER_SIDE) return at + " slot " + std::to_string(e.slot);
    if (!position_inside(e.x, FIELD_MAX_X) || !position_inside(e.y, FIELD_MAX_Y)) return at + " off the field";
    if (!position_or_none(e.dest_x, FIELD_MAX_X) || !position_or_none(e.dest_y, FIELD_MAX_Y))
        return at + " destination off the field";
    return "";
}

}  // namespace

battle_tables_ref battle_tables_now() {
    return {unit_table, command_table, place_table, scenario_unit_list, battle_tally, pending_arrivals,
            initial_strength};
}

std::string check_battle_tables(const battle_tables_ref& t, table_check mode) {
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (std::string broken = check_side(t, side, mode); !broken.empty()) return broken;
    for (int i = 0; i < PLACE_COUNT; ++i) {
        const place_record& p = t.places[i];
        const std::string at = "place " + std::to_string(i);
        if (p.owner != 0 && p.owner != 1 && p.owner != NO_OWNER) return at + " owner " + std::to_string(p.owner);
        if (p.initial_owner != 0 && p.initial_owner != 1 && p.initial_owner != NO_OWNER)
            return at + " first owner " + std::to_string(p.initial_owner);
        if (!terminated(p.name, sizeof p.name)) return at + " name without its end";
        if (p.x != -1 && (!position_inside(p.x, FIELD_MAX_X) || !position_inside(p.y, FIELD_MAX_Y)))
            return at + " off the field";
    }
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i)
        if (std::string broken = check_entry(t.entries[i], i); !broken.empty()) return broken;
    return "";
}
