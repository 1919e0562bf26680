/** @file battle_invariants.cpp The rules the battle tables keep after every tick. */
#include <string>

#include "game/model/battle_tables.h"
#include "game/battle/battle_runner.h"

namespace {

// Units may be pushed off the field's edge, but never far.
constexpr int32_t FIELD_MIN = -20000;
constexpr int32_t FIELD_MAX_X = 67 * 512 + 20000;
constexpr int32_t FIELD_MAX_Y = 98 * 512 + 20000;

std::string where(int side, int slot) { return std::to_string(side) + ":" + std::to_string(slot); }

std::string check_unit(int side, int slot) {
    const unit_record& u = unit_table[side][slot];
    if (u.kind > UNIT_CAVALRY && u.kind != UNIT_NONE) return where(side, slot) + " kind " + std::to_string(u.kind);
    if (u.kind == UNIT_NONE) return "";
    if (u.men < 0) return where(side, slot) + " men " + std::to_string(u.men);
    int present = 0;
    for (uint8_t state : u.figure_state) present += (state & FIGURE_PRESENT) != 0;
    if (present > figure_limit(u.kind))
        return where(side, slot) + " has " + std::to_string(present) + " figures";
    if (u.kind == UNIT_COMMANDER) {
        if (u.command_index < -1 || u.command_index >= COMMANDS_PER_SIDE)
            return where(side, slot) + " command " + std::to_string(u.command_index);
    } else if (u.target != -1) {
        if (u.target < 0 || u.target >= UNITS_PER_SIDE)
            return where(side, slot) + " target out of range " + std::to_string(u.target);
        if (!unit_table[1 - side][u.target].is_used())
            return where(side, slot) + " targets empty slot " + std::to_string(u.target);
    }
    if (u.x < FIELD_MIN || u.x > FIELD_MAX_X || u.y < FIELD_MIN || u.y > FIELD_MAX_Y)
        return where(side, slot) + " off the field at " + std::to_string(u.x) + "," + std::to_string(u.y);
    if (u.formation > 4 && u.kind != UNIT_COMMANDER)
        return where(side, slot) + " formation " + std::to_string(u.formation);
    return "";
}

}  // namespace

std::string check_battle_invariants() {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            std::string broken = check_unit(side, slot);
            if (!broken.empty()) return broken;
        }
        for (int i = 0; i < COMMANDS_PER_SIDE; ++i) {
            const command_record& c = command_table[side][i];
            if (c.head_slot < -1 || c.head_slot >= UNITS_PER_SIDE)
                return "command " + std::to_string(side) + ":" + std::to_string(i) + " head " +
                       std::to_string(c.head_slot);
        }
        for (const auto& kind : battle_tally[side])
            for (int32_t column : kind)
                if (column < 0) return "negative tally of side " + std::to_string(side);
        if (pending_arrivals[side][0] < 0 || pending_arrivals[side][1] < 0)
            return "negative arrivals of side " + std::to_string(side);
    }
    for (int i = 0; i < PLACE_COUNT; ++i) {
        const uint8_t owner = place_table[i].owner;
        if (owner != 0 && owner != 1 && owner != NO_OWNER)
            return "place " + std::to_string(i) + " owner " + std::to_string(owner);
    }
    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        const uint8_t side = scenario_unit_list[i].side;
        if (side != 0 && side != 1 && side != 255)
            return "scenario line " + std::to_string(i) + " side " + std::to_string(side);
    }
    return "";
}
